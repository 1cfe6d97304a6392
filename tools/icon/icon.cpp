// The icon generator, run by the build: draws the lesson's picture of a beaker with a crystal of
// sodium chloride and water molecules round it on the emulated display, with the graphics
// library and the lesson's own sprites from "shapes.out" in the current folder, and writes that
// part of the page, square as the screen shows it, on a transparent background, as the desktop's
// icons in the theme's sizes, OUT/NxN/apps/NAME.png, the 16 x 16 one drawn for its size
// (monitor/small_icon.h), and as the scalable OUT/scalable/apps/NAME.svg.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <png.h>

#include "lesson/sprites.h"
#include "monitor/small_icon.h"
#include "platform/graphics/graph.h"
#include "platform/machine/picture.h"
#include "platform/posix/display_file.h"
#include "platform/posix/png.h"
#include "platform/runtime/console.h"

namespace {

// The drawn part of page 0: 192 x 140 pixels, square on the screen (a pixel of the 640 x 350
// screen shown at 4:3 is about 1.37 times as tall as it is wide).
constexpr int kIconWidth = 192;
constexpr int kIconHeight = 140;

// The beaker (pixels of the page): walls, bottom with rounded corners, lips, water line.
constexpr std::int16_t kBeakerLeft = 22;
constexpr std::int16_t kBeakerRight = 169;
constexpr std::int16_t kBeakerTop = 14;
constexpr std::int16_t kBeakerBottom = 128;
constexpr std::int16_t kCornerRadius = 12;  // of the bottom's corners, as the lesson's beaker
constexpr std::int16_t kCornerRise = 10;    // rows from the bottom line to the corners' centres
constexpr std::int16_t kLipWidth = 8;
constexpr std::int16_t kWaterLine = 34;

// The lesson's sprites by slot.
constexpr int kChloride = 2;
constexpr int kSodium = 3;

struct Placement {
  int sprite;
  std::int16_t x;
  std::int16_t y;
};

// clang-format off
// The crystal at the bottom, two rows of alternating ions, then the water molecules, turned
// every way (slots 1 and 4 to 10), round it and through the beaker.
constexpr std::array<Placement, 16> kPicture = {{
    // sprite     x    y
    {kChloride,  61, 110}, {kSodium,  89, 114}, {kChloride, 107, 110},
    {kSodium,    67,  97}, {kChloride, 85,  93}, {kSodium,   113,  97},
    {1,  38,  48}, {4,  72,  44}, {6, 118,  50}, {7, 148,  46},
    {5,  44,  78}, {9, 150,  84}, {10, 34, 108}, {8, 144, 110},
    {4,  98,  68}, {1,  60,  72},
}};
// clang-format on

constexpr std::array<int, 8> kSizes = {16, 22, 24, 32, 48, 64, 128, 256};

void draw_beaker() {
  SetColor(kWhite);
  for (std::int16_t thickness = 0; thickness < 2; ++thickness) {
    const std::int16_t left = kBeakerLeft + thickness;
    const std::int16_t right = kBeakerRight - thickness;
    const std::int16_t bottom = kBeakerBottom - thickness;
    Line(left, kBeakerTop, left, bottom - kCornerRise);
    Line(right, kBeakerTop, right, bottom - kCornerRise);
    Line(left + kCornerRadius, bottom, right - kCornerRadius, bottom);
    Arc(left + kCornerRadius, bottom - kCornerRise, 180, 270, kCornerRadius);
    Arc(right - kCornerRadius, bottom - kCornerRise, 270, 360, kCornerRadius);
    Line(kBeakerLeft - kLipWidth, kBeakerTop + thickness, kBeakerLeft, kBeakerTop + thickness);
    Line(kBeakerRight, kBeakerTop + thickness, kBeakerRight + kLipWidth, kBeakerTop + thickness);
  }
  SetColor(kLightCyan);
  Line(kBeakerLeft + 2, kWaterLine, kBeakerRight - 2, kWaterLine);
}

void draw_picture() {
  std::int16_t driver = kDetect;
  std::int16_t mode = 0;
  InitGraph(driver, mode, "");
  SetGraphMode(kEgaHigh);
  if (GraphResult() != grOk) {
    std::fprintf(stderr, "icon: the graphics mode cannot be opened\n");
    end_program(1);
  }
  lesson::load_sprites();
  draw_beaker();
  for (const Placement& placement : kPicture) {
    PutImage(placement.x, placement.y, lesson::sprite_image(placement.sprite), kXorPut);
  }
}

// An icon's pixels, 8-bit RGBA, row by row.
struct RgbaIcon {
  int size = 0;
  std::vector<std::uint8_t> rgba;
};

// Which pixels of the drawn part are background: the black that reaches the part's edge, the
// open beaker's inside among it (black enclosed by a sprite, such as an ion's sign, stays).
std::vector<bool> background_of(const ega::Picture& page) {
  std::vector<bool> background(static_cast<std::size_t>(kIconWidth) * kIconHeight, false);
  std::vector<std::pair<int, int>> pending;
  const auto visit = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= kIconWidth || y >= kIconHeight) return;
    const std::size_t at = static_cast<std::size_t>(y) * kIconWidth + x;
    if (background[at] || page.at(x, y) != 0) return;
    background[at] = true;
    pending.emplace_back(x, y);
  };
  for (int x = 0; x < kIconWidth; ++x) {
    visit(x, 0);
    visit(x, kIconHeight - 1);
  }
  for (int y = 0; y < kIconHeight; ++y) {
    visit(0, y);
    visit(kIconWidth - 1, y);
  }
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    visit(x + 1, y);
    visit(x - 1, y);
    visit(x, y + 1);
    visit(x, y - 1);
  }
  return background;
}

// The drawn part of the page resampled to size x size: each pixel the mean of the source area
// it covers, fractions of pixels counted as such; the background is transparent, so that a
// pixel's opacity is the share of it that the picture covers.
RgbaIcon resample(const ega::Picture& page, const std::vector<bool>& background, int size) {
  RgbaIcon icon{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
  const double step_x = static_cast<double>(kIconWidth) / size;
  const double step_y = static_cast<double>(kIconHeight) / size;
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      const double x0 = i * step_x, x1 = x0 + step_x, y0 = j * step_y, y1 = y0 + step_y;
      std::array<double, 3> sum{};
      double covered = 0.0;
      for (int y = static_cast<int>(y0); y < y1 && y < kIconHeight; ++y) {
        const double cover_y = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        for (int x = static_cast<int>(x0); x < x1 && x < kIconWidth; ++x) {
          if (background[static_cast<std::size_t>(y) * kIconWidth + x]) continue;
          const double cover = cover_y * (std::min<double>(x + 1, x1) - std::max<double>(x, x0));
          const std::uint32_t colour = page.at(x, y);
          sum[0] += cover * ((colour >> 16) & 0xFF);
          sum[1] += cover * ((colour >> 8) & 0xFF);
          sum[2] += cover * (colour & 0xFF);
          covered += cover;
        }
      }
      const std::size_t at = (static_cast<std::size_t>(j) * size + i) * 4;
      if (covered <= 0.0) continue;  // wholly transparent
      for (int c = 0; c < 3; ++c) {
        icon.rgba[at + c] = static_cast<std::uint8_t>(std::min(255.0, sum[c] / covered + 0.5));
      }
      icon.rgba[at + 3] =
          static_cast<std::uint8_t>(std::min(255.0, 255.0 * covered / (step_x * step_y) + 0.5));
    }
  }
  return icon;
}

// The icon drawn for 16 x 16 pixels (monitor/small_icon.h), where a scaled picture would blur.
RgbaIcon small_icon() {
  RgbaIcon icon{ega::kSmallIconSize,
                std::vector<std::uint8_t>(ega::kSmallIconSize * ega::kSmallIconSize * 4)};
  for (int y = 0; y < ega::kSmallIconSize; ++y) {
    for (int x = 0; x < ega::kSmallIconSize; ++x) {
      const std::uint32_t pixel = ega::small_icon_pixel(x, y);
      const std::size_t at = (static_cast<std::size_t>(y) * ega::kSmallIconSize + x) * 4;
      for (int c = 0; c < 4; ++c) {
        const int shift = c < 3 ? 16 - 8 * c : 24;  // R, G, B, then alpha
        icon.rgba[at + c] = static_cast<std::uint8_t>((pixel >> shift) & 0xFF);
      }
    }
  }
  return icon;
}

bool write_rgba_png(const std::filesystem::path& path, const RgbaIcon& icon) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(icon.size);
  image.height = static_cast<png_uint_32>(icon.size);
  image.format = PNG_FORMAT_RGBA;
  if (png_image_write_to_file(&image, path.c_str(), 0, icon.rgba.data(), icon.size * 4, nullptr) ==
      0) {
    std::fprintf(stderr, "icon: cannot write %s: %s\n", path.c_str(), image.message);
    return false;
  }
  return true;
}

// The drawn part as a scalable picture: each colour one path of its runs of pixels, the
// background left out, stretched to a square as the PNG sizes are.
bool write_svg(const std::filesystem::path& path, const ega::Picture& page,
               const std::vector<bool>& background) {
  std::map<std::uint32_t, std::string> runs;  // colour: its path's data
  for (int y = 0; y < kIconHeight; ++y) {
    for (int x = 0; x < kIconWidth;) {
      const std::uint32_t colour = page.at(x, y);
      int end = x + 1;
      while (end < kIconWidth && page.at(end, y) == colour &&
             background[static_cast<std::size_t>(y) * kIconWidth + end] ==
                 background[static_cast<std::size_t>(y) * kIconWidth + x]) {
        ++end;
      }
      if (!background[static_cast<std::size_t>(y) * kIconWidth + x]) {
        char run[48];
        std::snprintf(run, sizeof run, "M%d %dh%dv1h-%dz", x, y, end - x, end - x);
        runs[colour] += run;
      }
      x = end;
    }
  }
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) {
    std::fprintf(stderr, "icon: cannot write %s\n", path.c_str());
    return false;
  }
  std::fprintf(out,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!-- Generated by tools/icon from the lesson's sprites: do not edit. -->\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
               "viewBox=\"0 0 %d %d\" preserveAspectRatio=\"none\" "
               "shape-rendering=\"crispEdges\">\n",
               kIconWidth, kIconHeight);
  for (const auto& [colour, data] : runs) {
    std::fprintf(out, "<path fill=\"#%06X\" d=\"%s\"/>\n", colour, data.c_str());
  }
  std::fprintf(out, "</svg>\n");
  return std::fclose(out) == 0;
}

bool write_icons(const std::filesystem::path& out, const std::string& name) {
  std::string error;
  ega::Display display =
      ega::Display::open(ega::default_display_path(), ega::DisplayRole::kTool, error);
  if (!display) {
    std::fprintf(stderr, "icon: %s\n", error.c_str());
    return false;
  }
  const ega::Picture page = ega::render_page(display.memory(), 0);
  const std::vector<bool> background = background_of(page);
  const auto folder_of = [&](const std::string& label) {
    const std::filesystem::path folder = out / label / "apps";
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) {
      std::fprintf(stderr, "icon: cannot make %s: %s\n", folder.c_str(), made.message().c_str());
    }
    return made ? std::filesystem::path() : folder;
  };
  for (const int size : kSizes) {
    const std::filesystem::path folder =
        folder_of(std::to_string(size) + "x" + std::to_string(size));
    if (folder.empty()) return false;
    const RgbaIcon icon =
        size == ega::kSmallIconSize ? small_icon() : resample(page, background, size);
    if (!write_rgba_png(folder / (name + ".png"), icon)) return false;
  }
  const std::filesystem::path scalable = folder_of("scalable");
  return !scalable.empty() && write_svg(scalable / (name + ".svg"), page, background);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: icon OUT NAME   (run in the folder of shapes.out and EGAVGA.BGI)\n");
    return 2;
  }
  start_platform();
  draw_picture();
  end_program(write_icons(argv[1], argv[2]) ? 0 : 1);
}
