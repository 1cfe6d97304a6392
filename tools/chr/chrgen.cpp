// chrgen: writes the stroked font "TRIP.CHR" from a Hershey font in the .jhf text format, and
// the notice that the Hershey fonts' licence asks to ship with the font data.
//
// Usage: chrgen FONT.jhf COPYRIGHT OUT.CHR OUT-NOTICE.txt
//
// A .jhf record is a 5-digit glyph number, a 3-digit count of coordinate pairs, then the pairs:
// two characters each, every character minus 'R' giving a signed value. The first pair is the
// glyph's left and right extent; each following pair is a point (x, y, y down), except " R",
// which lifts the pen. A record longer than a line goes on in the next lines. The records are
// the characters from 32 on, in ASCII order; the glyph numbers are not used.
//
// In the font written, x counts from the glyph's left extent, y goes up from the baseline, the
// baseline being the bottom of the capital H, and the advance width is right minus left
// extent. The font's top line is its highest point, its bottom line its lowest.
//
// COPYRIGHT is the machine-readable Debian copyright file of the package that ships the font;
// the notice written holds the copyright line and the licence text of its "hershey-license".
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/stroked_font.h"

namespace {

constexpr int kFirstCharacter = 32;
constexpr char kOrigin = 'R';              // coordinate characters count from here
constexpr std::string_view kPenUp = " R";  // a pair that lifts the pen
constexpr char kBaselineCharacter = 'H';   // its bottom is the baseline
constexpr std::size_t kNumberDigits = 5;
constexpr std::size_t kCountDigits = 3;
constexpr std::string_view kLicenceName = "hershey-license";

struct HersheyGlyph {
  int left = 0;
  int right = 0;
  std::vector<std::string> paths;  // each a string of coordinate pairs drawn with the pen down
  int line = 0;                    // line of the file where the record starts
};

struct Failure {
  std::string message;
};

std::optional<std::string> read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool all_digits_or_blanks(std::string_view field) {
  return std::all_of(field.begin(), field.end(),
                     [](char c) { return c == ' ' || (c >= '0' && c <= '9'); }) &&
         field.find_first_of("0123456789") != std::string_view::npos;
}

// The glyph records of a .jhf text, in file order.
std::vector<HersheyGlyph> parse_jhf(const std::string& text, const std::string& name) {
  const std::vector<std::string> lines = split_lines(text);
  std::vector<HersheyGlyph> glyphs;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    if (lines[at].find_first_not_of(' ') == std::string::npos) continue;
    const std::string where = name + ": line " + std::to_string(at + 1);
    const std::string& head = lines[at];
    if (head.size() < kNumberDigits + kCountDigits ||
        !all_digits_or_blanks(std::string_view(head).substr(0, kNumberDigits)) ||
        !all_digits_or_blanks(std::string_view(head).substr(kNumberDigits, kCountDigits))) {
      throw Failure{where + ": not a glyph record"};
    }
    const std::size_t pairs = std::stoul(head.substr(kNumberDigits, kCountDigits));
    std::string body = head.substr(kNumberDigits + kCountDigits);
    const int start = static_cast<int>(at) + 1;
    while (body.size() < 2 * pairs && at + 1 < lines.size()) body += lines[++at];
    if (pairs == 0 || body.size() != 2 * pairs) {
      throw Failure{where + ": the record has " + std::to_string(body.size()) +
                    " coordinate characters, its count says " + std::to_string(2 * pairs)};
    }
    HersheyGlyph glyph;
    glyph.line = start;
    glyph.left = body[0] - kOrigin;
    glyph.right = body[1] - kOrigin;
    std::string path;
    for (std::size_t pair = 2; pair < body.size(); pair += 2) {
      if (std::string_view(body).substr(pair, 2) == kPenUp) {
        if (!path.empty()) glyph.paths.push_back(path);
        path.clear();
      } else {
        path += body.substr(pair, 2);
      }
    }
    if (!path.empty()) glyph.paths.push_back(path);
    glyphs.push_back(glyph);
  }
  return glyphs;
}

// The stroked font of the Hershey glyphs, characters from 32 on.
ega::StrokedFont convert(const std::vector<HersheyGlyph>& glyphs, const std::string& name) {
  const std::size_t baseline_index = kBaselineCharacter - kFirstCharacter;
  if (glyphs.size() <= baseline_index || glyphs[baseline_index].paths.empty()) {
    throw Failure{name + ": no capital H to find the baseline from"};
  }
  int baseline = -128;
  for (const std::string& path : glyphs[baseline_index].paths) {
    for (std::size_t at = 1; at < path.size(); at += 2) {
      baseline = std::max(baseline, path[at] - kOrigin);
    }
  }
  int highest = baseline;
  int lowest = baseline;
  ega::StrokedFont font;
  font.first_character = kFirstCharacter;
  for (const HersheyGlyph& glyph : glyphs) {
    if (glyph.right < glyph.left) {
      throw Failure{name + ": line " + std::to_string(glyph.line) + ": right extent left of left"};
    }
    ega::StrokedGlyph stroked;
    stroked.width = static_cast<std::int16_t>(glyph.right - glyph.left);
    for (const std::string& path : glyph.paths) {
      for (std::size_t at = 0; at < path.size(); at += 2) {
        const int x = path[at] - kOrigin;
        const int y = path[at + 1] - kOrigin;
        highest = std::min(highest, y);
        lowest = std::max(lowest, y);
        stroked.strokes.push_back(static_cast<std::int16_t>(x - glyph.left));
        stroked.strokes.push_back(static_cast<std::int16_t>(baseline - y));
        stroked.strokes.push_back(at == 0 ? 0 : 1);
      }
    }
    font.glyphs.push_back(stroked);
  }
  font.top = static_cast<std::int16_t>(baseline - highest);
  font.bottom = static_cast<std::int16_t>(lowest - baseline);
  return font;
}

// The copyright line and licence text of the Hershey fonts in a Debian copyright file: the
// paragraph whose License field names the Hershey licence, continuation lines unindented and
// " ." lines made empty.
std::string hershey_notice(const std::string& text, const std::string& name) {
  const std::vector<std::string> lines = split_lines(text);
  const std::string licence_field = "License: " + std::string(kLicenceName);
  std::string copyright;
  std::string licence;
  bool in_licence = false;
  for (const std::string& line : lines) {
    if (line.empty()) {
      if (!licence.empty()) break;
      copyright.clear();
      in_licence = false;
    } else if (line.rfind("Copyright:", 0) == 0) {
      copyright = line;
    } else if (line == licence_field) {
      in_licence = true;
    } else if (in_licence && (line[0] == ' ' || line[0] == '\t')) {
      licence += (line == " ." ? std::string() : line.substr(1)) + "\n";
    } else {
      in_licence = false;
    }
  }
  if (licence.empty()) throw Failure{name + ": no licence text for " + std::string(kLicenceName)};
  return "Notice for the stroked font TRIP.CHR\n\n"
         "TRIP.CHR is converted by chrgen (tools/chr) from the Hershey Roman Triplex font\n"
         "(rowmant.jhf) of Debian's hershey-fonts-data package. Its use is governed by these\n"
         "terms from that package's copyright file:\n\n" +
         copyright + "\n" + licence;
}

// Writes `bytes` to `path` through a temporary file, so a failed run leaves no partial file.
void write_output(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path temporary = path.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw Failure{path.string() + ": cannot write"};
  }
  std::error_code failed;
  std::filesystem::rename(temporary, path, failed);
  if (failed) throw Failure{path.string() + ": cannot write: " + failed.message()};
}

std::string read_input(const std::filesystem::path& path) {
  const std::optional<std::string> text = read_text(path);
  if (!text) throw Failure{path.string() + ": cannot read"};
  return *text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: chrgen FONT.jhf COPYRIGHT OUT.CHR OUT-NOTICE.txt\n");
    return 2;
  }
  const std::filesystem::path jhf = argv[1];
  const std::filesystem::path copyright = argv[2];
  try {
    const ega::StrokedFont font =
        convert(parse_jhf(read_input(jhf), jhf.filename().string()), jhf.filename().string());
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ega::encode_stroked_font(font, bytes, error)) throw Failure{jhf.string() + ": " + error};
    const std::string notice = hershey_notice(read_input(copyright), copyright.string());
    write_output(argv[3],
                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    write_output(argv[4], notice);
  } catch (const Failure& failure) {
    std::fprintf(stderr, "chrgen: %s\n", failure.message.c_str());
    return 1;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "chrgen: %s\n", failure.what());
    return 1;
  }
  return 0;
}
