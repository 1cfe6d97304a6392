// The tests' child processes end with the test that started them: a test killed midway (an
// interrupted run) leaves no server or window of its own running.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "tests/support/child_process.h"

namespace {

// True while process `pid` runs: it exists and is no zombie waiting to be reaped.
bool running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t after_name = line.rfind(')');
  return after_name != std::string::npos && after_name + 2 < line.size() &&
         line[after_name + 2] != 'Z';
}

TEST(ChildProcess, EndsWhenTheTestThatStartedItIsKilled) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // A stand-in for a test: starts a long child, says its pid, and is killed before it ends it.
  const pid_t test = fork();
  if (test == 0) {
    close(ready[0]);
    ChildProcess child = ChildProcess::start({"sleep", "60"}, {.input = ChildInput::kNull});
    const pid_t pid = child.pid();
    if (write(ready[1], &pid, sizeof pid) != sizeof pid) _exit(1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  pid_t child = -1;
  ASSERT_EQ(read(ready[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
  close(ready[0]);
  ASSERT_GT(child, 0);
  kill(test, SIGKILL);
  waitpid(test, nullptr, 0);
  // The orphan is reparented, and perhaps never reaped: ended is what counts.
  EXPECT_TRUE(eventually([&] { return !running(child); }, std::chrono::seconds(10)))
      << "the child " << child << " outlived its test";
  if (running(child)) kill(child, SIGKILL);
}

}  // namespace
