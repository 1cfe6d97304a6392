// A tiny program on the platform layer for the tests of the machine's controls:
//   frames_probe frames N MS   opens the graphics mode, then N times brings a page into view
//                              and pauses MS milliseconds, as the lesson's frame player does
//   frames_probe keys N        reads N keys and prints each as a number, one a line
// It tells on standard error "frame I" after each page flip and "reading" before each key read,
// so that a test knows where it is. Run it in the demo folder, where the driver file lies.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/graphics/graph.h"
#include "platform/runtime/console.h"

int main(int argc, char** argv) {
  start_platform();
  const std::string_view command = argc > 1 ? argv[1] : "";
  const int count = argc > 2 ? std::atoi(argv[2]) : 0;
  if (command == "frames" && argc > 3) {
    std::int16_t driver = kDetect;
    std::int16_t mode = 0;
    InitGraph(driver, mode, "");
    if (GraphResult() != grOk) return 1;
    const auto pause = static_cast<std::uint16_t>(std::atoi(argv[3]));
    for (int frame = 1; frame <= count; ++frame) {
      SetVisualPage(static_cast<std::uint16_t>(frame & 1));
      std::fprintf(stderr, "frame %d\n", frame);
      wait_ms(pause);
    }
    return 0;
  }
  if (command == "keys") {
    for (int key = 0; key < count; ++key) {
      std::fprintf(stderr, "reading\n");
      std::printf("%d\n", read_key());
      std::fflush(stdout);
    }
    return 0;
  }
  std::fprintf(stderr, "usage: frames_probe frames N MS | keys N\n");
  return 64;
}
