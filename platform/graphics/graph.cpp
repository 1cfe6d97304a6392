// The graphics library's mode and errors: InitGraph with the driver file, SetGraphMode,
// CloseGraph, GraphResult and GraphErrorMsg, and the settings that need no display (colour,
// fill style, write mode, viewport, aspect). Drawing lives in graph_lines.cpp, graph_fills.cpp,
// graph_images.cpp, graph_pages.cpp and graph_text.cpp.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/graphics/graph_state.h"
#include "platform/machine/program_display.h"
#include "platform/runtime/console.h"

namespace ega::graph {

void reset_defaults() {
  GraphState& s = state();
  static_cast<DrawingSettings&>(s) = DrawingSettings{};
  s.xasp = s.driver.xasp;
}

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads the driver file of `folder` into a heap block and checks it; a GraphResult code, one of
// the few that InitGraph gives: a driver file that cannot be opened, or a folder in its place,
// is not found (-3); one that opens but cannot be read is no valid driver (-4).
std::int16_t load_driver(const std::string& folder, DriverInfo& info) {
  const std::string path = folder + kDriverFileName;
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return grFileNotFound;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return grFileNotFound;
  // One byte more than the largest valid file, so that an oversized file is seen as such.
  std::uint8_t buffer[kDriverMaxBytes + 1];
  const std::size_t size = std::fread(buffer, 1, sizeof buffer, file.get());
  if (std::ferror(file.get())) return grInvalidDriver;
  std::byte* block = try_allocate(size == 0 ? 1 : size);
  if (block == nullptr) return grNoLoadMem;
  std::memcpy(block, buffer, size);
  std::string error;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(block), size);
  return parse_driver_file(bytes, info, error) ? grOk : grInvalidDriver;
}

// "" for the current directory, else the folder with a '/' at its end.
std::string folder_of(std::string_view path) {
  std::string folder(path);
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

// Puts the display into the 640 x 350 mode: both pages black, page 0 drawn and shown, the
// standard palette, the text cursor home.
void enter_graphics_mode(DisplayMemory& memory) {
  DisplayHeader& header = memory.header;
  for (auto& page : memory.pages) std::memset(page, 0, kPageBytes);
  set_standard_palette(header);
  header.active_page = 0;
  header.visible_page = 0;
  header.cursor_column = 0;
  header.cursor_row = 0;
  header.mode = kModeGraphics;
}

// Puts the display into its 80 x 25 text mode with a cleared text screen.
void enter_text_mode(DisplayHeader& header) {
  clear_text_screen(header);
  set_standard_palette(header);
  header.mode = kModeText;
}

// True when the display can show `mode` of the driver: only the adapter's own 640 x 350,
// 16 colours, 2 pages.
bool display_offers(const DriverMode& mode) {
  return mode.width == kScreenWidth && mode.height == kScreenHeight &&
         mode.colours == kColourCount && mode.pages == kPageCount;
}

}  // namespace

}  // namespace ega::graph

using namespace ega::graph;

// Driver 0 detects the emulated adapter and reports it as the EGA driver in its mode 1; the EGA
// and VGA drivers may also be asked for by number, any other driver is not present.
void InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view driver_path) {
  GraphState& s = state();
  const ega::DisplayRef display = ega::program_display();
  if (!display || (driver != kDetect && driver != kEgaDriver && driver != kVgaDriver)) {
    s.result = grNotDetected;
    return;
  }
  const std::string folder = folder_of(driver_path);
  ega::DriverInfo info;
  const std::int16_t loaded = load_driver(folder, info);
  if (loaded != grOk) {
    s.result = loaded;
    return;
  }
  const std::int16_t wanted = driver == kDetect ? kEgaHigh : mode;
  const ega::DriverMode* offered =
      wanted < 0 ? nullptr : ega::find_driver_mode(info, static_cast<std::uint16_t>(wanted));
  if (offered == nullptr || !display_offers(*offered)) {
    s.result = grInvalidMode;
    return;
  }
  s.recorded_mode = display.header().mode;
  s.driver = info;
  s.folder = folder;
  s.driver_loaded = true;
  forget_fonts();
  if (driver == kDetect) driver = kEgaDriver;
  mode = wanted;
  SetGraphMode(wanted);
}

// Enters `mode` of the driver: both pages cleared, page 0 drawn and shown, the standard palette
// and the library's defaults. -10 for a mode the driver does not offer, -1 before InitGraph.
void SetGraphMode(std::int16_t mode) {
  GraphState& s = state();
  if (!s.driver_loaded) {
    s.result = grNoInitGraph;
    return;
  }
  const ega::DriverMode* offered =
      mode < 0 ? nullptr : ega::find_driver_mode(s.driver, static_cast<std::uint16_t>(mode));
  if (offered == nullptr || !display_offers(*offered)) {
    s.result = grInvalidMode;
    return;
  }
  enter_graphics_mode(ega::program_display().memory());
  s.open = true;
  reset_defaults();
  s.result = grOk;
  finish();
}

// Sets the mode the last InitGraph found: the graphics mode again (cleared) or the text mode
// with a cleared text screen. Drawing afterwards is "not initialized".
void CloseGraph() {
  GraphState& s = state();
  if (!s.driver_loaded) return;
  ega::DisplayMemory& memory = ega::program_display().memory();
  if (s.recorded_mode == ega::kModeGraphics) {
    enter_graphics_mode(memory);
  } else {
    enter_text_mode(memory.header);
  }
  s.open = false;
  s.driver_loaded = false;
  finish();
}

// The code of the last failure since the previous call, then 0.
std::int16_t GraphResult() {
  const std::int16_t result = state().result;
  state().result = grOk;
  return result;
}

// The message for a GraphResult code; file names are given without their folder.
std::string GraphErrorMsg(std::int16_t code) {
  const std::string driver = ega::kDriverFileName;
  switch (code) {
    case grOk:
      return "No error";
    case grNoInitGraph:
      return "(BGI) graphics not installed";
    case grNotDetected:
      return "Graphics hardware not detected";
    case grFileNotFound:
      return "Device driver file not found (" + driver + ")";
    case grInvalidDriver:
      return "Invalid device driver file (" + driver + ")";
    case grNoLoadMem:
      return "Not enough memory to load driver";
    case grNoScanMem:
      return "Out of memory in scan fill";
    case grNoFloodMem:
      return "Out of memory in flood fill";
    case grFontNotFound:
      return "Font file not found (" + state().failed_font_file + ")";
    case grNoFontMem:
      return "Not enough memory to load font";
    case grInvalidMode:
      return "Invalid graphics mode for selected driver";
    case grError:
      return "Graphics error";
    case grIOerror:
      return "Graphics I/O error";
    case grInvalidFont:
      return "Invalid font file (" + state().failed_font_file + ")";
    case grInvalidFontNum:
      return "Invalid font number";
    case grInvalidVersion:
      return "Invalid version";
    default:
      return "Graphics error (" + std::to_string(code) + ")";
  }
}

std::uint16_t GetMaxColor() {
  return ega::kColourCount - 1;
}

// Later drawing is relative to (x1, y1) and, with `clip`, clipped to the rectangle; the current
// position goes to its corner. -11, and no change, for a corner off the screen or reversed.
void SetViewPort(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, bool clip) {
  GraphState& s = state();
  if (x1 < 0 || y1 < 0 || x2 > ega::kMaxX || y2 > ega::kMaxY || x1 > x2 || y1 > y2) {
    s.result = grError;
    return;
  }
  s.viewport = Rect{x1, y1, x2, y2};
  s.clip = clip;
  s.position_x = 0;
  s.position_y = 0;
}

// Colours are taken modulo 16, as the four planes of the adapter hold them.
void SetColor(std::uint16_t colour) {
  state().colour = colour & kColourMask;
}

// Patterns 0 to 11 (graph_fills.cpp); 12 or more is -11 and changes nothing.
void SetFillStyle(std::uint16_t pattern, std::uint16_t colour) {
  GraphState& s = state();
  if (pattern >= kPatternCount) {
    s.result = grError;
    return;
  }
  s.fill_pattern = static_cast<std::uint8_t>(pattern);
  s.fill_colour = colour & kColourMask;
}

// Every value is kept: 0 copy, 1 XOR, 2 OR, 3 AND, 4 NOT (the inverted colour); any other
// value draws as copy.
void SetWriteMode(std::int16_t mode) {
  state().write_mode = mode;
}

void GetAspectRatio(std::uint16_t& xasp, std::uint16_t& yasp) {
  xasp = state().xasp;
  yasp = state().yasp;
}

void SetAspectRatio(std::uint16_t xasp, std::uint16_t yasp) {
  state().xasp = xasp;
  state().yasp = yasp;
}
