// The settings of the emulated machine (settings.h): read from the environment once at
// start-up, each one checked, the recorders' folders made.
#include "platform/runtime/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/machine/controls.h"
#include "platform/runtime/console.h"

namespace ega {
namespace {

Settings current_settings;

[[noreturn]] void fail_setting(const char* name, const char* value, const std::string& expected) {
  std::fprintf(stderr, "%s=\"%s\": %s\n", name, value, expected.c_str());
  std::exit(kExitBadSetting);
}

// The folder a recorder setting names, made if it is missing; empty when the setting is unset
// or empty. Only the last folder of the path is made: a missing parent is most likely a typing
// error, and making a whole tree of folders wherever the value points would hide it.
std::string recorder_folder(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  namespace fs = std::filesystem;
  fs::path folder(value);
  if (!folder.has_filename()) folder = folder.parent_path();  // "shots/" is "shots"
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    const fs::path parent = folder.has_parent_path() ? folder.parent_path() : fs::path(".");
    if (!fs::exists(parent, error)) {
      fail_setting(name, value,
                   "its parent folder " + parent.string() +
                       " does not exist (only the last folder of the path is made)");
    }
    if (!fs::create_directory(folder, error) && !fs::is_directory(folder)) {
      fail_setting(name, value,
                   "not a folder that pictures can be written to" +
                       (error ? " (" + error.message() + ")" : std::string()));
    }
  }
  return folder.string();
}

}  // namespace

Settings& settings() {
  return current_settings;
}

void read_settings() {
  if (const char* speed = std::getenv("EGA_SPEED"); speed != nullptr) {
    const std::optional<std::uint32_t> parsed = parse_speed(speed);
    if (!parsed) {
      fail_setting("EGA_SPEED", speed,
                   "not a speed (1 is real time, 2 twice as fast, 0.5 or 1/2 half as fast, from "
                   "1/1000 to 1000; max or 0 skips pauses)");
    }
    current_settings.speed = speed_factor(*parsed);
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
  if (const char* display = std::getenv("EGA_DISPLAY"); display != nullptr && *display == '\0') {
    fail_setting("EGA_DISPLAY", display,
                 "empty: name a display file, or unset EGA_DISPLAY for the default one");
  }
  current_settings.snapshot_folder = recorder_folder("EGA_SNAPSHOTS");
  current_settings.frames_folder = recorder_folder("EGA_FRAMES");
}

}  // namespace ega
