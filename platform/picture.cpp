// Pictures of the display: a page or the text screen as 8-bit RGB through the palette, the 4:3
// stretch a CRT shows, and PNG files of them. Everything read from the display memory is masked
// or clamped first, since another process may have left the file corrupt.
#include "platform/picture.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/fonts.h"

namespace ega {

namespace {

constexpr int kBytesPerPixel = 3;           // R, G, B
constexpr int kAspectWidth = 4;             // a CRT's picture is 4 units wide ...
constexpr int kAspectHeight = 3;            // ... and 3 high
constexpr std::uint8_t kColourMask = 0x0F;  // pixel values and palette entries are 0..15
constexpr int kMaxTemporaryNames = 100;     // attempts at a free temporary file name

// The 0xRRGGBB that pixel value `value` shows as through the display's palette.
std::uint32_t shown_colour(const DisplayHeader& header, std::uint8_t value) {
  return kStandardColours[header.palette[value & kColourMask] & kColourMask];
}

// A black picture of `width` x `height` pixels.
Picture blank_picture(int width, int height) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.rgb.assign(std::size_t{static_cast<std::size_t>(width)} * height * kBytesPerPixel, 0);
  return picture;
}

// True when the picture has a size and exactly its pixels' bytes.
bool well_formed(const Picture& picture) {
  return picture.width > 0 && picture.height > 0 &&
         picture.rgb.size() == std::size_t{static_cast<std::size_t>(picture.width)} *
                                   static_cast<std::size_t>(picture.height) * kBytesPerPixel;
}

// Stores 0xRRGGBB as the three bytes of one pixel.
void put_rgb(std::uint8_t* out, std::uint32_t colour) {
  out[0] = static_cast<std::uint8_t>(colour >> 16);
  out[1] = static_cast<std::uint8_t>(colour >> 8);
  out[2] = static_cast<std::uint8_t>(colour);
}

// The 80 x 25 text screen drawn with the 8 x 14 font: each cell's character in its attribute's
// foreground on its background (low and high four bits), both through the palette.
Picture render_text_screen(const DisplayMemory& memory) {
  const DisplayHeader& header = memory.header;
  Picture picture = blank_picture(kTextColumns * kTextCellWidth, kTextRows * kTextCellHeight);
  for (int cell = 0; cell < kTextCells; ++cell) {
    const std::uint8_t character = header.text[cell * 2];
    const std::uint8_t attribute = header.text[cell * 2 + 1];
    const std::uint32_t foreground = shown_colour(header, attribute & kColourMask);
    const std::uint32_t background = shown_colour(header, attribute >> 4);
    const int left = (cell % kTextColumns) * kTextCellWidth;
    const int top = (cell / kTextColumns) * kTextCellHeight;
    for (int row = 0; row < kTextCellHeight; ++row) {
      const std::uint8_t bits = kFont8x14[character][row];
      std::uint8_t* out =
          &picture.rgb[(std::size_t{static_cast<std::size_t>(top + row)} * picture.width + left) *
                       kBytesPerPixel];
      for (int column = 0; column < kTextCellWidth; ++column, out += kBytesPerPixel) {
        put_rgb(out, (bits & (0x80 >> column)) ? foreground : background);
      }
    }
  }
  return picture;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Creates a new file beside `path` to write into before renaming it over `path`; -1 and
// `error` when none can be made.
int create_temporary(const std::string& path, std::string& temporary, std::string& error) {
  for (int attempt = 0; attempt < kMaxTemporaryNames; ++attempt) {
    temporary = path + ".part-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      error = path + ": cannot create a PNG there: " + std::strerror(errno);
      return -1;
    }
  }
  error = path + ": cannot create a PNG there: no free temporary name";
  return -1;
}

// Writes `picture` as an 8-bit RGB PNG to the open file `fd`, which it closes.
bool write_png_to(int fd, const Picture& picture, std::string& error) {
  std::unique_ptr<std::FILE, FileCloser> file(fdopen(fd, "wb"));
  if (!file) {
    close(fd);
    error = std::string("cannot open the stream: ") + std::strerror(errno);
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  image.flags = PNG_IMAGE_FLAG_FAST;  // recorders write a PNG a frame: speed over size
  const bool written = png_image_write_to_stdio(&image, file.get(), 0, picture.rgb.data(),
                                                picture.width * kBytesPerPixel, nullptr) != 0;
  if (!written) {
    error = image.message[0] != '\0' ? image.message : "the PNG encoder failed";
    png_image_free(&image);
    return false;
  }
  if (std::fclose(file.release()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

Picture render_page(const DisplayMemory& memory, int page) {
  Picture picture = blank_picture(kScreenWidth, kScreenHeight);
  const std::uint8_t* pixels = memory.pages[page & 1];
  std::uint8_t* out = picture.rgb.data();
  for (std::size_t i = 0; i < kPageBytes; ++i, out += kBytesPerPixel) {
    put_rgb(out, shown_colour(memory.header, pixels[i]));
  }
  return picture;
}

Picture render_visible(const DisplayMemory& memory) {
  if (memory.header.mode != kModeGraphics) return render_text_screen(memory);
  // A corrupt visible page number shows the nearest page there is.
  const int page =
      memory.header.visible_page >= kPageCount ? kPageCount - 1 : memory.header.visible_page;
  return render_page(memory, page);
}

Picture aspect_corrected(const Picture& picture) {
  if (!well_formed(picture)) return Picture{};
  Picture stretched = blank_picture(picture.width, picture.width * kAspectHeight / kAspectWidth);
  const std::size_t row_bytes =
      std::size_t{static_cast<std::size_t>(picture.width)} * kBytesPerPixel;
  for (int y = 0; y < stretched.height; ++y) {
    // The source row under the centre of the output row.
    const long long source_y = (2LL * y + 1) * picture.height / (2LL * stretched.height);
    std::memcpy(&stretched.rgb[y * row_bytes], &picture.rgb[source_y * row_bytes], row_bytes);
  }
  return stretched;
}

bool write_png(const std::string& path, const Picture& picture, std::string& error) {
  if (!well_formed(picture)) {
    error = path + ": cannot write a PNG of an empty or malformed picture";
    return false;
  }
  std::string temporary;
  const int fd = create_temporary(path, temporary, error);
  if (fd < 0) return false;
  std::string why;
  if (!write_png_to(fd, picture, why)) {
    unlink(temporary.c_str());
    error = path + ": cannot write the PNG: " + why;
    return false;
  }
  // Renaming is atomic: a reader sees the old file or the whole new one, never half a PNG.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = path + ": cannot write the PNG: " + std::strerror(errno);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

std::optional<Picture> read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  Picture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  return picture;
}

}  // namespace ega
