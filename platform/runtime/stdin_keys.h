// What the keys of standard input (stdin_keys.cpp) give the rest of the runtime: the key read
// (keyboard.cpp) takes their keys in order, the clock (clock.cpp) a key press on the terminal
// that resumes a paused machine. The programs never include this header.
#pragma once

#include <cstdint>

namespace ega {

// Reads and translates one byte of standard input, waiting at most `timeout_ms`. True when a
// byte came.
bool take_stdin(int timeout_ms);
// The next key translated from standard input, if one waits (the scan code of an extended key
// waits for the read after its 0).
bool take_stdin_key(std::uint8_t& key);
// True when a key translated from standard input waits; nothing is consumed.
bool stdin_key_waiting();
// True once standard input has ended for good.
bool stdin_has_ended();

// True when standard input is a terminal that has not ended: its key presses can resume a
// paused machine. Keys from a pipe or file were typed ahead and resume nothing.
bool terminal_can_resume();
// While the machine is paused: waits up to `timeout_ms` for a key press on that terminal,
// which resumes the machine and is used up; true when one came.
bool resume_from_terminal(int timeout_ms);

}  // namespace ega
