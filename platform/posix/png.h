// PNG files of the display's pictures on the POSIX host (libpng): `ega snapshot`, the monitor's
// screenshots, the recorders and the tests write and read them through these two calls.
#pragma once

#include <optional>
#include <string>

#include "platform/machine/picture.h"

namespace ega {

// Writes the picture as a PNG; false with `error` naming the file and the problem. A reader
// sees the old file or the whole new one, never half a PNG.
bool write_png(const std::string& path, const Picture& picture, std::string& error);
// Reads a PNG file as an 8-bit RGB picture; nothing when the file cannot be read as one, or
// claims a picture of more than 8192 x 8192 pixels.
std::optional<Picture> read_png(const std::string& path);

}  // namespace ega
