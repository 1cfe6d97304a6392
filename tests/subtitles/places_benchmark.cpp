// What reading the lesson's place off the screen costs, on the reference pictures of the
// prompts: the title screen, the conclusion line over stage 6 (the most captions on view), the
// conclusion caption of stage 7 (the largest), and a blank page.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/machine/display.h"
#include "platform/posix/png.h"
#include "subtitles/places.h"

namespace {

// The colour numbers of a reference picture in the standard palette; black where a colour is
// none of the sixteen.
std::vector<std::uint8_t> page_of_prompt(int prompt) {
  char name[32];
  std::snprintf(name, sizeof name, "lesson/prompt-%02d.png", prompt);
  std::vector<std::uint8_t> page(ega::kPageBytes, 0);
  const auto picture = ega::read_png((std::filesystem::path(EGA_FIXTURES) / name).string());
  if (!picture || picture->width != ega::kScreenWidth || picture->height != ega::kScreenHeight) {
    return page;
  }
  for (int y = 0; y < ega::kScreenHeight; ++y) {
    for (int x = 0; x < ega::kScreenWidth; ++x) {
      for (int c = 0; c < ega::kColourCount; ++c) {
        if (ega::kStandardColours[c] == picture->at(x, y)) {
          page[static_cast<std::size_t>(y) * ega::kScreenWidth + x] = static_cast<std::uint8_t>(c);
        }
      }
    }
  }
  return page;
}

void BM_PlaceOnScreen(benchmark::State& state) {
  const std::vector<std::uint8_t> page = state.range(0) == 0
                                             ? std::vector<std::uint8_t>(ega::kPageBytes, 0)
                                             : page_of_prompt(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(subtitles::place_on_screen(page, page));
  }
}
// Prompt 1 the title, 8 the conclusion line, 12 stage 7; 0 a blank page.
BENCHMARK(BM_PlaceOnScreen)->Arg(1)->Arg(8)->Arg(12)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
