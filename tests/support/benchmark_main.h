// The end of a benchmark's main, shared by the benchmarks that run in a private folder.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <system_error>

// Runs the benchmarks the command line names, then removes `folder` and everything in it.
inline int run_benchmarks_in(const std::filesystem::path& folder, int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
