// PNG files of pictures, through libpng's simplified interface; see png.h.
#include "platform/posix/png.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/posix/new_file.h"

namespace ega {
namespace {

constexpr int kBytesPerPixel = Picture::kBytesPerPixel;
// The largest picture read: far beyond any of the machine's (a contact sheet of every scene).
constexpr std::uint64_t kLargestPicturePixels = 8192 * 8192;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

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

bool write_png(const std::string& path, const Picture& picture, std::string& error) {
  if (!well_formed(picture)) {
    error = path + ": cannot write a PNG of an empty or malformed picture";
    return false;
  }
  NewFile file = NewFile::beside(path, error);
  if (!file) return false;
  std::string why;
  if (!write_png_to(file.release_descriptor(), picture, why)) {
    error = path + ": cannot write the PNG: " + why;
    return false;
  }
  return file.put_in_place(error);
}

std::optional<Picture> read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  // A header may claim any size up to 2^31 pixels a side: such a picture is refused before its
  // memory is asked for.
  if (std::uint64_t{image.width} * image.height > kLargestPicturePixels) {
    png_image_free(&image);
    return std::nullopt;
  }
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
