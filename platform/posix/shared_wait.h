// The one sleep and wake of the POSIX host on a word of the display file: a shared futex, since
// the sleeper and the waker are often different processes mapping the same file (the program,
// the monitor, `ega`, a recorder). Every wait on a display field, in the host and in the native
// tools over it, goes through this pair.
#pragma once

#include <cstdint>

namespace ega {

// Wakes every process and thread sleeping on `word` in wait_for_change.
void wake_all_waiting(std::uint32_t& word);

// Sleeps while `word` still holds `seen`, for at most `timeout_ns` (none at all when it is 0 or
// less), until wake_all_waiting wakes it; it may also end early, for any reason, so the caller
// looks again.
void wait_for_change(std::uint32_t& word, std::uint32_t seen, std::int64_t timeout_ns);

}  // namespace ega
