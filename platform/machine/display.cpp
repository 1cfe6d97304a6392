// The display's protocol, the same on every host: its power-on state, the keyboard ring shared
// between the producers (the monitor, `ega type`, the page) and the one consumer (the program),
// Ctrl-Break and the change counter. Where the memory lives, the producers' lock and the
// sleeping and waking of a blocked reader are the host's (host.h).
#include "platform/machine/display.h"

#include <algorithm>
#include <cstring>

#include "platform/machine/host.h"
#include "platform/machine/shared_field.h"

namespace ega {
namespace {

// Holds the producers' lock on a ring for as long as it lives.
class RingLock {
 public:
  explicit RingLock(const DisplayHeader& header) : header_(header) { host::lock_key_ring(header_); }
  ~RingLock() { host::unlock_key_ring(header_); }
  RingLock(const RingLock&) = delete;
  RingLock& operator=(const RingLock&) = delete;

 private:
  const DisplayHeader& header_;
};

}  // namespace

void reset_display(DisplayHeader& header, DisplayMemory& memory) {
  std::memcpy(header.magic, kDisplayMagic, sizeof kDisplayMagic);
  header.version = kDisplayVersion;
  header.total_size = kDisplayFileBytes;
  header.mode = kModeText;
  header.visible_page = 0;
  header.active_page = 0;
  header.text_attribute = kDefaultTextAttribute;
  set_standard_palette(header);
  std::memset(header.reserved0, 0, sizeof header.reserved0);
  clear_text_screen(header);
  // Emptying the ring moves the head to the tail: the counters only ever grow, so that a
  // producer or consumer attached meanwhile never sees them step back.
  store_shared(header.key_head, load_shared(header.key_tail));
  // The controls back to a running machine at the program's own speed; the counters and the
  // recorder stay, as the pids do.
  store_shared(header.paused, 0u);
  store_shared(header.steps, 0u);
  store_shared(header.live_speed, 0u);
  store_shared(header.blank, 0u);
  add_shared(header.control_counter, 1u);
  std::memset(header.reserved1, 0, sizeof header.reserved1);
  for (auto& page : memory.pages) std::memset(page, 0, kPageBytes);
  mark_changed(header);
  host::wake_controls(header);
}

bool is_display(const DisplayHeader& header) {
  return std::memcmp(header.magic, kDisplayMagic, sizeof kDisplayMagic) == 0 &&
         header.version == kDisplayVersion && header.total_size == kDisplayFileBytes;
}

void set_standard_palette(DisplayHeader& header) {
  for (int i = 0; i < kColourCount; ++i) header.palette[i] = static_cast<std::uint8_t>(i);
}

void clear_text_screen(DisplayHeader& header) {
  for (int cell = 0; cell < kTextCells; ++cell) {
    header.text[2 * cell] = ' ';
    header.text[2 * cell + 1] = kDefaultTextAttribute;
  }
  header.cursor_column = 0;
  header.cursor_row = 0;
}

void mark_changed(DisplayHeader& header) {
  add_shared(header.change_counter, 1u);
}

std::size_t push_keys(DisplayHeader& header, const std::uint8_t* keys, std::size_t count) {
  std::size_t stored = 0;
  {
    RingLock lock(header);
    const std::uint32_t head = load_shared(header.key_head);
    const std::uint32_t tail = load_shared(header.key_tail);
    const std::uint32_t used = tail - head;
    const std::size_t room = used >= kKeyRingSize ? 0 : kKeyRingSize - used;
    stored = std::min(count, room);
    for (std::size_t i = 0; i < stored; ++i) {
      header.key_ring[(tail + i) & (kKeyRingSize - 1)] = keys[i];
    }
    store_shared(header.key_tail, tail + static_cast<std::uint32_t>(stored));
  }
  if (stored > 0) host::wake_key_readers(header);
  return stored;
}

bool pop_key(DisplayHeader& header, std::uint8_t& key) {
  const std::uint32_t taken = load_shared(header.key_head);
  const std::uint32_t tail = load_shared(header.key_tail);
  if (taken == tail) return false;
  if (tail - taken > kKeyRingSize) {
    // A corrupt ring (more keys than it holds): drop what it claims to hold.
    store_shared(header.key_head, tail);
    return false;
  }
  key = header.key_ring[taken & (kKeyRingSize - 1)];
  store_shared(header.key_head, taken + 1);
  return true;
}

bool ring_has_key(const DisplayHeader& header) {
  return keys_waiting(header) != 0;
}

std::uint32_t keys_waiting(const DisplayHeader& header) {
  return load_shared(header.key_tail) - load_shared(header.key_head);
}

void press_break(DisplayHeader& header) {
  {
    // Among the keys: after those already in the ring, before any pushed after it.
    RingLock lock(header);
    store_shared(header.break_tail, load_shared(header.key_tail));
    add_shared(header.break_count, 1u);
  }
  host::wake_key_readers(header);
}

}  // namespace ega
