// The console layer's start-up: attaching the display, the "write line" service, opening the
// data files and the runtime error report. The Ctrl-Break presses and the break check are
// ctrl_break.cpp's. The settings are settings.cpp's,
// the program's end program_end.cpp's, keys keyboard.cpp's, pauses clock.cpp's, heap blocks
// heap.cpp's, files text_file.cpp's and byte_file.cpp's; the terminal and signals are the
// host's (host.h).
#include "platform/runtime/console.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/machine/controls.h"
#include "platform/machine/display.h"
#include "platform/machine/font_8x14.h"
#include "platform/machine/host.h"
#include "platform/machine/program_display.h"
#include "platform/machine/shared_field.h"
#include "platform/runtime/ctrl_break.h"
#include "platform/runtime/data_file.h"
#include "platform/runtime/machine_time.h"
#include "platform/runtime/settings.h"

namespace ega {
namespace {

bool started = false;
// Moves the cursor to the start of the next row, scrolling the screen up at the bottom.
void next_row(DisplayHeader& header, int& row) {
  if (++row < kTextRows) return;
  row = kTextRows - 1;
  if (header.mode == kModeGraphics) {
    std::uint8_t* page = program_display().page(header.visible_page);
    const std::size_t row_bytes = std::size_t{kScreenWidth} * kTextCellHeight;
    const std::size_t rows_bytes = row_bytes * (kTextRows - 1);
    std::memmove(page, page + row_bytes, rows_bytes);
    std::memset(page + rows_bytes, 0, kPageBytes - rows_bytes);
  } else {
    std::memmove(header.text, header.text + 2 * kTextColumns, 2 * kTextColumns * (kTextRows - 1));
    for (int column = 0; column < kTextColumns; ++column) {
      header.text[2 * (kTextCells - kTextColumns + column)] = ' ';
      header.text[2 * (kTextCells - kTextColumns + column) + 1] = header.text_attribute;
    }
  }
}

// One character cell in the graphics mode: the 8 x 14 glyph in the attribute's foreground
// colour on black, on the visible page, as the adapter's character service draws it.
void draw_character(DisplayHeader& header, int column, int row, std::uint8_t character) {
  std::uint8_t* page = program_display().page(header.visible_page);
  const std::uint8_t colour = header.text_attribute & 0x0F;
  for (int y = 0; y < kFont8x14Height; ++y) {
    const std::uint8_t bits = kFont8x14[character][y];
    std::uint8_t* pixel =
        page + std::size_t{kScreenWidth} * (row * kTextCellHeight + y) + column * kTextCellWidth;
    for (int x = 0; x < kTextCellWidth; ++x) pixel[x] = (bits & (0x80 >> x)) != 0 ? colour : 0;
  }
}

// The text on the emulated screen at the cursor, then CR LF. The cursor and mode are read
// through clamps, since another process may have written anything there.
void put_on_screen(std::string_view text) {
  DisplayHeader& header = program_display().header();
  int column = std::min<int>(header.cursor_column, kTextColumns - 1);
  int row = std::min<int>(header.cursor_row, kTextRows - 1);
  for (const char c : text) {
    const auto character = static_cast<std::uint8_t>(c);
    if (header.mode == kModeGraphics) {
      draw_character(header, column, row, character);
    } else {
      header.text[2 * (row * kTextColumns + column)] = character;
      header.text[2 * (row * kTextColumns + column) + 1] = header.text_attribute;
    }
    if (++column == kTextColumns) {
      column = 0;
      next_row(header, row);
    }
  }
  next_row(header, row);
  header.cursor_column = 0;
  header.cursor_row = static_cast<std::uint8_t>(row);
  mark_changed(header);
}

}  // namespace

int error_number_for(int error) {
  switch (error) {
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kErrorPathNotFound;
    case EMFILE:
    case ENFILE:
      return kErrorTooManyOpenFiles;
    default:
      // Access denied, and every other reason a file that is there cannot be opened: the
      // numbers stay the old system's few, so that none of them means something else too.
      return kErrorAccessDenied;
  }
}

int open_error_number(const char* name, int error) {
  if (error == ENOENT) {
    const std::filesystem::path folder = std::filesystem::path(name).parent_path();
    std::error_code ignored;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ignored)) {
      return kErrorPathNotFound;
    }
  }
  return error_number_for(error);
}

int open_data_file(const char* name, int flags, std::uint64_t& size, int& failure) {
  const int fd = ::open(name, flags | O_CLOEXEC);
  if (fd < 0) {
    failure = open_error_number(name, errno);
    return -1;
  }
  struct stat status {};
  if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    const int saved = S_ISDIR(status.st_mode) ? EISDIR : errno;
    close(fd);
    failure = error_number_for(saved);
    return -1;
  }
  size = static_cast<std::uint64_t>(status.st_size);
  return fd;
}

}  // namespace ega

using namespace ega;

void start_platform() {
  if (started) return;
  started = true;
  read_settings();
  std::string error;
  const DisplayRef attached_display = attach_display(error);
  if (!attached_display) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(kExitNoDisplay);
  }
  start_breaks(attached_display.header());
  start_clock();
  start_seeking();
  host::start_input();
}

void write_line(std::string_view text) {
  honour_break_check();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputs("\r\n", stdout);
  std::fflush(stdout);
  if (program_display()) put_on_screen(text);
}

// Standard output was the old machine's screen: the report goes there and onto the emulated
// screen at the cursor, as a written line does (with no break check: the program ends anyway).
void runtime_error(int number, const void* place) {
  const auto offset = static_cast<std::uint32_t>(host::place_in_program(place));
  char report[48];
  std::snprintf(report, sizeof report, "Runtime error %03d at %04X:%04X.",
                std::clamp(number, 0, 999), static_cast<unsigned>(offset >> 16),
                static_cast<unsigned>(offset & 0xFFFF));
  std::printf("%s\r\n", report);
  if (program_display()) put_on_screen(report);
  end_program(number);
}
