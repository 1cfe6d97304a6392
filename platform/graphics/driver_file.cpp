// Reading and writing the driver descriptor "EGAVGA.BGI"; the format is documented in
// driver_file.h.
#include "platform/graphics/driver_file.h"

namespace ega {
namespace {

// Does no bounds check of its own: the caller must have made sure that at + 1 lies inside `bytes`.
std::uint16_t read_u16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t read_u32(std::span<const std::uint8_t> bytes, std::size_t at) {
  // Each byte is widened before its shift, because a top byte of 0x80 or more moved up 24 bits
  // would not fit a signed int.
  return std::uint32_t{bytes[at]} | (std::uint32_t{bytes[at + 1]} << 8) |
         (std::uint32_t{bytes[at + 2]} << 16) | (std::uint32_t{bytes[at + 3]} << 24);
}

// Low byte first, whatever the host's own order: 640 (0x0280) goes out as 0x80, 0x02.
void put_u16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
  }
}

// Returns false in every case, so a failed check can set the message and leave the parser in one
// statement.
bool fail(std::string& error, const char* what) {
  error = std::string("Invalid driver file: ") + what;
  return false;
}

}  // namespace

DriverInfo standard_driver() {
  DriverInfo info;
  info.xasp = kDisplayXasp;
  info.mode_count = 1;
  info.modes[0] = DriverMode{1, 640, 350, 16, 2};
  return info;
}

std::uint32_t driver_checksum(std::span<const std::uint8_t> bytes) {
  std::uint32_t hash = 2166136261u;
  for (const std::uint8_t byte : bytes) {
    // The product wraps modulo 2^32, which the unsigned type guarantees; with no bytes the result
    // is the starting value.
    hash = (hash ^ byte) * 16777619u;
  }
  return hash;
}

std::vector<std::uint8_t> build_driver_file(const DriverInfo& info) {
  std::vector<std::uint8_t> out(std::begin(kDriverSignature), std::end(kDriverSignature));
  put_u16(out, kDriverVersion);
  put_u16(out, static_cast<std::uint16_t>(info.mode_count));
  put_u16(out, info.xasp);
  put_u16(out, 0);
  for (int i = 0; i < info.mode_count; ++i) {
    const DriverMode& mode = info.modes[static_cast<std::size_t>(i)];
    put_u16(out, mode.number);
    put_u16(out, mode.width);
    put_u16(out, mode.height);
    out.push_back(mode.colours);
    out.push_back(mode.pages);
  }
  // The checksum is computed before put_u32 appends anything, so it covers just the header and the
  // mode records.
  put_u32(out, driver_checksum(out));
  return out;
}

bool parse_driver_file(std::span<const std::uint8_t> bytes, DriverInfo& info, std::string& error) {
  // At least 20 bytes from here on, which makes the fixed-offset header reads below stay in
  // bounds.
  if (bytes.size() < kDriverHeaderBytes + kDriverChecksumBytes) {
    return fail(error, "shorter than its header");
  }
  for (std::size_t i = 0; i < sizeof kDriverSignature; ++i) {
    if (bytes[i] != kDriverSignature[i]) return fail(error, "wrong signature");
  }
  if (read_u16(bytes, 8) != kDriverVersion) return fail(error, "unsupported version");
  const int mode_count = read_u16(bytes, 10);
  // Checked before the count is used: it sizes the file and later indexes info.modes, which has
  // kDriverMaxModes entries.
  if (mode_count < 1 || mode_count > kDriverMaxModes) return fail(error, "bad mode count");
  // One mode gives 16 + 8 + 4 = 28 bytes, with the checksum at offset 24.
  const std::size_t expected =
      kDriverHeaderBytes + std::size_t(mode_count) * kDriverModeBytes + kDriverChecksumBytes;
  if (bytes.size() < expected) return fail(error, "truncated");
  if (bytes.size() > expected) return fail(error, "bytes after the checksum");
  const std::size_t checksum_at = expected - kDriverChecksumBytes;
  if (read_u32(bytes, checksum_at) != driver_checksum(bytes.first(checksum_at))) {
    return fail(error, "checksum mismatch");
  }
  const std::uint16_t xasp = read_u16(bytes, 12);
  if (xasp == 0) return fail(error, "aspect value 0");

  // Written only after the last check, so a rejected file leaves the caller's `info` as it was;
  // slots past mode_count are zero.
  info = DriverInfo{};
  info.xasp = xasp;
  info.mode_count = mode_count;
  for (int i = 0; i < mode_count; ++i) {
    const std::size_t at = kDriverHeaderBytes + std::size_t(i) * kDriverModeBytes;
    info.modes[static_cast<std::size_t>(i)] =
        DriverMode{read_u16(bytes, at), read_u16(bytes, at + 2), read_u16(bytes, at + 4),
                   bytes[at + 6], bytes[at + 7]};
  }
  return true;
}

// The result points into `info` and is valid only while that object lives. With duplicate numbers
// the first record wins, and unused slots are not searched, so their number 0 never matches.
const DriverMode* find_driver_mode(const DriverInfo& info, std::uint16_t number) {
  for (int i = 0; i < info.mode_count; ++i) {
    if (info.modes[static_cast<std::size_t>(i)].number == number) {
      return &info.modes[static_cast<std::size_t>(i)];
    }
  }
  return nullptr;
}

}  // namespace ega
