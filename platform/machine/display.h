// The emulated display adapter: one block of memory that holds the adapter's state and its two
// pages of video memory, shared by the running program and whatever shows it (the monitor
// window and the `ega` tool through a memory-mapped file, platform/posix/display_file.h; the
// page in the browser). This header owns the layout and the protocol that every party keeps:
// the power-on state, the keyboard ring, Ctrl-Break and the change counter. display.cpp
// implements the protocol; where the memory lives is the host's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/machine/screen.h"

namespace ega {

// The adapter's geometry is screen.h's.
inline constexpr int kKeyRingSize = 256;  // bytes; a power of two so indices wrap by masking

// ---------------------------------------------------------------------------------------------
// The display file, byte by byte (all integers little-endian, as the machine is):
//
//   offset  size  field
//   0       8     magic "EGADISP" followed by one 0 byte
//   8       4     version, kDisplayVersion
//   12      4     total size of the file in bytes, kDisplayFileBytes
//   16      1     mode: kModeText (80 x 25 text) or kModeGraphics (640 x 350, 16 colours)
//   17      1     visible page, 0 or 1: the page the monitor shows
//   18      1     active page, 0 or 1: the page the running program draws on
//   19      1     text attribute: colour of console text (low 4 bits foreground, high background)
//   20      16    palette: entry i is the standard colour (0..15) that pixel value i shows as
//   36      1     text cursor column, 0..79
//   37      1     text cursor row, 0..24
//   38      2     reserved, 0
//   40      4000  text screen: 80 x 25 cells, row by row, each the character byte (code page
//                 437) then its attribute byte
//   4040    256   keyboard ring: key bytes, written at key_tail, read at key_head
//   4296    4     key_head: count of bytes taken by the program (wraps; index = count mod 256)
//   4300    4     key_tail: count of bytes put in by the monitor or `ega type`
//   4304    4     break_count: Ctrl-Break presses from the display's keyboard (the monitor)
//   4308    4     change_counter: increased after every change that may alter the picture
//   4312    4     program_pid: process id of the attached program, 0 when none
//   4316    4     monitor_pid: process id of the attached monitor, 0 when none
//   4320    4     monitor_heartbeat: increased by the monitor about every 100 ms
//   4324    4     launcher_pid: process id of the attached launcher (`series`), 0 when none
//   4328    64    launcher_note: what the launcher asks of the user while no program runs, for
//                 the window's title ("menu: choose 1 to 4"); ASCII, ends at its first 0 byte
//   4392    4     control_counter: increased after every change of the machine's controls
//                 below (a paused program sleeps on it); platform/machine/controls.h keeps them
//   4396    4     paused: 0 running, 1 the machine stands still (the Pause key, `ega pause`)
//   4400    4     live_speed: the speed set while running, in thousandths (500 is half as
//                 fast, 2000 twice); 0 the program's EGA_SPEED, kSpeedNoPauses no pauses
//   4404    4     steps: page flips the paused machine may still run (the step command)
//   4408    4     stop_count: stop commands given; a program ends at the first one after its
//                 start, with kExitStopped
//   4412    4     setting_speed: the attached program's EGA_SPEED as live_speed writes it
//                 (0 when not known), so that the monitor can show and step from it
//   4416    4     flip_count: pages brought into view by SetVisualPage
//   4420    4     recorded_count: the flip_count the recorder has taken last
//   4424    4     recorder_pid: process id of the attached recorder, 0 when none; while one
//                 is attached, each page flip waits until it has taken the picture. On the
//                 POSIX host the recorder also holds a write lock on these four bytes of the
//                 file, so that a stale pid naming another process is never waited for
//   4428    4     break_tail: key_tail when the last Ctrl-Break was pressed, written before
//                 break_count is increased: the keys before it in the ring were typed before it
//   4432    8     flip_time: the monotonic clock's nanoseconds at the last page flip, written
//                 before flip_count is increased
//   4440    4     prompts_begun: the attached program's prompts so far, the key reads that began
//                 after an Enter or a pause (so the keys typed at one prompt are one prompt):
//                 the one it waits at, or last waited at; 0 before its first
//   4444    4     seek_count: seek commands given (back, seek N, restart: platform/controls.h)
//   4448    4     seek_request: what the last of them asks: kSeekBack, or a prompt (0 the title)
//   4452    4     seek_target: the count of prompts at which the program running itself again
//                 stops seeking (its seek_taken command is then carried out)
//   4456    4     seek_pid: process id of the program running itself again to seek_target, 0
//                 when none; while it is alive, the window and the page keep the picture they
//                 show, so that the replay never flashes
//   4460    4     seek_taken: the seek_count of the seek command that program carries out
//   4464    4     seeks_done: the seek_count of the last seek command carried out
//   4468    4     blank: 1 while the picture is blanked (the machine is then paused too)
//   4472    3720  reserved, 0, up to kDisplayHeaderBytes
//   8192    224000  page 0: 640 x 350 bytes, row by row, one colour number (0..15) per pixel
//   232192  224000  page 1
//
// Every field of the machine's controls is 0 in a file made before they existed, which reads as
// a running machine at the program's own speed, so such files stay valid.
// The counters and pids are only ever accessed atomically (shared_field.h), since several
// parties change them at once; a blocked key read sleeps until key_tail moves (the host's
// wait_for_keys: a futex on the file, a promise of the page).
// ---------------------------------------------------------------------------------------------
inline constexpr char kDisplayMagic[8] = {'E', 'G', 'A', 'D', 'I', 'S', 'P', '\0'};
inline constexpr std::uint32_t kDisplayVersion = 1;
inline constexpr std::size_t kDisplayHeaderBytes = 8192;
inline constexpr std::size_t kDisplayFileBytes = kDisplayHeaderBytes + kPageCount * kPageBytes;

inline constexpr std::uint8_t kModeText = 0;
inline constexpr std::uint8_t kModeGraphics = 1;
inline constexpr std::uint8_t kDefaultTextAttribute = 0x07;  // light grey on black
inline constexpr std::size_t kLauncherNoteBytes = 64;        // the 0 byte after the note included

struct DisplayHeader {
  char magic[8];
  std::uint32_t version;
  std::uint32_t total_size;
  std::uint8_t mode;
  std::uint8_t visible_page;
  std::uint8_t active_page;
  std::uint8_t text_attribute;
  std::uint8_t palette[kColourCount];
  std::uint8_t cursor_column;
  std::uint8_t cursor_row;
  std::uint8_t reserved0[2];
  std::uint8_t text[kTextCells * 2];
  std::uint8_t key_ring[kKeyRingSize];
  std::uint32_t key_head;
  std::uint32_t key_tail;
  std::uint32_t break_count;
  std::uint32_t change_counter;
  std::int32_t program_pid;
  std::int32_t monitor_pid;
  std::uint32_t monitor_heartbeat;
  std::int32_t launcher_pid;
  char launcher_note[kLauncherNoteBytes];
  std::uint32_t control_counter;
  std::uint32_t paused;
  std::uint32_t live_speed;
  std::uint32_t steps;
  std::uint32_t stop_count;
  std::uint32_t setting_speed;
  std::uint32_t flip_count;
  std::uint32_t recorded_count;
  std::int32_t recorder_pid;
  std::uint32_t break_tail;
  std::uint64_t flip_time;
  std::uint32_t prompts_begun;
  std::uint32_t seek_count;
  std::uint32_t seek_request;
  std::uint32_t seek_target;
  std::int32_t seek_pid;
  std::uint32_t seek_taken;
  std::uint32_t seeks_done;
  std::uint32_t blank;
  std::uint8_t reserved1[kDisplayHeaderBytes - 4472];
};

struct DisplayMemory {
  DisplayHeader header;
  std::uint8_t pages[kPageCount][kPageBytes];
};

static_assert(sizeof(DisplayHeader) == kDisplayHeaderBytes);
static_assert(offsetof(DisplayHeader, palette) == 20);
static_assert(offsetof(DisplayHeader, text) == 40);
static_assert(offsetof(DisplayHeader, key_ring) == 4040);
static_assert(offsetof(DisplayHeader, key_head) == 4296);
static_assert(offsetof(DisplayHeader, change_counter) == 4308);
static_assert(offsetof(DisplayHeader, monitor_heartbeat) == 4320);
static_assert(offsetof(DisplayHeader, launcher_note) == 4328);
static_assert(offsetof(DisplayHeader, control_counter) == 4392);
static_assert(offsetof(DisplayHeader, recorder_pid) == 4424);
static_assert(offsetof(DisplayHeader, break_tail) == 4428);
static_assert(offsetof(DisplayHeader, flip_time) == 4432);
static_assert(offsetof(DisplayHeader, prompts_begun) == 4440);
static_assert(offsetof(DisplayHeader, blank) == 4468);
static_assert(offsetof(DisplayMemory, pages) == kDisplayHeaderBytes);
static_assert(sizeof(DisplayMemory) == kDisplayFileBytes);

// The 16 standard colours as 0xRRGGBB, indexed by colour number: what a palette entry shows.
inline constexpr std::uint32_t kStandardColours[kColourCount] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A display's memory wherever it lives: what the machine's code reaches it through. Empty until
// attached.
class DisplayRef {
 public:
  DisplayRef() = default;
  explicit DisplayRef(DisplayMemory* memory) : memory_(memory) {}

  explicit operator bool() const { return memory_ != nullptr; }
  DisplayMemory& memory() const { return *memory_; }
  DisplayHeader& header() const { return memory_->header; }
  std::uint8_t* page(int n) const { return memory_->pages[n & 1]; }

 private:
  DisplayMemory* memory_ = nullptr;
};

// Puts the display into its power-on state: text mode, text screen cleared, keyboard buffer
// empty, standard palette, both pages black. Keeps the attached pids and the launcher's note.
void reset_display(DisplayHeader& header, DisplayMemory& memory);

// True when the header carries a display's identity: magic, version and size.
bool is_display(const DisplayHeader& header);

// Every palette entry shows its own standard colour, as after power-on and every mode set.
void set_standard_palette(DisplayHeader& header);

// The 80 x 25 text screen all blanks in the default attribute, the cursor home.
void clear_text_screen(DisplayHeader& header);

// Notes that the picture may have changed, for the monitor.
void mark_changed(DisplayHeader& header);

// Puts key bytes into the display's keyboard ring and wakes a blocked reader. Returns the
// number of bytes put in (fewer when the ring is full).
std::size_t push_keys(DisplayHeader& header, const std::uint8_t* keys, std::size_t count);

// Takes one key byte from the ring if there is one.
bool pop_key(DisplayHeader& header, std::uint8_t& key);

// True when the ring holds a key (nothing is taken).
bool ring_has_key(const DisplayHeader& header);

// Bytes waiting in the ring, as its counters say (a corrupt ring may say more than it holds).
std::uint32_t keys_waiting(const DisplayHeader& header);

// One Ctrl-Break press of the display's keyboard: counted in the header, not put into the ring
// (its place among the ring's keys is kept in break_tail), and a key read asleep on the ring is
// woken to see it.
void press_break(DisplayHeader& header);

}  // namespace ega
