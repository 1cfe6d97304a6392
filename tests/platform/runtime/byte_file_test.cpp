// The byte-file reader: bytes in order with the end test, reading past the end, the errors of
// opening, and a file that grows while it is read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "platform/runtime/console.h"
#include "tests/support/temp_folder_test.h"

namespace {

using namespace std::string_literals;

// The user that the child becomes in the read-only test when the tests run as root.
constexpr uid_t kNobody = 65534;

// The files lie in a folder of the test's own, and file_with gives back the path, since the reader
// under test opens by name.
class ByteFileTest : public TempFolderTest {
 protected:
  ByteFileTest() : TempFolderTest("ega-bytes") {}
  std::string file_with(std::string_view bytes, const char* name = "file.bin") const {
    return file_in_folder(bytes, name);
  }
};

TEST_F(ByteFileTest, ReadsEveryByteAndThenIsAtTheEnd) {
  // The s suffix keeps all three bytes; a plain literal would end at the zero. The last byte must
  // come back as 255, not as a negative number.
  const std::string path = file_with("\x01\x00\xff"s);
  ByteFile file = open_bytes(path.c_str());
  for (const int expected : {0x01, 0x00, 0xff}) {
    // Asked before each read, which also shows that the end test takes no byte away.
    EXPECT_FALSE(at_end(file));
    EXPECT_EQ(read_byte(file), expected);
  }
  EXPECT_TRUE(at_end(file));
  close_bytes(file);
  EXPECT_EQ(file.fd, -1);
}

TEST_F(ByteFileTest, ReadingPastTheEndIsError100) {
  const std::string path = file_with("a");
  // The statement runs in a child process, so the runtime error ends that child and not the test.
  // The file has one byte: the first read succeeds and the second ends the program.
  EXPECT_EXIT(
      {
        ByteFile file = open_bytes(path.c_str());
        read_byte(file);
        read_byte(file);
      },
      testing::ExitedWithCode(kErrorDiskRead), "");
}

TEST_F(ByteFileTest, ReadingOrTestingAClosedFileIsError103) {
  const std::string path = file_with("ab");
  // Lambdas without captures convert to plain function pointers, so both uses fit one table; the
  // name only labels a failure.
  const struct {
    const char* name;
    void (*use)(ByteFile&);
  } uses[] = {
      {"read_byte", [](ByteFile& file) { read_byte(file); }},
      {"at_end", [](ByteFile& file) { at_end(file); }},
  };
  for (const auto& use : uses) {
    // EXPECT_EXIT compares its pattern with standard error only, which is why the child first
    // sends its standard output there.
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);  // the report goes to standard output
          ByteFile file = open_bytes(path.c_str());
          close_bytes(file);
          use.use(file);
        },
        testing::ExitedWithCode(kErrorFileNotOpen),
        "^Runtime error 103 at [0-9A-F]{4}:[0-9A-F]{4}\\.")
        << use.name;
  }
}

TEST_F(ByteFileTest, BytesAddedWhileReadingAreNotPartOfTheFile) {
  const std::string path = file_with("ab");
  ByteFile file = open_bytes(path.c_str());
  // The temporary stream is closed at the end of this statement, so the two new bytes are in the
  // file before the first read. The end test must still answer by the length the file had when it
  // was opened.
  std::ofstream(path, std::ios::binary | std::ios::app) << "cd";
  EXPECT_EQ(read_byte(file), 'a');
  EXPECT_EQ(read_byte(file), 'b');
  EXPECT_TRUE(at_end(file));
  close_bytes(file);
}

struct OpenCase {
  const char* name;
  const char* path;  // inside the test's folder, which holds "file.bin" and "folder/"
  ByteAccess access;
  // The number of the runtime error, which is also the exit code expected of the child.
  int error;
};

void PrintTo(const OpenCase& c, std::ostream* out) {
  *out << c.name;
}

class ByteOpenErrors : public ByteFileTest, public testing::WithParamInterface<OpenCase> {};

// Every case gets the same folder contents, and only the path and the access differ.
TEST_P(ByteOpenErrors, EndTheProgramWithTheirNumber) {
  file_with("x");
  std::filesystem::create_directory(folder_ / "folder");
  const std::string path = (folder_ / GetParam().path).string();
  EXPECT_EXIT(open_bytes(path.c_str(), GetParam().access),
              testing::ExitedWithCode(GetParam().error), "");
}

// The read-only folder needs its own case: POSIX lets a directory be opened for reading, so a
// successful open alone does not show that the path is a file.
INSTANTIATE_TEST_SUITE_P(
    Reader, ByteOpenErrors,
    testing::Values(
        OpenCase{"Missing", "missing.bin", ByteAccess::kReadWrite, kErrorFileNotFound},
        OpenCase{"MissingReadOnly", "missing.bin", ByteAccess::kReadOnly, kErrorFileNotFound},
        OpenCase{"FolderReadWrite", "folder", ByteAccess::kReadWrite, kErrorAccessDenied},
        OpenCase{"FolderReadOnly", "folder", ByteAccess::kReadOnly, kErrorAccessDenied}),
    [](const auto& test) { return std::string(test.param.name); });

// Opening for writing a file that may only be read; as root, in a child that has given up root.
TEST_F(ByteFileTest, AReadOnlyFileOpenedForWritingIsError5) {
  const std::string path = file_with("x");
  // The child may run as another user, who needs search permission on the folder to reach the file
  // at all.
  chmod(folder_.c_str(), 0755);
  chmod(path.c_str(), 0444);
  // Permission bits do not stop root, so root is given up first, inside the child so that the test
  // keeps it. Exit code 99 marks a failed setuid, which must not pass for the expected error.
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && setuid(kNobody) != 0) std::exit(99);
        open_bytes(path.c_str());
      },
      testing::ExitedWithCode(kErrorAccessDenied), "");
  // The same file opens for reading, so the refusal above was about the access asked for.
  ByteFile file = open_bytes(path.c_str(), ByteAccess::kReadOnly);
  EXPECT_EQ(read_byte(file), 'x');
  close_bytes(file);
}

}  // namespace
