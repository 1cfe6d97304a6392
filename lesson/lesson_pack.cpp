// Packing a lesson folder as one file and unpacking it (layout in lesson_pack.h).
#include "lesson/lesson_pack.h"

#include <algorithm>
#include <filesystem>

#include "lesson/folder.h"
#include "lesson/glyph_file.h"
#include "lesson/text_file.h"

namespace lesson {
namespace {

namespace fs = std::filesystem;

// Signature (8), version (2) and file count (2). decode_pack checks this size once, which is why
// it can ignore the results of its first two reads.
constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kMaxFileBytes = 16u << 20;  // far above any lesson's text

// Appends the low `bytes` bytes of the value, lowest first, and drops higher bits: 258 in two
// bytes becomes 02 01.
void put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// Counterpart of put: goes from the highest byte down, so 02 01 gives 258. `at` must not exceed
// bytes.size(), or the unsigned subtraction wraps; on failure neither `at` nor `value` changes.
bool get(std::string_view bytes, std::size_t& at, int count, std::uint32_t& value) {
  if (bytes.size() - at < static_cast<std::size_t>(count)) return false;
  value = 0;
  for (int i = count - 1; i >= 0; --i) {
    value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  }
  at += static_cast<std::size_t>(count);
  return true;
}

// A file name of a sprite or subtitle file: letters, digits, "-", "_" and ".", ending in .txt,
// never starting with a dot.
bool is_plain_text_name(std::string_view name) {
  // Five characters is the shortest name with something before ".txt". The set below has no slash,
  // so a name cannot reach into another folder.
  if (name.size() < 5 || name.front() == '.' || !name.ends_with(".txt")) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
  });
}

}  // namespace

bool is_pack_path(std::string_view path) {
  if (path == kLessonFileName || path == kStoryFileName || path == kGlyphFileName) return true;
  for (std::string_view folder : {std::string_view("sprites/"), std::string_view("subtitles/")}) {
    if (path.starts_with(folder)) return is_plain_text_name(path.substr(folder.size()));
  }
  return false;
}

// One file with a 10-byte path and 5 bytes of contents gives 12 + 2 + 10 + 4 + 5 = 33 bytes. Paths
// are not checked here, but decode_pack refuses a pack with one that fails is_pack_path.
std::string encode_pack(const std::vector<PackedFile>& files) {
  std::string out(kPackSignature);
  put(out, kPackVersion, 2);
  put(out, static_cast<std::uint32_t>(files.size()), 2);
  for (const PackedFile& file : files) {
    put(out, static_cast<std::uint32_t>(file.path.size()), 2);
    out += file.path;
    put(out, static_cast<std::uint32_t>(file.contents.size()), 4);
    out += file.contents;
  }
  return out;
}

// Walks the pack with one offset, `at`, which moves only after a bounds check and so never passes
// the end. On failure `files` keeps the entries decoded before the bad one.
bool decode_pack(std::string_view bytes, std::vector<PackedFile>& files, std::string& error) {
  files.clear();
  std::size_t at = kPackSignature.size();
  std::uint32_t version = 0;
  std::uint32_t count = 0;
  if (bytes.size() < kHeaderBytes || bytes.substr(0, at) != kPackSignature) {
    error = "not a packed lesson (no LESSONPK signature)";
    return false;
  }
  get(bytes, at, 2, version);
  get(bytes, at, 2, count);
  if (version < kOldestPackVersion || version > kPackVersion) {
    error = "a packed lesson of version " + std::to_string(version) + "; versions " +
            std::to_string(kOldestPackVersion) + " to " + std::to_string(kPackVersion) +
            " are read here";
    return false;
  }
  for (std::uint32_t n = 0; n < count; ++n) {
    const std::string which = "file " + std::to_string(n + 1) + " of " + std::to_string(count);
    std::uint32_t length = 0;
    PackedFile file;
    // The length is compared with the bytes left, not added to `at`, so a huge value cannot
    // overflow the sum.
    if (!get(bytes, at, 2, length) || bytes.size() - at < length) {
      error = which + ": the pack ends inside its path";
      return false;
    }
    file.path = std::string(bytes.substr(at, length));
    at += length;
    if (!is_pack_path(file.path)) {
      error = which + ": '" + file.path + "' is no file of a lesson folder";
      return false;
    }
    if (!get(bytes, at, 4, length) || length > kMaxFileBytes || bytes.size() - at < length) {
      error = which + " (" + file.path + "): the pack ends inside its contents";
      return false;
    }
    file.contents = std::string(bytes.substr(at, length));
    at += length;
    // Unpacking writes each path in turn, so a repeated path would overwrite the earlier contents.
    for (const PackedFile& earlier : files) {
      if (earlier.path == file.path) {
        error = which + ": " + file.path + " is packed twice";
        return false;
      }
    }
    files.push_back(std::move(file));
  }
  if (at != bytes.size()) {
    error = std::to_string(bytes.size() - at) + " bytes after the last file";
    return false;
  }
  return true;
}

bool read_folder_files(const std::string& dir, std::vector<PackedFile>& files, std::string& error) {
  files.clear();
  // These two are listed without looking for them, so a missing one fails at the read below
  // instead of being skipped. The glyph file is not collected here.
  std::vector<std::string> paths = {kLessonFileName, kStoryFileName};
  for (const char* folder : {kSpriteFolderName, "subtitles"}) {
    // With an error code the iterator of a folder that cannot be opened equals the end, so a
    // lesson without subtitles simply adds no paths.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(fs::path(dir) / folder, ignored)) {
      const std::string path = std::string(folder) + "/" + entry.path().filename().string();
      if (entry.is_regular_file() && is_pack_path(path)) paths.push_back(path);
    }
  }
  // Directory order is unspecified; sorting gives the same folder the same pack everywhere.
  std::sort(paths.begin(), paths.end());
  for (const std::string& path : paths) {
    PackedFile file{path, ""};
    if (!read_whole_file((fs::path(dir) / path).string(), file.contents)) {
      error = (fs::path(dir) / path).string() + ": cannot be read";
      return false;
    }
    files.push_back(std::move(file));
  }
  return true;
}

// Paths are joined to `dir` unchecked, so they must already satisfy is_pack_path, as those from
// decode_pack do. Files written before a failure stay on disk.
bool write_folder_files(const std::string& dir, const std::vector<PackedFile>& files,
                        std::string& error) {
  for (const PackedFile& file : files) {
    const fs::path path = fs::path(dir) / file.path;
    std::error_code ignored;
    // The error can be ignored because a folder that could not be made shows up as a failed write
    // next.
    fs::create_directories(path.parent_path(), ignored);
    if (!write_whole_file(path.string(), file.contents)) {
      error = path.string() + ": cannot be written";
      return false;
    }
  }
  return true;
}

}  // namespace lesson
