// Private new files renamed into place; see new_file.h.
#include "platform/posix/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace ega {
namespace {

constexpr int kMaxTemporaryNames = 100;  // attempts at a free temporary name

}  // namespace

NewFile NewFile::beside(const std::string& target, std::string& error) {
  NewFile file;
  file.target_ = target;
  for (int attempt = 0; attempt < kMaxTemporaryNames; ++attempt) {
    // The temporary name stays in the target's folder because rename cannot cross file systems.
    // For "a.png" in process 42 the first try is "a.png.part-42-0", then "a.png.part-42-1".
    file.temporary_ = target + ".part-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    file.fd_ =
        ::open(file.temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file.fd_ >= 0) return file;
    // A taken name is worth another number; any other error ends the search at once.
    if (errno != EEXIST) {
      error = target + ": cannot create a file there: " + std::strerror(errno);
      // Forgotten, so that the destructor does not unlink a file this object did not create.
      file.temporary_.clear();
      return file;
    }
  }
  error = target + ": cannot create a file there: no free temporary name";
  file.temporary_.clear();
  return file;
}

NewFile::NewFile(NewFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, {})),
      fd_(std::exchange(other.fd_, -1)),
      placed_(other.placed_) {}

// Swapping hands this object's former file to `other`, whose destructor then closes and removes
// it.
NewFile& NewFile::operator=(NewFile&& other) noexcept {
  std::swap(target_, other.target_);
  std::swap(temporary_, other.temporary_);
  std::swap(fd_, other.fd_);
  std::swap(placed_, other.placed_);
  return *this;
}

NewFile::~NewFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!placed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

// From here on operator bool is false and write_all has no descriptor, yet put_in_place still
// works.
int NewFile::release_descriptor() {
  return std::exchange(fd_, -1);
}

bool NewFile::write_all(const void* bytes, std::size_t size) {
  const auto* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t written = ::write(fd_, at, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
    at += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool NewFile::put_in_place(std::string& error) {
  // A close can report a late write error, which must stop the rename. After release_descriptor
  // this step is skipped, so the new holder must flush and close first, as write_png does.
  if (fd_ >= 0 && ::close(std::exchange(fd_, -1)) != 0) {
    error = target_ + ": cannot finish the file: " + std::strerror(errno);
    return false;
  }
  // Renaming is atomic: a reader sees the old file or the whole new one, never half of it.
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = target_ + ": cannot put the file in place: " + std::strerror(errno);
    return false;
  }
  placed_ = true;
  return true;
}

}  // namespace ega
