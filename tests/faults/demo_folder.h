// What the fault tests share: a working folder of each test's own holding copies of the
// demonstration's run-time files, a display file there, and the built programs run in it as
// real processes.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/display_file.h"
#include "tests/support/child_process.h"

inline constexpr std::chrono::milliseconds kRunLimit{60'000};
inline constexpr uid_t kOtherUser = 65534;  // the conventional unprivileged "nobody"

// The run-time files that the programs read from their working folder.
inline const std::vector<std::string> kRunTimeFiles = {"EGAVGA.BGI", "TRIP.CHR", "shapes.out",
                                                       "shapes.tex"};

// A program's run: exit code (-1 when it had to be killed) and its standard output, with its
// standard error after it when asked for.
struct ProgramResult {
  int exit_code = -1;
  std::string output;
};

class DemoFolder : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The environment of every child: this test's display, no pauses, no recorders.
  std::vector<std::string> environment(const std::vector<std::string>& extra = {}) const;
  ChildOptions options(const std::vector<std::string>& extra = {}) const;
  // Runs `name` from the demo folder (or `ega` from the build) in the working folder with
  // `input` on its standard input, to its end.
  ProgramResult run(const std::string& name, const std::string& input = "",
                    const std::vector<std::string>& extra = {}, bool with_errors = false) const;
  // Starts `name` from the demo folder in the working folder, standard input left open.
  ChildProcess start(const std::string& name, const std::vector<std::string>& extra = {}) const;
  // The display file, opened as a tool; empty (and a failure) when it cannot be.
  ega::Display open_display() const;
  // Waits until the program with process id `pid` has claimed the display.
  bool claimed_by(pid_t pid) const;

  std::filesystem::path folder_;
  std::filesystem::path display_path_;
};

// A file system of `bytes` (a size-limited tmpfs) mounted on a new folder of `under`, of mode
// 0700, unmounted and removed when destroyed. Mounting needs root: check mounted() and skip
// with reason() when it could not be made.
class SmallDisk {
 public:
  SmallDisk(const std::filesystem::path& under, std::size_t bytes);
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk();
  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
  std::string reason_;
};

// The path of a built program: the demonstration's in the demo folder, the tools in the build.
std::filesystem::path built_program(const std::string& name);

// Twelve Enters: every prompt of the demonstration answered.
inline const std::string kTwelveEnters(12, '\r');
