// A real child process for the tests that need one: the built programs, the monitor, Xvfb and
// the X tools. Its standard input is a pipe, /dev/null or a pseudo-terminal; it runs in a folder
// and an environment of the test's choosing; its output is collected; and a generous kill limit
// lets a test fail but never hang.
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ChildInput {
  kPipe,      // a pipe the test writes to
  kNull,      // /dev/null
  kTerminal,  // a pseudo-terminal the test types into; terminal() gives its settings
};

enum class ChildOutput {
  kInherit,     // standard output and error go where the test's go
  kOutputOnly,  // standard output collected, standard error the test's
  kSeparate,    // both collected, each on its own
  kTogether,    // both collected into one, as the child wrote them
};

struct ChildOptions {
  // "NAME=value" sets NAME and "NAME=" alone removes it, in this order, over the test's
  // environment: of a NAME given twice, the later entry holds.
  std::vector<std::string> environment{};
  std::string unset_prefix{};                  // removes every NAME starting so
  std::filesystem::path folder{};              // working folder; empty keeps the test's
  ChildInput input = ChildInput::kPipe;        // what standard input is
  ChildOutput output = ChildOutput::kInherit;  // what is collected
  std::vector<int> keep_open{};                // descriptors inherited as they are
  std::chrono::milliseconds limit = std::chrono::seconds(120);  // finish() kills the child then
};

// How a child ended and what it wrote.
struct ChildResult {
  int exit_code = -1;  // -1 when the child did not exit by itself
  int signal = 0;      // the signal that ended it, 0 when none
  std::string out;     // standard output (with standard error when kTogether)
  std::string err;     // standard error (kSeparate only)
};

// A started child in a process group of its own. Move-only; a child still running when it is
// destroyed is killed with everything it started.
class ChildProcess {
 public:
  // Starts argv[0] (a path, or a name looked up in PATH). A child that cannot be started exits
  // with 127 and says why on standard error.
  static ChildProcess start(const std::vector<std::string>& argv, const ChildOptions& options);

  // An empty handle, as when a child could not be started; moving one leaves the other empty.
  ChildProcess() = default;
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // The child's process id, -1 when it could not be started.
  pid_t pid() const { return pid_; }
  // True while the child has not ended.
  bool running();
  // Sends a signal to the child alone.
  void signal(int number);
  // Writes all of `bytes` to the child's standard input; false when it cannot.
  bool write_input(std::string_view bytes);
  // Closes the child's standard input, so that it reads its end.
  void close_input();
  // The settings of the child's terminal as they are now (kTerminal only).
  termios terminal() const;
  // Its settings as the terminal was made, before the child could change them (kTerminal only).
  const termios& terminal_at_start() const { return terminal_at_start_; }
  // Waits up to `limit` for the child to end: its exit code (128 + signal when killed), or
  // nothing when it still runs.
  std::optional<int> wait(std::chrono::milliseconds limit);
  // The collected standard output so far and, once the child has ended, all of it.
  const std::string& output();
  // Collects output until standard error holds `text`; false when the child ended or the limit
  // passed first.
  bool wait_for_errors(std::string_view text);
  // Collects all output and waits for the end, killing the child once the limit has passed.
  ChildResult finish();

 private:
  // Reads what the child wrote, waiting up to `timeout_ms` for the first bytes.
  void collect(int timeout_ms);
  // True once the limit counted from the start has passed.
  bool past_limit() const;

  pid_t pid_ = -1;
  int input_ = -1;
  int out_ = -1;
  int err_ = -1;
  int terminal_ = -1;  // the terminal side the child reads, kept to look at its settings
  termios terminal_at_start_{};
  std::optional<int> status_;
  ChildResult result_;
  std::chrono::steady_clock::time_point deadline_{};
};

// Runs a command to its end with `input` on its standard input, killing it after the limit.
ChildResult run_to_end(const std::vector<std::string>& argv, const ChildOptions& options,
                       std::string_view input = {});

// Runs a command to its end (at most `limit`) with its input closed and returns its exit code,
// -1 when it had to be killed; its standard output goes into `output` when that is given.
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
    const timespec pause{0, 20'000'000};
    nanosleep(&pause, nullptr);
  }
  return true;
}
