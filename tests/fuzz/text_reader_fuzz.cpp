// Fuzz target: the runtime's text reader on arbitrary files, driven by an arbitrary sequence of
// its operations (end tests, integers, characters, line skips). Checks the rules that tie them
// together: at the end of the file every test says so, integers give 0 and characters 26, and
// a character read is the byte that comes next in the file (a byte 26 included).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/runtime/console.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr char kFileName[] = "reader.txt";
constexpr int kMaxOperations = 256;

enum Operation : std::uint8_t { kEndOfFile, kEndOfLine, kInteger, kCharacter, kSkipLine, kCount };

// Runs the operations on the open file holding `content`. While only characters have been
// taken, the position in the file is known and each character must be the byte there.
void run(TextFile& file, const std::string& operations, const std::string& content) {
  std::size_t position = 0;
  bool position_known = true;
  for (const char op : operations) {
    const bool at_end = at_end_of_file(file);
    if (at_end) check(at_end_of_line(file));
    switch (static_cast<std::uint8_t>(op) % kCount) {
      case kEndOfFile:
      case kEndOfLine:
        check(at_end_of_file(file) == at_end);  // the tests consume nothing
        break;
      case kInteger: {
        position_known = false;
        const std::int32_t value = read_integer(file);
        if (at_end) check(value == 0);
        break;
      }
      case kCharacter: {
        const std::uint8_t c = read_character(file);
        if (at_end) check(c == kTextEnd);
        // A byte 26 in the file is read like any other; past the last byte, 26 comes again.
        if (position_known && position < content.size()) {
          check(c == static_cast<std::uint8_t>(content[position]));
          ++position;
        } else if (position_known) {
          check(c == kTextEnd);
        }
        break;
      }
      case kSkipLine:
        position_known = false;
        skip_line(file);
        if (at_end) check(at_end_of_file(file));
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start_fuzz_platform(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string operations =
      provider.ConsumeBytesAsString(provider.ConsumeIntegralInRange(0, kMaxOperations));
  const std::string content = provider.ConsumeRemainingBytesAsString();
  put_file(kFileName, content);
  try {
    TextFile file = open_text(kFileName);
    run(file, operations, content);
    close_text(file);
  } catch (const ProgramEnded& end) {
    check(end.code == kErrorInvalidNumber);
    close_files_left_open();
  }
  return 0;
}
