// `ega check`: the programs' run-time files of the graphics library, "EGAVGA.BGI" and
// "TRIP.CHR", checked as the library reads them, so that the launcher can name a damaged one
// before the menu (which opens no graphics mode without the driver, and draws with the built-in
// font without the stroked one).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ega {

// The problems of the run-time files in `folder`, one line each ("FOLDER/TRIP.CHR: ..."); empty
// when both are sound.
std::vector<std::string> runtime_file_problems(const std::filesystem::path& folder);

}  // namespace ega
