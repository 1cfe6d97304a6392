// The installed copies of the series: the build installed into a staging root, and the Debian
// package unpacked into another (tests/install/stage.cmake makes both before these tests run).
// Each runs headless from a folder of its own, with its own data, and shows the menu and the
// twelve prompts exactly as the reference pictures, writing nothing into its data folder. The
// package passes lintian, depends on SDL2 and libpng and on nothing of the build, and carries
// exactly the expected files; its desktop entry is valid and its man pages render.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine/picture.h"
#include "platform/posix/display_file.h"
#include "platform/posix/png.h"
#include "platform/runtime/console.h"
#include "tests/monitor/x_screen.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPrompts = 12;
constexpr auto kCommandLimit = std::chrono::seconds(120);
const fs::path kStages = EGA_INSTALL_STAGES;
const fs::path kStaged = kStages / "staged";
const fs::path kPackage = kStages / "package" / "package.deb";
const fs::path kUnpacked = kStages / "package" / "unpacked";
const std::string kName = EGA_INSTALL_NAME;

// Where an installed copy keeps its parts, below its root.
fs::path launcher_in(const fs::path& root) {
  return root / "usr/bin" / kName;
}
fs::path data_in(const fs::path& root) {
  return root / "usr/share" / kName;
}
fs::path programs_in(const fs::path& root) {
  return root / "usr/libexec" / kName;
}

// Every file and folder below `folder` with its size and modification time, to see that a run
// changed nothing there.
std::map<std::string, std::string> listing(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat status {};
    if (lstat(entry.path().c_str(), &status) != 0) continue;
    std::ostringstream description;
    description << status.st_mode << " " << status.st_size << " " << status.st_mtim.tv_sec << "."
                << status.st_mtim.tv_nsec;
    entries[fs::relative(entry.path(), folder).string()] = description.str();
  }
  return entries;
}

// The picture at `shown` is the reference picture `reference`, pixel for pixel.
testing::AssertionResult same_picture(const fs::path& shown, const fs::path& reference) {
  const auto picture = ega::read_png(shown.string());
  const auto expected = ega::read_png(reference.string());
  if (!picture) return testing::AssertionFailure() << shown << " cannot be read as a PNG";
  if (!expected) return testing::AssertionFailure() << reference << " cannot be read as a PNG";
  if (*picture != *expected) {
    return testing::AssertionFailure() << shown << " differs from " << reference;
  }
  return testing::AssertionSuccess();
}

class InstalledCopy : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    root_ = GetParam() == std::string("staged") ? kStaged : kUnpacked;
    if (!fs::exists(launcher_in(root_))) {
      GTEST_SKIP() << "no installed copy at " << root_ << " (this build makes no package)";
    }
    folder_ = make_temp_dir("installed");
  }
  void TearDown() override {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }

  fs::path root_;
  fs::path folder_;
};

TEST_P(InstalledCopy, PlaysTheSeriesFromAnotherFolderWritingNothingIntoItsData) {
  const auto data_before = listing(data_in(root_));
  const auto programs_before = listing(programs_in(root_));
  const fs::path shots = folder_ / "shots";
  const fs::path elsewhere = folder_ / "elsewhere";
  fs::create_directory(elsewhere);
  std::string keys = "1";
  keys.append(kPrompts, '\r');
  keys.push_back('4');

  const ChildResult result =
      run_to_end({launcher_in(root_).string(), "--headless"},
                 {.environment = {"EGA_DISPLAY=" + (folder_ / "display").string(), "EGA_SPEED=0",
                                  "EGA_SNAPSHOTS=" + shots.string()},
                  .unset_prefix = "EGA_",
                  .folder = elsewhere,
                  .output = ChildOutput::kTogether},
                 keys);

  ASSERT_EQ(result.exit_code, 0) << result.out;
  EXPECT_TRUE(same_picture(shots / "menu-1.png", fs::path(EGA_FIXTURES) / "menu.png"));
  EXPECT_TRUE(same_picture(shots / "menu-2.png", fs::path(EGA_FIXTURES) / "menu.png"));
  for (int prompt = 1; prompt <= kPrompts; ++prompt) {
    char shown[32];
    char reference[32];
    std::snprintf(shown, sizeof shown, "dissolve-1/%03d.png", prompt);
    std::snprintf(reference, sizeof reference, "lesson/prompt-%02d.png", prompt);
    EXPECT_TRUE(same_picture(shots / shown, fs::path(EGA_FIXTURES) / reference));
  }
  EXPECT_EQ(listing(data_in(root_)), data_before);
  EXPECT_EQ(listing(programs_in(root_)), programs_before);
  EXPECT_TRUE(fs::is_empty(elsewhere)) << "the launcher wrote into the folder it was started in";
}

// The way the desktop entry starts it: the window opens (the installed ega finds the installed
// monitor), here with the subtitles of the data folder, and 4 typed into it ends the series.
TEST_P(InstalledCopy, OpensItsOwnWindowWithSubtitlesAndEndsOnFour) {
  const std::string missing = missing_x_tool();
  if (!missing.empty()) GTEST_SKIP() << missing << " is not installed (scripts/setup installs it)";
  VirtualScreen screen;
  std::string error;
  ASSERT_TRUE(screen.start(error)) << error;
  const fs::path display_path = folder_ / "display";
  ChildProcess series = ChildProcess::start(
      {launcher_in(root_).string(), "--subtitles", "en"},
      {.environment = {"EGA_DISPLAY=" + display_path.string(), screen.display_setting(),
                       "EGA_SPEED=0", "XDG_PICTURES_DIR="},
       .unset_prefix = "EGA_",
       .folder = folder_,
       .input = ChildInput::kNull,
       .output = ChildOutput::kTogether});

  // The menu painted and ended, with a monitor attached.
  std::int32_t monitor = 0;
  const bool shown = eventually(
      [&] {
        std::string ignored;
        const ega::Display display =
            ega::Display::open(display_path.string(), ega::DisplayRole::kTool, ignored);
        if (!display) return false;
        monitor = ega::monitor_attached(display.header())
                      ? std::atomic_ref<std::int32_t>(display.header().monitor_pid).load()
                      : 0;
        return monitor != 0 && display.header().mode == ega::kModeGraphics &&
               std::atomic_ref<std::int32_t>(display.header().program_pid).load() == 0;
      },
      std::chrono::seconds(30));
  ASSERT_TRUE(shown) << series.output();
  const fs::path monitor_program = fs::read_symlink("/proc/" + std::to_string(monitor) + "/exe");
  EXPECT_EQ(monitor_program, programs_in(root_) / "ega-monitor");
  const std::optional<unsigned long> window = screen.find_window(monitor, std::chrono::seconds(30));
  ASSERT_TRUE(window) << series.output();
  ASSERT_TRUE(screen.send_keys(*window, {"4"}));
  EXPECT_EQ(series.wait(std::chrono::seconds(60)), 0) << series.output();
  EXPECT_EQ(series.output().find("subtitle"), std::string::npos) << series.output();
}

TEST_P(InstalledCopy, DesktopEntryIsValidAndStartsTheInstalledLauncherWithItsIcon) {
  const fs::path entry = root_ / "usr/share/applications" / (kName + ".desktop");
  std::string output;
  EXPECT_EQ(run_command({"desktop-file-validate", entry.string()}, {}, kCommandLimit, &output), 0)
      << output;
  EXPECT_EQ(output, "");
  const std::string text = read_file(entry);
  EXPECT_NE(text.find("\nExec=" + kName + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nIcon=" + kName + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nTerminal=false\n"), std::string::npos) << text;
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string label = std::to_string(size) + "x" + std::to_string(size);
    const fs::path icon = root_ / "usr/share/icons/hicolor" / label / "apps" / (kName + ".png");
    const auto picture = ega::read_png(icon.string());
    ASSERT_TRUE(picture) << icon;
    EXPECT_EQ(picture->width, size) << icon;
    EXPECT_EQ(picture->height, size) << icon;
  }
}

TEST_P(InstalledCopy, ManPagesRenderWithTheSettingsAndExitCodes) {
  struct Page {
    std::string command;
    std::vector<std::string> mentions;
  };
  const std::vector<Page> pages = {
      {kName,
       {"SYNOPSIS", "--headless", "EXIT STATUS", "ENVIRONMENT", "EGA_DISPLAY", "EGA_SPEED",
        "EGA_MEMORY", "EGA_SNAPSHOTS", "EGA_FRAMES"}},
      {"ega",
       {"SYNOPSIS", "COMMANDS", "ega snapshot", "ega monitor", "EXIT STATUS", "EGA_DISPLAY"}},
      {"shapes",
       {"SYNOPSIS", "COMMANDS", "shapes build", "shapes check", "shapes sheet", "EXIT STATUS"}},
  };
  for (const Page& page : pages) {
    const fs::path file = root_ / "usr/share/man/man1" / (page.command + ".1.gz");
    ASSERT_TRUE(fs::exists(file)) << file;
    const ChildResult result =
        run_to_end({"man", "--warnings", "-P", "cat", "-l", file.string()},
                   {.environment = {"MANWIDTH=80", "LC_ALL=C.UTF-8", "MAN_DISABLE_SECCOMP=1"},
                    .input = ChildInput::kNull,
                    .output = ChildOutput::kSeparate});
    EXPECT_EQ(result.exit_code, 0) << file << "\n" << result.err;
    EXPECT_EQ(result.err, "") << file;
    std::string title = page.command;
    std::transform(title.begin(), title.end(), title.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    EXPECT_TRUE(result.out.starts_with(title + "(1)")) << result.out;
    for (const std::string& mention : page.mentions) {
      EXPECT_NE(result.out.find(mention), std::string::npos)
          << file << " does not mention " << mention << ":\n"
          << result.out;
    }
  }
}

// The launcher's page gives the exit codes that the platform ends with, by their numbers.
TEST_P(InstalledCopy, LauncherPageGivesThePlatformsExitCodes) {
  const fs::path file = root_ / "usr/share/man/man1" / (kName + ".1.gz");
  const ChildResult result =
      run_to_end({"man", "-P", "cat", "-l", file.string()},
                 {.environment = {"MANWIDTH=200", "LC_ALL=C.UTF-8", "MAN_DISABLE_SECCOMP=1"},
                  .input = ChildInput::kNull,
                  .output = ChildOutput::kSeparate});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::size_t from = result.out.find("EXIT STATUS");
  const std::size_t to = result.out.find("ENVIRONMENT");
  ASSERT_NE(from, std::string::npos) << result.out;
  ASSERT_NE(to, std::string::npos) << result.out;
  const std::string section = result.out.substr(from, to - from);
  for (const int code : {kExitBreak, kExitNoInput, kExitNoDisplay, kExitStopped, kExitBadSetting}) {
    std::string number = " ";
    number += std::to_string(code);
    number += ' ';
    EXPECT_NE(section.find(number), std::string::npos) << code << " is missing from:\n" << section;
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, InstalledCopy, testing::Values("staged", "unpacked"),
                         [](const testing::TestParamInfo<const char*>& copy) {
                           return std::string(copy.param);
                         });

// The items of a comma-separated list.
std::vector<std::string> split(const std::string& list) {
  std::vector<std::string> items;
  std::istringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) items.push_back(item);
  return items;
}

class Package : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kPackage)) GTEST_SKIP() << "this build makes no package";
  }

  // The value of a control field of the package.
  static std::string field(const std::string& name) {
    std::string value;
    run_command({"dpkg-deb", "--field", kPackage.string(), name}, {}, kCommandLimit, &value);
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
};

// The lintian warnings that stay, each with the reason it is right for this package.
const std::map<std::string, std::string> kExplainedWarnings = {};

TEST_F(Package, LintianFindsNoErrorAndNoUnexplainedWarning) {
  const ChildResult result =
      run_to_end({"lintian", "--no-tag-display-limit", kPackage.string()},
                 {.input = ChildInput::kNull, .output = ChildOutput::kSeparate});
  ASSERT_NE(result.exit_code, -1) << "lintian did not end";
  std::istringstream lines(result.out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with("E: ")) ADD_FAILURE() << "lintian error: " << line;
    if (line.starts_with("W: ")) {
      std::istringstream words(line.substr(3));
      std::string package;
      std::string tag;
      words >> package >> tag;
      EXPECT_TRUE(kExplainedWarnings.contains(tag)) << "lintian warning: " << line;
    }
  }
  // lintian ends with 0 when it finds nothing at error level, 2 when it could not run.
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
}

TEST_F(Package, DependsOnSdlAndPngAndNothingOfTheBuild) {
  const std::string depends = field("Depends");
  std::set<std::string> names;
  std::istringstream entries(depends);
  std::string entry;
  while (std::getline(entries, entry, ',')) {
    std::istringstream words(entry);
    std::string name;
    words >> name;
    names.insert(name);
  }
  EXPECT_TRUE(names.contains("libsdl2-2.0-0")) << depends;
  EXPECT_TRUE(names.contains("libpng16-16")) << depends;
  // The rest is the window's subtitles (SDL2_ttf and its font), X11 (which SDL2 needs anyway,
  // and whose window manager the window asks about before it goes fullscreen) and what every
  // C++ program needs; no test, benchmark, sanitizer or -dev package.
  const std::set<std::string> allowed = {"libsdl2-2.0-0",     "libpng16-16", "libsdl2-ttf-2.0-0",
                                         "fonts-dejavu-core", "libc6",       "libgcc-s1",
                                         "libstdc++6",        "libx11-6"};
  for (const std::string& name : names) {
    EXPECT_TRUE(allowed.contains(name)) << name << " in " << depends;
  }
  EXPECT_EQ(field("Package"), kName);
  EXPECT_EQ(field("Version"), EGA_VERSION);
  EXPECT_EQ(field("Section"), "education");
  EXPECT_NE(field("Description"), "");
}

TEST_F(Package, HoldsTheSeriesAndNothingElse) {
  // The menu, dissolve and their files at least, whatever else the series holds.
  ASSERT_THAT(split(EGA_INSTALLED_PROGRAMS), testing::IsSupersetOf({"menu", "dissolve"}));
  ASSERT_THAT(split(EGA_INSTALLED_DATA),
              testing::IsSupersetOf({"EGAVGA.BGI", "TRIP.CHR", "shapes.out", "shapes.tex"}));
  std::string contents;
  ASSERT_EQ(
      run_command({"dpkg-deb", "--contents", kPackage.string()}, {}, kCommandLimit, &contents), 0);
  std::set<std::string> files;
  std::istringstream lines(contents);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t path = line.find(" ./");
    if (path == std::string::npos || line.starts_with("d")) continue;
    files.insert(line.substr(path + 3));
  }
  std::set<std::string> expected = {
      "usr/bin/" + kName,
      "usr/bin/ega",
      "usr/bin/shapes",
      "usr/libexec/" + kName + "/ega-monitor",
      "usr/share/applications/" + kName + ".desktop",
      "usr/share/doc/" + kName + "/copyright",
      "usr/share/doc/" + kName + "/changelog.gz",
      "usr/share/man/man1/" + kName + ".1.gz",
      "usr/share/man/man1/ega.1.gz",
      "usr/share/man/man1/shapes.1.gz",
  };
  for (const std::string& program : split(EGA_INSTALLED_PROGRAMS)) {
    expected.insert("usr/libexec/" + kName + "/" + program);
  }
  for (const std::string& file : split(EGA_INSTALLED_DATA)) {
    expected.insert("usr/share/" + kName + "/" + file);
  }
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string label = std::to_string(size) + "x" + std::to_string(size);
    expected.insert("usr/share/icons/hicolor/" + label + "/apps/" + kName + ".png");
  }
  EXPECT_EQ(files, expected) << contents;
}

TEST_F(Package, NamesNoFolderOfTheBuildMachine) {
  for (const auto& entry : fs::recursive_directory_iterator(kUnpacked)) {
    if (!entry.is_regular_file()) continue;
    std::string content = read_file(entry.path());
    // The man pages and the changelog, as they are read.
    if (entry.path().extension() == ".gz") {
      ASSERT_EQ(run_command({"gzip", "-dc", entry.path().string()}, {}, kCommandLimit, &content), 0)
          << entry.path();
      // roff writes a hyphen as \-.
      for (std::size_t at = content.find("\\-"); at != std::string::npos;
           at = content.find("\\-", at)) {
        content.erase(at, 1);
      }
    }
    for (const std::string folder : {EGA_SOURCE_DIR, EGA_BINARY_DIR}) {
      EXPECT_EQ(content.find(folder), std::string::npos) << entry.path() << " names " << folder;
    }
  }
}

TEST_F(Package, CopyrightCarriesTheLicenceAndTheOutsideDataNotices) {
  const std::string copyright = read_file(kUnpacked / "usr/share/doc" / kName / "copyright");
  for (const char* part :
       {"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
        "License: Expat", "Permission is hereby granted", "console-setup-linux",
        "xfonts-intl-chinese", "License: hershey-license",
        "The Hershey Fonts were originally created by Dr.", "James Hurt"}) {
    EXPECT_NE(copyright.find(part), std::string::npos) << part << " missing:\n" << copyright;
  }
}

}  // namespace
