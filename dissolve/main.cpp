// The dissolution demonstration: the platform's start-up, the script, exit code 0.
#include "dissolve/script.h"
#include "platform/runtime/console.h"

int main() {
  start_platform();
  dissolve::run_demonstration();
  end_program(0);
}
