// The lesson folder commands of the shapes tool.
#include "tools/shapes/folder_commands.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "lesson/folder.h"
#include "lesson/lesson_pack.h"
#include "platform/posix/install_layout.h"
#include "tools/shapes/folder_rules.h"
#include "tools/shapes/lesson_build.h"
#include "tools/shapes/lesson_export.h"
#include "tools/shapes/lessons.h"
#include "tools/shapes/program_view.h"
#include "tools/shapes/rules.h"
#include "tools/shapes/scaffold.h"

namespace shapes {
namespace {

namespace fs = std::filesystem;

// Takes "--glyphs FILE" out of `args`; the glyph file is else looked for in the current folder,
// in the demo folder beside this program and in the installed data folder beside its bin/.
std::string take_glyph_file(std::vector<std::string>& args) {
  // The bound `i + 1` holds even for an empty list and means the option counts only with a value
  // after it: a `--glyphs` that comes last stays in `args` for the caller to deal with.
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != "--glyphs") continue;
    std::string file = args[i + 1];
    // Option and value go together, so the caller sees only its own arguments. The file name is
    // copied first, because the erase shifts the later elements into its place.
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    return file;
  }
  // With an error code a failed read gives an empty path instead of an exception, and the two
  // candidates built on `self` are then relative to the current folder.
  std::error_code ignored;
  const fs::path self = fs::read_symlink("/proc/self/exe", ignored).parent_path();
  // The first candidate that exists wins, so a glyph file in the current folder overrides the one
  // beside the program and the installed one.
  for (const fs::path& candidate :
       {fs::path(lesson::kGlyphFileName), self / "demo" / lesson::kGlyphFileName,
        (self / EGA_DATA_FROM_BIN / lesson::kGlyphFileName).lexically_normal()}) {
    if (fs::exists(candidate)) return candidate.string();
  }
  // No candidate exists, yet a path is still returned, so that `read_glyphs` fails on it with a
  // message that names a file and mentions the option.
  return (self / "demo" / lesson::kGlyphFileName).string();
}

// Fills `glyphs`, or returns false with `error` starting with the path, whether the file cannot be
// opened or its bytes do not decode.
bool read_glyphs(const std::string& path, lesson::GlyphFile& glyphs, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read (the glyph file; --glyphs FILE names another)";
    return false;
  }
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (!lesson::decode_glyph_file(bytes, glyphs, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

// Writes the built files into a new temporary folder, removed when the object goes.
class BuiltFiles {
 public:
  // Has to succeed before `sprites()` and `scenes()` are of use, since both build their paths on
  // the folder made here.
  bool write(const LessonFiles& files, std::string& error) {
    // `mkdtemp` overwrites the six X in place with a unique ending, so the pattern has to be a
    // writable string and holds the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "shapes-lesson-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      error = "cannot make a temporary folder";
      return false;
    }
    // Set only once the folder exists, so the destructor removes nothing but what this object
    // made, and before the files are written, so a failed write is cleaned up too.
    folder_ = pattern;
    for (const auto& [path, bytes] :
         {std::pair{sprites(), &files.sprite_bytes}, std::pair{scenes(), &files.scene_bytes}}) {
      std::ofstream out(path, std::ios::binary);
      out << *bytes;
      if (!out) {
        error = path + ": cannot be written";
        return false;
      }
    }
    return true;
  }
  // The error code keeps a failed removal from throwing out of the destructor. An empty `folder_`
  // means that no folder was made.
  ~BuiltFiles() {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }
  std::string sprites() const { return (folder_ / "lesson.out").string(); }
  std::string scenes() const { return (folder_ / "lesson.tex").string(); }

 private:
  fs::path folder_;
};

// Reads and builds the folder; false with the message printed.
bool load_folder(const std::string& dir, std::vector<std::string>& args, lesson::GlyphFile& glyphs,
                 lesson::LessonFolder& folder, LessonFiles& files) {
  std::string error;
  // The order matters: the glyphs are needed to read the folder, and the build runs only on a
  // folder that reads. The first failure stops the chain and leaves its message in `error`.
  // `take_glyph_file` also shortens the caller's `args`, which `check_folder` relies on.
  if (!read_glyphs(take_glyph_file(args), glyphs, error) ||
      !lesson::read_lesson_folder(dir, glyphs, folder, error) ||
      !build_lesson_files(dir, files, error)) {
    std::cerr << error << "\n";
    return false;
  }
  return true;
}

}  // namespace

bool is_folder(const std::string& path) {
  // A path that does not exist or cannot be examined counts as no folder instead of throwing.
  std::error_code ignored;
  return fs::is_directory(path, ignored);
}

int new_folder(std::vector<std::string> args) {
  if (args.size() != 1) {
    std::cerr << "usage: shapes new DIR\n";
    return kFolderExitUsage;
  }
  const fs::path dir(args[0]);
  std::error_code failure;
  // An existing empty folder is accepted. `is_empty` gives false when it fails, so a folder that
  // cannot be listed is refused like a full one.
  if (fs::exists(dir, failure) && !fs::is_empty(dir, failure)) {
    std::cerr << "shapes new: " << args[0] << " exists and is not empty; nothing is written\n";
    return kFolderExitProblems;
  }
  for (const ScaffoldFile& file : kScaffoldFiles) {
    const fs::path path = dir / file.path;
    // Makes the missing parents as well, the lesson folder itself among them, and is no error when
    // they are already there. Its result is tested together with the stream's below.
    fs::create_directories(path.parent_path(), failure);
    std::ofstream out(path, std::ios::binary);
    out << file.text;
    // Closing flushes the buffer, so the test that follows also notices a write that fails only
    // then, as on a full disk.
    out.close();
    if (failure || !out) {
      std::cerr << "shapes new: " << path.string() << ": cannot be written\n";
      return kFolderExitProblems;
    }
  }
  // Played by the build's demo folder program, or by the installed launcher.
  const std::string play = ega::in_build_tree() ? "lesson " + args[0] + "` (in the demo folder)"
                                                : EGA_INSTALL_NAME " --lesson " + args[0] + "`";
  // The opening backtick stands here but the closing one is inside `play`, because the build
  // tree's form goes on after the command with a remark.
  std::cout << "shapes new: " << args[0] << " holds a new lesson; play it with `" << play
            << " and check it with `shapes check " << args[0] << "`\n";
  return 0;
}

int check_folder(std::vector<std::string> args) {
  // The folder has to come first; `at` throws on an empty list instead of reading past its end.
  const std::string dir = args.at(0);
  args.erase(args.begin());
  // Static objects stay off the stack and outlive the call, so a second call in the same process
  // starts with what the first left in them.
  static lesson::GlyphFile glyphs;
  static lesson::LessonFolder folder;
  LessonFiles files;
  if (!load_folder(dir, args, glyphs, folder, files)) return kFolderExitProblems;
  // `load_folder` has already taken `--glyphs FILE` out, so whatever remains is unknown, a
  // `--glyphs` without its file included. A folder that does not load is reported before this,
  // with the exit code for problems.
  if (!args.empty()) {
    std::cerr << "shapes check: unknown option '" << args[0] << "'\n";
    return kFolderExitUsage;
  }
  const lesson::Lesson table = lesson::folder_lesson(folder, glyphs, "lesson.out", "lesson.tex");
  std::vector<std::string> problems;
  // The built files exist only in memory here, so the rules get the paths of the sprite folder and
  // the story for their names.
  const FileNames names{dir + "/" + lesson::kSpriteFolderName, dir + "/" + lesson::kStoryFileName};
  check_rules(table, {}, names, files.sprites, files.scenes, problems);
  // Adds to the same list as the general rules, so one run prints the problems of both.
  check_folder_captions(folder, problems);
  for (const std::string& problem : problems) std::cout << problem << "\n";
  if (!problems.empty()) return kFolderExitProblems;
  std::cout << "shapes check: the lesson " << dir << " (" << folder.runs.size() << " runs, "
            << files.sprites.size() << " sprites) keeps every rule\n";
  return 0;
}

int sheet_folder(const std::string& dir, const std::string& output, std::vector<std::string> args) {
  static lesson::GlyphFile glyphs;
  static lesson::LessonFolder folder;
  LessonFiles files;
  if (!load_folder(dir, args, glyphs, folder, files)) return kFolderExitProblems;
  // The drawing takes its input as file paths, so the built files have to be on disk until it
  // returns. The destructor removes them on both ways out.
  BuiltFiles built;
  std::string error;
  const lesson::Lesson table = lesson::folder_lesson(folder, glyphs, "lesson.out", "lesson.tex");
  // `write` has to come first: the paths passed to the drawing are formed only after it has set
  // the folder.
  if (!built.write(files, error) ||
      !draw_contact_sheet(built.sprites(), built.scenes(), output, table, error)) {
    std::cerr << "shapes sheet: " << error << "\n";
    return kFolderExitProblems;
  }
  return 0;
}

int pack_folder(std::vector<std::string> args) {
  if (args.size() < 2) {
    std::cerr << "usage: shapes pack DIR OUT [--glyphs FILE]\n";
    return kFolderExitUsage;
  }
  const std::string dir = args[0];
  const std::string output = args[1];
  args.erase(args.begin(), args.begin() + 2);
  // Only a lesson that reads and builds is packed: the page has no tool to say what is wrong.
  static lesson::GlyphFile glyphs;
  static lesson::LessonFolder folder;
  LessonFiles files;
  if (!load_folder(dir, args, glyphs, folder, files)) return kFolderExitProblems;
  std::vector<lesson::PackedFile> packed;
  std::string error;
  if (!lesson::read_folder_files(dir, packed, error)) {
    std::cerr << "shapes pack: " << error << "\n";
    return kFolderExitProblems;
  }
  // The glyphs of the characters its texts use, which the page has no other way to draw.
  packed.push_back({lesson::kGlyphFileName, lesson::encode_glyph_file(glyphs, folder.glyph_codes)});
  // Sorted after the glyph file has joined, so that it too takes its place by path and the order
  // in the pack does not hang on how the files were listed.
  std::sort(
      packed.begin(), packed.end(),
      [](const lesson::PackedFile& a, const lesson::PackedFile& b) { return a.path < b.path; });
  // Opened only now, as opening empties the file: a lesson that fails to load leaves an earlier
  // pack as it was.
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << lesson::encode_pack(packed);
  out.close();
  if (!out) {
    std::cerr << "shapes pack: " << output << ": cannot be written\n";
    return kFolderExitProblems;
  }
  // One less than the entries, for the glyph file added above: a pack of 6 entries is reported as
  // 5 files.
  std::cout << "shapes pack: " << output << " holds the " << packed.size() - 1 << " files of "
            << dir << " and the glyphs of its " << folder.glyph_codes.size() << " characters\n";
  return 0;
}

int export_folder(std::vector<std::string> args) {
  // Both options are taken out before the count is tested, so they may stand before, between or
  // after NAME and DIR.
  const std::string glyph_path = take_glyph_file(args);
  std::string data = "data";
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != "--data") continue;
    data = args[i + 1];
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
  }
  // Only NAME and DIR may be left; an option without its value is still in the list and ends here
  // as a usage error.
  if (args.size() != 2) {
    std::cerr << "usage: shapes export NAME DIR [--data DATA] [--glyphs FILE]\n";
    return kFolderExitUsage;
  }
  // Asked before the compiled lessons, so that a lesson kept as a folder gets this explanation and
  // not the message for an unknown name.
  if (const FolderLesson* folder = find_folder_lesson(args[0]); folder != nullptr) {
    std::cerr << "shapes export: the lesson " << folder->name << " is written as the lesson folder "
              << folder->folder << ", its only source: there is nothing to export\n";
    return kFolderExitUsage;
  }
  const KnownLesson* known = find_lesson(args[0]);
  if (known == nullptr) {
    std::cerr << "shapes export: no compiled lesson '" << args[0] << "': " << lesson_names()
              << "\n";
    return kFolderExitUsage;
  }
  const lesson::Lesson* table = known->lesson;
  const ExportSources sources{.sprites = data + "/sprites",
                              .story = data + "/scenes/story.txt",
                              .subtitles = data + "/subtitles/en.txt"};
  lesson::GlyphFile glyphs;
  std::string error;
  if (!read_glyphs(glyph_path, glyphs, error) ||
      !export_lesson(*table, glyphs, sources, args[1], error)) {
    std::cerr << "shapes export: " << error << "\n";
    return kFolderExitProblems;
  }
  return 0;
}

}  // namespace shapes
