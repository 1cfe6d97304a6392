// Fuzz target: a program, the monitor and a tool attaching to a display file of arbitrary
// bytes, and what they then do with a header they accepted (the keyboard ring, the picture);
// and the picture renderer on arbitrary display memory. The first input byte chooses how the
// file is made: exactly the input, or the input laid over a display of the right size with or
// without a valid identity, so that the checks past the size and the identity are reached.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine/picture.h"
#include "platform/posix/display_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using ega::DisplayHeader;
using ega::DisplayMemory;

enum FileShape : std::uint8_t { kInputOnly, kFullSize, kFullSizeValidIdentity, kShapeCount };

// A display's worth of bytes: the input over zeros, its identity made valid when asked. One
// buffer is kept for every input; only the bytes the last input wrote are cleared again.
const std::string& full_display(const std::string& input, bool valid_identity) {
  static std::string bytes(ega::kDisplayFileBytes, '\0');
  static std::size_t written = 0;
  std::memset(bytes.data(), 0, written);
  constexpr std::size_t kIdentityBytes =
      offsetof(DisplayHeader, total_size) + sizeof(std::uint32_t);
  written = std::max(std::min(input.size(), bytes.size()), kIdentityBytes);
  std::memcpy(bytes.data(), input.data(), std::min(input.size(), bytes.size()));
  if (valid_identity) {
    std::memcpy(bytes.data(), ega::kDisplayMagic, sizeof ega::kDisplayMagic);
    const std::uint32_t version = ega::kDisplayVersion;
    const auto size = static_cast<std::uint32_t>(ega::kDisplayFileBytes);
    std::memcpy(bytes.data() + offsetof(DisplayHeader, version), &version, sizeof version);
    std::memcpy(bytes.data() + offsetof(DisplayHeader, total_size), &size, sizeof size);
  }
  return bytes;
}

// The picture of an input, as the window and the page take it: one buffer kept for every input.
std::vector<std::uint8_t> picture_rgba(ega::kPageBytes * 4);

// What users of an accepted display do with its header and pages.
void use_display(const ega::Display& display) {
  DisplayHeader& header = display.header();
  ega::monitor_attached(header);
  const std::uint8_t keys[3] = {'a', 13, 0};
  ega::push_keys(header, keys, sizeof keys);
  std::uint8_t key = 0;
  for (int i = 0; i < ega::kKeyRingSize + 2 && ega::pop_key(header, key); ++i) {
  }
  ega::render_visible_rgba(display.memory(), picture_rgba.data());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  make_fuzz_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const auto shape = static_cast<FileShape>(provider.ConsumeIntegral<std::uint8_t>() % kShapeCount);
  const auto role = static_cast<ega::DisplayRole>(provider.ConsumeIntegralInRange(0, 2));
  const std::string input = provider.ConsumeRemainingBytesAsString();

  const std::string path = fuzz_folder() + "/display";
  put_file("display", shape == kInputOnly ? input : full_display(input, shape != kFullSize));
  std::string error;
  {
    const ega::Display display = ega::Display::open(path, role, error);
    check(static_cast<bool>(display) == error.empty());
    if (display) use_display(display);
  }

  // The renderer on display memory that no check has seen, when the display was refused (an
  // accepted one was rendered above): one picture an input. The memory is kept between inputs,
  // only what the last input wrote cleared again.
  if (!error.empty()) {
    static auto memory = std::make_unique<DisplayMemory>();
    static std::size_t written = 0;
    auto* bytes = reinterpret_cast<std::uint8_t*>(memory.get());
    std::memset(bytes, 0, written);
    written = std::min(input.size(), sizeof(DisplayMemory));
    std::memcpy(bytes, input.data(), written);
    ega::render_visible_rgba(*memory, picture_rgba.data());
  }
  return 0;
}
