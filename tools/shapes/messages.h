// The form of the shapes tool's messages about a line of an input file, one formatter for all
// of its readers: "FILE: line N: PROBLEM", or "line N: PROBLEM" where the caller names the file.
#pragma once

#include <string>
#include <string_view>

namespace shapes {

inline std::string line_message(std::string_view file, int line, std::string_view problem) {
  std::string message = file.empty() ? "" : std::string(file) + ": ";
  return message + "line " + std::to_string(line) + ": " + std::string(problem);
}

}  // namespace shapes
