// The dissolution-equilibrium lesson: the platform's start-up, the lesson, exit code 0.
#include "balance/lesson.h"
#include "platform/runtime/console.h"

int main() {
  start_platform();
  lesson::run_lesson(balance::the_lesson());
  end_program(0);
}
