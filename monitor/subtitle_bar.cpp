// The monitor's subtitle bar; see subtitle_bar.h.
#include "monitor/subtitle_bar.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "lesson/folder.h"
#include "platform/machine/shared_field.h"
#include "platform/posix/install_layout.h"
#include "subtitles/bar_rows.h"

namespace ega {
namespace {

// Finds and reads the subtitle files and lesson folders, lays out the lines for the place on the
// display, and draws them into an RGB picture. SubtitleBar ties this together: turn_on loads the
// subtitles and checks the font, and picture then looks up the place and calls render_bar only
// when its stored picture no longer fits. So turn_on has to succeed before picture is called,
// which uses the subtitles and fonts without testing for them. Followed folders add their places
// to the subtitles library and their texts to the loaded subtitles, and are read again when
// another program starts on the display.
constexpr int kBytesPerPixel = 3;
// Larger than the glyph file of every GB2312 character (some 280 KiB), so that a file of another
// kind is refused without being read whole.
constexpr std::size_t kMaxGlyphFileBytes = 1024 * 1024;

// Lets a surface be held by a unique_ptr, so that the early returns in draw_row and render_bar
// free it too.
struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfaceHandle = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Splits 0xRRGGBB by shifting and keeping the low byte: 0xAA0000 gives red 0xAA, and its green is
// 0xAA00 cut to 0x00.
SDL_Color sdl_colour(std::uint32_t rgb) {
  return {static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb),
          SDL_ALPHA_OPAQUE};
}

// SDL_FillRect takes a pixel value in the surface's own format, not an SDL_Color, hence the
// mapping.
Uint32 surface_colour(const SDL_Surface* surface, std::uint32_t rgb) {
  const SDL_Color c = sdl_colour(rgb);
  return SDL_MapRGB(surface->format, c.r, c.g, c.b);
}

// Draws a row's pieces onto the surface from (x, y): emphasised pieces on the red (a space
// between two of them too), the text in white.
void draw_row(SDL_Surface* surface, const subtitles::BarRow& row, TTF_Font* font, int x, int y,
              int height, std::string& error) {
  // Each piece's x counts from the start of the row, so x is added to both the red box and the
  // text.
  for (const subtitles::RowPiece& piece : row.pieces) {
    if (piece.emphasised) {
      SDL_Rect box{x + piece.x, y, piece.width, height};
      SDL_FillRect(surface, &box, surface_colour(surface, kBarEmphasisColour));
    }
    // Skipped only after the box is filled, so a space inside an emphasised phrase still gets its
    // red and the phrase has no gaps.
    if (piece.text == " ") continue;
    SurfaceHandle text(
        TTF_RenderUTF8_Blended(font, piece.text.c_str(), sdl_colour(kBarTextColour)));
    if (!text) {
      error = std::string("cannot draw the subtitle: ") + TTF_GetError();
      return;
    }
    // Centres the text in the row's height: a text 24 pixels high in a row of 30 starts 3 pixels
    // down.
    SDL_Rect at{x + piece.x, y + (height - text->h) / 2, text->w, text->h};
    SDL_BlitSurface(text.get(), nullptr, surface, &at);
  }
}

// The surface's pixels as a picture.
Picture to_picture(const SDL_Surface* surface) {
  Picture picture;
  picture.width = surface->w;
  picture.height = surface->h;
  picture.rgb.resize(static_cast<std::size_t>(surface->w) * surface->h * kBytesPerPixel);
  const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
  const std::size_t row_bytes = static_cast<std::size_t>(surface->w) * kBytesPerPixel;
  // Copied row by row because the surface's pitch can be longer than its pixels: SDL 2 rounds it
  // up to a multiple of 4, so a width of 641 has 1923 bytes of pixels in rows of 1924. The picture
  // holds its rows without padding.
  for (int y = 0; y < surface->h; ++y) {
    std::memcpy(&picture.rgb[static_cast<std::size_t>(y) * row_bytes],
                pixels + static_cast<std::size_t>(y) * surface->pitch, row_bytes);
  }
  return picture;
}

}  // namespace

BarFonts::BarFonts() : ready_(TTF_Init() == 0) {}

BarFonts::~BarFonts() {
  // The fonts must be closed while SDL_ttf is still running. Left to the member's own destruction,
  // they would be closed after TTF_Quit.
  fonts_.clear();
  if (ready_) TTF_Quit();
}

void BarFonts::Closer::operator()(TTF_Font* font) const {
  TTF_CloseFont(font);
}

// The map owns the font and the caller only borrows it, for as long as this object lives. A size
// that failed to open is not stored, so the next call for it tries again.
TTF_Font* BarFonts::at(int size, std::string& error) {
  if (!ready_) {
    error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
    return nullptr;
  }
  auto found = fonts_.find(size);
  if (found != fonts_.end()) return found->second.get();
  TTF_Font* font = TTF_OpenFont(kBarFontFile, size);
  if (font == nullptr) {
    error = std::string("cannot open the subtitle font ") + kBarFontFile +
            (in_build_tree() ? " (scripts/setup installs fonts-dejavu-core): "
                             : " (the Debian package fonts-dejavu-core installs it): ") +
            TTF_GetError();
    return nullptr;
  }
  fonts_.emplace(size, font);
  return font;
}

// `error` must be empty on entry, since any text in it counts as a failure of this drawing. A
// width or height of zero or less gives an empty picture without an error.
Picture render_bar(const std::vector<std::string>& lines, int width, int height, BarFonts& fonts,
                   std::string& error) {
  if (width <= 0 || height <= 0) return {};
  SurfaceHandle surface(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24));
  if (!surface) {
    error = std::string("cannot make the subtitle bar: ") + SDL_GetError();
    return {};
  }
  SDL_FillRect(surface.get(), nullptr, surface_colour(surface.get(), kBarColour));
  // The window's measure: the width SDL_ttf gives the text in DejaVu Sans at the size.
  const subtitles::MeasureText measure = [&fonts, &error](std::string_view text, int size) {
    // A measure can only return a number, so a font that does not open counts as width 0 here and
    // leaves its message in `error`, which is tested once the rows are set.
    TTF_Font* font = fonts.at(size, error);
    int text_width = 0;
    // A string_view need not end in a zero byte, which SDL_ttf needs, hence the copy.
    if (font != nullptr) TTF_SizeUTF8(font, std::string(text).c_str(), &text_width, nullptr);
    return text_width;
  };
  const subtitles::BarRows set = subtitles::set_bar_rows(lines, width, height, measure);
  TTF_Font* font = fonts.at(set.text_size, error);
  if (font == nullptr || !error.empty()) return {};
  // Centres the block of rows: two rows of 30 in a bar of 100 start at 20 and 50.
  int y = (height - static_cast<int>(set.rows.size()) * set.row_height) / 2;
  for (const subtitles::BarRow& row : set.rows) {
    draw_row(surface.get(), row, font, (width - row.width) / 2, y, set.row_height, error);
    if (!error.empty()) return {};
    y += set.row_height;
  }
  return to_picture(surface.get());
}

std::optional<std::filesystem::path> subtitle_file(const std::string& language,
                                                   std::string& error) {
  // Checked before the name becomes part of a path, so that only a language name gets there.
  if (!subtitles::is_language_name(language)) {
    error = "'" + language + "' is no language name (such as en)";
    return std::nullopt;
  }
  std::error_code failed;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) {
    error = "cannot find where the monitor is: " + failed.message();
    return std::nullopt;
  }
  // Beside the monitor in the build folder; installed, in the data folder (given relative to
  // the monitor's own folder, so that a copy unpacked anywhere finds its own files).
  const std::filesystem::path name = language + ".txt";
  const std::filesystem::path beside = self.parent_path() / "subtitles" / name;
  const std::filesystem::path installed =
      self.parent_path() / EGA_DATA_FROM_PROGRAMS / "subtitles" / name;
  // The installed file is taken only when it exists and the one beside the program does not. When
  // neither exists the path beside is returned, and the error of the later reading names that one.
  if (!std::filesystem::exists(beside, failed) && std::filesystem::exists(installed, failed)) {
    return installed.lexically_normal();
  }
  return beside;
}

std::optional<subtitles::Subtitles> load_subtitles(const std::string& language,
                                                   std::string& error) {
  const std::optional<std::filesystem::path> path = subtitle_file(language, error);
  if (!path) return std::nullopt;
  std::optional<subtitles::Subtitles> read = read_subtitle_file(*path, error);
  // The added words are for a missing file only; one that exists but does not read keeps its own
  // fault.
  if (!read && !std::filesystem::exists(*path)) {
    error = "no subtitles in '" + language + "': " + error;
  }
  return read;
}

// The text of the file at `path`, at most `limit` bytes and one more (so that a longer file
// shows as one); nothing, with `error` naming the file, when it cannot be read.
std::optional<std::string> read_text_file(const std::filesystem::path& path, std::size_t limit,
                                          std::string& error) {
  // A folder opens as a stream that reads nothing: it is named for what it is.
  std::error_code failed;
  if (std::filesystem::is_directory(path, failed)) {
    error = path.string() + " cannot be read: it is a folder";
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path.string() + " cannot be read";
    return std::nullopt;
  }
  std::string text;
  // The extra byte tells a file that is too long from one that just fits: with a limit of 1000, a
  // file of 5000 bytes comes back as 1001, and the caller's decoder can refuse it.
  text.resize(limit + 1);
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Only bad() means failure here. A file shorter than the buffer ends the read with eof and fail
  // set, which is the usual case.
  if (file.bad()) {
    error = path.string() + " cannot be read";
    return std::nullopt;
  }
  text.resize(static_cast<std::size_t>(file.gcount()));
  return text;
}

std::optional<subtitles::Subtitles> read_subtitle_file(const std::filesystem::path& path,
                                                       std::string& error) {
  const std::optional<std::string> text =
      read_text_file(path, subtitles::kMaxSubtitleFileBytes, error);
  if (!text) return std::nullopt;
  std::string fault;
  std::optional<subtitles::Subtitles> read = subtitles::read_subtitles(*text, fault);
  // The path is added to the parser's fault only; read_text_file has already named it in its own
  // errors.
  if (!read) error = path.string() + ": " + fault;
  return read;
}

std::filesystem::path run_time_folder() {
  const std::filesystem::path self = own_folder();
  const std::filesystem::path beside = self / "demo";
  const std::filesystem::path installed = self / EGA_DATA_FROM_PROGRAMS;
  std::error_code failed;
  // The glyph file decides which folder is meant, so a demo folder without it gives way to an
  // installed one that has it.
  if (!std::filesystem::exists(beside / lesson::kGlyphFileName, failed) &&
      std::filesystem::exists(installed / lesson::kGlyphFileName, failed)) {
    return installed.lexically_normal();
  }
  return beside;
}

bool read_glyph_file(const std::filesystem::path& path, lesson::GlyphFile& glyphs,
                     std::string& error) {
  const std::optional<std::string> bytes = read_text_file(path, kMaxGlyphFileBytes, error);
  if (!bytes) return false;
  std::string fault;
  if (lesson::decode_glyph_file(*bytes, glyphs, fault)) return true;
  error = path.string() + ": " + fault;
  return false;
}

std::optional<std::string> add_lesson_folder(const std::filesystem::path& dir,
                                             const lesson::GlyphFile& glyphs, std::string& error) {
  lesson::LessonFolder folder;
  if (!lesson::read_lesson_folder(dir.string(), glyphs, folder, error)) return std::nullopt;
  const lesson::Lesson table = lesson::folder_lesson(folder, glyphs, "", "");
  // Unchanged and replaced count as success because a followed folder is added again whenever a
  // new program starts.
  switch (subtitles::add_lesson(table)) {
    case subtitles::Added::kAdded:
    case subtitles::Added::kUnchanged:
    case subtitles::Added::kReplaced:
      return folder.name;
    case subtitles::Added::kNameTaken:
      error = "the lesson folder " + dir.string() + " has the name of the series' own lesson " +
              folder.name + ": the bar follows that lesson, with the series' subtitles";
      return std::nullopt;
    case subtitles::Added::kNoName:
      break;
  }
  error = "the lesson folder " + dir.string() + " has no name";
  return std::nullopt;
}

std::filesystem::path lesson_subtitle_file(const std::filesystem::path& dir,
                                           const std::string& language) {
  return dir / "subtitles" / (language + ".txt");
}

bool SubtitleBar::follow_lesson_folder(const std::filesystem::path& dir, std::string& error) {
  if (!glyphs_) {
    // Read into a local first, so that a failure leaves glyphs_ empty and the next call tries
    // again.
    auto glyphs = std::make_unique<lesson::GlyphFile>();
    const std::filesystem::path file = run_time_folder() / lesson::kGlyphFileName;
    if (!read_glyph_file(file, *glyphs, error)) {
      error = "the lesson folder " + dir.string() +
              " cannot be followed without the glyph file: " + error;
      return false;
    }
    glyphs_ = std::move(glyphs);
  }
  const std::optional<std::string> lesson = add_lesson_folder(dir, *glyphs_, error);
  if (!lesson) return false;
  // Folders are told apart by lesson name, not by path: a second folder with the same lesson drops
  // the first and goes to the end of the list.
  std::erase_if(folders_,
                [&lesson](const FollowedFolder& followed) { return followed.lesson == *lesson; });
  folders_.push_back({dir, *lesson});
  subtitles_.reset();  // read again, with the folder's own, when the bar is turned on
  return true;
}

std::string SubtitleBar::read_folder_subtitles(subtitles::Subtitles& into,
                                               const std::string& language) const {
  std::string warning;
  // A folder that fails adds to the warning and the loop goes on, so the others still get their
  // subtitles. A missing file counts as a failure too.
  for (const FollowedFolder& folder : folders_) {
    const std::filesystem::path path = lesson_subtitle_file(folder.dir, language);
    std::string fault;
    const std::optional<std::string> text =
        read_text_file(path, subtitles::kMaxSubtitleFileBytes, fault);
    if (text && !subtitles::read_lesson_subtitles(*text, folder.lesson, into, fault)) {
      fault = path.string() + ": " + fault;
    }
    if (!fault.empty()) {
      warning += (warning.empty() ? "" : "; ") + fault + " (the bar stays empty in the lesson " +
                 folder.lesson + ")";
    }
  }
  return warning;
}

bool SubtitleBar::turn_on(const std::string& language, std::string& error, std::string& warning) {
  // Turning the bar off and on again in the same language skips the loading. Loading goes into a
  // local, so a language that fails leaves the earlier subtitles in place.
  if (!subtitles_ || language != language_) {
    std::optional<subtitles::Subtitles> loaded = load_subtitles(language, error);
    if (!loaded) return false;
    warning = read_folder_subtitles(*loaded, language);
    // Remembered so that follow_new_program does not print the same warning again.
    said_ = warning;
    subtitles_ = std::move(loaded);
    language_ = language;
    // The stored picture is known by place and size alone, so new texts have to discard it
    // explicitly.
    drawn_ = false;
  }
  if (!fonts_) fonts_ = std::make_unique<BarFonts>();
  // Opens a font now, so that one that is missing is reported here, before on_ is set, and not at
  // the first drawing.
  if (fonts_->at(bar_text_size(kScreenWidth), error) == nullptr) return false;
  on_ = true;
  return true;
}

void SubtitleBar::follow_new_program(const DisplayMemory& memory) {
  const std::int32_t program = load_shared(memory.header.program_pid);
  // 0 is no program to follow. As program_ starts at 0, the first program seen also causes a
  // reading.
  if (program == 0 || program == program_) return;
  program_ = program;
  if (folders_.empty()) return;
  // Read again: a folder saved since (shapes preview plays it again at each save) is followed
  // as it is now. What cannot be read is said once, until it changes.
  std::string said;
  for (const FollowedFolder& folder : folders_) {
    std::string error;
    // glyphs_ is set here, because a folder enters the list only after the glyph file was read.
    if (!add_lesson_folder(folder.dir, *glyphs_, error)) said += (said.empty() ? "" : "; ") + error;
  }
  const std::string warning = read_folder_subtitles(*subtitles_, language_);
  said += (said.empty() || warning.empty() ? "" : "; ") + warning;
  if (!said.empty() && said != said_) std::fprintf(stderr, "ega monitor: %s\n", said.c_str());
  // Stored even when empty, so a fault that was mended and comes back is printed again.
  said_ = said;
  drawn_ = false;
}

const Picture& SubtitleBar::picture(const DisplayMemory& memory, int width, int height) {
  // Has to come first: it can change the places and texts and clear drawn_, which the test below
  // relies on.
  follow_new_program(memory);
  const subtitles::Place place = subtitles::place_on_display(memory);
  if (drawn_ && place == place_ && picture_.width == width && picture_.height == height) {
    return picture_;
  }
  place_ = place;
  std::string error;
  picture_ = render_bar(subtitles_->of(place), width, height, *fonts_, error);
  drawn_ = true;
  // Said once: the bar stays empty, and the picture goes on being shown.
  if (!error.empty() && !failed_) std::fprintf(stderr, "ega monitor: %s\n", error.c_str());
  failed_ = failed_ || !error.empty();
  // The reference is to the bar's own picture, which a later call may draw anew; copy it to keep
  // it.
  return picture_;
}

}  // namespace ega
