// The text-file reader of the runtime: a file read byte by byte with one byte of look-ahead, so
// that the end tests look at the next byte without consuming it; integers, characters and line
// skips as the old runtime read them. Every failure ends the program with the runtime error
// report at the place of the program's call.
//
// The rules, in one place:
//   end of file   no byte is left, or the next byte is 26
//   end of line   the next byte is CR, or end of file (a lone LF ends no line)
//   integer       skip bytes 0..32 (stopping at the end), then the run of bytes above 32: an
//                 optional "+" or "-", then decimal digits, or "$" and hexadecimal digits
//                 (up to 32 bits, taken as the bit pattern of the value); the byte after the
//                 run stays unread; 0 at the end with no error; error 106 for anything else
//   character     the next byte, whatever it is; 26 at the end, consuming nothing
//   skip line     through the next CR and one LF right after it; stops before 26 or at the end
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/runtime/console.h"
#include "platform/runtime/data_file.h"

namespace ega {
namespace {

constexpr int kBlank = 32;  // bytes up to this one separate integers
constexpr std::uint64_t kMaxDecimalMagnitude = 2147483648u;  // of a negative number
constexpr std::uint64_t kMaxHexValue = 0xFFFFFFFFu;

// The error number for a failed read or close; a failure that leaves no errno is a read error.
int failure_number(int saved_errno) {
  return saved_errno != 0 ? error_number_for(saved_errno) : kErrorDiskRead;
}

// The next byte without consuming it; -1 when no byte is left, or when it cannot be read: then
// `failure` holds the error number, and the public call that met it reports it (taking the
// place of the program's call only on this path, where it costs nothing that matters).
int peek(TextFile& file, int& failure) {
  if (failure != 0) return -1;
  if (file.stream == nullptr) {
    failure = kErrorFileNotOpen;
    return -1;
  }
  if (file.lookahead >= 0) return file.lookahead;
  if (file.at_physical_end) return -1;
  errno = 0;
  const int byte = std::fgetc(file.stream);
  if (byte == EOF) {
    if (std::ferror(file.stream)) {
      failure = failure_number(errno);
      return -1;
    }
    file.at_physical_end = true;
    return -1;
  }
  file.lookahead = byte;
  return byte;
}

void consume(TextFile& file) {
  file.lookahead = -1;
}

bool is_text_end(int byte) {
  return byte < 0 || byte == kTextEnd;
}

int digit_value(int byte, int base) {
  int value = -1;
  if (byte >= '0' && byte <= '9') value = byte - '0';
  if (byte >= 'A' && byte <= 'F') value = byte - 'A' + 10;
  if (byte >= 'a' && byte <= 'f') value = byte - 'a' + 10;
  return value < base ? value : -1;
}

// The integer at the file's position, as read_integer gives it; `failure` set instead.
std::int32_t parse_integer(TextFile& file, int& failure) {
  int byte = peek(file, failure);
  while (!is_text_end(byte) && byte <= kBlank) {
    consume(file);
    byte = peek(file, failure);
  }
  if (is_text_end(byte)) return 0;

  bool negative = false;
  bool sign_allowed = true;
  bool dollar_allowed = true;
  int base = 10;
  bool any_digit = false;
  bool invalid = false;
  std::uint64_t magnitude = 0;
  // The whole run is consumed even once it is known to be wrong: the error names the run.
  while (byte > kBlank) {
    consume(file);
    if (sign_allowed && (byte == '+' || byte == '-')) {
      negative = byte == '-';
      sign_allowed = false;
    } else if (dollar_allowed && byte == '$') {
      base = 16;
      sign_allowed = dollar_allowed = false;
    } else if (const int digit = digit_value(byte, base); digit >= 0) {
      any_digit = true;
      sign_allowed = dollar_allowed = false;
      magnitude = magnitude * base + static_cast<std::uint64_t>(digit);
      if (magnitude > kMaxHexValue) invalid = true;
      if (invalid) magnitude = 0;
    } else {
      invalid = true;
      sign_allowed = dollar_allowed = false;
    }
    byte = peek(file, failure);
  }
  if (failure != 0) return 0;
  if (invalid || !any_digit) {
    failure = kErrorInvalidNumber;
    return 0;
  }
  if (base == 16) {
    // Hexadecimal gives the bit pattern: $FFFFFFFF is -1.
    const auto pattern = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    if (negative && pattern == INT32_MIN) {
      failure = kErrorInvalidNumber;
      return 0;
    }
    return negative ? -pattern : pattern;
  }
  if (magnitude > kMaxDecimalMagnitude || (!negative && magnitude == kMaxDecimalMagnitude)) {
    failure = kErrorInvalidNumber;
    return 0;
  }
  const auto value = static_cast<std::int64_t>(magnitude);
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace
}  // namespace ega

using namespace ega;

// Each call below does its work with a failure number beside it, and only when that is set
// takes its own return address (the place of the program's call) for the report.

TextFile open_text(const char* name) {
  std::uint64_t size = 0;
  int failure = 0;
  const int fd = open_data_file(name, O_RDONLY, size, failure);
  if (fd < 0) runtime_error(failure, __builtin_return_address(0));
  std::FILE* stream = fdopen(fd, "rb");
  if (stream == nullptr) {
    const int saved = errno;
    close(fd);
    runtime_error(failure_number(saved), __builtin_return_address(0));
  }
  return TextFile{stream, -1, false};
}

bool at_end_of_file(TextFile& file) {
  int failure = 0;
  const int byte = peek(file, failure);
  if (failure != 0) runtime_error(failure, __builtin_return_address(0));
  return is_text_end(byte);
}

bool at_end_of_line(TextFile& file) {
  int failure = 0;
  const int byte = peek(file, failure);
  if (failure != 0) runtime_error(failure, __builtin_return_address(0));
  return is_text_end(byte) || byte == kCarriageReturn;
}

std::int32_t read_integer(TextFile& file) {
  int failure = 0;
  const std::int32_t value = parse_integer(file, failure);
  if (failure != 0) runtime_error(failure, __builtin_return_address(0));
  return value;
}

std::uint8_t read_character(TextFile& file) {
  int failure = 0;
  const int byte = peek(file, failure);
  if (failure != 0) runtime_error(failure, __builtin_return_address(0));
  if (byte < 0) return kTextEnd;
  consume(file);
  return static_cast<std::uint8_t>(byte);
}

void skip_line(TextFile& file) {
  int failure = 0;
  for (int byte = peek(file, failure); !is_text_end(byte); byte = peek(file, failure)) {
    consume(file);
    if (byte == kCarriageReturn) {
      if (peek(file, failure) == '\n') consume(file);
      break;
    }
  }
  if (failure != 0) runtime_error(failure, __builtin_return_address(0));
}

void close_text(TextFile& file) {
  if (file.stream == nullptr) return;
  const int result = std::fclose(file.stream);
  const int saved = errno;
  file.stream = nullptr;
  file.lookahead = -1;
  file.at_physical_end = false;
  if (result != 0) runtime_error(failure_number(saved), __builtin_return_address(0));
}
