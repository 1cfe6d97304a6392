// Whole files through C's stdio, and lines and words of a text (see text_file.h).
#include "lesson/text_file.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace lesson {
namespace {

// Copies whole files between disk and memory, and cuts a text in memory into lines and words. Both
// file functions hold their stream in a File, so an early return or an exception still closes it.
// Of the text functions, next_line hands out views into the caller's text, which must outlive
// them, while split_words copies.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

constexpr std::string_view kBlanks = " \t\r\n\v\f";

}  // namespace

bool read_whole_file(const std::string& path, std::string& bytes) {
  bytes.clear();
  const File file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  char buffer[4096];
  // A 10000-byte file arrives as 4096, 4096 and 1808 bytes, then 0. A read error also ends in 0,
  // so only ferror below tells the two apart.
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
    bytes.append(buffer, got);
  }
  return std::ferror(file.get()) == 0;
}

bool write_whole_file(const std::string& path, std::string_view bytes) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  // fclose flushes what stdio still buffers, so a full disk may show only here. It stands before
  // && to close the file even after a short write, and release() keeps the deleter from closing it
  // twice.
  return std::fclose(file.release()) == 0 && written;
}

bool next_line(std::string_view text, std::size_t& at, std::string_view& line) {
  if (at >= text.size()) return false;
  // npos is the largest size_t, so min turns "no line feed left" into the end of the text.
  const std::size_t end = std::min(text.find('\n', at), text.size());
  line = text.substr(at, end - at);
  // After an unterminated last line this is size() + 1, which the >= test above accepts. "a\n"
  // gives "a" and then false, with no empty line after it.
  at = end + 1;
  return true;
}

std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> words;
  for (std::size_t at = text.find_first_not_of(kBlanks); at != std::string_view::npos;) {
    const std::size_t end = std::min(text.find_first_of(kBlanks, at), text.size());
    words.emplace_back(text.substr(at, end - at));
    at = text.find_first_not_of(kBlanks, end);
  }
  return words;
}

}  // namespace lesson
