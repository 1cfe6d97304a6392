// A lesson folder packed as one file, for the page and for sending a lesson as one attachment:
// `shapes pack DIR OUT` writes it, the `lesson` program plays it as it plays the folder.
//
// Layout (numbers little-endian):
//   bytes 0..7   the signature "LESSONPK"
//   bytes 8..9   the version: 2 (1, without the glyph file, is read too)
//   bytes 10..11 N, the number of files
//   then N files, each:
//     2 bytes    L, the length of its path
//     L bytes    its path inside the folder, UTF-8, parts joined by "/": lesson.txt, story.txt,
//                sprites/NN-name.txt, subtitles/LANG.txt, or GB2312.FNT: a glyph file
//                (glyph_file.h) of only the characters the lesson's texts use, so that a pack
//                plays where the glyph file of every character is not at hand (the page)
//     4 bytes    S, the length of its contents
//     S bytes    its contents
// Nothing follows the last file. A reader takes only the paths above, so that a pack can never
// name a file outside the folder it is unpacked into.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lesson {

inline constexpr std::string_view kPackSignature = "LESSONPK";
inline constexpr std::uint16_t kPackVersion = 2;
inline constexpr std::uint16_t kOldestPackVersion = 1;

struct PackedFile {
  std::string path;
  std::string contents;
};

// True for the paths a pack may hold (see the layout).
bool is_pack_path(std::string_view path);

// The bytes of a pack of `files`. NOTE: every path is a pack path.
std::string encode_pack(const std::vector<PackedFile>& files);

// Reads the files of a pack; false with `error` saying what is wrong.
bool decode_pack(std::string_view bytes, std::vector<PackedFile>& files, std::string& error);

// The files of the folder `dir` that a pack holds, in the order of their paths; false with
// `error` when one cannot be read or lesson.txt is missing.
bool read_folder_files(const std::string& dir, std::vector<PackedFile>& files, std::string& error);

// Writes `files` into the existing folder `dir`; false with `error` when one cannot be written.
bool write_folder_files(const std::string& dir, const std::vector<PackedFile>& files,
                        std::string& error);

}  // namespace lesson
