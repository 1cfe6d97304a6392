// What the page calls in the module: the display's memory (to carry it from one program to the
// next), its picture through the one renderer, keys by the browser's names through the one key
// table, Ctrl-Break, the machine's controls, the launcher's own key read and the power-on state.
// Every function here is exported to the page and runs between the program's steps, never inside
// one.
#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/browser/browser_display.h"
#include "platform/machine/controls.h"
#include "platform/machine/display.h"
#include "platform/machine/key_table.h"
#include "platform/machine/picture.h"
#include "platform/machine/shared_field.h"

namespace {

constexpr int kKeyNameBytes = 64;  // a key's name or a text input, NUL-terminated
constexpr int kRgbaBytes = 4;

// Where the page writes a key's name or a text before it calls ega_key_code or ega_key_text.
char key_name[kKeyNameBytes];

// Bits of the page's modifier argument.
constexpr int kCtrlBit = 1;
constexpr int kAltBit = 2;
constexpr int kNumLockBit = 4;

std::string_view written_name() {
  return std::string_view(key_name, strnlen(key_name, kKeyNameBytes));
}

int push(const std::uint8_t* bytes, int count) {
  return static_cast<int>(
      ega::push_keys(ega::browser_display().header, bytes, static_cast<std::size_t>(count)));
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint8_t* ega_display_memory() {
  return reinterpret_cast<std::uint8_t*>(&ega::browser_display());
}

EMSCRIPTEN_KEEPALIVE int ega_display_bytes() {
  return static_cast<int>(ega::kDisplayFileBytes);
}

EMSCRIPTEN_KEEPALIVE std::uint32_t ega_change_counter() {
  return ega::load_shared(ega::browser_display().header.change_counter);
}

// What the display shows now as RGBA for the page's canvas: 640 x 350, or with `stretched` the
// 640 x 480 picture a CRT shows (the monitor's screenshot of it).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* ega_render(int stretched) {
  static std::vector<std::uint8_t> rgba;
  if (stretched == 0) {
    rgba.resize(ega::kPageBytes * kRgbaBytes);
    ega::render_visible_rgba(ega::browser_display(), rgba.data());
    return rgba.data();
  }
  const ega::Picture picture = ega::aspect_corrected(ega::render_visible(ega::browser_display()));
  const std::size_t pixels = picture.rgb.size() / ega::Picture::kBytesPerPixel;
  rgba.resize(pixels * kRgbaBytes);
  const std::uint8_t* in = picture.rgb.data();
  std::uint8_t* out = rgba.data();
  for (std::size_t i = 0; i < pixels; ++i, in += ega::Picture::kBytesPerPixel, out += kRgbaBytes) {
    std::memcpy(out, in, ega::Picture::kBytesPerPixel);
    out[3] = 0xFF;
  }
  return rgba.data();
}

EMSCRIPTEN_KEEPALIVE char* ega_key_name() {
  return key_name;
}

// A key press by the name in ega_key_name(): Ctrl-Break, or its bytes into the ring. The count
// of bytes it gave (-1 for Ctrl-Break), 0 for a key that is the page's or gives only text.
EMSCRIPTEN_KEEPALIVE int ega_key_code(int modifier_bits) {
  const ega::KeyModifiers modifiers{(modifier_bits & kCtrlBit) != 0, (modifier_bits & kAltBit) != 0,
                                    (modifier_bits & kNumLockBit) != 0};
  if (ega::is_break_key(written_name(), modifiers)) {
    ega::press_break(ega::browser_display().header);
    return -1;
  }
  const ega::KeyBytes bytes = ega::key_bytes_for(written_name(), modifiers);
  return bytes.count == 0 ? 0 : push(bytes.bytes, bytes.count);
}

// The text in ega_key_name() (UTF-8) as the keyboard's characters; the count put in.
EMSCRIPTEN_KEEPALIVE int ega_key_text() {
  std::uint8_t bytes[kKeyNameBytes];
  const int count = ega::text_bytes(written_name(), bytes, kKeyNameBytes);
  return count == 0 ? 0 : push(bytes, count);
}

// The launcher's key read between programs: the next key of the ring, -1 when there is none.
EMSCRIPTEN_KEEPALIVE int ega_take_key() {
  std::uint8_t key = 0;
  return ega::pop_key(ega::browser_display().header, key) ? key : -1;
}

// The machine's controls (platform/machine/controls.h), as the window gives them: `command` is 1
// pause or resume, 2 one frame (a running machine is paused first), 3 slower, 4 faster, 5 stop, 6 a
// key press that resumes a paused machine, 7 back one prompt, 8 restart (the lesson's title), 9
// blank or show the picture, 10 forget a seek left by a program that is no longer run. 1 when
// the machine is paused afterwards (for 6: when the key was taken for the resume and must reach
// no program), else 0.
EMSCRIPTEN_KEEPALIVE int ega_control(int command) {
  ega::DisplayHeader& header = ega::browser_display().header;
  switch (command) {
    case 1:
      ega::toggle_pause(header);
      break;
    case 2:
      if (!ega::step_frame(header)) ega::set_paused(header, true);
      break;
    case 3:
    case 4:
      ega::set_live_speed(header, ega::next_speed_step(ega::speed_in_force(header), command == 4));
      break;
    case 5:
      ega::request_stop(header);
      break;
    case 6:
      return ega::take_resume_key(header) ? 1 : 0;
    case 7:
      ega::request_seek(header, ega::kSeekBack);
      break;
    case 8:
      ega::request_seek(header, ega::kSeekRestart);
      break;
    case 9:
      ega::toggle_blank(header);
      break;
    case 10:
      ega::store_shared(header.seek_pid, 0);
      break;
    default:
      break;
  }
  return ega::read_controls(header).paused ? 1 : 0;
}

// 1 while the program runs itself again to a seek's prompt: the page keeps the picture it shows.
EMSCRIPTEN_KEEPALIVE int ega_seeking() {
  return ega::load_shared(ega::browser_display().header.seek_pid) != 0 ? 1 : 0;
}

// After a program's end while it was on its way to a seek's prompt: 1 when the page is to run
// it once more (to the last prompt it reached), else 0.
EMSCRIPTEN_KEEPALIVE int ega_seek_after_end() {
  return ega::seek_again_after_end(ega::browser_display().header) ? 1 : 0;
}

// 1 while the picture is blanked.
EMSCRIPTEN_KEEPALIVE int ega_blank() {
  return ega::load_shared(ega::browser_display().header.blank) != 0 ? 1 : 0;
}

// Keys waiting in the ring; 1 when an Enter is among them (for the presenter's keys).
EMSCRIPTEN_KEEPALIVE int ega_keys_waiting() {
  return static_cast<int>(ega::keys_waiting(ega::browser_display().header));
}

EMSCRIPTEN_KEEPALIVE int ega_enter_waiting() {
  return ega::enter_waiting(ega::browser_display().header) ? 1 : 0;
}

// The speed in force in thousandths of real time (0xFFFFFFFF: no pauses), for the page's status.
EMSCRIPTEN_KEEPALIVE std::uint32_t ega_speed() {
  return ega::speed_in_force(ega::browser_display().header);
}

// The power-on state: text mode, screen cleared, keyboard buffer empty.
EMSCRIPTEN_KEEPALIVE void ega_power_on() {
  ega::reset_display(ega::browser_display().header, ega::browser_display());
}

}  // extern "C"
