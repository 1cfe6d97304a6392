// The shared set-up of the fuzz targets. Streams the platform opens are tracked through the
// linker's wrapping of fdopen and fclose (see tests/fuzz/CMakeLists.txt), so that a loader cut
// short by ProgramEnded leaks neither memory nor descriptors over millions of inputs.
#include "tests/fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/graphics/driver_file.h"
#include "platform/graphics/graph.h"
#include "platform/machine/program_display.h"
#include "platform/runtime/console.h"
#include "tests/support/temp_dir.h"

extern "C" std::FILE* __real_fdopen(int fd, const char* mode);
extern "C" int __real_fclose(std::FILE* stream);

namespace {

std::string folder;
std::set<std::FILE*> open_streams;
std::set<int> descriptors_at_start;

std::set<int> open_descriptors() {
  std::set<int> found;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ignored)) {
    found.insert(std::atoi(entry.path().filename().c_str()));
  }
  return found;
}

void remove_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace

extern "C" std::FILE* __wrap_fdopen(int fd, const char* mode) {
  std::FILE* stream = __real_fdopen(fd, mode);
  if (stream != nullptr) open_streams.insert(stream);
  return stream;
}

extern "C" int __wrap_fclose(std::FILE* stream) {
  open_streams.erase(stream);
  return __real_fclose(stream);
}

namespace {

// The folder that the private folders are made in: the machine's shared memory where there is
// one, since several targets write a file at every input and a disk's truncation and
// allocation cost more than the code under test; else the usual temporary folder.
std::filesystem::path fuzz_folder_base() {
  const char* memory = "/dev/shm";
  if (access(memory, W_OK | X_OK) == 0) return memory;
  return std::filesystem::temp_directory_path();
}

}  // namespace

void make_fuzz_folder() {
  std::string pattern = (fuzz_folder_base() / "ega-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("fuzz: cannot make a private folder");
    std::abort();
  }
  folder = pattern;
  std::atexit(remove_folder);
  std::filesystem::current_path(folder);
}

void start_fuzz_platform(bool graphics) {
  make_fuzz_folder();
  setenv("EGA_DISPLAY", (folder + "/display").c_str(), 1);
  setenv("EGA_SPEED", "0", 1);
  unsetenv("EGA_MEMORY");
  const int nowhere = ::open("/dev/null", O_WRONLY);
  dup2(nowhere, STDOUT_FILENO);
  close(nowhere);
  start_platform();
  set_end_by_exception(true);
  if (graphics) {
    const std::vector<std::uint8_t> driver = ega::build_driver_file(ega::standard_driver());
    put_file(ega::kDriverFileName, driver.data(), driver.size());
    std::int16_t driver_number = 0;
    std::int16_t mode = 0;
    InitGraph(driver_number, mode, "");
    SetGraphMode(1);
    if (GraphResult() != grOk) std::abort();
  }
  descriptors_at_start = open_descriptors();
}

const std::string& fuzz_folder() {
  return folder;
}

void put_file(const char* name, std::string_view bytes) {
  write_file(std::filesystem::path(folder) / name, bytes);
}

void close_files_left_open() {
  while (!open_streams.empty()) __wrap_fclose(*open_streams.begin());
  for (int fd : open_descriptors()) {
    if (!descriptors_at_start.contains(fd)) close(fd);
  }
}

ega::DisplayHeader display_header_copy() {
  return ega::program_display().header();
}

void fuzz_require(bool holds, const std::string& what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what.c_str());
  std::abort();
}

void check_header_intact(const ega::DisplayHeader& before, DrawingMayChange may_change) {
  const ega::DisplayHeader& now = ega::program_display().header();
  fuzz_require(now.active_page < ega::kPageCount && now.visible_page < ega::kPageCount,
               "the pages are " + std::to_string(now.active_page) + " (active) and " +
                   std::to_string(now.visible_page) + " (visible)");
  fuzz_require(now.palette[0] < ega::kColourCount,
               "colour 0 shows as " + std::to_string(now.palette[0]));
  // The header as it should be: the allowed differences taken back, then every byte compared.
  ega::DisplayHeader expected = now;
  expected.change_counter = before.change_counter;
  if (may_change == DrawingMayChange::kPagesAndBackground) {
    expected.active_page = before.active_page;
    expected.visible_page = before.visible_page;
    expected.palette[0] = before.palette[0];
    // SetVisualPage counts the pages it brings into view and notes the time of the last; the
    // count only grows.
    fuzz_require(now.flip_count - before.flip_count < 0x80000000u,
                 "the flip count went back from " + std::to_string(before.flip_count) + " to " +
                     std::to_string(now.flip_count));
    expected.flip_count = before.flip_count;
    expected.flip_time = before.flip_time;
  }
  const auto* a = reinterpret_cast<const std::uint8_t*>(&expected);
  const auto* b = reinterpret_cast<const std::uint8_t*>(&before);
  for (std::size_t i = 0; i < sizeof(ega::DisplayHeader); ++i) {
    if (a[i] == b[i]) continue;
    fuzz_require(false, "header byte " + std::to_string(i) + " went from " + std::to_string(b[i]) +
                            " to " + std::to_string(a[i]));
  }
}

// Eight pixels at a time: a colour number has no bit above its low four.
EGA_FUZZ_UNTRACED void check_pixels_are_colours() {
  constexpr std::uint64_t kAboveColours = 0xF0F0'F0F0'F0F0'F0F0u;
  for (int page = 0; page < ega::kPageCount; ++page) {
    const std::uint8_t* pixels = ega::program_display().page(page);
    for (std::size_t i = 0; i < ega::kPageBytes; i += sizeof(std::uint64_t)) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, pixels + i, sizeof eight);
      if ((eight & kAboveColours) == 0) continue;
      for (std::size_t k = i; k < i + sizeof eight; ++k) {
        if (pixels[k] < ega::kColourCount) continue;
        fuzz_require(false, "pixel " + std::to_string(k % ega::kScreenWidth) + "," +
                                std::to_string(k / ega::kScreenWidth) + " of page " +
                                std::to_string(page) + " holds " + std::to_string(pixels[k]));
      }
    }
  }
}

EGA_FUZZ_UNTRACED bool all_bytes_are(const std::uint8_t* bytes, std::size_t size,
                                     std::uint8_t value) {
  return size == 0 || (bytes[0] == value && std::memcmp(bytes, bytes + 1, size - 1) == 0);
}
