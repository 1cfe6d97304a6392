// The run-time files' check of `ega check`; see runtime_files.h.
#include "tools/ega/runtime_files.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/graphics/driver_file.h"
#include "platform/graphics/stroked_font.h"
#include "platform/machine/display.h"

namespace ega {
namespace {

constexpr char kFontFileName[] = "TRIP.CHR";
constexpr std::uintmax_t kLargestFile = 1 << 20;  // bytes: far more than either file holds

// The bytes of `path`; nothing with `problem` set when it cannot be read.
std::optional<std::vector<std::uint8_t>> read_bytes(const std::filesystem::path& path,
                                                    std::string& problem) {
  // With an error code, status and file_size report a failure here instead of throwing.
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // A symbolic link whose target is gone counts as missing too, since status follows links.
  if (!std::filesystem::exists(status)) {
    problem = "missing";
    return std::nullopt;
  }
  // Folders, pipes and devices stop here, before a read that could block or go on without end.
  if (!std::filesystem::is_regular_file(status)) {
    problem = "not a file";
    return std::nullopt;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // On failure file_size returns the largest value of its type, which also exceeds the limit, so
  // the message depends on testing `error` first. A file of exactly 1048576 bytes still passes.
  if (error || size > kLargestFile) {
    problem = error ? "cannot be read (" + error.message() + ")" : "far too large";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    problem = "cannot be opened";
    return std::nullopt;
  }
  // The extra parentheses round the first iterator keep this from being read as the declaration of
  // a function.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) {
    problem = "cannot be read";
    return std::nullopt;
  }
  // An empty file gives an empty vector, not nullopt, so the parser is the one to judge it.
  return bytes;
}

// The driver offers the graphics mode the programs open: 640 x 350, 16 colours, two pages.
bool offers_the_mode(const DriverInfo& info) {
  for (int i = 0; i < info.mode_count; ++i) {
    const DriverMode& mode = info.modes[static_cast<std::size_t>(i)];
    // Size and colours must match exactly, while a mode with more pages than needed will do.
    if (mode.width == kScreenWidth && mode.height == kScreenHeight && mode.colours == 16 &&
        mode.pages >= kPageCount) {
      return true;
    }
  }
  return false;
}

}  // namespace

// The two files are checked independently, so a damaged driver does not hide a damaged font. Each
// adds at most one line, the driver's first.
std::vector<std::string> runtime_file_problems(const std::filesystem::path& folder) {
  std::vector<std::string> problems;
  std::string problem;
  const std::filesystem::path driver_path = folder / kDriverFileName;
  if (const auto bytes = read_bytes(driver_path, problem)) {
    DriverInfo info;
    if (!parse_driver_file(*bytes, info, problem)) {
      problems.push_back(driver_path.string() + ": " + problem);
    } else if (!offers_the_mode(info)) {
      problems.push_back(driver_path.string() + ": offers no 640 x 350 mode of 16 colours");
    }
  } else {
    problems.push_back(driver_path.string() + ": " + problem);
  }
  const std::filesystem::path font_path = folder / kFontFileName;
  if (const auto bytes = read_bytes(font_path, problem)) {
    StrokedFont font;
    // The parsed font is dropped at once: only whether it parses matters here.
    if (!parse_stroked_font(*bytes, font, problem)) {
      problems.push_back(font_path.string() + ": " + problem);
    }
  } else {
    problems.push_back(font_path.string() + ": " + problem);
  }
  return problems;
}

}  // namespace ega
