// Fuzz target: writes into the display while a program runs on it, as any process that maps the
// display (the window, `ega`, a stray one) may make them at any moment. The input is a sequence
// of steps: a write of arbitrary bytes into the header at an arbitrary place (its identity too;
// the machine's controls are set back to running after it, and a seek is never asked for),
// keys pushed into the ring, or what a program does next: draw, flip pages, write a line of text,
// pause, look for and read a key. A step may end the program (a stop asked through the header,
// no key ever coming): the harness then goes on. Whatever was written, nothing reads or writes
// outside the display (the sanitizers watch) and the pages keep colours 0 to 15.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/graphics/graph.h"
#include "platform/machine/controls.h"
#include "platform/machine/display.h"
#include "platform/machine/program_display.h"
#include "platform/runtime/console.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int kMaxSteps = 48;
constexpr std::size_t kMaxWrite = 16;  // bytes of one write into the header

// What another process writes: some bytes anywhere in the header.
void write_header(FuzzedDataProvider& input, ega::DisplayHeader& header) {
  const std::size_t at = input.ConsumeIntegralInRange<std::size_t>(0, sizeof header - 1);
  const std::string bytes = input.ConsumeBytesAsString(std::min(kMaxWrite, sizeof header - at));
  const ega::DisplayHeader before = header;
  std::memcpy(reinterpret_cast<std::uint8_t*>(&header) + at, bytes.data(), bytes.size());
  // A machine paused, blanked or slowed by such a write rightly stands still until it is
  // resumed, which no input here does (the controls against wild values are controls_pacing's):
  // it is set back to running at the program's own speed. A seek asked for this way would run
  // the process again from its start (the fuzzer itself): the seek fields keep their values.
  header.paused = 0;
  header.steps = 0;
  header.blank = 0;
  header.live_speed = ega::kSpeedFromSetting;
  header.seek_count = before.seek_count;
  header.seek_request = before.seek_request;
  header.seek_target = before.seek_target;
  header.seek_pid = before.seek_pid;
  header.seek_taken = before.seek_taken;
  header.seeks_done = before.seeks_done;
}

void program_step(FuzzedDataProvider& input) {
  switch (input.ConsumeIntegralInRange(0, 6)) {
    case 0:
      SetColor(input.ConsumeIntegralInRange(0, 15));
      Bar(input.ConsumeIntegralInRange(-10, 650), input.ConsumeIntegralInRange(-10, 360),
          input.ConsumeIntegralInRange(-10, 650), input.ConsumeIntegralInRange(-10, 360));
      break;
    case 1:
      SetActivePage(input.ConsumeIntegralInRange(0, 1));
      break;
    case 2:
      SetVisualPage(input.ConsumeIntegralInRange(0, 1));
      break;
    case 3:
      write_line(input.ConsumeRandomLengthString(100));
      break;
    case 4:
      wait_ms(input.ConsumeIntegral<std::uint16_t>());
      break;
    case 5:
      if (key_pressed()) read_key();
      break;
    case 6:
      OutTextXY(input.ConsumeIntegralInRange(-10, 650), input.ConsumeIntegralInRange(-10, 360),
                input.ConsumeRandomLengthString(20));
      break;
  }
  GraphResult();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start_fuzz_platform(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  ega::DisplayHeader& header = ega::program_display().header();
  const ega::DisplayHeader start = header;
  try {
    for (int step = 0; step < kMaxSteps && input.remaining_bytes() > 0; ++step) {
      switch (input.ConsumeIntegralInRange(0, 2)) {
        case 0:
          write_header(input, header);
          break;
        case 1: {
          const std::string keys = input.ConsumeRandomLengthString(8);
          ega::push_keys(header, reinterpret_cast<const std::uint8_t*>(keys.data()), keys.size());
          break;
        }
        case 2:
          program_step(input);
          break;
      }
    }
  } catch (const ProgramEnded&) {
    // Ended as a program ends (stopped, or no key can come): the next input starts afresh.
  }
  check_pixels_are_colours();
  // The next input begins on the display as this one found it.
  header = start;
  SetGraphMode(1);
  return 0;
}
