// The byte-file reader of the runtime: a file of one-byte records read one at a time, with the
// end test. The size is fixed when the file is opened, so that the end test and the reads agree
// even if another process makes the file grow meanwhile; a file that shrinks before its bytes
// are read is a read past its end. The bytes come from the file a buffer at a time (one system call
// a record is slow, and slower still where the file system is the browser's). Every failure ends
// the program with the runtime error report at the program's call.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/runtime/console.h"
#include "platform/runtime/data_file.h"

namespace ega {
namespace {

// The byte at the file's position, which then moves on; `failure` set instead.
std::uint8_t next_byte(ByteFile& file, int& failure) {
  if (file.fd < 0) {
    failure = kErrorFileNotOpen;
    return 0;
  }
  if (file.position >= file.size) {
    failure = kErrorDiskRead;
    return 0;
  }
  if (file.position < file.buffer_start || file.position >= file.buffer_start + file.buffered) {
    const auto wanted = static_cast<std::size_t>(
        std::min<std::uint64_t>(ByteFile::kBufferBytes, file.size - file.position));
    ssize_t count = 0;
    do {
      count = pread(file.fd, file.buffer, wanted, static_cast<off_t>(file.position));
    } while (count < 0 && errno == EINTR);
    file.buffer_start = file.position;
    file.buffered = count > 0 ? static_cast<std::size_t>(count) : 0;
    if (count <= 0) {
      failure = count < 0 ? error_number_for(errno) : kErrorDiskRead;
      return 0;
    }
  }
  const std::uint8_t byte = file.buffer[file.position - file.buffer_start];
  ++file.position;
  return byte;
}

}  // namespace
}  // namespace ega

using namespace ega;

// Each call takes its own return address (the place of the program's call) only when it fails.

ByteFile open_bytes(const char* name, ByteAccess access) {
  std::uint64_t size = 0;
  int failure = 0;
  const int fd =
      open_data_file(name, access == ByteAccess::kReadWrite ? O_RDWR : O_RDONLY, size, failure);
  if (fd < 0) runtime_error(failure, __builtin_return_address(0));
  ByteFile file;
  file.fd = fd;
  file.size = size;
  return file;
}

std::uint8_t read_byte(ByteFile& file) {
  int failure = 0;
  const std::uint8_t byte = next_byte(file, failure);
  if (failure != 0) runtime_error(failure, __builtin_return_address(0));
  return byte;
}

bool at_end(ByteFile& file) {
  if (file.fd < 0) runtime_error(kErrorFileNotOpen, __builtin_return_address(0));
  return file.position >= file.size;
}

void close_bytes(ByteFile& file) {
  if (file.fd < 0) return;
  const int result = close(file.fd);
  const int saved = errno;
  file.fd = -1;
  if (result != 0 && saved != EINTR) {
    runtime_error(error_number_for(saved), __builtin_return_address(0));
  }
}
