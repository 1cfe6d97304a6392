// Whole files read and written through C's stdio, and a text taken line by line and word by
// word, for the readers of lesson folders, their sources and packs. Not the C++ streams, whose
// locale machinery would add some 200 KiB to the page's lessons module, which reads a packed
// lesson with the same code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lesson {

// The bytes of the file `path`; false when it cannot be opened or read to its end.
bool read_whole_file(const std::string& path, std::string& bytes);

// Writes `bytes` as the file `path`, created or emptied first; false when that fails.
bool write_whole_file(const std::string& path, std::string_view bytes);

// The line of `text` that starts at `at`, without its line feed, and `at` moved past it, as
// std::getline takes lines from a stream: false once `at` is at the end.
bool next_line(std::string_view text, std::size_t& at, std::string_view& line);

// The words of `text`, as a stream's >> takes them: split at blanks (space, tab, CR, LF, VT, FF).
std::vector<std::string> split_words(std::string_view text);

}  // namespace lesson
