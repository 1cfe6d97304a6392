// What the fuzz targets share: a platform of their own on a private display in a private
// working folder, ended by exception instead of exit, and the clean-up after an input that
// ended the program half-way through a loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/machine/display.h"

// On a checking function of a harness: its own loops over whole pages are left out of the
// coverage that guides the fuzzer (they would otherwise cost most of each input's time and teach
// the fuzzer nothing about the code under test); the sanitizers still watch every access.
#define EGA_FUZZ_UNTRACED __attribute__((no_sanitize("coverage")))

// A harness's own assertion: a promise of the code under test that does not hold ends the run
// as a finding, in every build (asserts may be compiled out).
inline void check(bool condition) {
  if (!condition) std::abort();
}

// True when every byte of `bytes` is `value`; untraced.
bool all_bytes_are(const std::uint8_t* bytes, std::size_t size, std::uint8_t value);

// Once per process: makes a private folder and works in it (for the targets that need no
// platform).
void make_fuzz_folder();

// Once per process: makes the private folder and works in it, gives the process its own display
// file there, skips every pause, sends standard output (runtime error reports, write line) to
// nowhere, starts the platform and makes the end of the program throw ProgramEnded. With
// `graphics`, also writes a valid "EGAVGA.BGI" there and opens the 640 x 350 mode.
void start_fuzz_platform(bool graphics);

// The private working folder made by start_fuzz_platform.
const std::string& fuzz_folder();

// Writes `bytes` into the file `name` of the working folder, replacing it.
void put_file(const char* name, std::string_view bytes);
inline void put_file(const char* name, const std::uint8_t* data, std::size_t size) {
  put_file(name, std::string_view(reinterpret_cast<const char*>(data), size));
}

// Closes every file the platform opened since start_fuzz_platform and did not close: what a
// loader ended by ProgramEnded leaves behind.
void close_files_left_open();

// The header of this process's display as it is now, to compare with after an input.
ega::DisplayHeader display_header_copy();

// What drawing may change in the header: the pages (SetActivePage, SetVisualPage, with the count
// and time of the page flips) and the colour that colour 0 shows as (SetBkColor);
// DrawingMayChange::kNothing for a writer that only paints.
enum class DrawingMayChange { kNothing, kPagesAndBackground };

// Aborts, saying what differs, unless the header still holds its identity (magic, version, size,
// the attached program and monitor) and every setting but those that `may_change` names, and
// those hold a valid value: pages 0 or 1, the background colour 0 to 15. The change counter,
// which every drawing operation advances, is not compared.
void check_header_intact(const ega::DisplayHeader& before, DrawingMayChange may_change);

// Aborts, saying where, unless every pixel of both pages is a colour number 0 to 15.
void check_pixels_are_colours();

// Aborts with `what` on standard error unless `holds`.
void fuzz_require(bool holds, const std::string& what);
