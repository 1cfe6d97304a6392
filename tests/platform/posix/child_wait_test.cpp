// The wait for a child process: a signal that arrives while it waits does not end the wait, so
// the child is reaped and its exit status is known.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/posix/child_wait.h"

namespace {

constexpr int kChildExitCode = 7;

// Written by the signal handler: the child goes on once the parent's wait was interrupted.
int release_child = -1;

void on_signal(int) {
  const char byte = 'r';
  [[maybe_unused]] const ssize_t written = write(release_child, &byte, 1);
}

// The state letter of a process in /proc ('S' while it sleeps in a wait).
char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t name_end = line.rfind(')');
  return name_end == std::string::npos || name_end + 2 >= line.size() ? '?' : line[name_end + 2];
}

TEST(ChildWait, ASignalDuringTheWaitDoesNotEndIt) {
  int release[2];
  ASSERT_EQ(pipe(release), 0);
  release_child = release[1];
  // No SA_RESTART: the signal interrupts the wait, as SDL's handlers do in the window.
  struct sigaction action = {};
  struct sigaction before = {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &before), 0);

  const pid_t parent = getpid();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Once the parent sleeps in its wait, a signal; then the end, once the handler has run.
    const timespec look = {0, 1'000'000};
    for (int i = 0; i < 10'000 && process_state(parent) != 'S'; ++i) nanosleep(&look, nullptr);
    kill(parent, SIGUSR1);
    char byte = 0;
    [[maybe_unused]] const ssize_t got = read(release[0], &byte, 1);
    _exit(kChildExitCode);
  }
  int status = 0;
  const pid_t waited = ega::wait_for_child(child, &status);
  const int error = errno;
  if (waited != child) waitpid(child, nullptr, 0);  // the child must not outlive the test
  sigaction(SIGUSR1, &before, nullptr);
  close(release[0]);
  close(release[1]);

  ASSERT_EQ(waited, child) << "the wait ended with: " << std::strerror(error);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kChildExitCode);
}

TEST(ChildWait, AProcessThatIsNoChildIsAFailure) {
  int status = 0;
  EXPECT_EQ(ega::wait_for_child(getppid(), &status), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
