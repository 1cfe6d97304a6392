// Finding the series' own programs: beside the running one, in the installed layout, on PATH.
#include "platform/posix/install_layout.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace ega {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBuildTreeMark = "CMakeCache.txt";

bool is_executable_file(const fs::path& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

fs::path own_folder() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : self.parent_path();
}

bool in_build_tree() {
  const fs::path folder = own_folder();
  std::error_code ignored;
  return !folder.empty() && fs::exists(folder / kBuildTreeMark, ignored);
}

fs::path find_program(const std::string& name, const std::vector<fs::path>& folders) {
  for (const fs::path& folder : folders) {
    if (folder.empty()) continue;
    const fs::path candidate = folder / name;
    if (is_executable_file(candidate)) return candidate.lexically_normal();
  }
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    // An empty entry of PATH is the current folder, which a program of ours never trusts.
    if (entry.empty() || entry.front() != '/') continue;
    const fs::path candidate = fs::path(entry) / name;
    if (is_executable_file(candidate)) return candidate;
  }
  return {};
}

}  // namespace ega
