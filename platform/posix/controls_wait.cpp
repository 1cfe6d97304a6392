// The sleeps and wakes of the machine's controls on the POSIX host, on the display file's fields
// (shared_wait.h), since the sleeper (the program) and the waker (the monitor, `ega`) are
// different processes mapping the same file.
#include <cstdint>

#include "platform/machine/host.h"
#include "platform/machine/shared_field.h"
#include "platform/posix/display_file.h"
#include "platform/posix/shared_wait.h"

namespace ega::host {
namespace {

// A sleep without a deadline looks again this often, in case a wake-up was lost (a display cut
// short and replaced by private memory is never woken).
constexpr std::int64_t kRecheckNs = 200'000'000;
// How long a page flip waits in all for a recorder that does not take the picture.
constexpr int kRecorderLooks = 20;
constexpr std::int64_t kRecorderLookNs = 100'000'000;

// Sleeps on `word` until it is no longer `seen` or the monotonic `deadline` has come.
void wait_until(std::uint32_t& word, std::uint32_t seen, std::int64_t deadline) {
  wait_for_change(word, seen, deadline - monotonic_ns());
}

}  // namespace

void wake_controls(DisplayHeader& header) {
  // A paused program sleeps on the controls, one reading keys on key_tail, a recorder on
  // flip_count: all are woken, so that a pause, a resume or a stop is seen at once by each.
  wake_all_waiting(header.control_counter);
  wake_all_waiting(header.key_tail);
  wake_all_waiting(header.flip_count);
}

void wait_for_controls(DisplayHeader& header, std::uint32_t seen, std::int64_t deadline) {
  if (deadline < 0) deadline = monotonic_ns() + kRecheckNs;
  wait_until(header.control_counter, seen, deadline);
}

void announce_flip(DisplayHeader& header, std::uint32_t flip) {
  wake_all_waiting(header.flip_count);
  const std::int32_t recorder = load_shared(header.recorder_pid);
  if (recorder == 0 || !recorder_attached(header)) return;
  for (int look = 0; look < kRecorderLooks; ++look) {
    const std::uint32_t taken = load_shared(header.recorded_count);
    if (static_cast<std::int32_t>(taken - flip) >= 0) return;
    wait_until(header.recorded_count, taken, monotonic_ns() + kRecorderLookNs);
    if (load_shared(header.recorder_pid) != recorder) return;
  }
}

}  // namespace ega::host
