// The console, clock, file, memory and exit services of the emulated machine's runtime, as the
// programs call them: start-up, the break check, the millisecond wait, the blocking key read, a
// line of text on the screen, the text-file and byte-file readers with their immediate checks,
// heap blocks, the runtime error report and the program's end. The display file itself is
// platform/machine/display.h's; the drawing is platform/graphics/graph.h's.
//
// Rule for every file and memory operation here: a failure never returns. It ends the program
// at once with the runtime error report on standard output,
//   "Runtime error NNN at XXXX:XXXX." CR LF
// and exit code NNN. The place is the failing call in the program: its return address less one
// (a byte of the call instruction itself, since the return address may already belong to the
// next line), as an offset from the start of the executable, split into its high and low 16-bit
// halves, so that `addr2line -e PROGRAM 0xXXXXXXXX` names the line of the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

// Runtime error numbers.
inline constexpr int kErrorFileNotFound = 2;
inline constexpr int kErrorPathNotFound = 3;
inline constexpr int kErrorTooManyOpenFiles = 4;
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorDiskRead = 100;
inline constexpr int kErrorFileNotOpen = 103;  // a file used after it was closed
inline constexpr int kErrorInvalidNumber = 106;
inline constexpr int kErrorHeapOverflow = 203;

// Exit codes of the console layer itself.
// The machine's own failures end with codes that no program uses (0, 1, 255 and the runtime
// error numbers), in the style of the BSD sysexits, so that a code never means two things.
// They are kept stable: the launcher and the README's table name them.
inline constexpr int kExitBreak = 255;      // Ctrl-Break while the break check is on
inline constexpr int kExitNoInput = 66;     // a key read when no key can ever arrive
inline constexpr int kExitNoDisplay = 69;   // the display file cannot be used
inline constexpr int kExitStopped = 75;     // ended by the machine's stop command (try again)
inline constexpr int kExitBadSetting = 78;  // an EGA_ setting that cannot be understood
// The browser's program ends so to be started again by the page (a seek); natively the process
// starts itself again instead, and nobody sees this code.
inline constexpr int kExitRunAgain = 79;

// Key characters.
inline constexpr std::uint8_t kKeyEnter = 13;
inline constexpr std::uint8_t kKeyBreak = 3;
inline constexpr std::uint8_t kKeyExtended = 0;      // followed by the key's scan code
inline constexpr std::uint8_t kTextEnd = 26;         // byte 26 ends a text file
inline constexpr std::uint8_t kCarriageReturn = 13;  // ends a line of a text file

// The platform's start-up, once, before the program's own code: the runtime (settings, heap),
// the graphics library, then the console layer, which attaches the display named by EGA_DISPLAY
// (see display.h), reads its mode and text colour without changing it, and turns the break
// check on. A display that cannot be used ends the program with a message on standard error and
// kExitNoDisplay; an EGA_SPEED or EGA_MEMORY that cannot be understood, with kExitBadSetting.
// When standard input is a terminal it is put in raw mode (no echo, no line editing; Ctrl-C
// still raises Ctrl-Break) and restored on every way out, signals that end the program included.
void start_platform();

// The break check: while on, Ctrl-Break (Ctrl-C in the terminal, Ctrl+Pause in the monitor)
// ends the program with kExitBreak at the next key read or screen write; while off, a key read
// returns kKeyBreak for it.
void set_break_check(bool on);
bool break_check();

// Pauses n milliseconds at the machine's speed (EGA_SPEED, or the live speed of the display's
// controls: 2 halves every pause; 0 or max skips them): sleeps to an absolute deadline on the
// monotonic clock, never spins. While the machine is paused the pause stands still, keeping
// what it has left; a stop command ends the program with kExitStopped.
void wait_ms(std::uint16_t n);

// Waits for a key and returns its character: Enter 13; a key without a character gives 0 and
// its scan code at the next call. Keys come from the display's keyboard and from standard input,
// in the order typed; a Ctrl-Break never comes between a 0 and its scan code. From a terminal
// Ctrl+J gives 10; in a pipe or a file a lone LF is Enter, and CR LF one Enter.
// When no key can ever arrive (standard input at its end and no monitor attached) the program
// ends with a message on standard error and kExitNoInput. While the machine is paused no key is
// taken; a stop command ends the program with kExitStopped.
std::uint8_t read_key();

// True when a key is waiting (nothing is consumed).
bool key_pressed();

// Writes text and CR LF to standard output and onto the emulated screen at the text cursor:
// into the text screen in text mode, drawn with the 8 x 14 font in the graphics mode.
void write_line(std::string_view text);

// Ends the program with exit code `code`; the display keeps its mode and picture.
[[noreturn]] void end_program(int code);

// Ends the program with the runtime error report for `number` at `place` (a code address).
[[noreturn]] void runtime_error(int number, const void* place);

// A block of n bytes from the heap, lasting until the program ends; runtime error 203 when the
// heap (limited by EGA_MEMORY) cannot supply it. The block is zeroed.
std::byte* allocate(std::size_t n);

// As allocate, but returns nullptr instead of ending the program (the graphics library reports
// its own error codes).
std::byte* try_allocate(std::size_t n);

// Bytes the heap may still hand out.
std::size_t memory_available();

// ---------------------------------------------------------------------------------------------
// Text files, read only, by name in the current directory.
// ---------------------------------------------------------------------------------------------
struct TextFile {
  std::FILE* stream = nullptr;
  int lookahead = -1;  // next byte, read but not consumed; -1 when none is held
  bool at_physical_end = false;
};

TextFile open_text(const char* name);
// No byte left, or the next byte is 26. Consumes nothing.
bool at_end_of_file(TextFile& file);
// The next byte is CR, or at end of file. Consumes nothing; a lone LF ends no line.
bool at_end_of_line(TextFile& file);
// Skips bytes 0 to 32 (26 counts as the end), then converts the run of bytes above 32: an
// optional "+" or "-", then decimal digits, or "$" and hexadecimal digits, as a 32-bit signed
// value; the byte after the run stays unread. 0 at end of file; runtime error 106 for a run that
// is no integer or lies beyond the 32-bit range.
std::int32_t read_integer(TextFile& file);
// Consumes and returns the next byte, CR and LF included; at the end gives 26, consuming nothing.
std::uint8_t read_character(TextFile& file);
// Consumes through the next CR and one LF right after it; stops before a byte 26 or at the end.
void skip_line(TextFile& file);
void close_text(TextFile& file);

// ---------------------------------------------------------------------------------------------
// Byte files, by name in the current directory.
// ---------------------------------------------------------------------------------------------
enum class ByteAccess { kReadWrite, kReadOnly };

struct ByteFile {
  static constexpr std::size_t kBufferBytes = 512;  // read from the file at a time

  int fd = -1;
  std::uint64_t position = 0;
  std::uint64_t size = 0;
  // The bytes from buffer_start on, as the file held them when they were read.
  std::uint64_t buffer_start = 0;
  std::size_t buffered = 0;
  std::uint8_t buffer[kBufferBytes] = {};
};

// Opens with read and write access by default (runtime error 5 for a read-only file), or read
// only when asked.
ByteFile open_bytes(const char* name, ByteAccess access = ByteAccess::kReadWrite);
// Runtime error 100 when reading past the end.
std::uint8_t read_byte(ByteFile& file);
// Position at or past the size.
bool at_end(ByteFile& file);
void close_bytes(ByteFile& file);

// ---------------------------------------------------------------------------------------------
// For test and fuzz harnesses only; no program calls these.
// ---------------------------------------------------------------------------------------------
// What end_program throws, instead of ending the process, while ending by exception is on.
struct ProgramEnded {
  int code;  // the exit code the program would have ended with
};

// Off by default. While on, end_program (and so runtime_error and every failure that ends the
// program) writes what it always writes, then throws ProgramEnded instead of exiting, so that a
// harness can go on with its next input. NOTE: a file the interrupted call had open stays open.
void set_end_by_exception(bool on);

// Frees every heap block handed out so far and gives the whole EGA_MEMORY budget back.
// NOTE: only where nothing points into the heap any more (sprite blocks, the flood fill's
// workspace once a FloodFill has run).
void release_heap();
