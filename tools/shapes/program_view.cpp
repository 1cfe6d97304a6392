// Running the program's loaders and frame player pieces on a scratch display.
#include "tools/shapes/program_view.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "lesson/frames.h"
#include "lesson/scenes.h"
#include "lesson/sprites.h"
#include "platform/graphics/driver_file.h"
#include "platform/graphics/graph.h"
#include "platform/posix/display_file.h"
#include "platform/posix/install_layout.h"
#include "platform/posix/png.h"
#include "platform/runtime/console.h"

namespace shapes {

using namespace lesson;  // the programs' own loaders and drawing
namespace {

namespace fs = std::filesystem;

constexpr int kSheetColumns = 6;
constexpr int kSheetRows = kScenes / kSheetColumns;
constexpr int kTileWidth = ega::kScreenWidth / 2;  // each scene at half size, pixels averaged
constexpr int kTileHeight = ega::kScreenHeight / 2;
constexpr int kGap = 6;  // pixels between tiles
constexpr std::uint8_t kGapGrey = 0x60;
constexpr std::uint16_t kNumberSize = 3;  // the scene number in the 8 x 8 font, 24 px high

// Where the driver file is looked for after the current folder: the demo folder beside this
// program in the build, the data folder of an installed copy (relative to its bin/).
std::vector<fs::path> driver_folders() {
  const fs::path folder = ega::own_folder();
  if (folder.empty()) return {};
  return {folder / "demo", (folder / EGA_DATA_FROM_BIN).lexically_normal()};
}

// The driver file, from the current folder or else from the first of driver_folders() that
// holds it; empty when none does.
fs::path find_driver() {
  if (fs::exists(ega::kDriverFileName)) return fs::absolute(ega::kDriverFileName);
  for (const fs::path& folder : driver_folders()) {
    std::error_code ignored;
    if (fs::is_regular_file(folder / ega::kDriverFileName, ignored)) {
      return folder / ega::kDriverFileName;
    }
  }
  return {};
}

// "the current folder, A or B": where the driver file was looked for.
std::string driver_places() {
  std::string places = "the current folder";
  const std::vector<fs::path> folders = driver_folders();
  for (std::size_t i = 0; i < folders.size(); ++i) {
    places += (i + 1 == folders.size() ? " or " : ", ") + folders[i].string();
  }
  return places;
}

// A private display file and the graphics mode opened on it, in a new temporary folder that is
// the current folder until the object goes; the folder is removed afterwards.
class ScratchDisplay {
 public:
  explicit ScratchDisplay(std::string& error) {
    const fs::path driver = find_driver();
    if (driver.empty()) {
      error = "no driver file " + std::string(ega::kDriverFileName) + " in " + driver_places();
      return;
    }
    std::string pattern = (fs::temp_directory_path() / "shapes-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      error = "cannot make a temporary folder";
      return;
    }
    folder_ = pattern;
    std::error_code problem;
    fs::copy_file(driver, folder_ / ega::kDriverFileName, problem);
    if (problem) {
      error = "cannot copy " + driver.string() + ": " + problem.message();
      return;
    }
    previous_ = fs::current_path();
    fs::current_path(folder_);
    // The scratch display is ours alone: no recorders, no memory limit, and no terminal for the
    // console layer to take over, since the tool reads no keys.
    for (const char* setting : {"EGA_FRAMES", "EGA_SNAPSHOTS", "EGA_MEMORY", "EGA_SPEED"}) {
      unsetenv(setting);
    }
    setenv("EGA_DISPLAY", (folder_ / "display").c_str(), 1);
    if (std::freopen("/dev/null", "r", stdin) == nullptr) {
      error = "cannot detach standard input";
      return;
    }
    start_platform();
    open_graphics();
    SetViewPort(0, 0, ega::kMaxX, ega::kMaxY, true);
    ready_ = true;
  }
  ScratchDisplay(const ScratchDisplay&) = delete;
  ScratchDisplay& operator=(const ScratchDisplay&) = delete;
  ~ScratchDisplay() {
    std::error_code ignored;
    if (!previous_.empty()) fs::current_path(previous_, ignored);
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }

  bool ready() const { return ready_; }
  fs::path display_file() const { return folder_ / "display"; }

 private:
  fs::path folder_;
  fs::path previous_;
  bool ready_ = false;
};

void load_as_the_program(const fs::path& sprite_file, const fs::path& scene_file) {
  SetActivePage(1);
  load_sprites(sprite_file.c_str());
  reset_scenes();
  load_scenes(scene_file.c_str());
  SetActivePage(0);
  SetVisualPage(0);
}

void compare_sprites(const std::string& sprite_path, const std::vector<SpriteSource>& sprites,
                     std::vector<std::string>& problems) {
  const int kept = std::min(static_cast<int>(sprites.size()), kSpriteSlots);
  for (int n = 1; n <= kept; ++n) {
    const SpriteSource& sprite = sprites[static_cast<std::size_t>(n - 1)];
    const void* image = sprite_image(n);
    if (image == nullptr) {
      problems.push_back(sprite_path + ": sprite " + std::to_string(n) +
                         ": the program's loader keeps no image");
      continue;
    }
    ClearViewPort();
    PutImage(0, 0, image, kCopyPut);
    for (int y = 0; y < sprite.height; ++y) {
      for (int x = 0; x < sprite.width; ++x) {
        const auto shown = GetPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        if (shown != sprite.at(x, y)) {
          problems.push_back(sprite_path + ": sprite " + std::to_string(n) + ": pixel (" +
                             std::to_string(x) + ", " + std::to_string(y) +
                             ") is drawn in colour " + std::to_string(shown) + ", not " +
                             std::to_string(sprite.at(x, y)));
          y = sprite.height;
          break;
        }
      }
    }
  }
  ClearViewPort();
}

std::string triple(int x, int y, int sprite) {
  std::string text = "(";
  text += std::to_string(x);
  text += ", ";
  text += std::to_string(y);
  text += ", sprite ";
  text += std::to_string(sprite);
  text += ")";
  return text;
}

void compare_scenes(const std::string& scene_path, const SceneList& scenes,
                    std::vector<std::string>& problems) {
  for (int s = 1; s <= kScenes; ++s) {
    const auto& meant = scenes[static_cast<std::size_t>(s - 1)];
    const std::string label = scene_path + ": scene " + std::to_string(s) + ": ";
    int read = 0;
    while (read < kSceneEntries && scene_entry(s, read + 1).state == kFilledEntry) ++read;
    const int expected = std::min(static_cast<int>(meant.size()), kSceneEntries);
    if (read != expected) {
      problems.push_back(label + "the program's loader reads " + std::to_string(read) +
                         " placements where its line holds " + std::to_string(expected));
      continue;
    }
    for (int e = 1; e <= read; ++e) {
      const SceneEntry& got = scene_entry(s, e);
      const Placement& want = meant[static_cast<std::size_t>(e - 1)];
      if (got.x != want.x || got.y != want.y || got.sprite != want.sprite) {
        problems.push_back(label + "entry " + std::to_string(e) + ": the program's loader reads " +
                           triple(got.x, got.y, got.sprite) + " where its line holds " +
                           triple(want.x, want.y, want.sprite));
      }
    }
  }
}

// Averages each 2 x 2 block of the page's picture into one pixel of the tile at (left, top).
void paste_half_size(const ega::Picture& page, ega::Picture& sheet, int left, int top) {
  for (int y = 0; y < kTileHeight; ++y) {
    for (int x = 0; x < kTileWidth; ++x) {
      for (int channel = 0; channel < 3; ++channel) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy) {
          for (int dx = 0; dx < 2; ++dx) {
            sum += page.rgb[static_cast<std::size_t>(((2 * y + dy) * page.width + 2 * x + dx) * 3 +
                                                     channel)];
          }
        }
        sheet.rgb[static_cast<std::size_t>(((top + y) * sheet.width + left + x) * 3 + channel)] =
            static_cast<std::uint8_t>(sum / 4);
      }
    }
  }
}

// True when a run of `lesson` that draws the energy indicator plays scene s.
bool draws_indicator(const lesson::Lesson& lesson, int s) {
  if (lesson.first_indicator_scene <= 0) return false;
  for (const lesson::Run& run : lesson.runs) {
    if (run.first >= lesson.first_indicator_scene && run.first <= s && s <= run.last) return true;
  }
  return false;
}

// Draws scene s on the active page 0 as the frame player draws a frame of it, and its number.
void draw_scene_as_played(int s, const lesson::Lesson& lesson) {
  SetViewPort(0, 0, ega::kMaxX, ega::kMaxY, true);
  ClearViewPort();
  draw_scene_sprites(s);
  if (draws_indicator(lesson, s)) draw_indicator(s);
  lesson.draw_apparatus(s);
  SetWriteMode(kCopyMode);
  SetColor(kYellow);
  SetTextStyle(kDefaultFont, kHorizontalDirection, kNumberSize);
  OutTextXY(8, 8, std::to_string(s));
}

}  // namespace

void compare_with_program(const std::string& sprite_path, const std::string& scene_path,
                          const std::vector<SpriteSource>& sprites, const SceneList& scenes,
                          std::vector<std::string>& problems) {
  const fs::path sprite_file = fs::absolute(sprite_path);
  const fs::path scene_file = fs::absolute(scene_path);
  std::string error;
  ScratchDisplay display(error);
  if (!display.ready()) {
    problems.push_back("the program's loaders cannot run: " + error);
    return;
  }
  load_as_the_program(sprite_file, scene_file);
  compare_sprites(sprite_path, sprites, problems);
  compare_scenes(scene_path, scenes, problems);
}

bool draw_contact_sheet(const std::string& sprite_path, const std::string& scene_path,
                        const std::string& output, const lesson::Lesson& lesson,
                        std::string& error) {
  const fs::path sprite_file = fs::absolute(sprite_path);
  const fs::path scene_file = fs::absolute(scene_path);
  const fs::path png_file = fs::absolute(output);
  ScratchDisplay display(error);
  if (!display.ready()) return false;
  load_as_the_program(sprite_file, scene_file);
  use_glyph_table(lesson.glyphs);  // for the names that the apparatus writes
  ega::Display view = ega::Display::open(display.display_file(), ega::DisplayRole::kTool, error);
  if (!view) return false;
  ega::Picture sheet;
  sheet.width = kSheetColumns * kTileWidth + (kSheetColumns + 1) * kGap;
  sheet.height = kSheetRows * kTileHeight + (kSheetRows + 1) * kGap;
  sheet.rgb.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 3, kGapGrey);
  for (int s = 1; s <= kScenes; ++s) {
    draw_scene_as_played(s, lesson);
    const int column = (s - 1) % kSheetColumns;
    const int row = (s - 1) / kSheetColumns;
    paste_half_size(ega::render_page(view.memory(), 0), sheet, kGap + column * (kTileWidth + kGap),
                    kGap + row * (kTileHeight + kGap));
  }
  return ega::write_png(png_file.string(), sheet, error);
}

}  // namespace shapes
