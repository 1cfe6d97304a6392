// The lesson on galvanic and electrolytic cells: the platform's start-up, the lesson, exit
// code 0.
#include "cells/lesson.h"
#include "platform/runtime/console.h"

int main() {
  start_platform();
  lesson::run_lesson(cells::the_lesson());
  end_program(0);
}
