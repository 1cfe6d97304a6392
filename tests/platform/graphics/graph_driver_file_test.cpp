// The driver descriptor "EGAVGA.BGI": the built file holds the machine's one mode and aspect
// value, and every malformed fixture is refused with the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/driver_file.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Holds the driver descriptor to one agreed form: the file in the demo folder must equal, byte for
// byte, what build_driver_file makes of standard_driver. The same bytes then go through
// parse_driver_file, which either fills a DriverInfo for find_driver_mode to search or returns
// false with an exact message. Refusals are provoked from fixture files on disk and from images
// built in memory with one value spoilt.
std::vector<std::uint8_t> bytes_of(const fs::path& path) {
  const std::string text = read_file(path);
  return {text.begin(), text.end()};
}

TEST(DriverFile, TheBuiltDriverOffersMode1WithTheDisplaysAspect) {
  const auto bytes = bytes_of(fs::path(EGA_DEMO_DIR) / "EGAVGA.BGI");
  EXPECT_EQ(bytes, ega::build_driver_file(ega::standard_driver()));
  ega::DriverInfo info;
  std::string error;
  ASSERT_TRUE(ega::parse_driver_file(bytes, info, error)) << error;
  EXPECT_EQ(info.xasp, 7500);
  ASSERT_EQ(info.mode_count, 1);
  const ega::DriverMode* mode = ega::find_driver_mode(info, 1);
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->width, 640);
  EXPECT_EQ(mode->height, 350);
  EXPECT_EQ(mode->colours, 16);
  EXPECT_EQ(mode->pages, 2);
  EXPECT_EQ(ega::find_driver_mode(info, 2), nullptr);
}

TEST(DriverFile, MalformedFilesAreRefusedWithTheReason) {
  const struct {
    const char* fixture;
    const char* error;
  } cases[] = {
      {"empty.bgi", "Invalid driver file: shorter than its header"},
      {"truncated.bgi", "Invalid driver file: truncated"},
      {"bad-signature.bgi", "Invalid driver file: wrong signature"},
      {"bad-version.bgi", "Invalid driver file: unsupported version"},
      {"bad-checksum.bgi", "Invalid driver file: checksum mismatch"},
      {"trailing-byte.bgi", "Invalid driver file: bytes after the checksum"},
  };
  for (const auto& c : cases) {
    ega::DriverInfo info;
    std::string error;
    EXPECT_FALSE(ega::parse_driver_file(
        bytes_of(fs::path(EGA_FIXTURES) / "egavga" / "malformed" / c.fixture), info, error))
        << c.fixture;
    EXPECT_EQ(error, c.error) << c.fixture;
  }
}

TEST(DriverFile, ModeCountAndAspectAreChecked) {
  ega::DriverInfo many = ega::standard_driver();
  many.mode_count = 1;
  auto bytes = ega::build_driver_file(many);
  // Only this byte changes after the build, checksum included, yet the message expected is the one
  // about the count. A parser that compared the checksum first could report a different reason.
  bytes[10] = 9;  // nine modes claimed
  ega::DriverInfo info;
  std::string error;
  EXPECT_FALSE(ega::parse_driver_file(bytes, info, error));
  EXPECT_EQ(error, "Invalid driver file: bad mode count");
  ega::DriverInfo flat = ega::standard_driver();
  // The zero goes in before the build, so the image is consistent with itself and the aspect check
  // is what must refuse it.
  flat.xasp = 0;
  EXPECT_FALSE(ega::parse_driver_file(ega::build_driver_file(flat), info, error));
  EXPECT_EQ(error, "Invalid driver file: aspect value 0");
}

}  // namespace
