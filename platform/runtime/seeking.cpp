// The seek in progress of the machine's seeks (back, seek N, restart), written once for every
// host: whether this run replays its way to a seek's prompt, the prompts it has begun, and the
// taking of a new seek command, which ends the program so that the host starts it again
// (host::run_program_again). The clock and the key read ask it; the replay's start and its
// prompts are seek_replay.cpp's, which calls the clock in turn.
#include <cstdint>

#include "platform/machine/controls.h"
#include "platform/machine/display.h"
#include "platform/machine/host.h"
#include "platform/machine/program_display.h"
#include "platform/machine/shared_field.h"
#include "platform/runtime/console.h"
#include "platform/runtime/machine_time.h"

namespace ega {

SeekState& seek_state() {
  static SeekState state;
  return state;
}

void run_again() {
  if (host::run_program_again(time_stood_still_ns())) end_program(kExitRunAgain);
  end_program(kExitStopped);
}

bool seeking() {
  return seek_state().target != 0;
}

void note_pause() {
  seek_state().prompt_ended = true;
}

void key_delivered(std::uint8_t key) {
  if (key == kKeyEnter) seek_state().prompt_ended = true;
}

void take_seek(bool waiting) {
  const DisplayRef display = program_display();
  if (!display) return;
  DisplayHeader& header = display.header();
  const std::uint32_t taken = load_shared(header.seek_count);
  const std::uint32_t request = load_shared(header.seek_request);
  store_shared(header.seek_target, seek_destination(request, seek_state().prompts, waiting));
  store_shared(header.seek_taken, taken);
  store_shared(header.seek_pid, host::program_identity());
  // Keys typed before the seek were meant for the prompt left behind.
  store_shared(header.key_head, load_shared(header.key_tail));
  store_shared(header.prompts_begun, 0u);
  run_again();
}

}  // namespace ega
