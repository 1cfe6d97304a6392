// Fuzz target: the driver file loader on arbitrary bytes. A file it accepts must describe what
// it holds: written again from what was read, it reads back the same.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/graphics/driver_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ega::DriverInfo info;
  std::string error;
  if (!ega::parse_driver_file(std::span(data, size), info, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  const std::vector<std::uint8_t> again = ega::build_driver_file(info);
  ega::DriverInfo reread;
  if (!ega::parse_driver_file(again, reread, error)) std::abort();
  if (reread.xasp != info.xasp || reread.mode_count != info.mode_count) std::abort();
  for (int i = 0; i < info.mode_count; ++i) {
    const ega::DriverMode& a = info.modes[std::size_t(i)];
    const ega::DriverMode& b = reread.modes[std::size_t(i)];
    if (a.number != b.number || a.width != b.width || a.height != b.height ||
        a.colours != b.colours || a.pages != b.pages) {
      std::abort();
    }
  }
  return 0;
}
