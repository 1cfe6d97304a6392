// The text-file reader: every rule of the end tests, the integer, character and line-skip reads
// as one table of cases (what each gives, how many bytes it consumes, which error ends the
// program), and the errors of opening.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/runtime/console.h"
#include "tests/support/temp_folder_test.h"

namespace {

// These tests run the text-file reader on small files written to a temporary folder and compare
// the result of a read, the bytes it used up and the exit code of the program. A table names one
// operation per case, which perform carries out on a freshly opened file, and bytes_left then
// drains the rest to show how far the operation got. Reads that should end the program run in a
// child process, so the test itself survives them. Further tests chain several reads on one file,
// read after closing, and open paths that cannot be opened.
enum class Read { kEndOfFile, kEndOfLine, kInteger, kCharacter, kSkipLine };

struct ReadCase {
  const char* name;
  // Filled from plain literals, which stop at the first zero byte, so a case with such a byte
  // would need a string of explicit length.
  std::string text;
  Read read;
  std::int64_t value;  // the result (bools as 0 or 1; 0 for skip line)
  // Compared only when error is 0; the error cases put 0 here and in value as filler.
  std::size_t consumed;
  int error;  // the runtime error that ends the program, 0 when none
};

// GoogleTest finds this overload by argument-dependent lookup, so a failure shows the case's name
// rather than a dump of the struct; it must stay in the struct's namespace.
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

class TextFileTest : public TempFolderTest {
 protected:
  TextFileTest() : TempFolderTest("ega-text") {}
  // The name is fixed because the open cases refer to it, as in "file.txt/x".
  std::string file_with(std::string_view bytes) const { return file_in_folder(bytes, "file.txt"); }
};

// Brings the differently typed results to one integer type, so that a single table column can hold
// them: a true end test becomes 1 and a character its code, 13 for a carriage return.
std::int64_t perform(TextFile& file, Read read) {
  switch (read) {
    case Read::kEndOfFile:
      return at_end_of_file(file);
    case Read::kEndOfLine:
      return at_end_of_line(file);
    case Read::kInteger:
      return read_integer(file);
    case Read::kCharacter:
      return read_character(file);
    case Read::kSkipLine:
      skip_line(file);
      return 0;
  }
  // Reached only with a value outside the enumerators, since each of them returns above.
  return -1;
}

// Bytes left in the file, counted by reading them all.
std::size_t bytes_left(TextFile& file) {
  std::size_t left = 0;
  for (;;) {
    at_end_of_file(file);  // fetches the next byte, if there is one, into the look-ahead
    // The look-ahead decides, not the results of the reads: the end test is also true at a byte
    // 26, and a character read gives 26 both for that byte and at the real end. Either would stop
    // the count early or leave it ambiguous.
    if (file.lookahead < 0) return left;
    read_character(file);
    ++left;
  }
}

class TextReads : public TextFileTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(TextReads, GiveTheirValueAndConsumeTheirBytes) {
  const ReadCase& c = GetParam();
  const std::string path = file_with(c.text);
  if (c.error != 0) {
    // The file is opened inside the statement, so opening and reading both happen in the child.
    // The empty pattern accepts any error output; only the exit code counts here.
    EXPECT_EXIT(
        {
          TextFile file = open_text(path.c_str());
          perform(file, c.read);
        },
        testing::ExitedWithCode(c.error), "");
    return;
  }
  TextFile file = open_text(path.c_str());
  EXPECT_EQ(perform(file, c.read), c.value);
  // Must follow the read under test, because counting empties the file. For "12 ," the integer
  // read leaves " ,", so 4 - 2 = 2 bytes were consumed. A byte fetched into the look-ahead but not
  // yet taken still counts as left.
  EXPECT_EQ(c.text.size() - bytes_left(file), c.consumed);
  close_text(file);
  EXPECT_EQ(file.stream, nullptr);
}

using namespace std::string_literals;
constexpr int kInvalid = kErrorInvalidNumber;

// Some literals are split after \x1a because a hexadecimal escape takes in every hex digit that
// follows: "\x1a5" would be one escape, not byte 26 and a 5. Neighbouring cases mark the limits:
// "12 ," gives 12 but "12," is an error, since the run of characters goes on to the next blank,
// control or end.
INSTANTIATE_TEST_SUITE_P(
    Reader, TextReads,
    testing::Values(
        // name                              text               read              value  used err
        ReadCase{"EmptyFileIsAtItsEnd", "", Read::kEndOfFile, 1, 0, 0},
        ReadCase{"ByteTwentySixIsTheEnd",
                 "\x1a"
                 "5",
                 Read::kEndOfFile, 1, 0, 0},
        ReadCase{"ABlankIsNoEnd", " ", Read::kEndOfFile, 0, 0, 0},
        ReadCase{"CarriageReturnEndsTheLine", "\r\n", Read::kEndOfLine, 1, 0, 0},
        ReadCase{"LoneLineFeedEndsNoLine", "\n", Read::kEndOfLine, 0, 0, 0},
        ReadCase{"EndOfFileEndsTheLine", "", Read::kEndOfLine, 1, 0, 0},
        ReadCase{"TwentySixEndsTheLine", "\x1a", Read::kEndOfLine, 1, 0, 0},
        ReadCase{"NoBlankIsSkippedBeforeTheLineTest", " \r", Read::kEndOfLine, 0, 0, 0},
        ReadCase{"IntegerInAnEmptyFileIsZero", "", Read::kInteger, 0, 0, 0},
        ReadCase{"IntegerWithoutLineEnd", "12", Read::kInteger, 12, 2, 0},
        ReadCase{"IntegerLeavesItsSeparator", "12 ,", Read::kInteger, 12, 2, 0},
        ReadCase{"IntegerLeavesTheCarriageReturn", "7\r\n8", Read::kInteger, 7, 1, 0},
        ReadCase{"LeadingBlanksAndControlsAreSkipped", " \t\r\n\x01 7 ", Read::kInteger, 7, 7, 0},
        ReadCase{"PlusSign", "+5 ", Read::kInteger, 5, 2, 0},
        ReadCase{"MinusSign", "-5 ", Read::kInteger, -5, 2, 0},
        ReadCase{"Hexadecimal", "$1F ", Read::kInteger, 31, 3, 0},
        ReadCase{"HexadecimalLowerCase", "$ff", Read::kInteger, 255, 3, 0},
        ReadCase{"NegativeHexadecimal", "-$10", Read::kInteger, -16, 4, 0},
        ReadCase{"HexadecimalIsABitPattern", "$FFFFFFFF", Read::kInteger, -1, 9, 0},
        ReadCase{"LargestInteger", "2147483647", Read::kInteger, 2147483647, 10, 0},
        ReadCase{"SmallestInteger", "-2147483648", Read::kInteger, -2147483648LL, 11, 0},
        ReadCase{"TwentySixBeforeTheNumberEndsIt",
                 "  \x1a"
                 "5",
                 Read::kInteger, 0, 2, 0},
        ReadCase{"TwentySixEndsTheRun", "5\x1a", Read::kInteger, 5, 1, 0},
        ReadCase{"CommaJoinedToDigits", "12,", Read::kInteger, 0, 0, kInvalid},
        ReadCase{"LoneMinus", "- 5", Read::kInteger, 0, 0, kInvalid},
        ReadCase{"LonePlus", "+", Read::kInteger, 0, 0, kInvalid},
        ReadCase{"LoneDollar", "$", Read::kInteger, 0, 0, kInvalid},
        ReadCase{"SignInsideTheRun", "1-2", Read::kInteger, 0, 0, kInvalid},
        ReadCase{"Letter", "x", Read::kInteger, 0, 0, kInvalid},
        ReadCase{"ByteAbove127", "\xff", Read::kInteger, 0, 0, kInvalid},
        ReadCase{"BeyondThirtyTwoBits", "2147483648", Read::kInteger, 0, 0, kInvalid},
        ReadCase{"BelowThirtyTwoBits", "-2147483649", Read::kInteger, 0, 0, kInvalid},
        ReadCase{"HexadecimalBeyondThirtyTwoBits", "$100000000", Read::kInteger, 0, 0, kInvalid},
        ReadCase{"CharacterTakesCarriageReturn", "\r\n", Read::kCharacter, 13, 1, 0},
        ReadCase{"CharacterTakesLineFeed", "\n", Read::kCharacter, 10, 1, 0},
        ReadCase{"CharacterTakesTwentySix", "\x1a", Read::kCharacter, 26, 1, 0},
        ReadCase{"CharacterAtTheEndIsTwentySix", "", Read::kCharacter, 26, 0, 0},
        ReadCase{"SkipLineTakesCarriageReturnAndLineFeed", "ab\r\ncd", Read::kSkipLine, 0, 4, 0},
        ReadCase{"SkipLineTakesOneLineFeedOnly", "\r\n\n", Read::kSkipLine, 0, 2, 0},
        ReadCase{"SkipLineAfterALoneCarriageReturn", "ab\rcd", Read::kSkipLine, 0, 3, 0},
        ReadCase{"SkipLinePassesALoneLineFeed", "a\nb\n", Read::kSkipLine, 0, 4, 0},
        ReadCase{"SkipLineStopsBeforeTwentySix", "ab\x1a\r\n", Read::kSkipLine, 0, 2, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(TextFileTest, ReadsAFileOfLinesToItsEnd) {
  const std::string path = file_with("1 -2 \r\n$A \r\n");
  TextFile file = open_text(path.c_str());
  EXPECT_EQ(read_integer(file), 1);
  // The integer read stopped in front of the blank, so it is still there to be read as a
  // character.
  EXPECT_EQ(read_character(file), ' ');
  EXPECT_EQ(read_integer(file), -2);
  // This blank has to be taken before the line test, which skips none and would otherwise answer
  // false.
  EXPECT_EQ(read_character(file), ' ');
  EXPECT_TRUE(at_end_of_line(file));
  skip_line(file);
  EXPECT_EQ(read_integer(file), 10);
  // Takes the blank left after $A as well as the line end, which brings the file to its end.
  skip_line(file);
  EXPECT_TRUE(at_end_of_file(file));
  close_text(file);
}

TEST_F(TextFileTest, EveryReadOfAClosedFileIsError103) {
  const std::string path = file_with("1 2\r\n");
  // Each operation gets its own child, because the first error ends the process.
  for (const Read read :
       {Read::kEndOfFile, Read::kEndOfLine, Read::kInteger, Read::kCharacter, Read::kSkipLine}) {
    // The exit matcher looks at standard error alone, so the child points its standard output
    // there before anything is reported. The file is opened and then closed, which makes it a
    // closed file rather than one never set up. The pattern fixes the error number but allows any
    // four-digit hexadecimal pair as the address.
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);  // the report goes to standard output
          TextFile file = open_text(path.c_str());
          close_text(file);
          perform(file, read);
        },
        testing::ExitedWithCode(kErrorFileNotOpen),
        "^Runtime error 103 at [0-9A-F]{4}:[0-9A-F]{4}\\.")
        << static_cast<int>(read);
  }
}

struct OpenCase {
  const char* name;
  const char* path;  // inside the test's folder, which holds "file.txt" and "folder/"
  int error;
};

void PrintTo(const OpenCase& c, std::ostream* out) {
  *out << c.name;
}

class TextOpenErrors : public TextFileTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(TextOpenErrors, EndTheProgramWithTheirNumber) {
  // Called for the file it creates; the returned path is not needed. It gives "file.txt/x" an
  // existing first part that is not a folder.
  file_with("1");
  std::filesystem::create_directory(folder_ / "folder");
  const std::string path = (folder_ / GetParam().path).string();
  EXPECT_EXIT(open_text(path.c_str()), testing::ExitedWithCode(GetParam().error), "");
}

// The first two cases differ in what is absent: "missing.txt" lies in a folder that exists and
// gives file not found, while "none/file.txt" lacks the folder itself and gives path not found.
INSTANTIATE_TEST_SUITE_P(
    Reader, TextOpenErrors,
    testing::Values(OpenCase{"Missing", "missing.txt", kErrorFileNotFound},
                    OpenCase{"MissingFolder", "none/file.txt", kErrorPathNotFound},
                    OpenCase{"PathThroughAFile", "file.txt/x", kErrorPathNotFound},
                    OpenCase{"Folder", "folder", kErrorAccessDenied}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
