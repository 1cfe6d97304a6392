// Faults of the series launcher, headless, through the real launcher: killed outright while a
// lesson plays, a program left running by a launcher that is gone, and the graphics library's
// run-time files damaged before the menu.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "platform/machine/shared_field.h"
#include "platform/posix/display_file.h"
#include "platform/runtime/console.h"
#include "tests/faults/demo_folder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// True when process `pid` has ended (gone, or a zombie that nobody has reaped yet).
bool ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

class LauncherFaults : public DemoFolder {
 protected:
  ChildOptions launcher_options() const {
    ChildOptions child = options({"EGA_SNAPSHOTS=" + (folder_ / "shots").string()});
    child.output = ChildOutput::kTogether;
    return child;
  }

  // The pid of the program `name` once it draws on the display; 0 if it never comes.
  pid_t program_on_display(const std::string& name) const {
    pid_t program = 0;
    eventually(
        [&] {
          std::string error;
          const ega::Display display =
              ega::Display::open(display_path_, ega::DisplayRole::kTool, error);
          program = display ? ega::load_shared(display.header().program_pid) : 0;
          return program > 0 && !ended(program) &&
                 read_file("/proc/" + std::to_string(program) + "/comm") == name + "\n";
        },
        kRunLimit);
    return program;
  }
};

// A launcher killed outright (no trap runs) while a lesson plays: the lesson ends with it, and
// the display is free for the next.
TEST_F(LauncherFaults, ALessonEndsWithItsLauncherKilledOutright) {
  ChildProcess launcher =
      ChildProcess::start({built_program("series").string(), "--headless"}, launcher_options());
  ASSERT_TRUE(launcher.write_input("1"));  // dissolve, which waits at its title for a key
  const pid_t lesson = program_on_display("dissolve");
  ASSERT_GT(lesson, 0) << launcher.output();
  launcher.signal(SIGKILL);
  ASSERT_EQ(launcher.wait(kRunLimit), 128 + SIGKILL);
  EXPECT_TRUE(eventually([&] { return ended(lesson); }, kRunLimit))
      << "the lesson (pid " << lesson << ") still runs without its launcher";
  kill(lesson, SIGKILL);  // whatever happened, nothing is left behind
  EXPECT_EQ(run("menu").exit_code, 0);
}

// A program that a launcher now gone left drawing on the display (it carries that launcher's
// pid) is ended by the next launcher, which says so and shows the menu.
TEST_F(LauncherFaults, ANewLauncherEndsAProgramWhoseLauncherIsGone) {
  // A pid that no process has any more: a child that has ended and been reaped.
  ChildProcess gone = ChildProcess::start({"true"}, {});
  const pid_t old_launcher = gone.pid();
  ASSERT_EQ(gone.wait(kRunLimit), 0);
  ChildProcess left = start("dissolve", {"SERIES_LAUNCHER_PID=" + std::to_string(old_launcher)});
  ASSERT_TRUE(claimed_by(left.pid()));

  const ChildResult result =
      run_to_end({built_program("series").string(), "--headless"}, launcher_options(), "4");
  EXPECT_EQ(result.exit_code, 0) << result.out;
  EXPECT_THAT(result.out, HasSubstr("ending the program left running (pid " +
                                    std::to_string(left.pid()) + ") by a launcher that is gone"));
  EXPECT_EQ(left.wait(kRunLimit), 128 + SIGTERM);
}

// A program started by hand, with no launcher, is nobody's to end: the launcher leaves it, and
// the menu is refused as on any busy display.
TEST_F(LauncherFaults, AProgramStartedWithoutALauncherIsLeftAlone) {
  ChildProcess by_hand = start("dissolve");
  ASSERT_TRUE(claimed_by(by_hand.pid()));
  const ChildResult result =
      run_to_end({built_program("series").string(), "--headless"}, launcher_options(), "4");
  EXPECT_EQ(result.exit_code, kExitNoDisplay) << result.out;
  EXPECT_TRUE(by_hand.running());
  ASSERT_TRUE(by_hand.write_input(kTwelveEnters));
  by_hand.close_input();
  EXPECT_EQ(by_hand.wait(kRunLimit), 0);
}

// The driver and the stroked font, damaged or missing in the launcher's folder, are named before
// the menu; the menu is then drawn as the library does without them.
TEST_F(LauncherFaults, DamagedRunTimeFilesOfTheLibraryAreNamedBeforeTheMenu) {
  // A launcher of this folder, with the menu and the run-time files beside it.
  for (const std::string name : {"series", "menu"}) {
    fs::copy_file(built_program(name), folder_ / name);
  }
  ChildOptions child = launcher_options();
  child.environment.push_back("PATH=" + built_program("ega").parent_path().string() + ":" +
                              std::getenv("PATH"));
  struct Damage {
    const char* file;
    std::string bytes;  // written in its place; empty removes it
    const char* complaint;
  };
  for (const Damage& damage :
       {Damage{"TRIP.CHR", "PK\x08", "TRIP.CHR: Invalid stroked font: truncated header (3 bytes)"},
        Damage{"TRIP.CHR", "", "TRIP.CHR: missing"},
        Damage{"EGAVGA.BGI", "EGAVGA\x1A", "EGAVGA.BGI: Invalid driver file"}}) {
    SCOPED_TRACE(damage.complaint);
    const std::string sound = read_file(folder_ / damage.file);
    fs::remove(folder_ / damage.file);
    if (!damage.bytes.empty()) write_file(folder_ / damage.file, damage.bytes);
    const ChildResult result =
        run_to_end({(folder_ / "series").string(), "--headless"}, child, "4");
    EXPECT_THAT(result.out, HasSubstr("run-time files of the graphics library are missing or "
                                      "damaged"));
    EXPECT_THAT(result.out, HasSubstr((folder_ / damage.complaint).string()));
    write_file(folder_ / damage.file, sound);
  }
  const ChildResult sound = run_to_end({(folder_ / "series").string(), "--headless"}, child, "4");
  EXPECT_EQ(sound.exit_code, 0) << sound.out;
  EXPECT_THAT(sound.out, testing::Not(HasSubstr("run-time files")));
}

}  // namespace
