// The display file: how it is created, which files it refuses and why, the one-program claim,
// the keyboard ring, and that a corrupt header neither crashes nor reaches outside the file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/posix/display_file.h"
#include "tests/support/temp_folder_test.h"

namespace {

using ega::Display;
using ega::DisplayRole;
using testing::HasSubstr;

// The refusal messages expected further down spell this number out as "uid 65534", so a change
// here needs the same change in those strings.
constexpr uid_t kNobody = 65534;

// The display lies one level down, at ega/display in the test's own folder. Nothing here makes the
// "ega" folder, so a plain open() also shows that the opening creates it; the tests about links
// put something else in its place first.
class DisplayTest : public TempFolderTest {
 protected:
  DisplayTest() : TempFolderTest("ega-display") {}
  std::string path() const { return (folder_ / "ega" / "display").string(); }
  // A function that returns a value cannot use ASSERT, so a failed opening is reported with its
  // message and the test goes on with an empty Display.
  Display open(DisplayRole role = DisplayRole::kTool) {
    Display display = Display::open(path(), role, error_);
    EXPECT_TRUE(display) << error_;
    return display;
  }
  // Opening is expected to fail; the message it gives.
  std::string refusal(DisplayRole role = DisplayRole::kTool) {
    // Emptied first, so that a message left by an earlier opening cannot pass for the one of this
    // refusal.
    error_.clear();
    EXPECT_FALSE(Display::open(path(), role, error_));
    return error_;
  }
  std::string error_;
};

// The mask keeps twelve bits: the nine permission bits and also set-user-id, set-group-id and
// sticky. Comparing the result with 0700 or 0600 therefore also shows that none of those three is
// set. When stat fails, the zeroed structure makes the result 0.
mode_t permissions(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST_F(DisplayTest, IsCreatedPrivateInItsPowerOnState) {
  Display display = open();
  EXPECT_EQ(permissions((folder_ / "ega").string()), 0700u);
  EXPECT_EQ(permissions(path()), 0600u);
  EXPECT_EQ(std::filesystem::file_size(path()), ega::kDisplayFileBytes);

  const ega::DisplayHeader& header = display.header();
  EXPECT_EQ(std::memcmp(header.magic, ega::kDisplayMagic, 8), 0);
  EXPECT_EQ(header.version, ega::kDisplayVersion);
  EXPECT_EQ(header.mode, ega::kModeText);
  EXPECT_EQ(header.visible_page, 0);
  EXPECT_EQ(header.text_attribute, ega::kDefaultTextAttribute);
  EXPECT_EQ(header.cursor_column, 0);
  EXPECT_EQ(header.cursor_row, 0);
  for (int i = 0; i < ega::kColourCount; ++i) EXPECT_EQ(header.palette[i], i);
  for (int cell = 0; cell < ega::kTextCells; ++cell) {
    // A cell is two bytes, the character and then its attribute, so cell 3 is bytes 6 and 7.
    // ASSERT stops at the first wrong cell instead of reporting the whole screen.
    ASSERT_EQ(header.text[2 * cell], ' ') << cell;
    ASSERT_EQ(header.text[2 * cell + 1], ega::kDefaultTextAttribute) << cell;
  }
  // Equal head and tail mean an empty ring, wherever the two counters stand.
  EXPECT_EQ(header.key_head, header.key_tail);
  EXPECT_EQ(header.program_pid, 0);
  for (int page = 0; page < ega::kPageCount; ++page) {
    const std::uint8_t* pixels = display.page(page);
    EXPECT_EQ(std::count(pixels, pixels + ega::kPageBytes, 0), ega::kPageBytes);
  }
  // Exactly one entry may be in the folder: anything else used while the display was made must not
  // stay beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_ / "ega"), {}), 1);
}

TEST_F(DisplayTest, RefusesASymbolicLinkAsFileOrFolder) {
  std::filesystem::create_directory(folder_ / "real");
  // The link leads to a real, usable folder, so the refusal can only be about the link itself.
  std::filesystem::create_directory_symlink(folder_ / "real", folder_ / "ega");
  EXPECT_THAT(refusal(), HasSubstr("symbolic link"));

  // This removes the link and not the folder it leads to, which the second half still needs.
  std::filesystem::remove(folder_ / "ega");
  {
    // A valid display is made behind the coming link and closed again at the end of the block.
    // Without it the opening could fail for a missing or malformed target, and the test would not
    // be about the link.
    Display made =
        Display::open((folder_ / "real" / "display").string(), DisplayRole::kTool, error_);
  }
  std::filesystem::create_directory(folder_ / "ega");
  std::filesystem::create_symlink(folder_ / "real" / "display", path());
  const std::string message = refusal();
  EXPECT_THAT(message, HasSubstr(path()));
  EXPECT_THAT(message, HasSubstr("symbolic link"));
}

TEST_F(DisplayTest, RefusesAFileOrFolderOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  // The returned Display is dropped at once; only the file it made is wanted.
  open();
  ASSERT_EQ(chown(path().c_str(), kNobody, kNobody), 0);
  EXPECT_THAT(refusal(), HasSubstr("belongs to another user (uid 65534)"));
  // The file goes back to root before the folder is given away, so that the next refusal can only
  // come from the folder.
  ASSERT_EQ(chown(path().c_str(), 0, 0), 0);
  ASSERT_EQ(chown((folder_ / "ega").c_str(), kNobody, kNobody), 0);
  EXPECT_THAT(refusal(), HasSubstr("display folder"));
  // The sticky bit makes a shared folder safe only when root owns it: another user's sticky
  // folder is still theirs to replace our file in.
  ASSERT_EQ(chmod((folder_ / "ega").c_str(), 01777), 0);
  EXPECT_THAT(refusal(), HasSubstr("the display folder " + (folder_ / "ega").string() +
                                   " belongs to another user (uid 65534)"));
}

// One way to spoil a valid display and the words the refusal must contain. The name becomes part
// of the test's name, so it has to be unique and made of letters and digits.
struct MalformedCase {
  const char* name;
  // Gets the path of a complete display that is already closed, and changes the file in place.
  std::function<void(const std::string&)> spoil;
  const char* complaint;
  bool a_display = true;  // it still carries a display's magic: removing it is the way out
};

// GoogleTest finds this through the argument's namespace and prints the case's name where it would
// otherwise dump the bytes of the structure.
void PrintTo(const MalformedCase& c, std::ostream* out) {
  *out << c.name;
}

// Opening for both reading and writing keeps the existing contents; for writing alone the file
// would be emptied. Bytes written beyond the end make the file longer, which the "SomebodysFile"
// case relies on.
void overwrite(const std::string& path, std::size_t offset, std::string_view bytes) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(offset));
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class MalformedDisplay : public DisplayTest, public testing::WithParamInterface<MalformedCase> {};

// The file starts as a valid display, so the one change made by the case is the only possible
// cause of the refusal.
TEST_P(MalformedDisplay, IsRefusedWithAMessageThatSaysHowToRecover) {
  { Display made = open(); }
  GetParam().spoil(path());
  const std::string message = refusal(DisplayRole::kProgram);
  EXPECT_THAT(message, HasSubstr(path()));
  EXPECT_THAT(message, HasSubstr(GetParam().complaint));
  if (GetParam().a_display) {
    EXPECT_THAT(message, HasSubstr("; remove it and a fresh display is made"));
  } else {
    // Somebody's own file, named by mistake: never advice to delete it.
    EXPECT_THAT(message, testing::Not(HasSubstr("remove")));
    EXPECT_THAT(message, HasSubstr("; choose another path with EGA_DISPLAY"));
  }
}

// "Truncated" keeps the first 4096 bytes and with them the magic, so it still counts as a display,
// while "WrongMagic" keeps the right size and spoils only the first seven bytes. The version is
// stored at byte 8 and the size at byte 12, four bytes each. Their strings are given an explicit
// length, because a string made from a plain literal would end at the first zero byte.
INSTANTIATE_TEST_SUITE_P(
    Display, MalformedDisplay,
    testing::Values(
        MalformedCase{"Truncated",
                      [](const std::string& path) { std::filesystem::resize_file(path, 4096); },
                      "wrong size (4096 bytes"},
        MalformedCase{"WrongMagic", [](const std::string& path) { overwrite(path, 0, "EGAXXXX"); },
                      "is not a display file (no display magic)", false},
        MalformedCase{"SomebodysFile",
                      [](const std::string& path) {
                        // Emptied first, so that the text is the whole file: its 32 bytes are the
                        // size that the expected message names.
                        std::filesystem::resize_file(path, 0);
                        overwrite(path, 0, "root:x:0:0:root:/root:/bin/bash\n");
                      },
                      "is not a display file (32 bytes, a display has ", false},
        MalformedCase{
            "WrongVersion",
            [](const std::string& path) { overwrite(path, 8, std::string("\x02\0\0\0", 4)); },
            "version 2"},
        MalformedCase{"WrongRecordedSize",
                      [](const std::string& path) { overwrite(path, 12, std::string(4, '\0')); },
                      "records the wrong size"}),
    [](const auto& test) { return std::string(test.param.name); });

// Both openings happen in this one process, so the claim has to belong to the open display: a lock
// that a process may take twice would let the second one through. The pid in the message is the
// test's own for the same reason.
TEST_F(DisplayTest, ASecondProgramIsRefusedWithThePidOfTheFirst) {
  {
    Display first = open(DisplayRole::kProgram);
    EXPECT_EQ(first.header().program_pid, getpid());
    const std::string message = refusal(DisplayRole::kProgram);
    EXPECT_THAT(message, HasSubstr("in use by another program (pid " + std::to_string(getpid())));
    Display tool = open(DisplayRole::kTool);  // tools claim nothing
  }
  // The block's end has destroyed the first Display, and its claim must have gone with it although
  // the file remains.
  Display again = open(DisplayRole::kProgram);
  EXPECT_EQ(again.header().program_pid, getpid());
}

// The child claims the display, reports through the pipe and then sleeps. SIGKILL ends it without
// running any destructor, so the claim is left as a crash would leave it.
TEST_F(DisplayTest, TheClaimOfAKilledProgramIsRecovered) {
  open();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  // A failed expectation in the child would not reach the parent's test result, so the child sends
  // its outcome as one byte, 'y' or 'n'.
  if (child == 0) {
    std::string error;
    Display claimed = Display::open(path(), DisplayRole::kProgram, error);
    const char byte = claimed ? 'y' : 'n';
    [[maybe_unused]] ssize_t written = write(ready[1], &byte, 1);
    pause();
    _exit(0);
  }
  char byte = 0;
  // Blocks until the child has tried its claim, so that the kill cannot come before there is a
  // claim to recover.
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');
  kill(child, SIGKILL);
  // Waits until the child is really gone; kill() alone only sends the signal.
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);

  Display recovered = open(DisplayRole::kProgram);
  EXPECT_EQ(recovered.header().program_pid, getpid());
}

TEST_F(DisplayTest, MonitorIsAttachedWhileItsProcessLives) {
  Display tool = open();
  {
    Display monitor = open(DisplayRole::kMonitor);
    EXPECT_TRUE(ega::monitor_attached(tool.header()));
  }
  EXPECT_FALSE(ega::monitor_attached(tool.header()));
  // A child that has ended and been reaped supplies a pid that was real but no longer names a
  // running process.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  tool.header().monitor_pid = child;  // a monitor that died without detaching
  EXPECT_FALSE(ega::monitor_attached(tool.header()));
}

TEST_F(DisplayTest, TheRingKeepsOrderAndTakesNoMoreThanItHolds) {
  Display display = open();
  // Deliberately 44 bytes more than the ring can hold.
  std::uint8_t keys[ega::kKeyRingSize + 44];
  // Multiples of 7 cut to a byte run through all 256 values before they repeat, so a key out of
  // place is noticed. Index 37, for example, gives 259, stored as 3.
  for (std::size_t i = 0; i < sizeof keys; ++i) keys[i] = static_cast<std::uint8_t>(i * 7);
  // The count returned is what was taken. The surplus is turned away and does not replace older
  // keys: the loop below finds the first keys pushed, in order.
  EXPECT_EQ(ega::push_keys(display.header(), keys, sizeof keys), std::size_t{ega::kKeyRingSize});
  std::uint8_t key = 0;
  for (int i = 0; i < ega::kKeyRingSize; ++i) {
    ASSERT_TRUE(ega::pop_key(display.header(), key));
    ASSERT_EQ(key, keys[i]);
  }
  EXPECT_FALSE(ega::pop_key(display.header(), key));
}

TEST_F(DisplayTest, ACorruptRingIsEmptiedAndWorksAgain) {
  Display display = open();
  ega::DisplayHeader& header = display.header();
  header.key_head = 5;
  header.key_tail = 5000;  // claims more keys than the ring holds
  std::uint8_t key = 0;
  // The pop gives no key and brings the two counters together again, which makes the ring usable
  // for the pushes that follow.
  EXPECT_FALSE(ega::pop_key(header, key));
  EXPECT_EQ(header.key_head, header.key_tail);

  // Equal counters are an empty ring even at the largest value. Two pushes take the tail from
  // 0xFFFFFFFF past zero to 1, so it is then smaller than the head although two keys are waiting;
  // only the difference modulo 2^32 counts them rightly.
  header.key_head = header.key_tail = 0xFFFFFFFF;  // about to wrap
  const std::uint8_t keys[] = {'a', 'b'};
  EXPECT_EQ(ega::push_keys(header, keys, 2), 2u);
  EXPECT_TRUE(ega::pop_key(header, key));
  EXPECT_EQ(key, 'a');
  EXPECT_TRUE(ega::pop_key(header, key));
  EXPECT_EQ(key, 'b');
  EXPECT_FALSE(ega::pop_key(header, key));
}

TEST_F(DisplayTest, APageNumberOutOfRangeNamesOneOfTheTwoPages) {
  Display display = open();
  // One number above the range and one below it: each must give the address of an existing page,
  // not one computed outside the display's memory.
  EXPECT_EQ(display.page(7), display.page(1));
  EXPECT_EQ(display.page(-2), display.page(0));
}

TEST_F(DisplayTest, ResetKeepsTheAttachedPidsAndEmptiesTheRing) {
  Display display = open(DisplayRole::kProgram);
  ega::DisplayHeader& header = display.header();
  const std::uint8_t key = 'k';
  ega::push_keys(header, &key, 1);
  header.mode = ega::kModeGraphics;
  header.palette[0] = 1;
  // The visible page is 0 here, so this pixel shows that the reset also clears the page that is
  // not shown.
  display.page(1)[123] = 9;
  ega::reset_display(header, display.memory());
  EXPECT_EQ(header.program_pid, getpid());
  EXPECT_EQ(header.mode, ega::kModeText);
  EXPECT_EQ(header.palette[0], 0);
  EXPECT_EQ(display.page(1)[123], 0);
  std::uint8_t taken = 0;
  EXPECT_FALSE(ega::pop_key(header, taken));
}

// A display's identity, as the browser host checks the memory the page hands it: the power-on
// state has it; a wrong magic, version or recorded size does not.
TEST(DisplayIdentity, IsThePowerOnStatesAndNoOther) {
  // make_unique zeroes the memory, so the first check meets a header without any magic.
  auto memory = std::make_unique<ega::DisplayMemory>();
  EXPECT_FALSE(ega::is_display(memory->header));
  ega::reset_display(memory->header, *memory);
  EXPECT_TRUE(ega::is_display(memory->header));
  const std::function<void(ega::DisplayHeader&)> spoilers[] = {
      [](ega::DisplayHeader& h) { h.magic[0] = 'X'; },
      [](ega::DisplayHeader& h) { h.version += 1; },
      [](ega::DisplayHeader& h) { h.total_size -= 1; },
  };
  for (const auto& spoil : spoilers) {
    // Each round starts from a valid header, so only one field is wrong at a time and each of the
    // three checks is tested alone.
    ega::reset_display(memory->header, *memory);
    spoil(memory->header);
    EXPECT_FALSE(ega::is_display(memory->header));
  }
}

}  // namespace
