// The display as a file of the POSIX host: one memory-mapped file in the layout of
// platform/machine/display.h, shared by the running program, the monitor window and the `ega` tool.
// display_file.cpp owns opening, checking, claiming and locking it, and the sleeping and waking
// of a key read on it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine/display.h"

namespace ega {

// Who maps the display, which decides what opening it claims.
enum class DisplayRole {
  kProgram,  // menu, dissolve, the tests' drawing: takes the one-program lock
  kMonitor,  // the window: records its pid as monitor
  kTool,     // `ega type`, `reset`, `key`: claims nothing
  kLook,  // `ega status`, `snapshot`: claims nothing and creates nothing, neither folder nor file
};

// An open, checked mapping of a display file. Move-only; unmaps and releases its claim when
// destroyed.
class Display {
 public:
  // Opens (creating in its power-on state if absent, except for a look) the display file at
  // `path` for `role`.
  // On failure returns an empty Display and sets `error` to a message that names the file and
  // what is wrong with it.
  static Display open(const std::string& path, DisplayRole role, std::string& error);

  Display() = default;
  Display(Display&& other) noexcept;
  Display& operator=(Display&& other) noexcept;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  ~Display();

  explicit operator bool() const { return memory_ != nullptr; }
  DisplayMemory& memory() const { return *memory_; }
  DisplayHeader& header() const { return memory_->header; }
  std::uint8_t* page(int n) const { return memory_->pages[n & 1]; }
  const std::string& path() const { return path_; }

 private:
  DisplayMemory* memory_ = nullptr;
  int fd_ = -1;
  DisplayRole role_ = DisplayRole::kTool;
  std::string path_;
};

// Makes a display file that another process cuts short while it is mapped harmless: instead of
// a bus error, the mapping is replaced by private memory, a line on standard error says so, and
// the process goes on. Display::open installs it; call it again after installing a bus-error
// handler of your own, which then still gets every other bus error.
void guard_against_truncation();

// The display file named by EGA_DISPLAY, else $XDG_RUNTIME_DIR/ega/display, else
// /tmp/ega-$UID/display. An EGA_DISPLAY set but empty gives "", which Display::open refuses.
std::string default_display_path();

// True when process `pid` exists (perhaps another user's); false for 0 and below.
bool process_alive(std::int32_t pid);

// True when a monitor is attached and alive (its pid exists).
bool monitor_attached(const DisplayHeader& header);

// The display's recorder is told by a lock it holds on the recorder_pid field of the file (an
// open file description's lock, which the kernel drops when the recorder dies), not by its pid
// alone, which after its death may name an unrelated process.
// Takes the recorder's lock; false when another recorder holds it (or the display has no file).
bool take_recorder_lock(const DisplayHeader& header);
// Lets the recorder's lock go.
void release_recorder_lock(const DisplayHeader& header);
// True while some process holds the recorder's lock.
bool recorder_attached(const DisplayHeader& header);

// The launcher's note while the launcher that wrote it is alive; empty otherwise. Only
// printable ASCII of the field is kept, since another process may have written anything there.
std::string launcher_note(const DisplayHeader& header);

}  // namespace ega
