// The three lessons of the series in one module for the page, which names the lesson to run as
// the program's argument (dissolve, cells or balance): each runs exactly as its own program's
// main runs it. One module instead of three keeps the page's single file small, since every
// module carries the whole machine.
#include <string_view>

#include "balance/lesson.h"
#include "cells/lesson.h"
#include "dissolve/script.h"
#include "lesson/lesson.h"
#include "platform/runtime/console.h"

int main(int argc, char** argv) {
  const std::string_view lesson = argc > 1 ? argv[1] : "dissolve";
  start_platform();
  if (lesson == "cells") {
    lesson::run_lesson(cells::the_lesson());
  } else if (lesson == "balance") {
    lesson::run_lesson(balance::the_lesson());
  } else {
    dissolve::run_demonstration();
  }
  end_program(0);
}
