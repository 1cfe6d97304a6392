// The monitor tests' child processes; see child_process.h.
#include "tests/monitor/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Applies "NAME=value" (or "NAME=" to unset) in the child before exec.
void apply_environment(const std::vector<std::string>& settings) {
  for (const std::string& setting : settings) {
    // Splits at the first '=', so a value may hold more of them: "A=b=c" sets A to "b=c". A
    // setting without '=' is skipped.
    const std::size_t equals = setting.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = setting.substr(0, equals);
    const std::string value = setting.substr(equals + 1);
    if (value.empty()) {
      unsetenv(name.c_str());
    } else {
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
}

// Follows the shell's convention, so one number tells both ways of ending: a child killed by
// SIGKILL (9) gives 137.
int exit_code_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

// When a pipe or the fork fails, the result has pid_ -1. A failed exec shows only later, as exit
// code 127, because the child process already exists by then.
ChildProcess ChildProcess::start(const std::vector<std::string>& argv,
                                 const ChildOptions& options) {
  // A child that ends early must not take the test with it when its input is written.
  ::signal(SIGPIPE, SIG_IGN);
  int input[2];
  int output[2] = {-1, -1};
  // Close-on-exec keeps these ends out of the programs started later; a copy of the write end held
  // by another child would hide the end of input after close_input. The dup2 copies lack the flag,
  // so the standard streams survive exec.
  if (pipe2(input, O_CLOEXEC) != 0) return {};
  if (options.capture_output && pipe2(output, O_CLOEXEC) != 0) return {};
  std::vector<char*> arguments;
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  // Flushed before the fork, so that the child's copy of the stdio buffers holds none of the
  // test's pending text.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // The child gets the read end of the input pipe as standard input.
    dup2(input[0], STDIN_FILENO);
    if (options.capture_output) dup2(output[1], STDOUT_FILENO);
    if (options.capture_output && options.capture_errors) dup2(output[1], STDERR_FILENO);
    // Clearing the descriptor flags removes close-on-exec.
    for (const int fd : options.keep_open) fcntl(fd, F_SETFD, 0);
    // A new process group, so that killing the child also ends what it started.
    setpgid(0, 0);
    // Set before execvp, so a PATH given here also governs the lookup of argv[0].
    apply_environment(options.environment);
    if (!options.folder.empty() && chdir(options.folder.c_str()) != 0) _exit(127);
    execvp(arguments[0], arguments.data());
    std::fprintf(stderr, "cannot start %s: %s\n", arguments[0], std::strerror(errno));
    // _exit skips the exit handlers, which belong to the test process that was copied.
    _exit(127);
  }
  close(input[0]);
  // While the parent held this write end, read_output would never see the end of the output.
  if (options.capture_output) close(output[1]);
  ChildProcess child;
  if (pid < 0) {
    close(input[1]);
    if (options.capture_output) close(output[0]);
    return child;
  }
  child.pid_ = pid;
  child.input_ = input[1];
  child.output_ = output[0];
  return child;
}

// The source is left with -1 everywhere, so its destructor kills and closes nothing.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      input_(std::exchange(other.input_, -1)),
      output_(std::exchange(other.output_, -1)),
      captured_(std::move(other.captured_)),
      status_(std::exchange(other.status_, std::nullopt)) {}

// Swapping hands the old child to `other`, whose destructor ends it.
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  std::swap(pid_, other.pid_);
  std::swap(input_, other.input_);
  std::swap(output_, other.output_);
  std::swap(captured_, other.captured_);
  std::swap(status_, other.status_);
  return *this;
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && running()) {
    // The negative pid reaches the whole group; the second kill covers a child that has not yet
    // run setpgid.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  close_input();
  if (output_ >= 0) close(output_);
}

// Also reaps the child: the first call after its end stores the exit code, and later calls don't
// wait on the pid again.
bool ChildProcess::running() {
  if (pid_ <= 0 || status_) return false;
  int status = 0;
  const pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == pid_) {
    status_ = exit_code_of(status);
    return false;
  }
  return done == 0;
}

void ChildProcess::signal(int number) {
  // Once the child is reaped, the system may give its pid to another process, so nothing is sent.
  if (pid_ > 0 && !status_) kill(pid_, number);
}

bool ChildProcess::write_input(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(input_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

void ChildProcess::close_input() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

// Waits up to timeout_ms for the first bytes, then takes only what is already there. End of file
// or an error closes the pipe, and later calls return at once.
void ChildProcess::read_output(int timeout_ms) {
  if (output_ < 0) return;
  struct pollfd ready {
    output_, POLLIN, 0
  };
  while (poll(&ready, 1, timeout_ms) > 0) {
    char buffer[4096];
    const ssize_t got = ::read(output_, buffer, sizeof buffer);
    if (got <= 0) {
      close(output_);
      output_ = -1;
      return;
    }
    captured_.append(buffer, static_cast<std::size_t>(got));
    timeout_ms = 0;
  }
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds limit) {
  const bool ended = eventually(
      [this] {
        // Drained at each poll, since a child blocked on a full pipe would never end.
        read_output(0);
        return !running();
      },
      limit);
  if (!ended) return std::nullopt;
  // The rest of its output, which a grandchild may still hold open: take what is there.
  read_output(100);
  return status_;
}

const std::string& ChildProcess::output() {
  read_output(0);
  return captured_;
}

int run_command(const std::vector<std::string>& argv, const ChildOptions& options,
                std::chrono::milliseconds limit, std::string* output) {
  ChildOptions chosen = options;
  // The `output` pointer alone decides on capturing, whatever the caller's options say.
  chosen.capture_output = output != nullptr;
  chosen.capture_errors = chosen.capture_errors && chosen.capture_output;
  ChildProcess child = ChildProcess::start(argv, chosen);
  // A command that reads its standard input meets the end at once instead of waiting.
  child.close_input();
  const std::optional<int> code = child.wait(limit);
  if (output != nullptr) *output = child.output();
  // Without a code the result is -1; a child still running is then killed by its destructor.
  return code.value_or(-1);
}

bool installed(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string folders = path;
  std::size_t start = 0;
  while (start <= folders.size()) {
    // The last folder has no ':' after it, so the end is clamped to the length. For
    // "/bin:/usr/bin" the ends are 4 and 13, and start 14 stops the loop.
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::filesystem::path candidate =
        std::filesystem::path(folders.substr(start, end - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}
