// The pacing of the frame player at real speed: the frame interval of the 50 ms and 500 ms runs
// (the wall time of a run over its frames) against the CPU time they take, which stays small
// because the pauses sleep; and the drawing time of one frame without a pause.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "lesson/scenes.h"
#include "lesson/sprites.h"
#include "platform/graphics/graph.h"
#include "platform/runtime/console.h"
#include "tests/dissolve/demonstration_data.h"
#include "tests/dissolve/frame_player.h"
#include "tests/support/benchmark_main.h"
#include "tests/support/temp_dir.h"

using namespace dissolve;
using namespace lesson;

namespace {

// Plays one run per iteration and reports the mean time from one frame to the next.
void play_run(benchmark::State& state, std::int16_t first, std::int16_t last,
              std::int16_t delay_unit, CaptionStage stage) {
  const int frames = last - first + 1;
  for (auto _ : state) play_frames(first, last, delay_unit, 0, 151, 639, 349, stage);
  // Seconds per frame, shown with an SI prefix (50m is 50 ms).
  state.counters["frame_interval"] = benchmark::Counter(
      static_cast<double>(frames) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

void BM_Run50ms(benchmark::State& state) {
  play_run(state, 1, 31, 10, 1);
}
void BM_Run500ms(benchmark::State& state) {
  play_run(state, 1, 6, 100, 2);
}
void BM_FrameDrawingOnly(benchmark::State& state) {
  play_run(state, 32, 38, 0, 5);
}

BENCHMARK(BM_Run50ms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Run500ms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_FrameDrawingOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// A private display at real speed, the graphics mode open and the stand-in data loaded.
int main(int argc, char** argv) {
  const std::filesystem::path folder = make_temp_dir("dissolve-pacing");
  setenv("EGA_DISPLAY", (folder / "display").c_str(), 1);
  setenv("EGA_SPEED", "1", 1);
  start_platform();
  std::filesystem::current_path(EGA_DEMO_DIR);
  std::int16_t driver = kDetect;
  std::int16_t mode = 0;
  InitGraph(driver, mode, "");
  if (GraphResult() != grOk) return 1;
  SetGraphMode(kEgaHigh);
  std::filesystem::current_path(folder);
  write_file("shapes.out", demonstration_sprites());
  write_file("shapes.tex", demonstration_scenes());
  load_sprites();
  reset_scenes();
  load_scenes();
  active_page = 1;
  visual_page = 0;

  return run_benchmarks_in(folder, argc, argv);
}
