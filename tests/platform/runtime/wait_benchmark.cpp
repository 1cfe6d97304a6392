// How closely the millisecond wait keeps its deadlines over a run of consecutive pauses, and
// what the waiting costs the processor. Counters per pause length: the median and worst
// lateness of a pause's end against its ideal deadline (start + k x n ms, so drift would show
// as growing lateness; "last" is the final pause's), and the processor time per pause.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/runtime/console.h"

namespace {

double monotonic_us() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double processor_us() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto us = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec);
  };
  return us(usage.ru_utime) + us(usage.ru_stime);
}

// Back-to-back waits of n ms, at the real speed (the platform's default; start_platform is not
// called, so EGA_SPEED has no say here).
void BM_Wait(benchmark::State& state) {
  const auto n = static_cast<std::uint16_t>(state.range(0));
  std::vector<double> lateness;
  lateness.reserve(static_cast<std::size_t>(state.max_iterations));
  // A pause of our own first, so that the run begins a fresh deadline chain rather than
  // continuing the previous run's.
  const timespec gap{0, 10'000'000};
  nanosleep(&gap, nullptr);
  const double processor_start = processor_us();
  const double start = monotonic_us();
  double pauses = 0;
  for (auto _ : state) {
    wait_ms(n);
    pauses += 1;
    lateness.push_back(monotonic_us() - (start + pauses * n * 1000.0));
  }
  const double processor = processor_us() - processor_start;
  const double last = lateness.back();
  std::sort(lateness.begin(), lateness.end());
  state.counters["median_late_us"] = lateness[lateness.size() / 2];
  state.counters["worst_late_us"] = lateness.back();
  state.counters["last_late_us"] = last;
  state.counters["cpu_us_per_wait"] = processor / pauses;
}

BENCHMARK(BM_Wait)->Arg(1)->Iterations(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Wait)->Arg(5)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Wait)->Arg(50)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
