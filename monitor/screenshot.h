// The monitor's screenshots (F12): what the display shows, written twice, as the raw 640 x 350
// picture and as the 640 x 480 picture a CRT shows, into the pictures folder.
#pragma once

#include <filesystem>
#include <string>

#include "platform/machine/display.h"
#include "platform/machine/picture.h"

namespace ega {

// "YYYYMMDD-HHMMSS", the local time now, for the names of screenshots and recordings.
std::string timestamp_name();

// Where screenshots go: $XDG_PICTURES_DIR when it names a folder, else the current folder.
std::filesystem::path screenshot_folder();

// Writes ega-screenshot-YYYYMMDD-HHMMSS.png (4:3, 640 x 480) and the same name ending in
// -640x350.png (raw) into `folder`, adding -2, -3 ... to the stem when those names are taken.
// With a `bar` (640 pixels wide), both pictures have it under them, and the raw one is named
// for its size with the bar: -640xHEIGHT.png. Returns the path of the 4:3
// picture, or an empty path with `error` set.
std::filesystem::path write_screenshots(const DisplayMemory& memory,
                                        const std::filesystem::path& folder, std::string& error,
                                        const Picture* bar = nullptr);

// The picture with `bar` under it; the picture alone when the widths differ.
Picture with_bar(const Picture& picture, const Picture& bar);

}  // namespace ega
