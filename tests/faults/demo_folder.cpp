// The fault tests' shared fixture; see demo_folder.h.
#include "tests/faults/demo_folder.h"
#include "platform/posix/display_file.h"

#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "tests/support/temp_dir.h"

// Gives each fault test a fresh temporary folder and runs the real programs inside it, on a
// display path in that folder. SetUp fills the folder, and both run and start take their settings
// from options, so they agree on folder and display. Where run feeds all the input and waits for
// the end, start hands back a live process for the test to drive. SmallDisk stands apart, mounting
// in its constructor and undoing that in its destructor.
std::filesystem::path built_program(const std::string& name) {
  if (name == "ega") return std::filesystem::path(EGA_BINARY_DIR) / name;
  return std::filesystem::path(EGA_DEMO_DIR) / name;
}

void DemoFolder::SetUp() {
  for (const std::string& name : {std::string("menu"), std::string("dissolve")}) {
    if (!std::filesystem::exists(built_program(name))) GTEST_SKIP() << name << " is not built";
  }
  folder_ = make_temp_dir("ega-faults");
  display_path_ = folder_ / "display";
  for (const std::string& file : kRunTimeFiles) {
    std::filesystem::copy_file(std::filesystem::path(EGA_DEMO_DIR) / file, folder_ / file);
  }
}

void DemoFolder::TearDown() {
  // The folder is still unset when SetUp skipped early, since TearDown runs after a skip too.
  if (folder_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> DemoFolder::environment(const std::vector<std::string>& extra) const {
  std::vector<std::string> settings = {"EGA_DISPLAY=" + display_path_.string(), "EGA_SPEED=0",
                                       "EGA_MEMORY=", "EGA_SNAPSHOTS=", "EGA_FRAMES="};
  // Extras go last: the full-disk test names EGA_DISPLAY a second time here and counts on the
  // later entry winning.
  settings.insert(settings.end(), extra.begin(), extra.end());
  return settings;
}

ChildOptions DemoFolder::options(const std::vector<std::string>& extra) const {
  return {.environment = environment(extra), .folder = folder_};
}

ProgramResult DemoFolder::run(const std::string& name, const std::string& input,
                              const std::vector<std::string>& extra, bool with_errors) const {
  ChildOptions child = options(extra);
  child.output = with_errors ? ChildOutput::kTogether : ChildOutput::kOutputOnly;
  std::vector<std::string> argv = {built_program(name).string()};
  ChildProcess process = ChildProcess::start(argv, child);
  process.write_input(input);
  process.close_input();
  ProgramResult result;
  const std::optional<int> code = process.wait(kRunLimit);
  result.exit_code = code.value_or(-1);
  result.output = process.output();
  return result;
}

ChildProcess DemoFolder::start(const std::string& name,
                               const std::vector<std::string>& extra) const {
  return ChildProcess::start({built_program(name).string()}, options(extra));
}

ega::Display DemoFolder::open_display() const {
  std::string error;
  ega::Display display = ega::Display::open(display_path_, ega::DisplayRole::kTool, error);
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  EXPECT_TRUE(display) << error;
  return display;
}

bool DemoFolder::claimed_by(pid_t pid) const {
  // Each try opens the file afresh, as the program may not have made it yet; the load is atomic
  // because another process writes the pid.
  return eventually(
      [&] {
        std::string error;
        const ega::Display display =
            ega::Display::open(display_path_, ega::DisplayRole::kTool, error);
        return display && std::atomic_ref<std::int32_t>(display.header().program_pid).load() == pid;
      },
      kRunLimit);
}

SmallDisk::SmallDisk(const std::filesystem::path& under, std::size_t bytes)
    : path_(under / "small-disk") {
  std::filesystem::create_directory(path_);
  if (geteuid() != 0) {
    reason_ = "only root can mount a small file system";
    return;
  }
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
  if (mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    reason_ = std::string("cannot mount a small file system: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallDisk::~SmallDisk() {
  // Unmounting comes first, since a mount point cannot be removed; MNT_DETACH lets it succeed even
  // while files there are open.
  if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}
