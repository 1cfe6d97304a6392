// The display driver file "EGAVGA.BGI" of this machine: a small descriptor, data only, that tells
// the graphics library which modes the adapter offers and the display's aspect value. Nothing in
// it is ever run. This header owns the format; the library reads it (InitGraph) and the
// generator in tools/bgi writes it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ega {

// ---------------------------------------------------------------------------------------------
// The file, byte by byte (all integers little-endian):
//
//   offset    size  field
//   0         8     signature "EGAVGA", 0x1A, 0x00
//   8         2     version, kDriverVersion
//   10        2     mode count n, 1 .. kDriverMaxModes
//   12        2     Xasp: the display's aspect value (Yasp is always 10000), 1 .. 65535
//   14        2     reserved, 0
//   16        8n    modes, one record each:
//                     +0  2  mode number (the value SetGraphMode takes)
//                     +2  2  width in pixels
//                     +4  2  height in pixels
//                     +6  1  colours
//                     +7  1  pages
//   16 + 8n   4     checksum: FNV-1a (32-bit) of every byte before it
//
// The file is exactly 20 + 8n bytes: anything shorter or longer is invalid.
// ---------------------------------------------------------------------------------------------
inline constexpr char kDriverFileName[] = "EGAVGA.BGI";
inline constexpr std::uint8_t kDriverSignature[8] = {'E', 'G', 'A', 'V', 'G', 'A', 0x1A, 0x00};
inline constexpr std::uint16_t kDriverVersion = 1;
inline constexpr int kDriverMaxModes = 8;
inline constexpr std::size_t kDriverHeaderBytes = 16;
inline constexpr std::size_t kDriverModeBytes = 8;
inline constexpr std::size_t kDriverChecksumBytes = 4;
inline constexpr std::size_t kDriverMaxBytes =
    kDriverHeaderBytes + kDriverMaxModes * kDriverModeBytes + kDriverChecksumBytes;

// The display's aspect value. The 640 x 350 picture fills a 4:3 screen, so one pixel is
// (4 / 640) wide and (3 / 350) high: its width is 4 * 350 / (3 * 640) = 0.7292 of its height,
// and a circle would be exactly round with Xasp / Yasp = 7292 / 10000. We take 7500: a circle
// comes out 3 percent taller than wide, too little to see, and the small arcs that round a
// beaker's corners (radius 12, y radius 12 * 7500 div 10000 = 9) reach the row next to its
// bottom line and close the corner, where 7292 (y radius 8) would leave a one-pixel gap.
inline constexpr std::uint16_t kDisplayXasp = 7500;
inline constexpr std::uint16_t kDisplayYasp = 10000;

struct DriverMode {
  std::uint16_t number = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t colours = 0;
  std::uint8_t pages = 0;
};

struct DriverInfo {
  std::uint16_t xasp = 0;
  int mode_count = 0;
  std::array<DriverMode, kDriverMaxModes> modes{};
};

// The driver this machine ships: mode 1, 640 x 350, 16 colours, 2 pages, and kDisplayXasp.
DriverInfo standard_driver();

// The bytes of a driver file describing `info` (mode_count 1 .. kDriverMaxModes).
std::vector<std::uint8_t> build_driver_file(const DriverInfo& info);

// Checks and reads a driver file; false with `error` ("Invalid driver file: ...") when the bytes
// are not a valid driver. Never reads outside `bytes`.
bool parse_driver_file(std::span<const std::uint8_t> bytes, DriverInfo& info, std::string& error);

// The mode record for `number`, or nullptr when the driver does not offer it.
const DriverMode* find_driver_mode(const DriverInfo& info, std::uint16_t number);

// FNV-1a, 32-bit, of `bytes`: the file's checksum.
std::uint32_t driver_checksum(std::span<const std::uint8_t> bytes);

}  // namespace ega
