// Faults of memory and of the data files, through the real programs: EGA_MEMORY too small at
// each allocation (the driver, the stroked font, every sprite), and the data files empty, a
// folder in their place, unreadable, or still growing while they are read.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "lesson/sprites.h"
#include "platform/graphics/graph.h"
#include "platform/posix/display_file.h"
#include "platform/runtime/console.h"
#include "tests/faults/demo_folder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;

constexpr char kRuntimeError203[] = "Runtime error 203 at ";
constexpr std::size_t kReportLength = sizeof "Runtime error 203 at 0000:0000.\r\n" - 1;

std::string memory_setting(std::size_t bytes) {
  return "EGA_MEMORY=" + std::to_string(bytes);
}

// The sizes of the image blocks that the records of a sprite file need, in order, at most 21.
std::vector<std::size_t> sprite_block_sizes(const std::string& file) {
  std::vector<std::size_t> sizes;
  std::size_t at = 0;
  while (at + 2 <= file.size() && sizes.size() < std::size_t{lesson::kSpriteSlots}) {
    const auto last_x = static_cast<std::uint8_t>(file[at]);
    const auto last_y = static_cast<std::uint8_t>(file[at + 1]);
    sizes.push_back(ImageSize(0, 0, last_x, last_y));
    at += 2 + std::size_t{last_x + 1u} * (last_y + 1u);
  }
  return sizes;
}

// The visible page of the display, as bytes.
std::string visible_page(const ega::Display& display) {
  const std::uint8_t* page = display.page(display.header().visible_page);
  return std::string(page, page + ega::kPageBytes);
}

class MemoryFaults : public DemoFolder {
 protected:
  std::size_t size_of(const std::string& name) const { return fs::file_size(folder_ / name); }
};

// One byte short of the driver: the graphics mode is not opened, the library's message is the
// only output, nothing is drawn and the display stays in text mode.
TEST_F(MemoryFaults, NoMemoryForTheDriverEndsBothProgramsBeforeAnythingIsDrawn) {
  for (const std::string program : {"menu", "dissolve"}) {
    SCOPED_TRACE(program);
    const ProgramResult result =
        run(program, kTwelveEnters, {memory_setting(size_of("EGAVGA.BGI") - 1)});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.output, " graphics system error:Not enough memory to load driver\r\n");
    const ega::Display display = open_display();
    ASSERT_TRUE(display);
    EXPECT_EQ(display.header().mode, ega::kModeText);
    for (int page = 0; page < ega::kPageCount; ++page) {
      EXPECT_TRUE(std::all_of(display.page(page), display.page(page) + ega::kPageBytes,
                              [](std::uint8_t pixel) { return pixel == 0; }));
    }
  }
}

// One byte short of the stroked font: the menu falls back to the 8 x 8 font exactly as when
// the font file is missing, and still ends normally.
TEST_F(MemoryFaults, NoMemoryForTheFontPaintsTheMenuAsWithoutTheFontFile) {
  const std::size_t short_of_font = size_of("EGAVGA.BGI") + size_of("TRIP.CHR") - 1;
  ASSERT_EQ(run("menu", "", {memory_setting(short_of_font)}).exit_code, 0);
  const std::string with_too_little_memory = visible_page(open_display());
  fs::remove(folder_ / "TRIP.CHR");
  ASSERT_EQ(run("menu").exit_code, 0);
  EXPECT_TRUE(with_too_little_memory == visible_page(open_display()));
  fs::copy_file(fs::path(EGA_DEMO_DIR) / "TRIP.CHR", folder_ / "TRIP.CHR");
  ASSERT_EQ(run("menu").exit_code, 0);
  EXPECT_FALSE(with_too_little_memory == visible_page(open_display()))
      << "the stroked font changes nothing: the case above proves nothing";
}

// One byte short of sprite k, for every sprite of the demonstration's file: runtime error 203
// is the only output and its exit code.
TEST_F(MemoryFaults, NoMemoryForAnySpriteEndsWithError203) {
  const std::vector<std::size_t> sizes = sprite_block_sizes(read_file(folder_ / "shapes.out"));
  ASSERT_FALSE(sizes.empty());
  std::size_t needed = size_of("EGAVGA.BGI");
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    SCOPED_TRACE("sprite " + std::to_string(k + 1));
    needed += sizes[k];
    const ProgramResult result = run("dissolve", kTwelveEnters, {memory_setting(needed - 1)});
    EXPECT_EQ(result.exit_code, kErrorHeapOverflow);
    EXPECT_THAT(result.output, StartsWith(kRuntimeError203));
    EXPECT_EQ(result.output.size(), kReportLength) << result.output;
  }
  // With exactly that much the sprites load and the run plays to its end, where the second
  // opening of the graphics mode finds no memory left for the driver.
  const ProgramResult whole_run = run("dissolve", kTwelveEnters, {memory_setting(needed)});
  EXPECT_EQ(whole_run.exit_code, 1);
  EXPECT_EQ(whole_run.output, " graphics system error:Not enough memory to load driver\r\n");
}

// A data file empty, or a folder in its place. An empty sprite file is an empty store and an
// empty scene file an empty table: the run goes on to its end. A folder cannot be read as a
// file: runtime error 5.
struct DataFault {
  const char* name;
  const char* file;
  bool folder;  // a folder in the file's place, else an empty file
  int exit_code;
};

void PrintTo(const DataFault& c, std::ostream* out) {
  *out << c.name;
}

class DataFileFaults : public DemoFolder, public testing::WithParamInterface<DataFault> {};

TEST_P(DataFileFaults, EndAsTheRuntimeSays) {
  const DataFault& c = GetParam();
  fs::remove(folder_ / c.file);
  if (c.folder) {
    fs::create_directory(folder_ / c.file);
  } else {
    write_file(folder_ / c.file, "");
  }
  const ProgramResult result = run("dissolve", kTwelveEnters);
  EXPECT_EQ(result.exit_code, c.exit_code);
  if (c.exit_code != 0) {
    EXPECT_THAT(result.output, StartsWith("Runtime error 005 at "));
  } else {
    EXPECT_THAT(result.output, testing::Not(HasSubstr("Runtime error")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DataFileFaults,
    testing::Values(DataFault{"EmptySpriteFile", "shapes.out", false, 0},
                    DataFault{"EmptySceneFile", "shapes.tex", false, 0},
                    DataFault{"FolderForTheSpriteFile", "shapes.out", true, kErrorAccessDenied},
                    DataFault{"FolderForTheSceneFile", "shapes.tex", true, kErrorAccessDenied}),
    [](const auto& test) { return std::string(test.param.name); });

// The README's way from a runtime error's place to its line: addr2line on the program, with the
// place of a real report, names a line of the program's source.
TEST_F(DemoFolder, TheReportsPlaceNamesASourceLineThroughAddr2line) {
  ASSERT_TRUE(installed("addr2line")) << "addr2line is missing (binutils; scripts/setup)";
  fs::remove(folder_ / "shapes.tex");
  const ProgramResult result = run("dissolve", kTwelveEnters);
  ASSERT_EQ(result.exit_code, kErrorFileNotFound) << result.output;
  constexpr std::string_view kStart = "Runtime error 002 at ";
  ASSERT_THAT(result.output, StartsWith(kStart));
  const std::string place = result.output.substr(kStart.size(), 9);  // HHHH:LLLL
  ASSERT_EQ(place[4], ':') << result.output;
  const std::string address = "0x" + place.substr(0, 4) + place.substr(5, 4);
  std::string line;
  ASSERT_EQ(run_command({"addr2line", "-e", built_program("dissolve").string(), address}, {},
                        kRunLimit, &line),
            0);
  // The scene file's reader, wherever it lives in the tree: a source file and a line.
  EXPECT_THAT(line, testing::MatchesRegex(".*/scenes\\.cpp:[1-9][0-9]*\n")) << address;
}

// A data file that its reader may not read: error 5. Root reads a file of mode 000, so as root
// the program runs as "nobody" (through setpriv) on a display of that user's own.
TEST_F(DemoFolder, AnUnreadableDataFileIsError5) {
  std::vector<std::string> command;
  fs::path display_folder = folder_;
  if (geteuid() == 0) {
    if (!installed("setpriv")) GTEST_SKIP() << "setpriv is not installed";
    command = {"setpriv", "--reuid=" + std::to_string(kOtherUser),
               "--regid=" + std::to_string(kOtherUser), "--clear-groups"};
    display_folder = folder_ / "nobody";
    fs::create_directory(display_folder);
    ASSERT_EQ(chown(display_folder.c_str(), kOtherUser, kOtherUser), 0) << std::strerror(errno);
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  }
  command.push_back(built_program("dissolve").string());
  for (const std::string file : {"shapes.out", "shapes.tex"}) {
    SCOPED_TRACE(file);
    fs::permissions(folder_ / file, fs::perms::none);
    ChildOptions child = options({"EGA_DISPLAY=" + (display_folder / "display").string()});
    std::string output;
    EXPECT_EQ(run_command(command, child, kRunLimit, &output), kErrorAccessDenied) << output;
    EXPECT_THAT(output, StartsWith("Runtime error 005 at "));
    fs::permissions(folder_ / file, fs::perms::owner_read | fs::perms::owner_write |
                                        fs::perms::group_read | fs::perms::others_read);
  }
}

// A scene file still being written while it is read (here a pipe that gets its lines in two
// parts, a pause between them): the reader waits for the rest and the whole table loads.
TEST_F(DemoFolder, ASceneFileStillGrowingWhileReadIsReadToItsEnd) {
  const std::string scenes = read_file(folder_ / "shapes.tex");
  fs::remove(folder_ / "shapes.tex");
  ASSERT_EQ(mkfifo((folder_ / "shapes.tex").c_str(), 0600), 0) << std::strerror(errno);
  std::thread writer([&] {
    const int fd = ::open((folder_ / "shapes.tex").c_str(), O_WRONLY);
    if (fd < 0) return;
    const std::size_t half = scenes.size() / 2;
    [[maybe_unused]] ssize_t written = ::write(fd, scenes.data(), half);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    written = ::write(fd, scenes.data() + half, scenes.size() - half);
    ::close(fd);
  });
  const ProgramResult result = run("dissolve", kTwelveEnters);
  writer.join();
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(result.output, "");
}

}  // namespace
