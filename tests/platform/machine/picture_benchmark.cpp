// Speed of the pictures the monitor makes at every refresh and the recorders at every frame: a
// page through the palette, the text screen, the 4:3 stretch and a PNG file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/posix/png.h"
#include "tests/support/temp_dir.h"

namespace {

// Display memory with a standard palette and a busy picture: stripes of every colour.
std::unique_ptr<ega::DisplayMemory> busy_memory(std::uint8_t mode) {
  auto memory = std::make_unique<ega::DisplayMemory>();
  memory->header.mode = mode;
  for (int i = 0; i < ega::kColourCount; ++i) memory->header.palette[i] = std::uint8_t(i);
  for (std::size_t i = 0; i < ega::kPageBytes; ++i) memory->pages[0][i] = std::uint8_t(i / 7);
  for (int cell = 0; cell < ega::kTextCells; ++cell) {
    memory->header.text[cell * 2] = std::uint8_t(cell);
    memory->header.text[cell * 2 + 1] = std::uint8_t(cell * 7);
  }
  return memory;
}

void BM_RenderPage(benchmark::State& state) {
  const auto memory = busy_memory(ega::kModeGraphics);
  for (auto _ : state) benchmark::DoNotOptimize(ega::render_visible(*memory));
}
BENCHMARK(BM_RenderPage);

void BM_RenderTextScreen(benchmark::State& state) {
  const auto memory = busy_memory(ega::kModeText);
  for (auto _ : state) benchmark::DoNotOptimize(ega::render_visible(*memory));
}
BENCHMARK(BM_RenderTextScreen);

void BM_AspectCorrected(benchmark::State& state) {
  const ega::Picture picture = ega::render_page(*busy_memory(ega::kModeGraphics), 0);
  for (auto _ : state) benchmark::DoNotOptimize(ega::aspect_corrected(picture));
}
BENCHMARK(BM_AspectCorrected);

void BM_WritePng(benchmark::State& state) {
  const ega::Picture picture = ega::render_page(*busy_memory(ega::kModeGraphics), 0);
  const std::filesystem::path folder = make_temp_dir("ega-picture-benchmark");
  const std::string path = (folder / "page.png").string();
  std::string error;
  for (auto _ : state) {
    if (!ega::write_png(path, picture, error)) state.SkipWithError(error.c_str());
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WritePng);

}  // namespace

BENCHMARK_MAIN();
