// The console layer's start-up and its end: the settings of the emulated machine, attaching the
// display, the break check, the terminal's raw mode and its restore on every way out, the
// "write line" service, and the runtime error report. Keys are keyboard.cpp's, pauses
// clock.cpp's, heap blocks heap.cpp's, files text_file.cpp's and byte_file.cpp's.
#include "platform/console.h"

#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/console_state.h"
#include "platform/display.h"
#include "platform/fonts.h"
#include "platform/machine.h"

namespace ega {
namespace {

constexpr int kErrorPathNotFound = 3;
constexpr double kMaxSpeed = 1000.0;
// More Ctrl-Break presses than this between two key reads count as this many: a corrupt or
// wrapped break_count must not turn into billions of keys.
constexpr std::uint32_t kMaxBreaksAtOnce = 16;

Display attached_display;
Settings current_settings;
bool started = false;
bool break_check_on = true;
bool end_by_exception = false;

// Ctrl-C presses counted by the signal handler, taken in by pending_breaks.
std::atomic<unsigned> interrupts{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);
unsigned breaks_pending = 0;
std::uint32_t seen_break_count = 0;

// The terminal as it was before raw mode; restored on every way out.
struct termios saved_terminal {};
std::atomic<bool> terminal_raw{false};

[[noreturn]] void fail_setting(const char* name, const char* value, const char* expected) {
  std::fprintf(stderr, "%s=\"%s\": %s\n", name, value, expected);
  std::exit(kExitBadSetting);
}

void read_settings() {
  if (const char* speed = std::getenv("EGA_SPEED"); speed != nullptr) {
    char* end = nullptr;
    errno = 0;
    const double factor = std::strtod(speed, &end);
    if (*speed == '\0' || *end != '\0' || errno != 0 || !std::isfinite(factor) || factor < 0 ||
        factor > kMaxSpeed) {
      fail_setting("EGA_SPEED", speed,
                   "not a speed factor (a number from 0 to 1000: 1 is real time, 0 skips pauses)");
    }
    current_settings.speed = factor;
  }
  if (const char* memory = std::getenv("EGA_MEMORY"); memory != nullptr) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long bytes = std::strtoull(memory, &end, 10);
    if (*memory < '0' || *memory > '9' || *end != '\0' || errno != 0) {
      fail_setting("EGA_MEMORY", memory, "not a number of bytes (digits only, such as 65536)");
    }
    current_settings.memory_limit = static_cast<std::size_t>(bytes);
    current_settings.memory_limited = true;
  }
  if (const char* folder = std::getenv("EGA_SNAPSHOTS"); folder != nullptr && *folder != '\0') {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) {
      fail_setting("EGA_SNAPSHOTS", folder, "not a folder that snapshots can be written to");
    }
    current_settings.snapshot_folder = folder;
  }
}

void restore_terminal() {
  if (terminal_raw.exchange(false)) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
}

// No echo, no line editing; ISIG stays so that Ctrl-C still raises SIGINT (Ctrl-Break) and
// Ctrl-\ or Ctrl-Z still work. CR stays CR, so Enter reads as 13.
void enter_raw_mode() {
  struct termios raw = saved_terminal;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) terminal_raw = true;
}

void on_interrupt(int) {
  interrupts.fetch_add(1, std::memory_order_relaxed);
}

// A signal that ends the program: the terminal first, then the signal's own default action.
void on_fatal_signal(int number) {
  restore_terminal();
  signal(number, SIG_DFL);
  raise(number);
}

// Ctrl-Z: the shell gets its terminal back while the program is stopped, raw mode again after.
void on_stop(int number) {
  const bool was_raw = terminal_raw;
  restore_terminal();
  signal(number, SIG_DFL);
  raise(number);
  signal(number, on_stop);
  if (was_raw) enter_raw_mode();
}

void install_handler(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked key read wakes to look at the break
  sigaction(number, &action, nullptr);
}

void start_terminal() {
  install_handler(SIGINT, on_interrupt);
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return;
  enter_raw_mode();
  std::atexit(restore_terminal);
  for (int number : {SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT, SIGSEGV, SIGBUS}) {
    install_handler(number, on_fatal_signal);
  }
  guard_against_truncation();  // a display cut short is survived; other bus errors come here
  install_handler(SIGTSTP, on_stop);
}

// Moves the cursor to the start of the next row, scrolling the screen up at the bottom.
void next_row(DisplayHeader& header, int& row) {
  if (++row < kTextRows) return;
  row = kTextRows - 1;
  if (header.mode == kModeGraphics) {
    std::uint8_t* page = attached_display.page(header.visible_page);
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
  std::uint8_t* page = attached_display.page(header.visible_page);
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
  DisplayHeader& header = attached_display.header();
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

// The place of a call as the executable's file gives it: the return address less one, so that
// it lies inside the call instruction, less the load bias of the object that holds it (for a
// position-independent executable, its offset from the start of the executable), which is what
// addr2line takes. A null place stays 0.
std::uintptr_t place_in_executable(const void* return_address) {
  if (return_address == nullptr) return 0;
  const void* place = static_cast<const char*>(return_address) - 1;
  struct Search {
    std::uintptr_t address;
    std::uintptr_t bias;
    bool found;
  } search{reinterpret_cast<std::uintptr_t>(place), 0, false};
  dl_iterate_phdr(
      [](struct dl_phdr_info* info, std::size_t, void* data) {
        auto* wanted = static_cast<Search*>(data);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD) continue;
          const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
          if (wanted->address >= start && wanted->address < start + segment.p_memsz) {
            wanted->bias = info->dlpi_addr;
            wanted->found = true;
            return 1;
          }
        }
        return 0;
      },
      &search);
  return search.found ? search.address - search.bias : search.address;
}

}  // namespace

Settings& settings() {
  return current_settings;
}

Display& program_display() {
  return attached_display;
}

int pending_breaks() {
  breaks_pending += std::min(interrupts.exchange(0), kMaxBreaksAtOnce);
  if (attached_display) {
    const std::uint32_t count =
        std::atomic_ref<std::uint32_t>(attached_display.header().break_count).load();
    breaks_pending += std::min(count - seen_break_count, kMaxBreaksAtOnce);
    seen_break_count = count;
  }
  breaks_pending = std::min(breaks_pending, kMaxBreaksAtOnce);
  return static_cast<int>(breaks_pending);
}

void take_break() {
  if (breaks_pending > 0) --breaks_pending;
}

void add_break() {
  breaks_pending = std::min(breaks_pending + 1, kMaxBreaksAtOnce);
}

void honour_break_check() {
  if (break_check_on && pending_breaks() > 0) end_program(kExitBreak);
}

int error_number_for(int error) {
  switch (error) {
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kErrorAccessDenied;
    default:
      return error;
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

int open_data_file(const char* name, int flags, const void* place, std::uint64_t& size) {
  const int fd = ::open(name, flags | O_CLOEXEC);
  if (fd < 0) runtime_error(open_error_number(name, errno), place);
  struct stat status {};
  if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    const int saved = S_ISDIR(status.st_mode) ? EISDIR : errno;
    close(fd);
    runtime_error(error_number_for(saved), place);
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
  attached_display = Display::open(default_display_path(), DisplayRole::kProgram, error);
  if (!attached_display) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(kExitNoDisplay);
  }
  seen_break_count = std::atomic_ref<std::uint32_t>(attached_display.header().break_count).load();
  break_check_on = true;
  start_terminal();
}

void set_break_check(bool on) {
  break_check_on = on;
}
bool break_check() {
  return break_check_on;
}

void write_line(std::string_view text) {
  honour_break_check();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputs("\r\n", stdout);
  std::fflush(stdout);
  if (attached_display) put_on_screen(text);
}

void end_program(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  restore_terminal();
  if (end_by_exception) throw ProgramEnded{code};
  std::exit(code);
}

void set_end_by_exception(bool on) {
  end_by_exception = on;
}

void runtime_error(int number, const void* place) {
  const auto offset = static_cast<std::uint32_t>(place_in_executable(place));
  std::printf("Runtime error %03d at %04X:%04X.\r\n", std::clamp(number, 0, 999),
              static_cast<unsigned>(offset >> 16), static_cast<unsigned>(offset & 0xFFFF));
  end_program(number);
}
