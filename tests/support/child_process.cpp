// The tests' child processes; see child_process.h. Everything the child needs is prepared
// before the fork, so that between fork and exec it only moves descriptors and changes folder
// (and asks to end with the test).
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

extern char** environ;

namespace {

// The name of a "NAME=value" entry, with its '='.
std::string_view name_of(std::string_view entry) {
  return entry.substr(0, entry.find('=') + 1);
}

// The test's environment less the names starting with the options' prefix, then each setting
// applied in order, as setenv and unsetenv would.
std::vector<std::string> child_environment(const ChildOptions& options) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    if (options.unset_prefix.empty() || !variable.starts_with(options.unset_prefix)) {
      variables.emplace_back(variable);
    }
  }
  for (const std::string& setting : options.environment) {
    const std::size_t equals = setting.find('=');
    if (equals == std::string::npos) continue;
    const std::string_view name = name_of(setting);
    std::erase_if(variables,
                  [&](const std::string& variable) { return variable.starts_with(name); });
    if (equals + 1 < setting.size()) variables.push_back(setting);
  }
  return variables;
}

// Pointers to `strings` ending with a null one, as exec wants them.
std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Closes every descriptor in `fds` that is open.
void close_all(std::initializer_list<int> fds) {
  for (const int fd : fds) {
    if (fd >= 0) close(fd);
  }
}

}  // namespace

ChildProcess ChildProcess::start(const std::vector<std::string>& argv,
                                 const ChildOptions& options) {
  // A child that ends early must not take the test with it when its input is written.
  ::signal(SIGPIPE, SIG_IGN);
  int input[2] = {-1, -1};  // the child's end, the test's end
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  termios terminal_at_start{};
  bool opened = true;
  switch (options.input) {
    case ChildInput::kPipe:
      opened = pipe2(input, O_CLOEXEC) == 0;
      break;
    case ChildInput::kNull:
      input[0] = open("/dev/null", O_RDONLY | O_CLOEXEC);
      opened = input[0] >= 0;
      break;
    case ChildInput::kTerminal:
      opened = openpty(&input[1], &input[0], nullptr, nullptr, nullptr) == 0;
      if (opened) {
        tcgetattr(input[0], &terminal_at_start);
        fcntl(input[0], F_SETFD, FD_CLOEXEC);
        fcntl(input[1], F_SETFD, FD_CLOEXEC);
      }
      break;
  }
  if (opened && options.output != ChildOutput::kInherit) opened = pipe2(out, O_CLOEXEC) == 0;
  if (opened && options.output == ChildOutput::kSeparate) opened = pipe2(err, O_CLOEXEC) == 0;
  if (!opened) {
    close_all({input[0], input[1], out[0], out[1], err[0], err[1]});
    return {};
  }

  std::vector<std::string> arguments = argv;
  std::vector<char*> argument_pointers = pointers_to(arguments);
  std::vector<std::string> variables = child_environment(options);
  std::vector<char*> variable_pointers = pointers_to(variables);
  std::fflush(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // The child ends with the test: a test killed midway (an interrupted run) takes its
    // servers and windows with it instead of leaving them running.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    dup2(input[0], STDIN_FILENO);
    if (out[1] >= 0) dup2(out[1], STDOUT_FILENO);
    if (options.output == ChildOutput::kTogether) dup2(out[1], STDERR_FILENO);
    if (err[1] >= 0) dup2(err[1], STDERR_FILENO);
    for (const int fd : options.keep_open) fcntl(fd, F_SETFD, 0);
    // A new process group, so that killing the child also ends what it started.
    setpgid(0, 0);
    if (!options.folder.empty() && chdir(options.folder.c_str()) != 0) {
      std::fprintf(stderr, "cannot enter %s: %s\n", options.folder.c_str(), std::strerror(errno));
      _exit(127);
    }
    execvpe(argument_pointers[0], argument_pointers.data(), variable_pointers.data());
    std::fprintf(stderr, "cannot start %s: %s\n", argument_pointers[0], std::strerror(errno));
    _exit(127);
  }
  close_all({out[1], err[1]});
  ChildProcess child;
  if (options.input == ChildInput::kTerminal) {
    child.terminal_ = input[0];
    child.terminal_at_start_ = terminal_at_start;
  } else {
    close(input[0]);
  }
  child.input_ = input[1];
  child.out_ = out[0];
  child.err_ = err[0];
  child.pid_ = pid;
  child.deadline_ = std::chrono::steady_clock::now() + options.limit;
  return child;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept {
  *this = std::move(other);
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  std::swap(pid_, other.pid_);
  std::swap(input_, other.input_);
  std::swap(out_, other.out_);
  std::swap(err_, other.err_);
  std::swap(terminal_, other.terminal_);
  std::swap(terminal_at_start_, other.terminal_at_start_);
  std::swap(status_, other.status_);
  std::swap(result_, other.result_);
  std::swap(deadline_, other.deadline_);
  return *this;
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && running()) {
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close_all({input_, out_, err_, terminal_});
}

bool ChildProcess::running() {
  if (pid_ <= 0 || status_) return false;
  int status = 0;
  const pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == pid_) status_ = status;
  return done == 0;
}

void ChildProcess::signal(int number) {
  if (pid_ > 0 && !status_) kill(pid_, number);
}

bool ChildProcess::write_input(std::string_view bytes) {
  if (input_ < 0) return bytes.empty();
  while (!bytes.empty()) {
    const ssize_t written = ::write(input_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

void ChildProcess::close_input() {
  if (input_ >= 0) close(std::exchange(input_, -1));
}

termios ChildProcess::terminal() const {
  termios settings{};
  tcgetattr(terminal_, &settings);
  return settings;
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds limit) {
  const bool ended = eventually(
      [this] {
        collect(0);
        return !running();
      },
      limit);
  if (!ended || !status_) return std::nullopt;
  // The rest of its output, which a grandchild may still hold open: take what is there.
  collect(100);
  if (WIFEXITED(*status_)) return WEXITSTATUS(*status_);
  if (WIFSIGNALED(*status_)) return 128 + WTERMSIG(*status_);
  return -1;
}

const std::string& ChildProcess::output() {
  collect(0);
  return result_.out;
}

bool ChildProcess::wait_for_errors(std::string_view text) {
  while (result_.err.find(text) == std::string::npos) {
    if (!running() || past_limit()) {
      collect(100);
      return result_.err.find(text) != std::string::npos;
    }
    collect(50);
  }
  return true;
}

ChildResult ChildProcess::finish() {
  while (running() && !past_limit()) collect(50);
  if (running()) {
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
  }
  int status = 0;
  if (pid_ > 0 && !status_ && waitpid(pid_, &status, 0) == pid_) status_ = status;
  // What is left in the pipes, until they end or stay silent for a moment.
  for (int round = 0; round < 100 && (out_ >= 0 || err_ >= 0); ++round) {
    const std::size_t before = result_.out.size() + result_.err.size();
    const bool both_open = out_ >= 0 && err_ >= 0;
    collect(100);
    const bool one_ended = both_open && (out_ < 0 || err_ < 0);
    if (result_.out.size() + result_.err.size() == before && !one_ended) break;
  }
  if (status_ && WIFEXITED(*status_)) result_.exit_code = WEXITSTATUS(*status_);
  if (status_ && WIFSIGNALED(*status_)) result_.signal = WTERMSIG(*status_);
  return result_;
}

void ChildProcess::collect(int timeout_ms) {
  // A bounded number of reads, so that a child that writes without end cannot hold us here.
  for (int round = 0; round < 64; ++round) {
    pollfd ready[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (poll(ready, 2, round == 0 ? timeout_ms : 0) <= 0) return;
    for (int i = 0; i < 2; ++i) {
      if (ready[i].revents == 0) continue;
      int& fd = i == 0 ? out_ : err_;
      std::string& into = i == 0 ? result_.out : result_.err;
      char buffer[4096];
      const ssize_t count = ::read(fd, buffer, sizeof buffer);
      if (count > 0) {
        into.append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        close(std::exchange(fd, -1));
      }
    }
  }
}

bool ChildProcess::past_limit() const {
  return std::chrono::steady_clock::now() >= deadline_;
}

ChildResult run_to_end(const std::vector<std::string>& argv, const ChildOptions& options,
                       std::string_view input) {
  ChildProcess child = ChildProcess::start(argv, options);
  child.write_input(input);
  child.close_input();
  return child.finish();
}

int run_command(const std::vector<std::string>& argv, const ChildOptions& options,
                std::chrono::milliseconds limit, std::string* output) {
  ChildOptions chosen = options;
  if (output == nullptr) {
    chosen.output = ChildOutput::kInherit;
  } else if (chosen.output == ChildOutput::kInherit) {
    chosen.output = ChildOutput::kOutputOnly;
  }
  ChildProcess child = ChildProcess::start(argv, chosen);
  child.close_input();
  const std::optional<int> code = child.wait(limit);
  if (output != nullptr) *output = child.output();
  return code.value_or(-1);
}

bool installed(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  const std::string folders = path;
  std::size_t start = 0;
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::filesystem::path candidate =
        std::filesystem::path(folders.substr(start, end - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}
