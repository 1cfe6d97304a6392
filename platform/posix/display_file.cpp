// Opening, checking and claiming the display file (its layout and protocol are
// platform/machine/display.h's), and the host's side of the keyboard ring on it: the producers'
// lock, the sleep of a blocked key read on it (shared_wait.h), and whether a monitor is there to
// type.
#include "platform/posix/display_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <utility>

#include "platform/machine/host.h"
#include "platform/machine/shared_field.h"
#include "platform/posix/shared_wait.h"

namespace ega {
namespace {

constexpr mode_t kFolderMode = 0700;
// Removal is advised only for a file that carries a display's magic (an older version or a
// damaged display); anything else may be somebody's file that EGA_DISPLAY names by mistake.
constexpr const char* kRecovery = "; remove it and a fresh display is made at the next start";
constexpr const char* kOtherPathAdvice =
    "; choose another path with EGA_DISPLAY, or unset it for the default display";
constexpr const char* kOtherOwnerAdvice = "; name a display of your own with EGA_DISPLAY";
constexpr const char* kFullDiskAdvice =
    "; make room there, or choose another path with EGA_DISPLAY";
// Bits of a mode that let users other than the owner write.
constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;

// "0666": a mode's permission bits as chmod takes them.
std::string mode_text(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// A file descriptor that closes itself.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string system_error(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// The mapped headers of this process with the descriptors of their files, so that push_keys
// can take the producers' lock on the right file. A plain array, so that it needs no
// destruction at exit, when other static objects may still close their displays.
constexpr int kMaxOpenDisplays = 16;
struct OpenDisplay {
  const DisplayHeader* header;
  int fd;
};
std::mutex open_displays_mutex;
OpenDisplay open_displays[kMaxOpenDisplays];

void register_display(const DisplayHeader* header, int fd) {
  std::lock_guard lock(open_displays_mutex);
  for (OpenDisplay& entry : open_displays) {
    if (entry.header == nullptr) {
      entry = {header, fd};
      return;
    }
  }
}

void unregister_display(const DisplayHeader* header) {
  std::lock_guard lock(open_displays_mutex);
  for (OpenDisplay& entry : open_displays) {
    if (entry.header == header) entry = {nullptr, -1};
  }
}

// A display file cut short by another process while it is mapped makes every access past its
// new end a bus error (as does a page of the file that a full disk cannot hold). The handler puts
// private zeroed memory in place of the whole mapping, so that the access is retried and the
// process goes on (drawing where nobody sees it), and says so on standard error; a bus error
// anywhere else gets the action that was there before. It reads the table without its mutex: a
// signal handler may not wait, and a torn entry only makes it miss.
struct sigaction bus_error_before {};

void on_bus_error(int number, siginfo_t* info, void*) {
  const auto* address = static_cast<const std::uint8_t*>(info->si_addr);
  for (const OpenDisplay& entry : open_displays) {
    auto* start = reinterpret_cast<std::uint8_t*>(const_cast<DisplayHeader*>(entry.header));
    if (start == nullptr || address < start || address >= start + kDisplayFileBytes) continue;
    if (mmap(start, kDisplayFileBytes, PROT_READ | PROT_WRITE,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      static constexpr char kMessage[] =
          "the display file can no longer be used (cut short by another process, or its disk is "
          "full); going on without it\n";
      [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
      return;
    }
  }
  // Not a display's: the earlier action meets the same fault when the access is retried.
  sigaction(number, &bus_error_before, nullptr);
}

// The descriptor of a mapped header; -1 for a header of this process's own memory (or one of
// more displays than the table holds), whose keys then go in without the lock.
int descriptor_of(const DisplayHeader* header) {
  std::lock_guard lock(open_displays_mutex);
  for (const OpenDisplay& entry : open_displays) {
    if (entry.header == header) return entry.fd;
  }
  return -1;
}

// The folder that holds the display file: created with mode 0700 when absent (if `create`);
// refused when it is a symbolic link or belongs to another user. A folder of root with the sticky
// bit (the system's shared temporary folder) is accepted, since nobody else can replace our file
// there.
bool check_folder(const std::string& folder, bool create, std::string& error) {
  struct stat status {};
  if (lstat(folder.c_str(), &status) != 0) {
    if (errno != ENOENT || !create) {
      error = system_error("cannot use the display folder " + folder, errno);
      return false;
    }
    if (mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) {
      error = system_error("cannot create the display folder " + folder, errno);
      return false;
    }
    if (lstat(folder.c_str(), &status) != 0) {
      error = system_error("cannot use the display folder " + folder, errno);
      return false;
    }
  }
  if (S_ISLNK(status.st_mode)) {
    error = "the display folder " + folder + " is a symbolic link; refusing to follow it";
    return false;
  }
  if (!S_ISDIR(status.st_mode)) {
    error = "the display folder " + folder + " is not a folder";
    return false;
  }
  const bool shared_temporary = status.st_uid == 0 && (status.st_mode & S_ISVTX) != 0;
  if (status.st_uid != geteuid() && !shared_temporary) {
    error = "the display folder " + folder + " belongs to another user (uid " +
            std::to_string(status.st_uid) + ")" + kOtherOwnerAdvice;
    return false;
  }
  // Another user who may write the folder may replace the display file in it.
  if (!shared_temporary && (status.st_mode & kOthersWrite) != 0) {
    error = "the display folder " + folder + " may be written by other users (mode " +
            mode_text(status.st_mode) + "); refusing to use it (chmod 700 " + folder +
            " makes it private)";
    return false;
  }
  return true;
}

// Makes a display file in its power-on state under a temporary name beside `path` and links
// it into place, so that no other process ever sees a half-made file. Returns the open file,
// or -1 with errno EEXIST when another process made one first.
FileDescriptor create_display_file(const std::string& path, std::string& error) {
  std::string temporary = path + ".new-XXXXXX";
  FileDescriptor fd(mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) {
    error = system_error("cannot create the display file " + path, errno);
    return FileDescriptor();
  }
  const auto fail = [&](int saved, const char* advice = "") {
    unlink(temporary.c_str());
    error = system_error("cannot create the display file " + path, saved) + advice;
    return FileDescriptor();
  };
  if (fchmod(fd.get(), 0600) != 0) return fail(errno);
  // The space is reserved before the file is mapped: a page that a full disk cannot hold would
  // otherwise be a bus error at the first write of the power-on state.
  if (const int reserved = posix_fallocate(fd.get(), 0, kDisplayFileBytes); reserved != 0) {
    return fail(reserved, reserved == ENOSPC ? kFullDiskAdvice : "");
  }
  void* mapped = mmap(nullptr, kDisplayFileBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
  if (mapped == MAP_FAILED) return fail(errno);
  auto* memory = static_cast<DisplayMemory*>(mapped);
  reset_display(memory->header, *memory);
  munmap(mapped, kDisplayFileBytes);
  const int linked = link(temporary.c_str(), path.c_str());
  const int saved = errno;
  unlink(temporary.c_str());
  if (linked != 0) {
    if (saved == EEXIST) {
      errno = EEXIST;
      return FileDescriptor();
    }
    error = system_error("cannot create the display file " + path, saved);
    return FileDescriptor();
  }
  return fd;
}

// Opens the display file without following a symbolic link, creating it when absent if asked.
FileDescriptor open_display_file(const std::string& path, bool create, std::string& error) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    FileDescriptor fd(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() >= 0) return fd;
    if (errno == ELOOP) {
      error = "the display file " + path + " is a symbolic link; refusing to follow it";
      return FileDescriptor();
    }
    if (errno != ENOENT || !create) {
      error = system_error("cannot open the display file " + path, errno);
      return FileDescriptor();
    }
    fd = create_display_file(path, error);
    if (fd.get() >= 0 || errno != EEXIST) return fd;
  }
  error = "cannot open the display file " + path + ": it keeps appearing and vanishing";
  return FileDescriptor();
}

// Checks what the file is before it is mapped: a regular file of ours of the right size.
bool check_file(int fd, const std::string& path, std::string& error) {
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    error = system_error("cannot examine the display file " + path, errno);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    error = "the display file " + path + " is not a regular file" + kOtherPathAdvice;
    return false;
  }
  if (status.st_uid != geteuid()) {
    error = "the display file " + path + " belongs to another user (uid " +
            std::to_string(status.st_uid) + "); refusing to use it" + kOtherOwnerAdvice;
    return false;
  }
  // Another user who may write the file may type, pause, set the speed or stop the program.
  if ((status.st_mode & kOthersWrite) != 0) {
    error = "the display file " + path + " may be written by other users (mode " +
            mode_text(status.st_mode) + "); refusing to use it (chmod 600 " + path +
            " makes it private again)";
    return false;
  }
  // An empty file is what a display cut short becomes; it holds nothing anybody could lose.
  if (status.st_size == 0) {
    error = "the display file " + path + " is empty (0 bytes, a display has " +
            std::to_string(kDisplayFileBytes) + ")" + kRecovery;
    return false;
  }
  if (static_cast<std::uint64_t>(status.st_size) != kDisplayFileBytes) {
    char magic[sizeof kDisplayMagic] = {};
    const bool display = pread(fd, magic, sizeof magic, 0) == static_cast<ssize_t>(sizeof magic) &&
                         std::memcmp(magic, kDisplayMagic, sizeof magic) == 0;
    error = "the display file " + path +
            (display ? " has the wrong size (" : " is not a display file (") +
            std::to_string(status.st_size) + " bytes, a display has " +
            std::to_string(kDisplayFileBytes) + ")" + (display ? kRecovery : kOtherPathAdvice);
    return false;
  }
  return true;
}

// Checks the header's identity: magic, version and recorded size.
bool check_header(const DisplayHeader& header, const std::string& path, std::string& error) {
  if (std::memcmp(header.magic, kDisplayMagic, sizeof kDisplayMagic) != 0) {
    error =
        "the display file " + path + " is not a display file (no display magic)" + kOtherPathAdvice;
    return false;
  }
  if (header.version != kDisplayVersion) {
    error = "the display file " + path + " has version " + std::to_string(header.version) +
            ", this program reads version " + std::to_string(kDisplayVersion) + kRecovery;
    return false;
  }
  if (header.total_size != kDisplayFileBytes) {
    error = "the display file " + path + " records the wrong size (" +
            std::to_string(header.total_size) + " bytes)" + kRecovery;
    return false;
  }
  return true;
}

// The one-program claim: an exclusive lock on the file, which the kernel drops when the
// holder dies, so a killed program leaves no stale claim behind.
bool claim_program(int fd, DisplayHeader& header, const std::string& path, std::string& error) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) {
      error = system_error("cannot lock the display file " + path, errno);
      return false;
    }
    const std::int32_t holder = load_shared(header.program_pid);
    error = "the display " + path + " is in use by another program (pid " +
            (holder > 0 ? std::to_string(holder) : std::string("unknown")) +
            "); one program at a time can draw on a display";
    return false;
  }
  store_shared(header.program_pid, static_cast<std::int32_t>(getpid()));
  return true;
}

// Clears a recorded pid if it is still this process's.
void release_pid(std::int32_t& field) {
  replace_shared(field, static_cast<std::int32_t>(getpid()), 0);
}

// A lock of `type` on the `length` bytes of the header at `start`.
struct flock field_range(short type, off_t start, off_t length) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = length;
  return range;
}

// A lock of `type` on the recorder_pid field.
struct flock recorder_range(short type) {
  return field_range(type, offsetof(DisplayHeader, recorder_pid), sizeof(std::int32_t));
}

// The producers' lock on the ring: a byte-range write lock on the key_tail field, held per
// open file description so that it never mixes with other locks of the process. A header of
// this process's own memory has no file and needs no lock.
void set_ring_lock(const DisplayHeader& header, short type) {
  const int fd = descriptor_of(&header);
  if (fd < 0) return;
  struct flock range = field_range(type, offsetof(DisplayHeader, key_tail), sizeof(std::uint32_t));
  while (fcntl(fd, F_OFD_SETLKW, &range) != 0 && errno == EINTR) {
  }
}

// The recorder's lock: a write lock on the recorder_pid field, tried without waiting.
bool set_recorder_lock(const DisplayHeader& header, short type) {
  const int fd = descriptor_of(&header);
  if (fd < 0) return false;
  struct flock range = recorder_range(type);
  return fcntl(fd, F_OFD_SETLK, &range) == 0;
}

// How long a key read sleeps on the ring before it looks again (at the monitor, the break).
constexpr std::int64_t kRingWaitNs = 200'000'000;

// The one display of this program (start_platform attaches it).
Display program_file;

}  // namespace

void guard_against_truncation() {
  struct sigaction action {};
  action.sa_sigaction = on_bus_error;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  struct sigaction before {};
  sigaction(SIGBUS, &action, &before);
  const bool ours = (before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction == on_bus_error;
  if (!ours) bus_error_before = before;
}

Display Display::open(const std::string& path, DisplayRole role, std::string& error) {
  error.clear();
  if (path.empty()) {
    error =
        "no display file is named: EGA_DISPLAY is set but empty (name a file, or unset it "
        "for the default display)";
    return Display();
  }
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string folder = parent.empty() ? std::string(".") : parent.string();
  const bool create = role != DisplayRole::kLook;
  if (!check_folder(folder, create, error)) return Display();
  FileDescriptor fd = open_display_file(path, create, error);
  if (fd.get() < 0) return Display();
  if (!check_file(fd.get(), path, error)) return Display();
  void* mapped = mmap(nullptr, kDisplayFileBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
  if (mapped == MAP_FAILED) {
    error = system_error("cannot map the display file " + path, errno);
    return Display();
  }
  Display display;
  display.memory_ = static_cast<DisplayMemory*>(mapped);
  display.fd_ = fd.release();
  display.path_ = path;
  register_display(&display.header(), display.fd_);
  guard_against_truncation();
  if (!check_header(display.header(), path, error)) return Display();
  if (role == DisplayRole::kProgram && !claim_program(display.fd_, display.header(), path, error)) {
    return Display();
  }
  display.role_ = role;
  if (role == DisplayRole::kMonitor) {
    store_shared(display.header().monitor_pid, static_cast<std::int32_t>(getpid()));
  }
  return display;
}

Display::Display(Display&& other) noexcept
    : memory_(std::exchange(other.memory_, nullptr)),
      fd_(std::exchange(other.fd_, -1)),
      role_(other.role_),
      path_(std::move(other.path_)) {}

Display& Display::operator=(Display&& other) noexcept {
  std::swap(memory_, other.memory_);
  std::swap(fd_, other.fd_);
  std::swap(role_, other.role_);
  std::swap(path_, other.path_);
  return *this;
}

Display::~Display() {
  if (memory_ != nullptr) {
    if (role_ == DisplayRole::kProgram) release_pid(memory_->header.program_pid);
    if (role_ == DisplayRole::kMonitor) release_pid(memory_->header.monitor_pid);
    unregister_display(&memory_->header);
    munmap(memory_, kDisplayFileBytes);
  }
  if (fd_ >= 0) close(fd_);
}

std::string default_display_path() {
  const char* chosen = std::getenv("EGA_DISPLAY");
  if (chosen != nullptr) return chosen;  // set but empty names no file: Display::open says so
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0') return std::string(runtime) + "/ega/display";
  return "/tmp/ega-" + std::to_string(geteuid()) + "/display";
}

bool process_alive(std::int32_t pid) {
  return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

bool monitor_attached(const DisplayHeader& header) {
  return process_alive(load_shared(header.monitor_pid));
}

bool take_recorder_lock(const DisplayHeader& header) {
  return set_recorder_lock(header, F_WRLCK);
}

void release_recorder_lock(const DisplayHeader& header) {
  set_recorder_lock(header, F_UNLCK);
}

bool recorder_attached(const DisplayHeader& header) {
  const int fd = descriptor_of(&header);
  if (fd < 0) return false;
  struct flock range = recorder_range(F_WRLCK);
  // A lock of this same description would not be reported: the recorder never asks this.
  return fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

std::string launcher_note(const DisplayHeader& header) {
  if (!process_alive(load_shared(header.launcher_pid))) return {};
  std::string note;
  for (const char c : header.launcher_note) {
    if (c == '\0') break;
    if (c >= ' ' && c <= '~') note += c;
  }
  return note;
}

namespace host {

DisplayMemory* attach_program_display(std::string& error) {
  program_file = Display::open(default_display_path(), DisplayRole::kProgram, error);
  return program_file ? &program_file.memory() : nullptr;
}

void lock_key_ring(const DisplayHeader& header) {
  set_ring_lock(header, F_WRLCK);
}

void unlock_key_ring(const DisplayHeader& header) {
  set_ring_lock(header, F_UNLCK);
}

void wake_key_readers(DisplayHeader& header) {
  wake_all_waiting(header.key_tail);
}

void wait_for_keys(DisplayHeader& header, std::uint32_t tail) {
  wait_for_change(header.key_tail, tail, kRingWaitNs);
}

bool keyboard_attached(const DisplayHeader& header) {
  return monitor_attached(header);
}

}  // namespace host
}  // namespace ega
