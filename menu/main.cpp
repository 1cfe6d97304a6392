// The entry of `menu`: the platform's start-up, then the graphics mode, the menu screen, and the
// end with exit code 0, leaving the picture on the display.
#include "menu/menu.h"
#include "platform/runtime/console.h"

int main() {
  start_platform();
  menu::open_graphics();
  menu::paint_menu();
  end_program(0);
}
