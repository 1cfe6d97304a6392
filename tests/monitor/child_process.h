// Child processes for the monitor's tests: the built programs, the monitor, Xvfb and the X
// tools, each started with extra environment settings, in a chosen folder, with a pipe on its
// standard input, and killed when the test lets go of it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ChildOptions {
  std::vector<std::string> environment{};  // "NAME=value" settings; "NAME=" alone unsets NAME
  std::filesystem::path folder{};          // working folder; empty keeps the test's
  bool capture_output = false;             // standard output into a pipe, read by output()
  bool capture_errors = false;             // with capture_output: standard error into it too
  std::vector<int> keep_open{};            // descriptors the child inherits as they are
};

// A started child. Move-only; a child still running when it is destroyed is killed.
class ChildProcess {
 public:
  // Starts argv[0] (a path, or a name looked up in PATH). A child that cannot be started
  // exits with 127 and a message on standard error.
  static ChildProcess start(const std::vector<std::string>& argv, const ChildOptions& options);

  ChildProcess() = default;
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const { return pid_; }
  // True while the child has not ended (and has not been waited for).
  bool running();
  // Sends a signal to the child.
  void signal(int number);
  // Writes to the child's standard input; closes it with close_input.
  bool write_input(std::string_view bytes);
  void close_input();
  // Waits up to `limit` for the child to end: its exit code (128 + signal when killed), or
  // nothing when it still runs.
  std::optional<int> wait(std::chrono::milliseconds limit);
  // The captured standard output so far and, once the child has ended, all of it.
  const std::string& output();

 private:
  void read_output(int timeout_ms);
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string captured_;
  std::optional<int> status_;
};

// Runs a command to its end (at most `limit`) and returns its exit code, -1 when it had to be
// killed; its standard output goes into `output` when that is given.
int run_command(const std::vector<std::string>& argv, const ChildOptions& options,
                std::chrono::milliseconds limit, std::string* output = nullptr);

// True when `name` is an executable in PATH.
bool installed(const std::string& name);

// Polls `condition` every 20 ms until it holds or `limit` has passed; true when it held.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    struct timespec pause {
      0, 20'000'000
    };
    nanosleep(&pause, nullptr);
  }
  return true;
}
