// The uninterrupted wait for a child; see child_wait.h.
#include "platform/posix/child_wait.h"

#include <sys/wait.h>

#include <cerrno>

namespace ega {

pid_t wait_for_child(pid_t child, int* status) {
  pid_t waited = 0;
  do {
    waited = waitpid(child, status, 0);
  } while (waited < 0 && errno == EINTR);
  return waited;
}

}  // namespace ega
