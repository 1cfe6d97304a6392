// The settings of the emulated machine (settings.h): read from the environment once at
// start-up, each one checked, the recorders' folders made.
#include "platform/runtime/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// True when a new file can be made in `folder`: a private name is created (never through a
// link) and removed again. False with the reason in errno.
bool folder_takes_files(const std::string& folder) {
  const std::string probe = folder + "/.ega-probe-" + std::to_string(getpid());
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

// The folder a recorder setting names, made if it is missing and checked to take files; empty
// when the setting is unset or empty. Only the last folder of the path is made: a missing parent
// is most likely a typing error, and making a whole tree of folders wherever the value points
// would hide it. Whatever is wrong (a name too long, a folder that may not be looked into or
// written) ends the start-up with one line naming the setting.
std::string recorder_folder(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  std::string folder = value;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();  // "shots/" is "shots"
  const auto refuse = [&](const std::string& what, int reason) {
    fail_setting(name, value, what + " (" + std::strerror(reason) + ")");
  };
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) {
    if (errno != ENOENT) refuse("cannot look at the folder", errno);
    const std::size_t slash = folder.rfind('/');
    const std::string parent =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : folder.substr(0, slash));
    struct stat parent_status {};
    if (stat(parent.c_str(), &parent_status) != 0 && errno == ENOENT) {
      fail_setting(name, value,
                   "its parent folder " + parent +
                       " does not exist (only the last folder of the path is made)");
    }
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
      refuse("cannot make the folder", errno);
    }
    if (stat(folder.c_str(), &status) != 0) refuse("cannot look at the folder", errno);
  }
  if (!S_ISDIR(status.st_mode)) fail_setting(name, value, "not a folder");
  if (!folder_takes_files(folder)) refuse("pictures cannot be written into the folder", errno);
  return folder;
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
