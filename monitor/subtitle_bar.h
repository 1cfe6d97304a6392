// The monitor's subtitle bar: the lesson's captions in another language, in a bar under the
// picture that never covers it. Where the bar lies is view/view.h's; its text is
// drawn with SDL_ttf in DejaVu Sans (Debian's fonts-dejavu-core) into an RGB picture, which the
// window shows and the screenshots append. Which lines it shows is the subtitles library's.
#pragma once

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lesson/glyph_file.h"
#include "platform/machine/display.h"
#include "platform/machine/picture.h"
#include "subtitles/places.h"
#include "subtitles/subtitle_file.h"
#include "view/view.h"

namespace ega {

inline constexpr std::uint32_t kBarColour = 0x181818;
inline constexpr std::uint32_t kBarTextColour = 0xFFFFFF;
inline constexpr std::uint32_t kBarEmphasisColour = 0xAA0000;  // the lesson's red
inline constexpr const char* kBarFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The fonts of the bar by pixel size, opened as they are first needed, and SDL_ttf for as long
// as they live.
class BarFonts {
 public:
  BarFonts();
  BarFonts(const BarFonts&) = delete;
  BarFonts& operator=(const BarFonts&) = delete;
  ~BarFonts();

  // The font at `size` pixels; nullptr, with `error` set, when it cannot be opened.
  TTF_Font* at(int size, std::string& error);

 private:
  struct Closer {
    void operator()(TTF_Font* font) const;
  };
  bool ready_ = false;
  std::map<int, std::unique_ptr<TTF_Font, Closer>> fonts_;
};

// The lines drawn into a width x height RGB picture of the bar's colour: each line wrapped at
// word ends to the width, the rows centred, emphasised pieces in white on the lesson's red. When
// the rows do not fit at the text size for the width, the size steps down until they do.
// An empty picture, with `error` set, when the font cannot be used.
Picture render_bar(const std::vector<std::string>& lines, int width, int height, BarFonts& fonts,
                   std::string& error);

// The file of the subtitles in `language` ("en"): subtitles/LANG.txt beside the monitor's
// program. Nothing, with `error` set, for a name that is no language name.
std::optional<std::filesystem::path> subtitle_file(const std::string& language, std::string& error);

// The subtitles of the file at `path`, read and checked; nothing, with `error` naming the file and
// the fault (one that cannot be read, such as a folder, says so), when they cannot be.
std::optional<subtitles::Subtitles> read_subtitle_file(const std::filesystem::path& path,
                                                       std::string& error);

// The subtitles of a language, read and checked; nothing, with `error` naming the file and the
// fault, when they cannot be.
std::optional<subtitles::Subtitles> load_subtitles(const std::string& language, std::string& error);

// The folder of the series' run-time files: the demo folder (build/demo beside the monitor in
// the build; installed, the data folder). The glyph file of the lesson folders (GB2312.FNT)
// lies there, and the lesson folders of the series in its lessons/.
std::filesystem::path run_time_folder();

// The lessons of the series written as folders (menu choices 2 and 3), in lessons/ of the
// run-time folder: the bar follows them in every window.
inline constexpr const char* kSeriesLessonFolders[] = {"cells", "balance"};

// Reads the glyph file at `path`; false, with `error` naming it and the fault, when it cannot be.
bool read_glyph_file(const std::filesystem::path& path, lesson::GlyphFile& glyphs,
                     std::string& error);

// Reads the lesson folder `dir` (its lesson.txt, through the lesson folder reader, its captions
// through `glyphs`) and adds its places to those the bar follows. Its lesson's name, or nothing
// with `error` naming the folder and what is wrong: no lesson.txt, one that does not read, or
// the name of a lesson compiled into the series.
std::optional<std::string> add_lesson_folder(const std::filesystem::path& dir,
                                             const lesson::GlyphFile& glyphs, std::string& error);

// The subtitle file in `language` of a lesson folder: DIR/subtitles/LANG.txt. NOTE: `language`
// must be a language name (subtitles::is_language_name).
std::filesystem::path lesson_subtitle_file(const std::filesystem::path& dir,
                                           const std::string& language);

// The bar of one window: on or off, the subtitles it shows, and its picture for the place the
// display shows now, drawn again only when the place or the size changes.
class SubtitleBar {
 public:
  bool on() const { return on_; }
  // Follows the lesson folder `dir` too: its places are added now (add_lesson_folder, with the
  // glyph file of the run-time folder, read once), and its own subtitle file is read beside the
  // series' whenever subtitles are loaded; a folder of a lesson followed already takes its
  // place. False, with `error` set, when the folder cannot be read; the bar goes on without it.
  bool follow_lesson_folder(const std::filesystem::path& dir, std::string& error);
  // Turns the bar on in `language`, loading its subtitles and the font the first time; false,
  // with `error` set and the bar left off, when they cannot be loaded. A lesson folder whose
  // subtitles cannot be read is named in `warning` (the bar is on, and empty in that lesson).
  bool turn_on(const std::string& language, std::string& error, std::string& warning);
  void turn_off() { on_ = false; }
  // The bar for the display's place, width x height pixels; when another program has started
  // on the display since, the lesson folders followed are read again first. NOTE: only while on.
  const Picture& picture(const DisplayMemory& memory, int width, int height);
  // The place shown by the last picture.
  subtitles::Place place() const { return place_; }

 private:
  // The lesson folders followed, each with its lesson's name.
  struct FollowedFolder {
    std::filesystem::path dir;
    std::string lesson;
  };

  // The subtitle files of the folders followed, read into `into`: what cannot be read, or "".
  std::string read_folder_subtitles(subtitles::Subtitles& into, const std::string& language) const;
  // Reads the folders followed again when the display's program is not the one it was.
  void follow_new_program(const DisplayMemory& memory);

  bool on_ = false;
  std::vector<FollowedFolder> folders_;
  std::unique_ptr<lesson::GlyphFile> glyphs_;
  std::int32_t program_ = 0;  // the display's program when the folders were last read
  std::string said_;          // what was last said of the folders that cannot be read
  std::string language_;
  std::optional<subtitles::Subtitles> subtitles_;
  std::unique_ptr<BarFonts> fonts_;
  subtitles::Place place_ = subtitles::Place::kNone;
  Picture picture_;
  bool drawn_ = false;
  bool failed_ = false;  // a bar could not be drawn, and the monitor has said so
};

}  // namespace ega
