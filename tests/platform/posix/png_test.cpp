// PNG files: what is written is read back exactly, and a file that claims a picture too large to
// hold is refused before its memory is asked for.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/posix/png.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr rlim_t kChildAddressSpace = rlim_t{1} << 30;  // bytes

// The CRC-32 of a PNG chunk (the polynomial 0xEDB88320, bit by bit).
std::uint32_t crc32_of(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG chunk: its length, type, data and CRC.
std::string chunk(const std::string& type, const std::string& data) {
  std::string out;
  const auto length = static_cast<std::uint32_t>(data.size());
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(length >> shift));
  out += type + data;
  const std::uint32_t crc = crc32_of(type + data);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(crc >> shift));
  return out;
}

// The signature and header of an 8-bit RGB PNG of `width` x `height`, with one byte of data that
// holds no pixels.
std::string png_header(std::uint32_t width, std::uint32_t height) {
  std::string header;
  for (const std::uint32_t side : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<char>(side >> shift));
  }
  header += std::string("\x08\x02\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", "x") +
         chunk("IEND", "");
}

// Reads `path` with the address space limited, and exits 0 when it was refused. (Not under
// AddressSanitizer, whose shadow memory needs more address space than the limit allows.)
[[noreturn]] [[maybe_unused]] void read_with_little_memory(const std::string& path) {
  const rlimit limit{kChildAddressSpace, kChildAddressSpace};
  setrlimit(RLIMIT_AS, &limit);
  std::exit(ega::read_png(path).has_value() ? 1 : 0);
}

TEST(Png, APictureIsReadBackAsItWasWritten) {
  const std::filesystem::path folder = make_temp_dir("ega-png");
  ega::Picture picture;
  picture.width = 3;
  picture.height = 2;
  picture.rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  std::string error;
  ASSERT_TRUE(ega::write_png((folder / "small.png").string(), picture, error)) << error;
  const std::optional<ega::Picture> read = ega::read_png((folder / "small.png").string());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->width, 3);
  EXPECT_EQ(read->height, 2);
  EXPECT_EQ(read->rgb, picture.rgb);
  std::filesystem::remove_all(folder);
}

// A header claiming 60000 x 60000 pixels (10 GB of RGB): refused at once, not allocated. The
// read runs in a child whose address space is limited to 1 GB, where asking for the picture's
// memory ends the child; the sanitizers reserve far more address space than that for their own
// use, so under them only the refusal is checked.
TEST(Png, APictureClaimingAnEnormousSizeIsRefusedBeforeItsMemoryIsAskedFor) {
  const std::filesystem::path folder = make_temp_dir("ega-png");
  const std::string path = (folder / "enormous.png").string();
  write_file(path, png_header(60000, 60000));
  EXPECT_FALSE(ega::read_png(path).has_value());
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_EXIT(read_with_little_memory(path), testing::ExitedWithCode(0), "");
#endif
  std::filesystem::remove_all(folder);
}

}  // namespace
