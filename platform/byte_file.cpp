// The byte-file reader of the runtime: a file of one-byte records read one at a time, with the
// end test. The size is fixed when the file is opened, so that the end test and the reads agree
// even if another process makes the file grow meanwhile; a file that shrinks is a read past
// its end. Every failure ends the program with the runtime error report at the program's call.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/console.h"
#include "platform/console_state.h"

namespace ega {
namespace {

constexpr int kErrorFileNotOpen = 103;

}  // namespace
}  // namespace ega

using namespace ega;

ByteFile open_bytes(const char* name, ByteAccess access) {
  const void* place = __builtin_return_address(0);
  std::uint64_t size = 0;
  const int fd =
      open_data_file(name, access == ByteAccess::kReadWrite ? O_RDWR : O_RDONLY, place, size);
  return ByteFile{fd, 0, size};
}

std::uint8_t read_byte(ByteFile& file) {
  const void* place = __builtin_return_address(0);
  if (file.fd < 0) runtime_error(kErrorFileNotOpen, place);
  if (file.position >= file.size) runtime_error(kErrorDiskRead, place);
  std::uint8_t byte = 0;
  ssize_t count = 0;
  do {
    count = pread(file.fd, &byte, 1, static_cast<off_t>(file.position));
  } while (count < 0 && errno == EINTR);
  if (count < 0) runtime_error(error_number_for(errno), place);
  if (count == 0) runtime_error(kErrorDiskRead, place);
  ++file.position;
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
