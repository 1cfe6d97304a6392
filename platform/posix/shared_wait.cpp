// The sleep and wake on a word of the display file; see shared_wait.h.
#include "platform/posix/shared_wait.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <climits>

namespace ega {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

}  // namespace

void wake_all_waiting(std::uint32_t& word) {
  // Shared, not private: the sleeper may be another process mapping the same file.
  syscall(SYS_futex, &word, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

void wait_for_change(std::uint32_t& word, std::uint32_t seen, std::int64_t timeout_ns) {
  if (timeout_ns <= 0) return;
  const timespec timeout{static_cast<time_t>(timeout_ns / kNanosecondsPerSecond),
                         static_cast<long>(timeout_ns % kNanosecondsPerSecond)};
  syscall(SYS_futex, &word, FUTEX_WAIT, seen, &timeout, nullptr, 0);
}

}  // namespace ega
