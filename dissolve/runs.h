// The thirteen runs of the demonstration's script, one row each: what the frame player plays and
// what the script does around it. script.cpp walks this table; the frame player reads its extra
// clear column; the shapes tool checks the data files against the same rows.
#pragma once

#include <array>
#include <cstdint>

#include "lesson/lesson.h"
#include "platform/graphics/graph.h"

namespace dissolve {

// A run of the lesson engine: scenes, delay unit, box cleared before every frame (corners
// included, screen pixels), caption stage (0 none), the conclusion line written before it, the
// prompt after it, and the extra clearing of the strip left of the header band on every frame.
using RunBox = lesson::Box;
using Run = lesson::Run;

inline constexpr std::int16_t kRight = ega::kMaxX;
inline constexpr std::int16_t kBottom = ega::kMaxY;

// clang-format off
inline constexpr std::array<Run, 13> kRuns = {{
    // first last delay  box                       stage  line   prompt  extra clear
    {1,      31,  10,   {0,  60, 560,    kBottom}, 1,     false, true,   false},
    {1,       6, 100,   {0, 135, kRight, kBottom}, 2,     false, false,  false},
    {1,       6, 100,   {0, 135, kRight, kBottom}, 0,     false, true,   false},
    {7,      13, 100,   {0,  60, kRight, kBottom}, 3,     false, true,   false},
    {14,     20, 100,   {0, 151, kRight, kBottom}, 4,     false, false,  false},
    {14,     20, 100,   {0, 151, kRight, kBottom}, 0,     false, true,   false},
    {32,     38, 100,   {0, 151, kRight, kBottom}, 5,     false, true,   false},
    {39,     45, 100,   {0, 151, kRight, kBottom}, 6,     false, true,   false},
    {20,     27, 100,   {0, 151, kRight, kBottom}, 0,     true,  true,   true},
    {46,     51, 100,   {0, 151, kRight, kBottom}, 5,     false, true,   false},
    {52,     57, 100,   {0, 151, kRight, kBottom}, 6,     false, true,   false},
    {26,     31, 100,   {0, 151, kRight, kBottom}, 0,     true,  true,   true},
    {14,     31,  10,   {0, 151, 630,    kBottom}, 7,     false, true,   false},
}};
// clang-format on

// The last scene that any run plays; the scenes after it are never shown.
inline constexpr int kLastPlayedScene = [] {
  int last = 0;
  for (const Run& run : kRuns) last = run.last > last ? run.last : last;
  return last;
}();

}  // namespace dissolve
