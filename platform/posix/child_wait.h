// Waiting for a child process on the POSIX host: the one wait that a signal cannot cut short,
// for the native tools and the window that start programs of their own (`ega record`, ffmpeg).
#pragma once

#include <sys/types.h>

namespace ega {

// Waits until `child` has ended, as waitpid(child, status, 0) does, and again whenever a signal
// interrupts the wait, so that the child is always reaped. Returns `child`, or -1 with errno
// when it cannot be waited for (it is no child of this process).
pid_t wait_for_child(pid_t child, int* status);

}  // namespace ega
