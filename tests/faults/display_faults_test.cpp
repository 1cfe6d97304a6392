// Faults of the display, through the real programs: a display file that is cut short (before
// or while it is used), not a display, of another version or of another user; fields of a valid
// display gone wild; a second program on a busy display; the claim of a program that was killed
// mid-frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>

#include "platform/posix/display_file.h"
#include "platform/runtime/console.h"
#include "tests/faults/demo_folder.h"
#include "tests/support/temp_dir.h"

namespace {

using testing::HasSubstr;

void overwrite(const std::filesystem::path& path, std::size_t offset, std::string_view bytes) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(offset));
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct SpoiltDisplay {
  const char* name;
  std::function<void(const std::filesystem::path&)> spoil;
  const char* complaint;
};

void PrintTo(const SpoiltDisplay& c, std::ostream* out) {
  *out << c.name;
}

class SpoiltDisplayFile : public DemoFolder, public testing::WithParamInterface<SpoiltDisplay> {};

// Every program and the tool that would write to it refuse it with a message naming the file
// and what is wrong, and leave every byte of it as it was.
TEST_P(SpoiltDisplayFile, IsRefusedByEveryProgramAndLeftAsItWas) {
  ASSERT_EQ(run("menu").exit_code, 0);  // makes the display and paints it
  GetParam().spoil(display_path_);
  const std::string before = read_file(display_path_);

  for (const auto& [program, input] :
       {std::pair<std::string, std::string>{"menu", ""}, {"dissolve", kTwelveEnters}}) {
    const ProgramResult result = run(program, input, {}, true);
    EXPECT_EQ(result.exit_code, kExitNoDisplay) << program;
    EXPECT_THAT(result.output, HasSubstr(display_path_.string())) << program;
    EXPECT_THAT(result.output, HasSubstr(GetParam().complaint)) << program;
  }
  EXPECT_NE(run_command({built_program("ega").string(), "reset"}, options(), kRunLimit), 0);
  EXPECT_EQ(read_file(display_path_), before) << "the display file was changed";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SpoiltDisplayFile,
    testing::Values(
        SpoiltDisplay{"Truncated",
                      [](const auto& path) { std::filesystem::resize_file(path, 8192); },
                      "wrong size"},
        SpoiltDisplay{"NotADisplay", [](const auto& path) { overwrite(path, 0, "PICTURE!"); },
                      "is not a display file (no display magic); choose another path"},
        SpoiltDisplay{"AnotherVersion",
                      [](const auto& path) { overwrite(path, 8, std::string("\x07\0\0\0", 4)); },
                      "version 7"}),
    [](const auto& test) { return std::string(test.param.name); });

// A display of another user: as root the file is given away to "nobody"; an ordinary user
// cannot give a file away, so the test needs root.
TEST_F(DemoFolder, ADisplayOfAnotherUserIsRefusedAndLeftAsItWas) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a file another user's";
  ASSERT_EQ(run("menu").exit_code, 0);
  ASSERT_EQ(chown(display_path_.c_str(), kOtherUser, kOtherUser), 0) << std::strerror(errno);
  const std::string before = read_file(display_path_);
  const ProgramResult result = run("menu", "", {}, true);
  EXPECT_EQ(result.exit_code, kExitNoDisplay);
  EXPECT_THAT(result.output, HasSubstr("belongs to another user (uid 65534)"));
  EXPECT_THAT(result.output, HasSubstr("EGA_DISPLAY"));
  EXPECT_EQ(read_file(display_path_), before);
}

// A display file that another process cuts short while a program draws on it: the program
// says so and plays on to its end instead of dying of a bus error; the next program refuses
// the short file as any other.
TEST_F(DemoFolder, ADisplayFileCutShortWhileInUseIsSurvivedAndThenRefused) {
  ChildOptions child = options();
  child.output = ChildOutput::kTogether;
  ChildProcess program = ChildProcess::start({built_program("dissolve").string()}, child);
  ASSERT_TRUE(claimed_by(program.pid()));
  std::filesystem::resize_file(display_path_, 0);
  ASSERT_TRUE(program.write_input(kTwelveEnters));
  program.close_input();
  EXPECT_EQ(program.wait(kRunLimit), 0);
  EXPECT_THAT(program.output(), HasSubstr("the display file can no longer be used (cut short"));
  const ProgramResult next = run("menu", "", {}, true);
  EXPECT_EQ(next.exit_code, kExitNoDisplay);
  EXPECT_THAT(next.output, HasSubstr("is empty (0 bytes"));
  EXPECT_THAT(next.output, HasSubstr("remove it and a fresh display is made"));
}

// A display that other users may write (the file or its folder): they could type, pause, set
// the speed or stop the program through it. Every program and tool refuses it, names the mode
// and how to make it private, and changes nothing.
struct OpenToOthers {
  const char* name;
  bool folder;  // the folder's mode is changed, else the file's
  std::filesystem::perms mode;
  const char* complaint;
};

void PrintTo(const OpenToOthers& c, std::ostream* out) {
  *out << c.name;
}

class DisplayOpenToOthers : public DemoFolder, public testing::WithParamInterface<OpenToOthers> {};

TEST_P(DisplayOpenToOthers, IsRefusedByEveryProgramAndLeftAsItWas) {
  const OpenToOthers& c = GetParam();
  ASSERT_EQ(run("menu").exit_code, 0);
  const std::filesystem::path changed = c.folder ? folder_ : display_path_;
  std::filesystem::permissions(changed, c.mode);
  const std::string before = read_file(display_path_);
  for (const auto& [program, input] :
       {std::pair<std::string, std::string>{"menu", ""}, {"dissolve", kTwelveEnters}}) {
    const ProgramResult result = run(program, input, {}, true);
    EXPECT_EQ(result.exit_code, kExitNoDisplay) << program;
    EXPECT_THAT(result.output, HasSubstr(c.complaint)) << program;
  }
  std::string output;
  ChildOptions tool = options();
  tool.output = ChildOutput::kTogether;
  EXPECT_EQ(run_command({built_program("ega").string(), "type", "x"}, tool, kRunLimit, &output), 1);
  EXPECT_THAT(output, HasSubstr(c.complaint));
  EXPECT_EQ(read_file(display_path_), before) << "the display file was changed";
  EXPECT_EQ(std::filesystem::status(changed).permissions(), c.mode) << "the mode was changed";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DisplayOpenToOthers,
    testing::Values(OpenToOthers{"FileOfMode0666", false, std::filesystem::perms(0666),
                                 "may be written by other users (mode 0666); refusing to use "
                                 "it (chmod 600 "},
                    OpenToOthers{"FileOfMode0620", false, std::filesystem::perms(0620),
                                 "may be written by other users (mode 0620)"},
                    OpenToOthers{"FolderOfMode0777", true, std::filesystem::perms(0777),
                                 "may be written by other users (mode 0777); refusing to use "
                                 "it (chmod 700 "}),
    [](const auto& test) { return std::string(test.param.name); });

// A disk too full for a new display: the programs and the tools that make one say so and end
// with the display's exit code (not a bus error), leaving no half-made file behind.
TEST_F(DemoFolder, ADiskTooFullForANewDisplayIsReportedAndLeavesNothing) {
  const SmallDisk disk(folder_, ega::kDisplayFileBytes / 2);
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  const std::string display = "EGA_DISPLAY=" + (disk.path() / "display").string();
  const std::vector<std::vector<std::string>> commands = {
      {built_program("menu").string()},
      {built_program("dissolve").string()},
      {built_program("ega").string(), "type", "x"},
      {built_program("ega").string(), "reset"}};
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command.back());
    ChildOptions child = options({display});
    child.output = ChildOutput::kTogether;
    std::string output;
    const int code = run_command(command, child, kRunLimit, &output);
    EXPECT_EQ(code, command.size() == 1 ? kExitNoDisplay : 1);
    EXPECT_THAT(output,
                HasSubstr("cannot create the display file " + (disk.path() / "display").string() +
                          ": No space left on device; make room there"));
    EXPECT_TRUE(std::filesystem::is_empty(disk.path())) << "a half-made file was left";
  }
}

// A display whose identity is right but whose every other header field is out of range (a
// crashed writer, a stray process): both programs run on it as on a fresh one.
TEST_F(DemoFolder, WildHeaderFieldsOfAValidDisplayDoNotStopThePrograms) {
  ASSERT_EQ(run("menu").exit_code, 0);
  const std::size_t identity = offsetof(ega::DisplayHeader, mode);
  const std::size_t pids = offsetof(ega::DisplayHeader, program_pid);
  overwrite(display_path_, identity, std::string(pids - identity, '\xFF'));
  EXPECT_EQ(run("dissolve", kTwelveEnters).exit_code, 0);
  EXPECT_EQ(run("menu").exit_code, 0);
  const ega::Display display = open_display();
  ASSERT_TRUE(display);
  EXPECT_EQ(display.header().mode, ega::kModeGraphics);
  EXPECT_EQ(display.header().visible_page, 0);
}

// One program at a time: a second one is refused at once, and the first goes on to its end.
TEST_F(DemoFolder, ASecondProgramOnABusyDisplayIsRefusedAndTheFirstGoesOn) {
  ChildProcess first = start("dissolve");
  ASSERT_TRUE(claimed_by(first.pid()));
  const ProgramResult second = run("menu", "", {}, true);
  EXPECT_EQ(second.exit_code, kExitNoDisplay);
  EXPECT_THAT(second.output,
              HasSubstr("in use by another program (pid " + std::to_string(first.pid()) + ")"));
  ASSERT_TRUE(first.write_input(kTwelveEnters));
  first.close_input();
  EXPECT_EQ(first.wait(kRunLimit), 0);
}

// A program killed in the middle of a frame leaves no claim behind: the next one starts at
// once and paints exactly what it paints on a fresh display.
TEST_F(DemoFolder, AfterAProgramKilledMidFrameTheNextStartsCleanly) {
  ChildProcess killed = start("dissolve", {"EGA_SPEED=1"});
  ASSERT_TRUE(claimed_by(killed.pid()));
  ASSERT_TRUE(killed.write_input("\r"));  // past the title, into the first run
  const ega::Display display = open_display();
  ASSERT_TRUE(display);
  const auto changes = [&] {
    return std::atomic_ref<std::uint32_t>(display.header().change_counter).load();
  };
  const std::uint32_t started = changes();
  ASSERT_TRUE(eventually([&] { return changes() - started > 50; }, kRunLimit));
  killed.signal(SIGKILL);
  ASSERT_EQ(killed.wait(kRunLimit), 128 + SIGKILL);

  EXPECT_EQ(run("menu").exit_code, 0);
  const auto visible_page = [&] {
    const std::uint8_t* page = display.page(display.header().visible_page);
    return std::string(page, page + ega::kPageBytes);
  };
  const std::string after_the_kill = visible_page();
  ASSERT_EQ(run_command({built_program("ega").string(), "reset"}, options(), kRunLimit), 0);
  ASSERT_EQ(run("menu").exit_code, 0);
  EXPECT_TRUE(after_the_kill == visible_page()) << "the menu differs from a fresh display's";
  EXPECT_EQ(run("dissolve", kTwelveEnters).exit_code, 0);
}

}  // namespace
