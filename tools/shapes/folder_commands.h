// The shapes tool's commands on lesson folders: new, check, sheet, pack and export (the last writes
// a compiled lesson's table as a folder). Each returns the tool's exit code: 0, 1 for problems
// found, 2 for a usage error.
#pragma once

#include <string>
#include <vector>

namespace shapes {

inline constexpr int kFolderExitProblems = 1;
inline constexpr int kFolderExitUsage = 2;

// True when `path` names a folder (so `shapes check DIR` checks a lesson folder).
bool is_folder(const std::string& path);

int new_folder(std::vector<std::string> args);
int check_folder(std::vector<std::string> args);
int sheet_folder(const std::string& dir, const std::string& output, std::vector<std::string> args);
int export_folder(std::vector<std::string> args);
int pack_folder(std::vector<std::string> args);

}  // namespace shapes
