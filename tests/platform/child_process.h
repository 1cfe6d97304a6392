// A child process for the tests that need a real program of their own: its standard input a
// pipe the test writes (or /dev/null), its output collected, and a generous kill timeout so
// that a test can fail but never hang.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

enum class ChildInput {
  kPipe,      // a pipe the test writes to
  kNull,      // /dev/null
  kTerminal,  // a pseudo-terminal the test types into; terminal() gives its termios
};

struct ChildResult {
  int exit_code = -1;  // -1 when the child did not exit normally
  int signal = 0;      // the signal that ended it, 0 when none
  std::string out;
  std::string err;
};

class ChildProcess {
 public:
  // Starts `args[0]` with `args`, the test's environment plus `environment` (NAME=VALUE).
  ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment,
               ChildInput input) {
    int in[2] = {-1, -1};
    int out[2];
    int err[2];
    if (input == ChildInput::kPipe && pipe2(in, O_CLOEXEC) != 0) return;
    if (input == ChildInput::kTerminal) {
      if (openpty(&in[1], &in[0], nullptr, nullptr, nullptr) != 0) return;
      fcntl(in[1], F_SETFD, FD_CLOEXEC);
      fcntl(in[0], F_SETFD, FD_CLOEXEC);
    }
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view variable(*entry);
      bool replaced = false;
      for (const std::string& mine : environment) {
        const auto name = mine.substr(0, mine.find('=') + 1);
        if (variable.substr(0, name.size()) == name) replaced = true;
      }
      if (!replaced) variables.emplace_back(variable);
    }
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    pid_ = fork();
    if (pid_ == 0) {
      const int stdin_fd = input == ChildInput::kNull ? open("/dev/null", O_RDONLY) : in[0];
      dup2(stdin_fd, STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    if (input == ChildInput::kPipe) close(in[0]);
    if (input == ChildInput::kTerminal) terminal_ = in[0];
    if (input != ChildInput::kNull) input_ = in[1];
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  ~ChildProcess() {
    if (pid_ > 0 && !finished_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {input_, out_, err_, terminal_}) {
      if (fd >= 0) close(fd);
    }
  }

  pid_t pid() const { return pid_; }

  // The settings of the child's terminal as they are now (kTerminal only).
  termios terminal() const {
    termios settings{};
    tcgetattr(terminal_, &settings);
    return settings;
  }

  void send(std::string_view bytes) {
    if (input_ >= 0 && !bytes.empty()) {
      [[maybe_unused]] ssize_t written = write(input_, bytes.data(), bytes.size());
    }
  }

  void close_input() {
    if (input_ >= 0) close(std::exchange(input_, -1));
  }

  // Collects output until standard error holds `text`; false if the child ended or the
  // timeout passed first.
  bool wait_for_error_output(std::string_view text) {
    while (result_.err.find(text) == std::string::npos) {
      if (!collect()) return false;
    }
    return true;
  }

  // Collects all output and the exit status; kills the child after the timeout.
  ChildResult finish() {
    while (collect()) {
    }
    if (pid_ > 0 && !finished_) {
      if (!exited_by(kTimeout)) kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
      finished_ = true;
      if (WIFEXITED(status)) result_.exit_code = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) result_.signal = WTERMSIG(status);
    }
    return result_;
  }

 private:
  static constexpr std::chrono::seconds kTimeout{30};

  // Reads what the child wrote; false when both outputs are at their end or time is up.
  bool collect() {
    if (out_ < 0 && err_ < 0) return false;
    if (std::chrono::steady_clock::now() - started_ > kTimeout) {
      kill(pid_, SIGKILL);
      return false;
    }
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (poll(fds, 2, 100) <= 0) return true;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents == 0) continue;
      int& fd = i == 0 ? out_ : err_;
      std::string& into = i == 0 ? result_.out : result_.err;
      char buffer[4096];
      const ssize_t count = read(fd, buffer, sizeof buffer);
      if (count > 0) {
        into.append(buffer, static_cast<std::size_t>(count));
      } else {
        close(std::exchange(fd, -1));
      }
    }
    return true;
  }

  bool exited_by(std::chrono::seconds limit) {
    while (std::chrono::steady_clock::now() - started_ < limit) {
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
          info.si_pid != 0) {
        return true;
      }
      const timespec pause{0, 10'000'000};
      nanosleep(&pause, nullptr);
    }
    return false;
  }

  pid_t pid_ = -1;
  bool finished_ = false;
  int input_ = -1;
  int out_ = -1;
  int err_ = -1;
  int terminal_ = -1;  // the terminal side the child reads, kept to look at its settings
  ChildResult result_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};
