// The virtual X screen of the monitor's tests; see x_screen.h.
#include "tests/monitor/x_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace {

// Runs a private Xvfb server and drives windows on it by launching command-line X tools, each as a
// separate process with the server's display in its environment. A successful start() has to come
// first, because it fills in the display name that the later calls hand to the tools. The id from
// find_window() is then what the key, click, size, title and capture calls take. capture() passes
// the raw output of xwd to decode_window_dump(), which works on the bytes alone and needs no
// server.
constexpr std::chrono::milliseconds kToolLimit{10'000};
constexpr int kServerStartMs = 15'000;

// XWD header fields, in the order of the file: 25 big-endian 32-bit numbers.
enum DumpField {
  // The values are positions in the header, and the gaps are fields not read here. A field's byte
  // offset is its position times 4, so kBlueMask starts at byte 64.
  kHeaderSize = 0,
  kFileVersion = 1,
  kPixmapFormat = 2,
  kPixmapWidth = 4,
  kPixmapHeight = 5,
  kByteOrder = 7,
  kBitsPerPixel = 11,
  kBytesPerLine = 12,
  kRedMask = 14,
  kGreenMask = 15,
  kBlueMask = 16,
  kColourCount = 19,
  kDumpFieldCount = 25,
};
constexpr std::uint32_t kDumpVersion = 7;
constexpr std::uint32_t kZPixmap = 2;
constexpr std::size_t kColourEntryBytes = 12;  // pixel, red, green, blue, flags, pad

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // The cast matters where char is signed: a byte such as 0x80 would otherwise extend its sign
  // over the bytes already collected. The caller ensures that four bytes exist from `at`.
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The 8-bit channel that `mask` selects from a pixel value.
std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask) {
  // Without this test the loop below would look for a set bit that a zero mask does not have.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const std::uint32_t top = mask >> shift;
  // Scales the channel's own range to 0..255: with mask 0xF800, shift is 11 and top is 31, so a
  // stored 16 becomes 16 * 255 / 31 = 131.
  return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / top);
}

}  // namespace

std::string missing_x_tool() {
  for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
    if (!installed(tool)) return tool;
  }
  return {};
}

VirtualScreen::~VirtualScreen() {
  server_.signal(SIGTERM);
  server_.wait(kToolLimit);
}

bool VirtualScreen::start(std::string& error) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) {
    error = "cannot make a pipe";
    return false;
  }
  ChildOptions options;
  // Both pipe ends are close-on-exec, yet Xvfb is told its descriptor by number, so the write end
  // must stay open in the child.
  options.keep_open = {ready[1]};
  // No auto-repeat (-r): xdotool presses and releases each key, and on a loaded machine the
  // release may come late enough for the server to repeat the key, typing it twice or more.
  server_ = ChildProcess::start({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                                 "1024x768x24", "-nolisten", "tcp", "-noreset", "-r"},
                                options);
  // With the parent's copy closed, a server that dies early gives end of file on the read end
  // instead of using up the whole timeout.
  close(ready[1]);
  // Xvfb writes its display number to the pipe once it takes connections.
  std::string number;
  struct pollfd wait_for {
    ready[0], POLLIN, 0
  };
  // The time limit starts anew for each byte. A newline, end of file, timeout or error ends the
  // loop.
  while (poll(&wait_for, 1, kServerStartMs) > 0) {
    char c = 0;
    if (read(ready[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ready[0]);
  if (number.empty() || !server_.running()) {
    error = "Xvfb did not start";
    return false;
  }
  name_ = ":" + number;
  return true;
}

std::optional<unsigned long> VirtualScreen::find_window(pid_t pid,
                                                        std::chrono::milliseconds limit) const {
  std::optional<unsigned long> found;
  eventually(
      [&] {
        std::string listing;
        const int code =
            run_command({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)},
                        {.environment = {display_setting()}}, kToolLimit, &listing);
        std::istringstream lines(listing);
        unsigned long window = 0;
        // The search prints one id per line and only the first is taken. A failed or empty search
        // leaves `found` unset, so that attempt counts as unsuccessful.
        if (code == 0 && lines >> window) found = window;
        return found.has_value();
      },
      limit);
  return found;
}

bool VirtualScreen::send_keys(unsigned long window, const std::vector<std::string>& keys) const {
  std::vector<std::string> command = {"xdotool", "key", "--window", std::to_string(window)};
  command.insert(command.end(), keys.begin(), keys.end());
  return run_command(command, {.environment = {display_setting()}}, kToolLimit) == 0;
}

bool VirtualScreen::click(unsigned long window, int x, int y) const {
  // One xdotool run does both steps: the move is relative to the window, and the click then lands
  // on whatever is under the pointer.
  return run_command({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(x),
                      std::to_string(y), "click", "1"},
                     {.environment = {display_setting()}}, kToolLimit) == 0;
}

std::optional<std::pair<int, int>> VirtualScreen::size(unsigned long window) const {
  std::string shell;
  if (run_command({"xdotool", "getwindowgeometry", "--shell", std::to_string(window)},
                  {.environment = {display_setting()}}, kToolLimit, &shell) != 0) {
    return std::nullopt;
  }
  int width = -1;
  int height = -1;
  std::istringstream lines(shell);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("WIDTH=", 0) == 0) width = std::atoi(line.c_str() + 6);
    if (line.rfind("HEIGHT=", 0) == 0) height = std::atoi(line.c_str() + 7);
  }
  // Catches a missing line, which leaves -1, as well as text that atoi turns into 0.
  if (width <= 0 || height <= 0) return std::nullopt;
  return std::pair{width, height};
}

std::string VirtualScreen::title(unsigned long window) const {
  std::string name;
  if (run_command({"xdotool", "getwindowname", std::to_string(window)},
                  {.environment = {display_setting()}}, kToolLimit, &name) != 0) {
    return {};
  }
  if (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

std::optional<ega::Picture> VirtualScreen::capture(unsigned long window) const {
  std::string dump;
  if (run_command({"xwd", "-silent", "-id", std::to_string(window)},
                  {.environment = {display_setting()}}, kToolLimit, &dump) != 0) {
    return std::nullopt;
  }
  return decode_window_dump(dump);
}

std::optional<ega::Picture> decode_window_dump(const std::string& dump) {
  if (dump.size() < kDumpFieldCount * 4) return std::nullopt;
  std::uint32_t field[kDumpFieldCount];
  for (int i = 0; i < kDumpFieldCount; ++i)
    field[i] = big_endian(dump, static_cast<std::size_t>(i) * 4);
  if (field[kFileVersion] != kDumpVersion || field[kPixmapFormat] != kZPixmap ||
      field[kBitsPerPixel] != 32) {
    return std::nullopt;
  }
  const std::size_t pixels_at =
      std::size_t{field[kHeaderSize]} + std::size_t{field[kColourCount]} * kColourEntryBytes;
  const std::size_t width = field[kPixmapWidth];
  const std::size_t height = field[kPixmapHeight];
  const std::size_t line = field[kBytesPerLine];
  // The order counts: a nonzero width makes `line` nonzero before it divides, and pixels_at is
  // checked before it is subtracted. Dividing the remaining bytes by `line` avoids a product that
  // might overflow.
  if (width == 0 || height == 0 || line < width * 4 || width > 16384 || height > 16384 ||
      pixels_at > dump.size() || (dump.size() - pixels_at) / line < height) {
    return std::nullopt;
  }
  const bool most_significant_first = field[kByteOrder] == 1;
  ega::Picture picture;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.rgb.resize(width * height * 3);
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      // Rows are `line` bytes apart, which may exceed width * 4 when they are padded.
      const std::size_t at = pixels_at + y * line + x * 4;
      std::uint32_t pixel = 0;
      for (std::size_t i = 0; i < 4; ++i) {
        const std::uint32_t byte = static_cast<unsigned char>(dump[at + i]);
        // Bytes 11 22 33 44 (hex) give 0x11223344 with the most significant first, otherwise
        // 0x44332211.
        pixel |= most_significant_first ? byte << (8 * (3 - i)) : byte << (8 * i);
      }
      std::uint8_t* out = &picture.rgb[(y * width + x) * 3];
      out[0] = channel(pixel, field[kRedMask]);
      out[1] = channel(pixel, field[kGreenMask]);
      out[2] = channel(pixel, field[kBlueMask]);
    }
  }
  return picture;
}
