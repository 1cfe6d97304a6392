// Where the commands and the window of the series find one another and their data: in a build
// folder they lie together, in an installed copy in bin/, libexec/ and share/ (given relative to
// each other, so that a copy unpacked under any root finds its own parts), else on PATH.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ega {

// The folder of the running program, its symbolic links resolved; empty when it cannot be known.
std::filesystem::path own_folder();

// True when the running program lies in a build folder of this tree (its CMakeCache.txt beside
// it), where a message may give a developer's advice; false for an installed copy, whose
// messages name the installed commands and the Debian packages instead.
bool in_build_tree();

// The program `name` in the first of `folders` that holds it as an executable file, else on
// PATH; empty when it is in none.
std::filesystem::path find_program(const std::string& name,
                                   const std::vector<std::filesystem::path>& folders);

}  // namespace ega
