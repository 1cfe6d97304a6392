// The preview loop of a lesson folder: the window, the lesson program as a child, a look at
// the folder's files every few tenths of a second, and the machine's seek back to the prompt.
#include "tools/shapes/preview.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "lesson/glyph_file.h"
#include "platform/posix/install_layout.h"

extern char** environ;

namespace shapes {
namespace {

namespace fs = std::filesystem;

constexpr auto kLookInterval = std::chrono::milliseconds(300);
constexpr int kExitProblems = 1;
constexpr int kExitUsage = 2;

volatile std::sig_atomic_t interrupted = 0;

void on_interrupt(int) {
  interrupted = 1;
}

// What the files of the folder are now: their paths with their times and sizes.
using FolderState = std::map<std::string, std::pair<fs::file_time_type, std::uintmax_t>>;

FolderState folder_state(const fs::path& dir) {
  FolderState state;
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(dir, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (!it->is_regular_file(ignored)) continue;
    state[it->path().string()] = {it->last_write_time(ignored), it->file_size(ignored)};
  }
  return state;
}

// Starts `argv` in `folder` (empty: this one) with standard input from /dev/null and, given
// the two ends of a pipe, standard output into the pipe and standard error to /dev/null; its
// pid, or -1.
pid_t spawn(const std::vector<std::string>& argv, const fs::path& folder, const int* ends) {
  std::vector<char*> pointers;
  for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (ends != nullptr) {
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
  }
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = -1;
  const int failure =
      posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failure == 0 ? pid : -1;
}

// Starts `argv` in `folder` with standard input from /dev/null; its pid, or -1.
pid_t start(const std::vector<std::string>& argv, const fs::path& folder) {
  return spawn(argv, folder, nullptr);
}

// Ends the child `pid` (if any) and waits for it.
void stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = -1;
}

// Runs `argv` to its end; its exit code, or -1.
int run(const std::vector<std::string>& argv) {
  pid_t pid = start(argv, {});
  if (pid < 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What `ega status` says of the display: whether a monitor window is attached, and the prompt
// the lesson waits at (-1 when none).
struct Status {
  bool monitor = false;
  int prompt = -1;
};

// The standard output of `argv`, run to its end with no shell between.
std::string output_of(const std::vector<std::string>& argv) {
  int ends[2];
  if (pipe(ends) != 0) return "";
  const pid_t pid = spawn(argv, {}, ends);
  close(ends[1]);
  std::string out;
  char buffer[512];
  ssize_t count = 0;
  while ((count = read(ends[0], buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR)) {
    if (count > 0) out.append(buffer, static_cast<std::size_t>(count));
  }
  close(ends[0]);
  if (pid >= 0) waitpid(pid, nullptr, 0);
  return out;
}

Status display_status(const fs::path& ega) {
  Status status;
  std::istringstream lines(output_of({ega.string(), "status"}));
  std::string text;
  while (std::getline(lines, text)) {
    if (text.starts_with("monitor:") && text.find("(running)") != std::string::npos) {
      status.monitor = true;
    }
    int prompt = 0;
    if (text.starts_with("prompt:") && std::sscanf(text.c_str(), "prompt: %d", &prompt) == 1) {
      status.prompt = prompt;
    }
  }
  return status;
}

// Plays the lesson again and, once it waits at its title, brings it back to `prompt` with the
// machine's seek; the new lesson's pid.
pid_t play_at(const fs::path& lesson, const fs::path& dir, const fs::path& data,
              const fs::path& ega, int prompt) {
  const pid_t pid = start({lesson.string(), dir.string()}, data);
  if (pid <= 0 || prompt <= 0) return pid;
  for (int tries = 0; tries < 50 && !interrupted; ++tries) {
    if (waitpid(pid, nullptr, WNOHANG | WNOWAIT) == pid) return pid;
    if (display_status(ega).prompt >= 0) {
      run({ega.string(), "seek", std::to_string(prompt)});
      return pid;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return pid;
}

}  // namespace

int preview_folder(std::vector<std::string> args) {
  bool window = true;
  std::vector<std::string> rest;
  for (const std::string& arg : args) {
    if (arg == "--no-window") {
      window = false;
    } else {
      rest.push_back(arg);
    }
  }
  if (rest.size() != 1) {
    std::cerr << "usage: shapes preview DIR [--no-window]\n";
    return kExitUsage;
  }
  std::error_code ignored;
  const fs::path dir = fs::absolute(rest[0], ignored);
  if (!fs::is_directory(dir, ignored)) {
    std::cerr << "shapes preview: " << rest[0] << " is no folder (shapes new DIR makes one)\n";
    return kExitUsage;
  }
  const fs::path self = ega::own_folder();
  const std::vector<fs::path> folders = {self / "demo",
                                         (self / EGA_PROGRAMS_FROM_BIN).lexically_normal()};
  const fs::path lesson = ega::find_program("lesson", folders);
  const fs::path ega_tool = ega::find_program("ega", {self});
  fs::path data;
  for (const fs::path& folder : {self / "demo", (self / EGA_DATA_FROM_BIN).lexically_normal()}) {
    if (data.empty() && fs::exists(folder / lesson::kGlyphFileName, ignored)) data = folder;
  }
  if (lesson.empty() || ega_tool.empty() || data.empty()) {
    std::cerr << "shapes preview: the lesson program, ega and the glyph file are looked for beside "
                 "shapes, in its demo folder and in the installed folders; one is missing\n";
    return kExitProblems;
  }

  std::signal(SIGINT, on_interrupt);
  std::signal(SIGTERM, on_interrupt);
  pid_t monitor = -1;
  if (window && !display_status(ega_tool).monitor) {
    // Its subtitle bar (F7) follows the folder too, with the folder's own subtitles.
    monitor = start({ega_tool.string(), "monitor", "--lesson", dir.string()}, {});
    for (int tries = 0; tries < 50 && !display_status(ega_tool).monitor; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  const std::string check = (self / "shapes").string();
  FolderState seen = folder_state(dir);
  run({check, "check", dir.string()});
  pid_t playing = start({lesson.string(), dir.string()}, data);
  std::cout << "shapes preview: playing " << rest[0] << "; it plays again each time a file of it "
            << "is saved (Ctrl-C ends the preview)" << std::endl;
  while (!interrupted) {
    std::this_thread::sleep_for(kLookInterval);
    if (monitor > 0 && waitpid(monitor, nullptr, WNOHANG) == monitor) {
      monitor = -1;
      std::cout << "shapes preview: the window was closed" << std::endl;
      break;
    }
    int status = 0;
    if (playing > 0 && waitpid(playing, &status, WNOHANG) == playing) {
      playing = -1;
      std::cout << "shapes preview: the lesson ended (";
      if (WIFEXITED(status)) {
        std::cout << "exit code " << WEXITSTATUS(status);
      } else {
        std::cout << "ended by a signal";
      }
      std::cout << "); it plays again when a file of " << rest[0] << " is saved" << std::endl;
    }
    const FolderState now = folder_state(dir);
    if (now == seen) continue;
    seen = now;
    const int prompt = playing > 0 ? display_status(ega_tool).prompt : -1;
    stop(playing);
    std::cout << "shapes preview: " << rest[0] << " changed; checking it and playing it again "
              << (prompt > 0 ? "at prompt " + std::to_string(prompt)
                             : std::string("from its title"))
              << std::endl;
    run({check, "check", dir.string()});
    playing = play_at(lesson, dir, data, ega_tool, prompt);
  }
  stop(playing);
  stop(monitor);
  return 0;
}

}  // namespace shapes
