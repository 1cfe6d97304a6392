// The emulated machine's own controls, outside the programs: pause, the live speed, a single
// step, stop, and the presenter's ways to press Enter. Small functions over the display header's
// fields (display.h documents them); they touch no file, clock or process, so every host (the
// monitor window, the page, `ega`, the programs' clock and key read) uses the same rules. Waking
// a sleeper when the controls change is the host's (host::wake_controls).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine/display.h"

namespace ega {

// Speeds as the header keeps them: thousandths of the real speed.
inline constexpr std::uint32_t kSpeedFromSetting = 0;  // live_speed: the program's EGA_SPEED
inline constexpr std::uint32_t kSpeedOne = 1000;       // real time
inline constexpr std::uint32_t kSpeedNoPauses = 0xFFFF'FFFF;
inline constexpr std::uint32_t kSlowestSpeed = 1;          // 1/1000
inline constexpr std::uint32_t kFastestSpeed = 1'000'000;  // 1000 times real time

// The steps that the window's faster and slower commands go through, slowest first.
inline constexpr std::uint32_t kSpeedSteps[] = {250, 500, 1000, 2000, 4000, 8000, kSpeedNoPauses};

// What a seek command asks (seek_request): the prompt before the one the lesson waits at, or
// prompt N: 1 is the first prompt after the title, 0 the title (the lesson's beginning).
inline constexpr std::uint32_t kSeekRestart = 0;
inline constexpr std::uint32_t kSeekBack = 0xFFFF'FFFF;
// The highest prompt a seek may name: far beyond any lesson's, and small enough to count to.
inline constexpr std::uint32_t kLastSeekablePrompt = 9999;

// The control fields read as one, for the hosts' sleeps and titles.
struct ControlState {
  std::uint32_t counter = 0;  // control_counter when read
  bool paused = false;
  std::uint32_t steps = 0;
  std::uint32_t live_speed = kSpeedFromSetting;
  std::uint32_t setting_speed = kSpeedFromSetting;
  std::uint32_t stop_count = 0;
  bool blank = false;
};
ControlState read_controls(const DisplayHeader& header);

// True while the machine stands still: paused, and no step granted.
bool machine_stands_still(const DisplayHeader& header);

// Pauses or resumes the machine; a resume drops a step not yet taken.
void set_paused(DisplayHeader& header, bool paused);
// Pauses a running machine, resumes a paused one; true when it is paused afterwards.
bool toggle_pause(DisplayHeader& header);
// While paused: lets the machine run to its next page flip, then stand still again. False (and
// nothing done) when it is not paused.
bool step_frame(DisplayHeader& header);
// The next key press while paused resumes the machine and is used up, as the PC's Pause key
// did: true when this key press did so and must not reach the program.
bool take_resume_key(DisplayHeader& header);
// Asks the attached program to end (the launcher then shows the menu again); a paused machine
// is resumed so that the next program runs.
void request_stop(DisplayHeader& header);

// Asks the attached program to go back one prompt, to prompt N, or to its beginning
// (kSeekBack, N, kSeekRestart): it runs itself again, skipping its pauses and answering its
// prompts until there. A paused or blank machine runs again. The seek_count of this command,
// for waiting until it is carried out (seeks_done).
std::uint32_t request_seek(DisplayHeader& header, std::uint32_t request);
// The count of prompts (prompts_begun) that a seek request leads to from where the program
// is: `prompts` begun, `waiting` at the last of them or running after it. Back from a prompt
// goes to the one before (from the title: the title again); back while running after a prompt
// goes to that prompt again. Prompt N is the (N + 1)-th, since the title's is the first.
std::uint32_t seek_destination(std::uint32_t request, std::uint32_t prompts, bool waiting);
// True while a program that runs itself again to a prompt is on its way: the picture on view
// is then kept. `alive` says whether the seeking process still runs (the host knows).
bool seek_in_progress(const DisplayHeader& header, bool (*alive)(std::int32_t pid));

// When a program ends while it runs itself again to a seek's prompt (a seek past its last
// prompt): true, and the seek now ends at the last prompt it reached, when it is to run once
// more; false, and the seek is over, when it reached none. Asking twice gives the same answer.
bool seek_again_after_end(DisplayHeader& header);

// Blanks the picture (black; the machine pauses) or shows it again (the machine runs).
void set_blank(DisplayHeader& header, bool blank);
// Blanks a shown picture, shows a blanked one; true when it is blank afterwards.
bool toggle_blank(DisplayHeader& header);

// True when an Enter waits in the keyboard ring (the 0 of an extended key and its scan code
// are one key, so a scan code 13 is no Enter): a presenter's key then gives no second one.
bool enter_waiting(const DisplayHeader& header);

// A speed as a header field holds it, within the machine's range: kSpeedFromSetting and
// kSpeedNoPauses as they are, any other value clamped to kSlowestSpeed .. kFastestSpeed.
std::uint32_t speed_in_range(std::uint32_t speed);
// Sets the live speed (thousandths, or kSpeedNoPauses; kSpeedFromSetting goes back to the
// program's EGA_SPEED). Values out of range are clamped.
void set_live_speed(DisplayHeader& header, std::uint32_t speed);
// The speed in force: the live one, else the program's setting, else real time; a value that
// no control could have set (a damaged header) is read within the range, as set_live_speed
// clamps it.
std::uint32_t speed_in_force(const DisplayHeader& header);
// The next step of kSpeedSteps above (`faster`) or below the speed given; the end steps stay.
std::uint32_t next_speed_step(std::uint32_t speed, bool faster);
// Called by the program's platform at each page flip: a step granted is taken.
void note_page_flip(DisplayHeader& header);

// A speed as a multiplier of real time: 2.0 twice as fast, 0.0 for no pauses.
double speed_factor(std::uint32_t speed);
// The thousandths of a positive factor, clamped to the range; kSpeedNoPauses for 0.
std::uint32_t speed_from_factor(double factor);
// "1/4", "1/2", "1", "2", "1.5", "no pauses": how titles and messages name a speed.
std::string speed_name(std::uint32_t speed);
// A speed as people write it: "2", "0.5", "1/4", "max" or "0" (no pauses). Nothing when the
// text is none, or lies outside 1/1000 to 1000 (kSpeedRangeText names the range).
std::optional<std::uint32_t> parse_speed(std::string_view text);
inline constexpr const char* kSpeedRangeText = "from 1/1000 to 1000, or max (no pauses)";

// True for a point of the screen (pixels) inside the drawn Enter button.
bool on_enter_button(int x, int y);

}  // namespace ega
