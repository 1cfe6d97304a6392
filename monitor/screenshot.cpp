// The monitor's screenshots; see screenshot.h.
#include "monitor/screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/posix/png.h"

namespace ega {
namespace {

constexpr int kMaxAttempts = 1000;  // names tried within one second before giving up

// "ega-screenshot-YYYYMMDD-HHMMSS" in local time.
std::string timestamped_stem() {
  return "ega-screenshot-" + timestamp_name();
}

}  // namespace

std::string timestamp_name() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return stamp;
}

std::filesystem::path screenshot_folder() {
  const char* pictures = std::getenv("XDG_PICTURES_DIR");
  std::error_code ignored;
  if (pictures != nullptr && *pictures != '\0' &&
      std::filesystem::is_directory(pictures, ignored)) {
    return pictures;
  }
  return ".";
}

Picture with_bar(const Picture& picture, const Picture& bar) {
  if (bar.width != picture.width) return picture;
  Picture both = picture;
  both.height += bar.height;
  both.rgb.insert(both.rgb.end(), bar.rgb.begin(), bar.rgb.end());
  return both;
}

std::filesystem::path write_screenshots(const DisplayMemory& memory,
                                        const std::filesystem::path& folder, std::string& error,
                                        const Picture* bar) {
  const std::string stem = timestamped_stem();
  // The raw twin is named for what it holds: 640 x 350, or taller with the bar under it.
  const Picture none;
  const Picture& under = bar != nullptr && bar->width == kScreenWidth ? *bar : none;
  char raw_size[32];
  std::snprintf(raw_size, sizeof raw_size, "-%dx%d.png", kScreenWidth,
                kScreenHeight + under.height);
  std::filesystem::path corrected;
  std::filesystem::path raw;
  std::error_code ignored;
  bool free = false;
  for (int attempt = 1; attempt <= kMaxAttempts && !free; ++attempt) {
    const std::string name = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
    corrected = folder / (name + ".png");
    raw = folder / (name + raw_size);
    free = !std::filesystem::exists(corrected, ignored) && !std::filesystem::exists(raw, ignored);
  }
  if (!free) {
    error = "every name " + (folder / stem).string() + "-N.png up to " +
            std::to_string(kMaxAttempts) + " is taken";
    return {};
  }
  // Both files come from one reading of the display, so they show the same moment.
  const Picture picture = render_visible(memory);
  if (!write_png(raw.string(), with_bar(picture, under), error)) return {};
  if (!write_png(corrected.string(), with_bar(aspect_corrected(picture), under), error)) return {};
  return corrected;
}

}  // namespace ega
