// The monitor's subtitle bar; see subtitle_bar.h.
#include "monitor/subtitle_bar.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/posix/install_layout.h"

namespace ega {
namespace {

constexpr int kBytesPerPixel = 3;
constexpr double kTextStep = 0.9;  // how much smaller each try of a bar that does not fit is

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfaceHandle = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SDL_Color sdl_colour(std::uint32_t rgb) {
  return {static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb),
          SDL_ALPHA_OPAQUE};
}

Uint32 surface_colour(const SDL_Surface* surface, std::uint32_t rgb) {
  const SDL_Color c = sdl_colour(rgb);
  return SDL_MapRGB(surface->format, c.r, c.g, c.b);
}

// One word of a line as the bar sets it, and whether a space joins it to the word before.
struct Word {
  std::string text;
  bool emphasised = false;
  bool space_before = false;
  int width = 0;
};

// The words of a line, in order.
std::vector<Word> words_of(const std::string& line) {
  std::vector<Word> words;
  bool space = false;
  for (const subtitles::Span& span : subtitles::split_emphasis(line)) {
    std::size_t i = 0;
    while (i < span.text.size()) {
      if (span.text[i] == ' ') {
        space = true;
        ++i;
        continue;
      }
      const std::size_t end = std::min(span.text.find(' ', i), span.text.size());
      const bool joins = !words.empty() && !space && words.back().emphasised == span.emphasised;
      if (joins) {
        words.back().text += span.text.substr(i, end - i);
      } else {
        words.push_back({std::string(span.text.substr(i, end - i)), span.emphasised,
                         space && !words.empty(), 0});
      }
      space = false;
      i = end;
    }
  }
  return words;
}

// A row of the bar: words [first, last) of a line.
struct Row {
  const std::vector<Word>* words;
  std::size_t first, last;
  int width;
};

// The rows that the lines take at `font`, each at most `room` pixels wide (a longer word has a
// row of its own). Measures the words as it goes.
std::vector<Row> set_rows(std::vector<std::vector<Word>>& lines, TTF_Font* font, int room) {
  int space = 0;
  TTF_SizeUTF8(font, " ", &space, nullptr);
  std::vector<Row> rows;
  for (std::vector<Word>& words : lines) {
    Row row{&words, 0, 0, 0};
    for (std::size_t w = 0; w < words.size(); ++w) {
      TTF_SizeUTF8(font, words[w].text.c_str(), &words[w].width, nullptr);
      const int gap = (row.last > row.first && words[w].space_before) ? space : 0;
      if (row.last > row.first && row.width + gap + words[w].width > room) {
        rows.push_back(row);
        row = {&words, w, w, 0};
      }
      row.width += (row.last > row.first && words[w].space_before ? space : 0) + words[w].width;
      row.last = w + 1;
    }
    if (row.last > row.first) rows.push_back(row);
  }
  return rows;
}

// Draws a row's words onto the surface from (x, y): emphasised runs on the red, spaces inside
// a run too.
void draw_row(SDL_Surface* surface, const Row& row, TTF_Font* font, int x, int y, int height,
              std::string& error) {
  int space = 0;
  TTF_SizeUTF8(font, " ", &space, nullptr);
  const std::vector<Word>& words = *row.words;
  for (std::size_t w = row.first; w < row.last; ++w) {
    const Word& word = words[w];
    if (w > row.first && word.space_before) {
      if (word.emphasised && words[w - 1].emphasised) {
        SDL_Rect gap{x, y, space, height};
        SDL_FillRect(surface, &gap, surface_colour(surface, kBarEmphasisColour));
      }
      x += space;
    }
    if (word.emphasised) {
      SDL_Rect box{x, y, word.width, height};
      SDL_FillRect(surface, &box, surface_colour(surface, kBarEmphasisColour));
    }
    SurfaceHandle text(TTF_RenderUTF8_Blended(font, word.text.c_str(), sdl_colour(kBarTextColour)));
    if (!text) {
      error = std::string("cannot draw the subtitle: ") + TTF_GetError();
      return;
    }
    SDL_Rect at{x, y + (height - text->h) / 2, text->w, text->h};
    SDL_BlitSurface(text.get(), nullptr, surface, &at);
    x += word.width;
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
  for (int y = 0; y < surface->h; ++y) {
    std::memcpy(&picture.rgb[static_cast<std::size_t>(y) * row_bytes],
                pixels + static_cast<std::size_t>(y) * surface->pitch, row_bytes);
  }
  return picture;
}

// True for a language name as the subtitle files are named: two or three lower-case letters,
// then perhaps '-' and two to eight letters or digits ("en", "pt-BR").
bool is_language_name(const std::string& name) {
  std::size_t i = 0;
  while (i < name.size() && name[i] >= 'a' && name[i] <= 'z') ++i;
  if (i < 2 || i > 3) return false;
  if (i == name.size()) return true;
  if (name[i] != '-') return false;
  const std::size_t region = name.size() - i - 1;
  if (region < 2 || region > 8) return false;
  return std::all_of(name.begin() + static_cast<long>(i) + 1, name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

}  // namespace

BarFonts::BarFonts() : ready_(TTF_Init() == 0) {}

BarFonts::~BarFonts() {
  fonts_.clear();
  if (ready_) TTF_Quit();
}

void BarFonts::Closer::operator()(TTF_Font* font) const {
  TTF_CloseFont(font);
}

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
  std::vector<std::vector<Word>> words;
  for (const std::string& line : lines) words.push_back(words_of(line));
  // The largest size at which every row fits in the bar's rows.
  int size = bar_text_size(width);
  TTF_Font* font = nullptr;
  std::vector<Row> rows;
  while (true) {
    font = fonts.at(size, error);
    if (font == nullptr) return {};
    const int margin = size;
    rows = set_rows(words, font, width - 2 * margin);
    const int needed = static_cast<int>(rows.size()) * bar_row_height(size);
    if (needed <= height || size <= kBarSmallestText) break;
    size = std::max(kBarSmallestText, static_cast<int>(size * kTextStep));
  }
  const int row = bar_row_height(size);
  int y = (height - static_cast<int>(rows.size()) * row) / 2;
  for (const Row& r : rows) {
    draw_row(surface.get(), r, font, (width - r.width) / 2, y, row, error);
    if (!error.empty()) return {};
    y += row;
  }
  return to_picture(surface.get());
}

std::optional<std::filesystem::path> subtitle_file(const std::string& language,
                                                   std::string& error) {
  if (!is_language_name(language)) {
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
  if (!read && !std::filesystem::exists(*path)) {
    error = "no subtitles in '" + language + "': " + error;
  }
  return read;
}

std::optional<subtitles::Subtitles> read_subtitle_file(const std::filesystem::path& path,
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
  text.resize(subtitles::kMaxSubtitleFileBytes + 1);
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (file.bad()) {
    error = path.string() + " cannot be read";
    return std::nullopt;
  }
  text.resize(static_cast<std::size_t>(file.gcount()));
  std::string fault;
  std::optional<subtitles::Subtitles> read = subtitles::read_subtitles(text, fault);
  if (!read) error = path.string() + ": " + fault;
  return read;
}

bool SubtitleBar::turn_on(const std::string& language, std::string& error) {
  if (!subtitles_ || language != language_) {
    std::optional<subtitles::Subtitles> loaded = load_subtitles(language, error);
    if (!loaded) return false;
    subtitles_ = std::move(loaded);
    language_ = language;
    drawn_ = false;
  }
  if (!fonts_) fonts_ = std::make_unique<BarFonts>();
  if (fonts_->at(bar_text_size(kScreenWidth), error) == nullptr) return false;
  on_ = true;
  return true;
}

const Picture& SubtitleBar::picture(const DisplayMemory& memory, int width, int height) {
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
  return picture_;
}

}  // namespace ega
