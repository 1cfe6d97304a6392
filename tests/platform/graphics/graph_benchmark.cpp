// Speed of the graphics library's hot paths, each beside its floor: the same bytes written by
// the plainest loop or memset straight into the page. Runs on a private display file in a new
// temporary folder, with the driver from the demo folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "lesson/frames.h"
#include "platform/graphics/graph.h"
#include "platform/machine/display.h"
#include "platform/machine/program_display.h"
#include "platform/runtime/console.h"
#include "tests/support/benchmark_main.h"
#include "tests/support/temp_dir.h"

namespace {

std::uint8_t* page0() {
  return ega::program_display().page(0);
}

// The C library's memset, called as the library calls it rather than inlined at a constant size.
void* (*volatile library_memset)(void*, int, std::size_t) = std::memset;

void full_screen() {
  SetViewPort(0, 0, ega::kMaxX, ega::kMaxY, true);
}

// ---------------------------------------------------------------------------------------------
// Clearing: ClearViewPort of the whole screen against memset of a page.
// ---------------------------------------------------------------------------------------------
void BM_ClearViewPort(benchmark::State& state) {
  full_screen();
  for (auto _ : state) {
    ClearViewPort();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearViewPort);

void BM_ClearViewPort_Floor_MemsetPage(benchmark::State& state) {
  std::uint8_t* const page = page0();
  for (auto _ : state) {
    library_memset(page, 0, ega::kPageBytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearViewPort_Floor_MemsetPage);

// ---------------------------------------------------------------------------------------------
// Bar of 400 x 200 solid against memset of its rows.
// ---------------------------------------------------------------------------------------------
void BM_Bar(benchmark::State& state) {
  SetFillStyle(kSolidFill, kBlue);
  for (auto _ : state) {
    Bar(100, 100, 499, 299);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Bar);

void BM_Bar_Floor_MemsetRows(benchmark::State& state) {
  std::uint8_t* const page = page0();
  for (auto _ : state) {
    for (int y = 100; y <= 299; ++y) library_memset(page + y * ega::kScreenWidth + 100, 1, 400);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Bar_Floor_MemsetRows);

// ---------------------------------------------------------------------------------------------
// One PutPixel against one byte stored.
// ---------------------------------------------------------------------------------------------
void BM_PutPixel(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    PutPixel(static_cast<std::int16_t>(i & 511), 100, kWhite);
    ++i;
  }
}
BENCHMARK(BM_PutPixel);

void BM_PutPixel_Floor_StoreByte(benchmark::State& state) {
  std::uint8_t* const page = page0();
  int i = 0;
  for (auto _ : state) {
    page[100 * ega::kScreenWidth + (i & 511)] = kWhite;
    benchmark::ClobberMemory();
    ++i;
  }
}
BENCHMARK(BM_PutPixel_Floor_StoreByte);

// ---------------------------------------------------------------------------------------------
// The screen's diagonal, 640 pixels, against 640 bytes stored along it.
// ---------------------------------------------------------------------------------------------
void BM_Line(benchmark::State& state) {
  for (auto _ : state) {
    Line(0, 0, 639, 349);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Line);

void BM_Line_Floor_StoreBytes(benchmark::State& state) {
  std::uint8_t* const page = page0();
  for (auto _ : state) {
    for (int x = 0; x < ega::kScreenWidth; ++x) {
      page[(x * 350 / 640) * ega::kScreenWidth + x] = kWhite;
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Line_Floor_StoreBytes);

// ---------------------------------------------------------------------------------------------
// PutImage XOR of a 40 x 40 image against XOR of 40 x 40 bytes.
// ---------------------------------------------------------------------------------------------
std::vector<std::uint8_t> sprite_40x40() {
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) PutPixel(std::int16_t(x), std::int16_t(y), (x + y) % 16);
  }
  std::vector<std::uint8_t> block(ImageSize(0, 0, 39, 39));
  GetImage(0, 0, 39, 39, block.data());
  return block;
}

void BM_PutImageXor(benchmark::State& state) {
  full_screen();
  const auto block = sprite_40x40();
  for (auto _ : state) {
    PutImage(300, 200, block.data(), kXorPut);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PutImageXor);

void BM_PutImageXor_Floor_XorBytes(benchmark::State& state) {
  std::uint8_t* const page = page0();
  std::uint8_t source[40 * 40];
  for (int i = 0; i < 40 * 40; ++i) source[i] = static_cast<std::uint8_t>(i % 16);
  for (auto _ : state) {
    for (int y = 0; y < 40; ++y) {
      std::uint8_t* row = page + (200 + y) * ega::kScreenWidth + 300;
      for (int x = 0; x < 40; ++x) row[x] ^= source[y * 40 + x];
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PutImageXor_Floor_XorBytes);

// ---------------------------------------------------------------------------------------------
// FloodFill of a 500 x 160 region inside a white frame against memset of its rows.
// ---------------------------------------------------------------------------------------------
void BM_FloodFill(benchmark::State& state) {
  full_screen();
  ClearViewPort();
  SetColor(kWhite);
  SetWriteMode(kCopyMode);
  Rectangle(69, 99, 570, 260);  // inside: 500 x 160
  SetFillStyle(kSolidFill, kRed);
  for (auto _ : state) {
    FloodFill(300, 150, kWhite);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FloodFill);

void BM_FloodFill_Floor_MemsetRows(benchmark::State& state) {
  std::uint8_t* const page = page0();
  for (auto _ : state) {
    for (int y = 100; y < 260; ++y) library_memset(page + y * ega::kScreenWidth + 70, 4, 500);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FloodFill_Floor_MemsetRows);

// ---------------------------------------------------------------------------------------------
// One typical frame of the demonstration: the animation box cleared, thirty 40 x 40 sprites
// drawn with XOR, the beaker outline (the lesson engine's own); against memset of the box and
// thirty raw XOR blits.
// ---------------------------------------------------------------------------------------------
void BM_DemonstrationFrame(benchmark::State& state) {
  full_screen();
  const auto block = sprite_40x40();
  for (auto _ : state) {
    lesson::clear_animation_box(0, 151, 639, 349);
    for (int i = 0; i < 30; ++i) {
      PutImage(std::int16_t(60 + (i % 10) * 48), std::int16_t(160 + (i / 10) * 50), block.data(),
               kXorPut);
    }
    lesson::draw_beaker();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DemonstrationFrame)->Unit(benchmark::kMicrosecond);

void BM_DemonstrationFrame_Floor_Bytes(benchmark::State& state) {
  std::uint8_t* const page = page0();
  std::uint8_t source[40 * 40];
  for (int i = 0; i < 40 * 40; ++i) source[i] = static_cast<std::uint8_t>(i % 16);
  for (auto _ : state) {
    library_memset(page + 151 * ega::kScreenWidth, 0, 199 * ega::kScreenWidth);
    for (int i = 0; i < 30; ++i) {
      const int left = 60 + (i % 10) * 48;
      const int top = 160 + (i / 10) * 50;
      for (int y = 0; y < 40; ++y) {
        std::uint8_t* row = page + (top + y) * ega::kScreenWidth + left;
        for (int x = 0; x < 40; ++x) row[x] ^= source[y * 40 + x];
      }
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DemonstrationFrame_Floor_Bytes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = make_temp_dir("ega-benchmark");
  setenv("EGA_DISPLAY", (folder / "display").c_str(), 1);
  start_platform();
  std::int16_t driver = kDetect;
  std::int16_t mode = 0;
  InitGraph(driver, mode, EGA_DEMO_DIR);
  if (GraphResult() != grOk) {
    std::fprintf(stderr, "graph_benchmark: cannot open the graphics mode from %s\n", EGA_DEMO_DIR);
    return 1;
  }
  return run_benchmarks_in(folder, argc, argv);
}
