// The `shapes` command: builds the demonstration's sprite file "shapes.out" and scene file
// "shapes.tex" from the readable sources in data/, checks a pair of them against what the
// demonstration needs, and draws every scene on one contact sheet; and makes, builds, checks and
// draws lessons written as folders (folder_commands.h).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "lesson/folder.h"
#include "lesson/sprites.h"
#include "tools/shapes/folder_commands.h"
#include "tools/shapes/lesson_build.h"
#include "tools/shapes/lessons.h"
#include "tools/shapes/preview.h"
#include "tools/shapes/program_view.h"
#include "tools/shapes/rules.h"
#include "tools/shapes/shape_files.h"
#include "tools/shapes/sprite_source.h"
#include "tools/shapes/story.h"

namespace {

// The files or the folder did not pass: something could not be read, built or written, or a rule
// is broken. A script can tell this from a mistyped command, which gives kExitUsage.
constexpr int kExitProblems = 1;
constexpr int kExitUsage = 2;

// Goes to standard output with exit code 0 when asked for by --help, and to standard error with
// kExitUsage when the command is absent or unknown.
constexpr char kUsage[] =
    "usage: shapes build [--lesson NAME] [--data DIR] [--out DIR]\n"
    "       shapes build DIR FILE.out FILE.tex\n"
    "       shapes check [--lesson NAME] FILE.out FILE.tex\n"
    "       shapes sheet OUT.png [--lesson NAME] [FILE.out FILE.tex]\n"
    "       shapes new DIR\n"
    "       shapes check DIR [--glyphs FILE]\n"
    "       shapes sheet DIR OUT.png [--glyphs FILE]\n"
    "       shapes pack DIR OUT [--glyphs FILE]\n"
    "       shapes preview DIR [--no-window]\n"
    "       shapes export NAME DIR [--data DATA] [--glyphs FILE]\n"
    "       shapes COMMAND --help\n";

// Shared text: check and sheet print it after their own help, while new, export, pack and preview
// have it as their whole help.
constexpr char kFolderHelp[] =
    "A lesson folder DIR holds lesson.txt, sprites/NN-name.txt, story.txt and subtitles/LANG.txt\n"
    "(docs/authoring.md). Its captions are drawn from the glyph file GB2312.FNT, looked for in\n"
    "the current folder, in demo/ beside this program and in the installed data folder, or\n"
    "named by --glyphs FILE.\n"
    "  shapes new DIR              writes a small lesson into DIR (new or empty) that plays and\n"
    "                              passes the check as it is\n"
    "  shapes check DIR            reads lesson.txt, builds the sprites and story, and checks the\n"
    "                              rules of every lesson (boxes, legend, overlaps, and the\n"
    "                              chemistry: particles shown, conserved elements, largest\n"
    "                              step, every compartment neutral at every prompt and within\n"
    "                              one ion between) and that every caption is seen\n"
    "                              (inside its viewport, not cleared by its run); one line a\n"
    "                              broken rule, exit 1\n"
    "  shapes sheet DIR OUT.png    draws its 60 scenes with its apparatus on one contact sheet\n"
    "  shapes build DIR FILE.out FILE.tex\n"
    "                              writes the sprite file and the scene file that the lesson\n"
    "                              program builds from its sprites and story, as FILE.out and\n"
    "                              FILE.tex\n"
    "  shapes preview DIR          plays it in the window (opened if none is) and, each time a\n"
    "                              file of it is saved, checks it and plays it again at the\n"
    "                              prompt it was at; --no-window opens no window\n"
    "  shapes pack DIR OUT         packs the folder, once it reads and builds, as one file OUT\n"
    "                              with the glyphs of its texts, that the lesson program and\n"
    "                              the page (Open a lesson file) play as they play the folder\n"
    "  shapes export NAME DIR      writes the compiled lesson NAME (dissolve) as a folder\n";

// Covers both forms of the command, so build() prints it for a bad option and build_folder() for a
// wrong number of arguments.
constexpr char kBuildHelp[] =
    "usage: shapes build [--lesson NAME] [--data DIR] [--out DIR]\n"
    "       shapes build DIR FILE.out FILE.tex\n"
    "Writes the sprite file shapes.out and the scene file shapes.tex of the lesson NAME\n"
    "(dissolve, the default) into DIR (default: the current folder) from the sprite pictures\n"
    "DATA/sprites/NN-name.txt and the story DATA/scenes/story.txt (default DATA: data).\n"
    "Given a lesson folder DIR, writes the sprite file and the scene file that the lesson\n"
    "program builds from DIR/sprites and DIR/story.txt, as FILE.out and FILE.tex.\n"
    "A story that is missing, a folder, unreadable, empty or without an actor is refused.\n";

// The check's help; each {name} stands for a number of the tables that the rules read.
constexpr char kCheckHelp[] =
    "usage: shapes check [--lesson NAME] FILE.out FILE.tex\n"
    "Checks a sprite file and a scene file against what their lesson needs. The lesson is\n"
    "NAME (dissolve, the default); a lesson of the series written as a folder is checked as\n"
    "one (shapes check lessons/cells), also when its files' names are given (cells.out).\n"
    "Every lesson needs, from its own tables: at most {sprites} sprites of\n"
    "the colours 0..15, its legend in place, the scene file's layout of one line a scene, every\n"
    "placement inside the box of every run that plays it, no overlap of sprites drawn by XOR,\n"
    "scenes that no run plays empty, the energy indicator where its runs draw it; and its\n"
    "chemistry: particles in every scene of a run, and each that a legend names shown;\n"
    "within a run every element conserved from scene to scene (but where a solid is added)\n"
    "and no atom moving further than the largest step; every solution, bridge or solid\n"
    "neutral at every prompt and off by at most one ion between prompts; the electrodes\n"
    "taking and giving electrons in equal numbers; a salt's ions leaving and joining a\n"
    "crystal in pairs, and a solution at equilibrium keeping its count of ions. The\n"
    "dissolution lesson also needs Na+ and Cl- in equal numbers in every scene.\n"
    "Then loads both files with the program's own loaders on a scratch display and compares.\n"
    "Prints one line a broken rule; exit code 0 when none, 1 otherwise, 2 for a usage error.\n";

// Puts the numbers into kCheckHelp when the help is printed, so that the text follows the tables
// by itself. A further number needs its {name} in the text and a row in kNumbers; a {name} without
// a row would be printed as it stands.
std::string check_help() {
  const struct {
    std::string_view name;
    int value;
  } kNumbers[] = {
      {"{sprites}", lesson::kSpriteSlots},
  };
  std::string text = kCheckHelp;
  for (const auto& number : kNumbers) {
    const std::string value = std::to_string(number.value);
    // The search goes on behind the inserted value, not at its start, so inserted text is not
    // searched again and each replacement moves the loop forward. If the value were 40, "{sprites}
    // sprites" would become "40 sprites" and the search would resume at the space.
    for (std::size_t at = text.find(number.name); at != std::string::npos;
         at = text.find(number.name, at + value.size())) {
      text.replace(at, number.name.size(), value);
    }
  }
  return text;
}

constexpr char kSheetHelp[] =
    "usage: shapes sheet OUT.png [--lesson NAME] [FILE.out FILE.tex]\n"
    "Draws all 60 scenes of the files (default: shapes.out and shapes.tex in the current\n"
    "folder) of the lesson NAME (dissolve, the default) as the lessons' frame player draws\n"
    "them, beaker included, numbered, on one contact sheet, and writes it as a PNG. A lesson\n"
    "written as a folder is drawn with its apparatus by shapes sheet DIR OUT.png.\n";

// The system's reason for the last failed file operation; "unknown reason" when it gave none.
std::string reason() {
  // Means something only if errno was set to 0 before the operation, as read_bytes and write_bytes
  // do; otherwise it could name the reason of some earlier failure.
  return errno != 0 ? std::strerror(errno) : "unknown reason";
}

// Reads the whole file; false with `error` saying why it cannot be read.
bool read_bytes(const std::string& path, std::string& bytes, std::string& error) {
  errno = 0;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    error = reason();
    return false;
  }
  // Emptied only once the file is open: when it cannot be opened the caller's old contents stay,
  // and when a read fails later `bytes` holds the part read so far.
  bytes.clear();
  char buffer[4096];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, count);
  // fread gives 0 both at the end of the file and on an error, so only ferror tells a whole file
  // from a broken read. The reason is taken before fclose, which may change errno.
  const bool failed = std::ferror(in) != 0;
  if (failed) error = reason();
  std::fclose(in);
  return !failed;
}

// Writes the whole file; false with `error` saying why it cannot be written.
bool write_bytes(const std::string& path, const std::string& bytes, std::string& error) {
  errno = 0;
  // Opening with trunc empties an existing file at once, so a write that fails afterwards does not
  // leave the old contents in place.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a full disk may show only here. The stream keeps
  // its failed state from the opening, the write or the close, and the one test after the close
  // therefore covers all three.
  out.close();
  if (out) return true;
  error = reason();
  return false;
}

// Says that `lesson` is a lesson folder, and how the command does its work on the folder:
// `folder_form` with DIR standing for the folder.
void point_to_folder(std::string_view command, const shapes::FolderLesson& lesson,
                     std::string_view folder_form) {
  std::string use(folder_form);
  // `folder_form` must contain DIR, since replace throws when given the position of a text not
  // found. Only the first DIR is replaced: "shapes check DIR" becomes "shapes check lessons/cells"
  // for the folder lessons/cells.
  use.replace(use.find("DIR"), 3, lesson.folder);
  std::cerr << "shapes " << command << ": the lesson " << lesson.name
            << " is written as the lesson folder " << lesson.folder << ": use `" << use << "`\n";
}

// Takes "--lesson NAME" out of `args`: true with `lesson` set (nullptr when there is no
// option), false with a message printed for an unknown name, or for a lesson written as a
// folder, with how `command` works on it (`folder_form`, as point_to_folder takes it).
bool take_lesson(std::vector<std::string>& args, const shapes::KnownLesson*& lesson,
                 std::string_view command, std::string_view folder_form) {
  // Cleared first, so that after a true result nullptr can only mean that no lesson was named; the
  // callers then choose their default.
  lesson = nullptr;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--lesson") continue;
    if (i + 1 >= args.size()) {
      std::cerr << "shapes: --lesson needs a name: " << shapes::lesson_names() << "\n";
      return false;
    }
    // Copied before the erase, which moves the later arguments down over this place.
    const std::string name = args[i + 1];
    // Option and name both go, so the callers can count and index what is left wherever the option
    // stood: "--lesson dissolve a.out a.tex" and "a.out a.tex --lesson dissolve" both leave the
    // two files.
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    lesson = shapes::find_lesson(name);
    // The folder lesson matters only when no compiled lesson has the name, so a compiled lesson
    // wins if both exist.
    if (const shapes::FolderLesson* folder = shapes::find_folder_lesson(name);
        lesson == nullptr && folder != nullptr) {
      point_to_folder(command, *folder, folder_form);
      return false;
    }
    if (lesson == nullptr) {
      std::cerr << "shapes: no lesson '" << name << "': " << shapes::lesson_names()
                << " (a lesson folder is named by its path instead: shapes " << command
                << " DIR)\n";
      return false;
    }
    // Ends at the first --lesson; a second one stays in `args` and is left to the caller's own
    // handling of arguments.
    return true;
  }
  return true;
}

// The lesson folder whose sprite file was named as `path` is (cells.out: lessons/cells), or
// nullptr.
const shapes::FolderLesson* folder_of_file(const std::string& path) {
  // Only the last part of the path counts, so "build/cells.out" is recognised as "cells.out" is,
  // whether or not the file exists.
  return shapes::find_folder_lesson(std::filesystem::path(path).filename().string());
}

// Looks at every position, even where an option's value would stand, so "--data --help" asks for
// help. The commands call it before they judge their arguments, so help is given even with a wrong
// number of them.
bool wants_help(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

// Writes each (path, bytes) pair; false with a message printed for the first that fails.
bool write_files(const std::vector<std::pair<std::string, std::string>>& files) {
  std::string error;
  // Written in the order given and stopped at the first failure; files written before it stay on
  // the disk.
  for (const auto& [file, bytes] : files) {
    if (!write_bytes(file, bytes, error)) {
      std::cerr << "shapes build: " << file << ": cannot be written: " << error << "\n";
      return false;
    }
  }
  return true;
}

// `shapes build DIR FILE.out FILE.tex`: the run-time files of a lesson folder, as the lesson
// program builds them, for a host that reads them as files.
int build_folder(const std::vector<std::string>& args) {
  // DIR itself is counted: the folder and the two output files.
  if (args.size() != 3) {
    std::cerr << kBuildHelp;
    return kExitUsage;
  }
  if (!shapes::is_folder(args[0])) {
    std::cerr << "shapes build: " << args[0] << " is no folder: a lesson folder holds "
              << lesson::kSpriteFolderName << "/ and " << lesson::kStoryFileName << "\n";
    return kExitProblems;
  }
  shapes::LessonFiles files;
  std::string error;
  // Both files are built in memory before either is written, so a lesson that does not build
  // leaves existing output files untouched.
  if (!shapes::build_lesson_files(args[0], files, error)) {
    std::cerr << "shapes build: " << error << "\n";
    return kExitProblems;
  }
  return write_files({{args[1], files.sprite_bytes}, {args[2], files.scene_bytes}}) ? 0
                                                                                    : kExitProblems;
}

// Takes its arguments by value because take_lesson removes the option from them; check and sheet
// do the same.
int build(std::vector<std::string> args) {
  if (wants_help(args)) {
    std::cout << kBuildHelp;
    return 0;
  }
  // The first argument alone chooses the form: anything that does not start with "-" is taken as a
  // lesson folder, even if no such folder exists, and build_folder then says so. The other form
  // consists of options only.
  if (!args.empty() && !args[0].starts_with("-")) return build_folder(args);
  const shapes::KnownLesson* chosen = nullptr;
  if (!take_lesson(args, chosen, "build", "shapes build DIR FILE.out FILE.tex")) {
    return kExitUsage;
  }
  // The default relies on find_lesson knowing "dissolve": its result is used without a test for
  // nullptr, here and in check and sheet.
  const lesson::Lesson& lesson =
      *(chosen != nullptr ? chosen : shapes::find_lesson("dissolve"))->lesson;
  std::string data = "data";
  std::string out = ".";
  for (std::size_t i = 0; i < args.size(); ++i) {
    // An option that stands last, without a value, fails this test and is reported below as
    // incomplete. When an option is given twice, the later value holds.
    if ((args[i] == "--data" || args[i] == "--out") && i + 1 < args.size()) {
      (args[i] == "--data" ? data : out) = args[i + 1];
      ++i;
    } else {
      std::cerr << "shapes build: unknown or incomplete option '" << args[i] << "'\n" << kBuildHelp;
      return kExitUsage;
    }
  }
  std::vector<shapes::SpriteSource> sprites;
  shapes::SceneList scenes;
  std::string error;
  // The sprites come first because the story is built against them. If they cannot be read the
  // story is not tried, so `error` speaks of the first step that failed.
  if (!shapes::read_sprite_sources(data + "/sprites", sprites, error) ||
      !shapes::build_scenes(data + "/scenes/story.txt", sprites, scenes, error)) {
    std::cerr << "shapes build: " << error << "\n";
    return kExitProblems;
  }
  // The file names come from the lesson's table, and both files are encoded before the first is
  // opened. The folder `out` must exist already, as opening a file for writing does not create it.
  return write_files({{out + "/" + lesson.sprite_file, shapes::encode_sprite_file(sprites)},
                      {out + "/" + lesson.scene_file, shapes::encode_scene_file(scenes)}})
             ? 0
             : kExitProblems;
}

// Reads both files; false with a message printed when one cannot be read at all.
bool read_pair(const std::string& sprite_path, const std::string& scene_path,
               std::vector<shapes::SpriteSource>& sprites, shapes::SceneList& scenes,
               std::vector<std::string>& problems) {
  // There are two grades of trouble: a file that cannot be read, or sprites that cannot be
  // decoded, end the work with false, while faults in the scene file's layout are added to
  // `problems` and still give true. The caller has to look at both.
  std::string sprite_bytes;
  std::string scene_bytes;
  std::string error;
  if (!read_bytes(sprite_path, sprite_bytes, error)) {
    std::cerr << sprite_path << ": cannot be read: " << error << "\n";
    return false;
  }
  if (!read_bytes(scene_path, scene_bytes, error)) {
    std::cerr << scene_path << ": cannot be read: " << error << "\n";
    return false;
  }
  if (!shapes::decode_sprite_file(sprite_bytes, sprites, error)) {
    std::cerr << sprite_path << ": " << error << "\n";
    return false;
  }
  std::vector<std::string> layout;
  // Gives no verdict of its own; its complaints about the layout come back in `layout` and get the
  // file's path in front here, since one list serves both files.
  shapes::decode_scene_file(scene_bytes, scenes, layout);
  for (const std::string& problem : layout) problems.push_back(scene_path + ": " + problem);
  return true;
}

int check(std::vector<std::string> args) {
  if (wants_help(args)) {
    std::cout << check_help() << "\n" << kFolderHelp;
    return 0;
  }
  // Asked before --lesson is looked for, because the folder form has arguments of its own, which
  // check_folder reads.
  if (!args.empty() && shapes::is_folder(args[0])) return shapes::check_folder(args);
  constexpr std::string_view kFolderForm = "shapes check DIR";
  const shapes::KnownLesson* chosen = nullptr;
  if (!take_lesson(args, chosen, "check", kFolderForm)) return kExitUsage;
  if (args.size() != 2) {
    std::cerr << check_help();
    return kExitUsage;
  }
  // The sprite file's name is a hint that counts only without --lesson: "cells.out" alone is sent
  // to its folder, but with "--lesson dissolve" it is checked as that lesson's file.
  if (const shapes::FolderLesson* folder = folder_of_file(args[0]);
      chosen == nullptr && folder != nullptr) {
    point_to_folder("check", *folder, kFolderForm);
    return kExitUsage;
  }
  const shapes::KnownLesson& known = chosen != nullptr ? *chosen : *shapes::find_lesson("dissolve");
  std::vector<shapes::SpriteSource> sprites;
  shapes::SceneList scenes;
  std::vector<std::string> problems;
  if (!read_pair(args[0], args[1], sprites, scenes, problems)) return kExitProblems;
  // Has to be taken here, while `problems` holds nothing but layout faults from read_pair;
  // check_rules adds broken rules to the same list, and those must not keep the loaders from
  // running.
  const bool laid_out = problems.empty();
  // Runs even when the layout is faulty, so that one call reports the broken rules together with
  // the layout faults.
  shapes::check_rules(*known.lesson, known.own_rules, {args[0], args[1]}, sprites, scenes,
                      problems);
  // The program's loaders end the process on a malformed file, so they only see files whose
  // layout is right; they must then read exactly what the layout means.
  if (laid_out) shapes::compare_with_program(args[0], args[1], sprites, scenes, problems);
  // The broken rules are the result of the command and go to standard output; usage errors and
  // unreadable files go to standard error.
  for (const std::string& problem : problems) std::cout << problem << "\n";
  if (!problems.empty()) return kExitProblems;
  std::cout << "shapes check: " << args[0] << " (" << sprites.size() << " sprites) and " << args[1]
            << " (" << scenes.size() << " scenes) keep every rule of the lesson "
            << known.lesson->name << " and load as its program loads "
            << "them\n";
  return 0;
}

int sheet(std::vector<std::string> args) {
  if (wants_help(args)) {
    std::cout << kSheetHelp << "\n" << kFolderHelp;
    return 0;
  }
  // Needs the folder and the output file; whatever follows them is handed on for sheet_folder to
  // read.
  if (args.size() >= 2 && shapes::is_folder(args[0])) {
    return shapes::sheet_folder(args[0], args[1], {args.begin() + 2, args.end()});
  }
  constexpr std::string_view kFolderForm = "shapes sheet DIR OUT.png";
  const shapes::KnownLesson* chosen = nullptr;
  if (!take_lesson(args, chosen, "sheet", kFolderForm)) return kExitUsage;
  // One argument is the picture alone, with the lesson's default files; three are the picture and
  // a pair of files. Two would name a sprite file without its scene file.
  if (args.size() != 1 && args.size() != 3) {
    std::cerr << kSheetHelp;
    return kExitUsage;
  }
  // The picture comes first here, so the sprite file is the second argument, not the first as in
  // check. With the default files there is no name to look up.
  if (const shapes::FolderLesson* folder = args.size() == 3 ? folder_of_file(args[1]) : nullptr;
      chosen == nullptr && folder != nullptr) {
    point_to_folder("sheet", *folder, kFolderForm);
    return kExitUsage;
  }
  const lesson::Lesson& lesson =
      *(chosen != nullptr ? chosen : shapes::find_lesson("dissolve"))->lesson;
  const std::string sprite_path = args.size() == 3 ? args[1] : lesson.sprite_file;
  const std::string scene_path = args.size() == 3 ? args[2] : lesson.scene_file;
  std::vector<shapes::SpriteSource> sprites;
  shapes::SceneList scenes;
  std::vector<std::string> problems;
  if (!read_pair(sprite_path, scene_path, sprites, scenes, problems)) return kExitProblems;
  // Stricter than check, which goes on to the rules: drawing uses the program's loaders, which end
  // the process on a malformed scene file, so any layout fault must stop the command first.
  if (!problems.empty()) {
    for (const std::string& problem : problems) std::cerr << problem << "\n";
    return kExitProblems;
  }
  std::string error;
  if (!shapes::draw_contact_sheet(sprite_path, scene_path, args[0], lesson, error)) {
    std::cerr << "shapes sheet: " << error << "\n";
    return kExitProblems;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> all(argv + 1, argv + argc);
  if (all.empty()) {
    std::cerr << kUsage;
    return kExitUsage;
  }
  // The command's own name is left out, so in every handler args[0] is the first argument after
  // it.
  const std::vector<std::string> args(all.begin() + 1, all.end());
  if (all[0] == "build") return build(args);
  if (all[0] == "check") return check(args);
  if (all[0] == "sheet") return sheet(args);
  if (all[0] == "new" || all[0] == "export" || all[0] == "pack" || all[0] == "preview") {
    // Help for these four is answered here, before their functions see the arguments; build, check
    // and sheet answer it themselves, each with a text of its own.
    if (wants_help(args)) {
      std::cout << kFolderHelp;
      return 0;
    }
    if (all[0] == "pack") return shapes::pack_folder(args);
    if (all[0] == "preview") return shapes::preview_folder(args);
    return all[0] == "new" ? shapes::new_folder(args) : shapes::export_folder(args);
  }
  // Reached only when --help stands in place of a command; after a command it asks for that
  // command's help.
  if (all[0] == "--help" || all[0] == "-h") {
    std::cout << kUsage;
    return 0;
  }
  std::cerr << "shapes: unknown command '" << all[0] << "'\n" << kUsage;
  return kExitUsage;
}
