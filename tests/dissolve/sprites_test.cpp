// The sprite loader: records of every shape of file, painted and captured on page 1 with page 0
// untouched, and every stored image reproducing its record when drawn.
#include "lesson/sprites.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "platform/runtime/console.h"
#include "tests/dissolve/dissolve_test_support.h"

using namespace lesson;

namespace {

constexpr std::uint8_t kTitlePicture = kLightGray;

// One record as the test reads it from the file bytes: pixel (x, y) at 2 + x (H + 1) + y.
struct Record {
  int width, height;
  std::vector<std::uint8_t> pixels;  // column by column
  std::uint8_t at(int x, int y) const { return pixels[x * height + y]; }
};

std::vector<Record> records_of(const std::string& bytes) {
  std::vector<Record> records;
  std::size_t i = 0;
  while (i + 2 <= bytes.size()) {
    Record r{
        static_cast<std::uint8_t>(bytes[i]) + 1, static_cast<std::uint8_t>(bytes[i + 1]) + 1, {}};
    const std::size_t count = static_cast<std::size_t>(r.width) * r.height;
    r.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(i + 2),
                    bytes.begin() + static_cast<std::ptrdiff_t>(i + 2 + count));
    records.push_back(r);
    i += 2 + count;
  }
  return records;
}

int stored_sprites() {
  int count = 0;
  for (int n = 1; n <= kSpriteSlots; ++n) count += sprite_image(n) != nullptr;
  return count;
}

struct FileCase {
  const char* fixture;
  int sprites;  // records kept
};

void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.fixture;
}

class LoadSprites : public testing::TestWithParam<FileCase> {
 protected:
  void SetUp() override {
    start_graphics();
    fill_page(0, kTitlePicture);
    SetActivePage(1);
  }
};

TEST_P(LoadSprites, StoresEveryRecordUpToTwentyOneAndDrawsItBack) {
  const FileCase& c = GetParam();
  const std::string bytes = read_file(std::filesystem::path(EGA_FIXTURES) / "dissolve" / c.fixture);
  WorkingFolder folder;
  write_file("shapes.out", bytes);
  const std::string title = page_copy(0);

  load_sprites();

  ASSERT_EQ(stored_sprites(), c.sprites);
  for (int n = 1; n <= c.sprites; ++n) EXPECT_NE(sprite_image(n), nullptr) << "slot " << n;
  EXPECT_EQ(page_copy(0), title);
  EXPECT_EQ(page_copy(1), std::string(ega::kPageBytes, '\0'));  // every capture erased
  const ega::DisplayHeader& header = ega::program_display().header();
  if (c.sprites > 0) {
    EXPECT_EQ(header.active_page, 0);
    EXPECT_EQ(header.visible_page, 0);
  }

  // Each image, put at (100, 60) on the black page 1, shows its record with pixel (0, 0) there.
  const std::vector<Record> records = records_of(bytes);
  SetActivePage(1);
  for (int n = 1; n <= c.sprites; ++n) {
    const Record& record = records[n - 1];
    PutImage(100, 60, sprite_image(n), kCopyPut);
    for (int x = -1; x <= record.width; ++x) {
      for (int y = -1; y <= record.height; ++y) {
        const bool inside = x >= 0 && x < record.width && y >= 0 && y < record.height;
        ASSERT_EQ(pixel(1, 100 + x, 60 + y), inside ? record.at(x, y) : 0)
            << "sprite " << n << " at " << x << ", " << y;
      }
    }
    fill_page(1, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadSprites,
    testing::Values(FileCase{"empty.out", 0},                 // no error, an empty store
                    FileCase{"one-pixel.out", 1},             // 0, 0, 14: one yellow pixel
                    FileCase{"column-order.out", 1},          // W 1, H 2: pixels column by column
                    FileCase{"two-records.out", 2},           // the file ends right after a record
                    FileCase{"twenty-two-records.out", 21}),  // the 22nd is never read
    [](const testing::TestParamInfo<FileCase>& param_info) {
      std::string name = param_info.param.fixture;
      std::erase_if(name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
      return name;
    });

TEST(SpriteFile, ColumnOrderPutsPixelsDownEachColumnFirst) {
  start_graphics();
  WorkingFolder folder;
  std::filesystem::copy_file(std::filesystem::path(EGA_FIXTURES) / "dissolve" / "column-order.out",
                             "shapes.out");
  load_sprites();
  PutImage(10, 20, sprite_image(1), kCopyPut);
  const std::uint8_t expected[2][3] = {{1, 2, 3}, {4, 5, 6}};  // [x][y]
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < 3; ++y) EXPECT_EQ(pixel(0, 10 + x, 20 + y), expected[x][y]);
}

// Nothing is ever written to the sprite file, so a copy that cannot be written loads too. The
// check runs in a child process without the right to write the file, as root has it anyway.
TEST(SpriteFile, ReadOnlyFileLoads) {
  start_graphics();
  WorkingFolder folder;
  write_file("shapes.out", std::string("\x00\x00\x0e", 3));
  std::filesystem::permissions("shapes.out", std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::group_read |
                                                 std::filesystem::perms::others_read);
  std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && setuid(65534) != 0) _exit(90);
        load_sprites();
        _exit(sprite_image(1) != nullptr && sprite_image(2) == nullptr ? 0 : 91);
      },
      testing::ExitedWithCode(0), "");
}

// Failures end the program with the runtime error as exit code (the report itself is checked
// on the built program).
TEST(SpriteFile, MissingFileIsError2AndRecordOneByteShortIsError100) {
  start_graphics();
  WorkingFolder folder;
  EXPECT_EXIT(load_sprites(), testing::ExitedWithCode(kErrorFileNotFound), "");
  std::filesystem::copy_file(
      std::filesystem::path(EGA_FIXTURES) / "dissolve" / "malformed" / "short-record.out",
      "shapes.out");
  EXPECT_EXIT(load_sprites(), testing::ExitedWithCode(kErrorDiskRead), "");
}

}  // namespace
