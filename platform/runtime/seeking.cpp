// The machine's seeks (back, seek N, restart), written once for every host. A lesson cannot go
// back by itself, but it is deterministic: run again with its pauses skipped and an Enter at
// each prompt, it reaches any prompt's exact picture in milliseconds. So a seek ends the
// program, which the host starts again (host::run_program_again); the new run finds its seek in
// the display (seek_pid is its own) and replays to its target there. While it does, seek_pid
// tells the window and the page to keep the picture they show, and the run shows and records
// nothing (no flip is announced, no frame written; the snapshots of the prompts it answers are
// written again as they were, so that their numbers go on), so nothing flashes. A run that
// ends before its target (a seek past the lesson's last prompt) runs once more, to the last
// prompt it reached.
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

std::uint32_t target = 0;   // the prompt count where the seek ends; 0: not seeking
bool prompt_ended = true;   // the next key read begins another prompt
std::uint32_t prompts = 0;  // prompts begun by this run

DisplayHeader* header_of_display() {
  const DisplayRef display = program_display();
  return display ? &display.header() : nullptr;
}

// Ends the program so that it starts again: the host starts it at once (natively), or once it
// has ended (the page). A host that cannot ends it as a stop does, the launcher's menu again.
[[noreturn]] void run_again() {
  if (host::run_program_again()) end_program(kExitRunAgain);
  end_program(kExitStopped);
}

// The seek is carried out: the picture may be shown again, and is, as a page flip would be.
void finish_seek() {
  target = 0;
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
  if (target == 0) return;
  target = 0;
  DisplayHeader* header = header_of_display();
  // Natively the process starts itself again from here; the page, which runs no handler at the
  // end, asks the same of the display when the program has ended. The program is ending
  // already: a host that cannot start it again lets it end.
  if (header != nullptr && seek_again_after_end(*header)) host::run_program_again();
}

}  // namespace

void start_seeking() {
  DisplayHeader* header = header_of_display();
  target = 0;
  prompts = 0;
  prompt_ended = true;
  if (header == nullptr) return;
  store_shared(header->prompts_begun, 0u);
  if (load_shared(header->seek_pid) == host::program_identity()) {
    target = load_shared(header->seek_target);
    seeks_taken_up_to(load_shared(header->seek_taken));
    if (target == 0) {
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

bool seeking() {
  return target != 0;
}

void note_pause() {
  prompt_ended = true;
}

bool answer_while_seeking() {
  if (!prompt_ended) return false;
  prompt_ended = false;
  ++prompts;
  if (DisplayHeader* header = header_of_display()) store_shared(header->prompts_begun, prompts);
  if (target == 0) return false;
  if (prompts < target) return true;
  finish_seek();
  return false;
}

void key_delivered(std::uint8_t key) {
  if (key == kKeyEnter) prompt_ended = true;
}

void take_seek(bool waiting) {
  DisplayHeader* header = header_of_display();
  if (header == nullptr) return;
  const std::uint32_t taken = load_shared(header->seek_count);
  const std::uint32_t request = load_shared(header->seek_request);
  store_shared(header->seek_target, seek_destination(request, prompts, waiting));
  store_shared(header->seek_taken, taken);
  store_shared(header->seek_pid, host::program_identity());
  // Keys typed before the seek were meant for the prompt left behind.
  store_shared(header->key_head, load_shared(header->key_tail));
  store_shared(header->prompts_begun, 0u);
  run_again();
}

}  // namespace ega
