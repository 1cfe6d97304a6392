// The replay of a seek (back, seek N, restart). A lesson cannot go back by itself, but it is
// deterministic: run again with its pauses skipped and an Enter at each prompt, it reaches any
// prompt's exact picture in milliseconds. So a seek ends the program (seeking.cpp), which the
// host starts again (host::run_program_again); the new run finds its seek in the display
// (seek_pid is its own) and replays to its target there. While it does, seek_pid tells the
// window and the page to keep the picture they show, and the run shows and records nothing (no
// flip is announced, no frame written; the snapshots of the prompts it answers are written again
// as they were, so that their numbers go on), so nothing flashes. A run that ends before
// its target (a seek past the lesson's last prompt) runs once more, to the last prompt it
// reached.
#include <cstdint>
#include <cstdlib>

#include "platform/machine/controls.h"
#include "platform/machine/display.h"
#include "platform/machine/host.h"
#include "platform/machine/program_display.h"
#include "platform/machine/shared_field.h"
#include "platform/runtime/console.h"
#include "platform/runtime/machine_time.h"

namespace ega {
namespace {

DisplayHeader* header_of_display() {
  const DisplayRef display = program_display();
  return display ? &display.header() : nullptr;
}

// The seek is carried out: the picture may be shown again, and is, as a page flip would be.
void finish_seek() {
  seek_state().target = 0;
  DisplayHeader* header = header_of_display();
  if (header == nullptr) return;
  store_shared(header->seek_pid, 0);
  store_shared(header->seeks_done, load_shared(header->seek_taken));
  mark_changed(*header);
  add_shared(header->control_counter, 1u);
  host::wake_controls(*header);
  page_flipped(host::monotonic_ns());
}

// At the end of a run still on its way (past the lesson's last prompt): once more, to the last
// prompt reached; a program with no prompt at all just ends.
void end_while_seeking() {
  if (seek_state().target == 0) return;
  seek_state().target = 0;
  DisplayHeader* header = header_of_display();
  // Natively the process starts itself again from here; the page, which runs no handler at the
  // end, asks the same of the display when the program has ended. The program is ending
  // already: a host that cannot start it again lets it end.
  if (header != nullptr && seek_again_after_end(*header)) {
    host::run_program_again(time_stood_still_ns());
  }
}

}  // namespace

void start_seeking() {
  DisplayHeader* header = header_of_display();
  SeekState& seek = seek_state();
  seek = {};
  if (header == nullptr) return;
  store_shared(header->prompts_begun, 0u);
  if (load_shared(header->seek_pid) == host::program_identity()) {
    seek.target = load_shared(header->seek_target);
    seeks_taken_up_to(load_shared(header->seek_taken));
    if (seek.target == 0) {
      finish_seek();
      return;
    }
    std::atexit(end_while_seeking);
    return;
  }
  // A program that starts afresh: no control given before it is its own.
  store_shared(header->live_speed, kSpeedFromSetting);
  store_shared(header->steps, 0u);
  store_shared(header->blank, 0u);
  store_shared(header->paused, 0u);
  add_shared(header->control_counter, 1u);
  host::wake_controls(*header);
}

bool answer_while_seeking() {
  SeekState& seek = seek_state();
  if (!seek.prompt_ended) return false;
  seek.prompt_ended = false;
  ++seek.prompts;
  if (DisplayHeader* header = header_of_display())
    store_shared(header->prompts_begun, seek.prompts);
  if (seek.target == 0) return false;
  if (seek.prompts < seek.target) return true;
  finish_seek();
  return false;
}

}  // namespace ega
