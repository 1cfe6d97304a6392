// Files written the safe way on the POSIX host: a private new file beside the target, made with
// O_EXCL and O_NOFOLLOW so that nothing planted at its name (a link to another file) is ever
// written through, then renamed over the target, which replaces a link instead of following it.
// A failure removes the new file, so that no half-written file looks complete. The PNG writer,
// EGA_FRAMES' index and `ega record` write through it.
#pragma once

#include <string>

namespace ega {

// A new file beside a target, open for writing under a private temporary name; removed when
// destroyed unless it was put in place. Move-only.
class NewFile {
 public:
  // Creates the private file for `target`; check with operator bool, `error` names the target.
  static NewFile beside(const std::string& target, std::string& error);

  NewFile() = default;
  NewFile(NewFile&& other) noexcept;
  NewFile& operator=(NewFile&& other) noexcept;
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile();

  explicit operator bool() const { return fd_ >= 0; }
  // The open descriptor, -1 once put in place.
  int fd() const { return fd_; }
  // Hands the descriptor over (to fdopen, say); the file itself is still removed if it is never
  // put in place.
  int release_descriptor();
  // Writes all of `bytes`; false with errno on failure.
  bool write_all(const void* bytes, std::size_t size);
  // Closes the file (if still open) and renames it over the target; false with `error`.
  bool put_in_place(std::string& error);

 private:
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  bool placed_ = false;
};

}  // namespace ega
