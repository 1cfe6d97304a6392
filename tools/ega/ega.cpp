// The `ega` command: snapshots of the emulated display, keys into its keyboard ring, its status
// and reset, one key out of it, the launcher's claim and note, and the door to the monitor
// window. Each subcommand is one small
// function; opening and checking the display file belong to platform/machine/display.cpp.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/machine/controls.h"
#include "platform/machine/host.h"
#include "platform/machine/shared_field.h"
#include "platform/posix/display_file.h"
#include "platform/posix/install_layout.h"
#include "platform/posix/png.h"
#include "tools/ega/record.h"
#include "tools/ega/runtime_files.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr auto kKeyPollInterval = std::chrono::milliseconds(20);
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kEscape = 27;
constexpr const char* kMonitorProgram = "ega-monitor";
constexpr const char* kInstalledMonitorFolder = EGA_PROGRAMS_FROM_BIN;

using Arguments = std::vector<std::string>;

struct Subcommand {
  const char* name;
  const char* usage;  // the arguments after the name
  const char* help;   // what it does, one or more lines
  int (*run)(const Subcommand& command, const Arguments& arguments);
  bool passes_help = false;  // --help goes to the program it starts, which says more
};

// ---------------------------------------------------------------------------------------------
// Messages and the display.
// ---------------------------------------------------------------------------------------------

// "ega NAME USAGE", without a trailing blank when the subcommand takes no arguments.
std::string usage_line(const Subcommand& command) {
  std::string line = std::string("ega ") + command.name;
  if (command.usage[0] != '\0') line += std::string(" ") + command.usage;
  return line;
}

// The subcommand's --help text.
void print_usage(std::FILE* out, const Subcommand& command) {
  std::fprintf(out, "usage: %s\n\n%s", usage_line(command).c_str(), command.help);
}

// Reports a wrong command line on stderr with the subcommand's usage.
int usage_error(const Subcommand& command, const std::string& message) {
  std::fprintf(stderr, "ega %s: %s\n", command.name, message.c_str());
  std::fprintf(stderr, "usage: %s\n", usage_line(command).c_str());
  return kExitUsage;
}

// Reports a failure that is not the command line's fault.
int failure(const Subcommand& command, const std::string& message) {
  std::fprintf(stderr, "ega %s: %s\n", command.name, message.c_str());
  return kExitFailure;
}

// Opens the display that EGA_DISPLAY (or the default place) names, as a tool that claims
// nothing (and, for a look, creates nothing); an empty Display after reporting the problem.
ega::Display open_display(const Subcommand& command,
                          ega::DisplayRole role = ega::DisplayRole::kTool) {
  std::string error;
  ega::Display display = ega::Display::open(ega::default_display_path(), role, error);
  if (!display) failure(command, error);
  return display;
}

// ---------------------------------------------------------------------------------------------
// ega snapshot OUT.png [--page 0|1]
// ---------------------------------------------------------------------------------------------

// Writes the visible picture, or one page through the palette, as a PNG.
int run_snapshot(const Subcommand& command, const Arguments& arguments) {
  std::optional<std::string> out;
  std::optional<int> page;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--page") {
      if (i + 1 >= arguments.size()) return usage_error(command, "--page needs 0 or 1");
      const std::string& value = arguments[++i];
      if (value != "0" && value != "1") {
        return usage_error(command, "--page must be 0 or 1, not '" + value + "'");
      }
      page = value[0] - '0';
    } else if (argument.size() > 1 && argument[0] == '-') {
      return usage_error(command, "unknown option '" + argument + "'");
    } else if (out) {
      return usage_error(command, "only one output file, but also '" + argument + "'");
    } else {
      out = argument;
    }
  }
  if (!out) return usage_error(command, "the output file is missing");
  const ega::Display display = open_display(command, ega::DisplayRole::kLook);
  if (!display) return kExitFailure;
  const ega::Picture picture =
      page ? ega::render_page(display.memory(), *page) : ega::render_visible(display.memory());
  std::string error;
  if (!ega::write_png(*out, picture, error)) return failure(command, error);
  return kExitOk;
}

// ---------------------------------------------------------------------------------------------
// ega type KEYS
// ---------------------------------------------------------------------------------------------

// One step of a typed key string: a key byte for the ring, or a Ctrl-Break press.
struct TypedKey {
  bool ctrl_break = false;
  std::uint8_t byte = 0;
};

// The value of a hexadecimal digit, -1 for any other character.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Turns KEYS into key bytes and Ctrl-Break presses: \r and \n are Enter (13), \t tab, \e escape,
// \\ a backslash, \xHH any byte, ^C a Ctrl-Break press; every other character is its own byte.
// False with `error` on a malformed escape.
bool parse_keys(std::string_view text, std::vector<TypedKey>& keys, std::string& error) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '^' && i + 1 < text.size() && text[i + 1] == 'C') {
      keys.push_back({true, 0});
      ++i;
      continue;
    }
    if (c != '\\') {
      keys.push_back({false, static_cast<std::uint8_t>(c)});
      continue;
    }
    if (i + 1 >= text.size()) {
      error = "a lone \\ at the end (write \\\\ for a backslash)";
      return false;
    }
    const char escape = text[++i];
    switch (escape) {
      case 'r':
      case 'n':
        keys.push_back({false, kEnter});
        break;
      case 't':
        keys.push_back({false, kTab});
        break;
      case 'e':
        keys.push_back({false, kEscape});
        break;
      case '\\':
        keys.push_back({false, '\\'});
        break;
      case 'x': {
        const int high = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
          error = "\\x needs two hexadecimal digits, at character " + std::to_string(i);
          return false;
        }
        keys.push_back({false, static_cast<std::uint8_t>(high * 16 + low)});
        i += 2;
        break;
      }
      default:
        error = std::string("unknown escape \\") + escape + " at character " + std::to_string(i);
        return false;
    }
  }
  return true;
}

// Puts the typed keys into the ring in order, counting each ^C as a Ctrl-Break press.
int run_type(const Subcommand& command, const Arguments& arguments) {
  if (arguments.size() != 1) return usage_error(command, "needs exactly one KEYS argument");
  std::vector<TypedKey> keys;
  std::string error;
  if (!parse_keys(arguments[0], keys, error)) return usage_error(command, error);
  const ega::Display display = open_display(command);
  if (!display) return kExitFailure;
  std::size_t typed = 0;
  for (const TypedKey& key : keys) {
    if (key.ctrl_break) {
      ega::press_break(display.header());
    } else if (ega::push_keys(display.header(), &key.byte, 1) == 1) {
      ++typed;
    } else {
      return failure(command, "the keyboard buffer of " + display.path() + " is full after " +
                                  std::to_string(typed) + " keys");
    }
  }
  return kExitOk;
}

// ---------------------------------------------------------------------------------------------
// ega status
// ---------------------------------------------------------------------------------------------

// The display mode as people say it.
std::string mode_name(std::uint8_t mode) {
  if (mode == ega::kModeText) return "text (80 x 25)";
  if (mode == ega::kModeGraphics) return "graphics (640 x 350, 16 colours)";
  return "unknown (" + std::to_string(mode) + ")";
}

// "none", or the pid and whether it still runs.
std::string process_state(std::int32_t pid) {
  if (pid == 0) return "none";
  return "pid " + std::to_string(pid) + (ega::process_alive(pid) ? " (running)" : " (not running)");
}

// Prints the display's state, one field a line; a display not made yet is a state too. A look
// creates nothing.
int run_status(const Subcommand& command, const Arguments& arguments) {
  if (!arguments.empty()) return usage_error(command, "takes no arguments");
  const std::string path = ega::default_display_path();
  std::error_code missing;
  if (!path.empty() && !std::filesystem::exists(std::filesystem::symlink_status(path, missing))) {
    std::printf(
        "display:      %s (not made yet: the first program, monitor or ega type or\n"
        "              reset that uses it makes it)\n",
        path.c_str());
    return kExitOk;
  }
  const ega::Display display = open_display(command, ega::DisplayRole::kLook);
  if (!display) return kExitFailure;
  ega::DisplayHeader& header = display.header();
  const std::uint32_t waiting = ega::keys_waiting(header);
  std::printf("display:      %s\n", display.path().c_str());
  std::printf("mode:         %s\n", mode_name(header.mode).c_str());
  std::printf("visible page: %u\n", header.visible_page);
  std::printf("active page:  %u\n", header.active_page);
  std::printf("program:      %s\n", process_state(ega::load_shared(header.program_pid)).c_str());
  std::printf("monitor:      %s\n", process_state(ega::load_shared(header.monitor_pid)).c_str());
  std::printf("launcher:     %s\n", process_state(ega::load_shared(header.launcher_pid)).c_str());
  // A recorder is told by the lock it holds, not by its pid alone (display_file.h).
  const std::int32_t recorder = ega::load_shared(header.recorder_pid);
  std::printf("recorder:     %s\n",
              recorder == 0 ? "none"
                            : ("pid " + std::to_string(recorder) +
                               (ega::recorder_attached(header) ? " (running)" : " (not running)"))
                                  .c_str());
  std::printf("keys waiting: %u\n", waiting);
  const ega::ControlState controls = ega::read_controls(header);
  std::printf("machine:      %s, speed %s\n",
              controls.blank ? "blank" : (controls.paused ? "paused" : "running"),
              ega::speed_name(ega::speed_in_force(header)).c_str());
  const std::uint32_t prompts = ega::load_shared(header.prompts_begun);
  const bool seeking = ega::seek_in_progress(header, ega::process_alive);
  if (!ega::process_alive(ega::load_shared(header.program_pid))) {
    // The prompts of a program that has ended are nobody's.
  } else if (seeking) {
    std::printf("prompt:       on the way to a seek's prompt\n");
  } else if (prompts == 1) {
    std::printf("prompt:       0 (the title)\n");
  } else if (prompts > 1) {
    std::printf("prompt:       %u\n", prompts - 1);
  }
  return kExitOk;
}

// ---------------------------------------------------------------------------------------------
// ega reset
// ---------------------------------------------------------------------------------------------

// Puts the display into its power-on state, keeping who is attached.
int run_reset(const Subcommand& command, const Arguments& arguments) {
  if (!arguments.empty()) return usage_error(command, "takes no arguments");
  const ega::Display display = open_display(command);
  if (!display) return kExitFailure;
  ega::reset_display(display.header(), display.memory());
  ega::mark_changed(display.header());
  return kExitOk;
}

// ---------------------------------------------------------------------------------------------
// ega key [--timeout SECONDS]
// ---------------------------------------------------------------------------------------------

// A number of seconds, 0 or more and finite; nothing when `text` is not one.
std::optional<double> parse_seconds(const std::string& text) {
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return {};
  char* end = nullptr;
  errno = 0;
  const double seconds = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(seconds)) return {};
  return seconds;
}

// Takes one key from the ring and prints it, sleeping between looks until one comes.
int run_key(const Subcommand& command, const Arguments& arguments) {
  std::optional<double> timeout;
  std::string timeout_text;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] != "--timeout") {
      return usage_error(command, "unknown argument '" + arguments[i] + "'");
    }
    if (i + 1 >= arguments.size()) return usage_error(command, "--timeout needs SECONDS");
    timeout_text = arguments[++i];
    timeout = parse_seconds(timeout_text);
    if (!timeout) {
      return usage_error(command,
                         "--timeout needs a number of seconds, not '" + timeout_text + "'");
    }
  }
  const ega::Display display = open_display(command);
  if (!display) return kExitFailure;
  const auto start = std::chrono::steady_clock::now();
  const auto limit = std::chrono::duration<double>(timeout.value_or(0));
  std::uint8_t key = 0;
  while (!ega::pop_key(display.header(), key)) {
    if (timeout && std::chrono::steady_clock::now() - start >= limit) {
      return failure(command, "no key within " + timeout_text + " seconds");
    }
    std::this_thread::sleep_for(kKeyPollInterval);
  }
  std::printf("%u\n", key);
  return kExitOk;
}

// ---------------------------------------------------------------------------------------------
// ega aspect PICTURE.png...
// ---------------------------------------------------------------------------------------------

// Beside each raw 640 x 350 picture, its 4:3 twin NAME-4x3.png, as a CRT shows the screen.
int run_aspect(const Subcommand& command, const Arguments& arguments) {
  if (arguments.empty()) return usage_error(command, "needs at least one picture");
  for (const std::string& argument : arguments) {
    if (argument.size() > 1 && argument[0] == '-') {
      return usage_error(command, "unknown option '" + argument + "'");
    }
  }
  for (const std::filesystem::path raw : arguments) {
    const std::optional<ega::Picture> picture = ega::read_png(raw.string());
    if (!picture) return failure(command, raw.string() + ": cannot be read as a PNG");
    if (picture->width != ega::kScreenWidth || picture->height != ega::kScreenHeight) {
      return failure(command, raw.string() + ": is " + std::to_string(picture->width) + " x " +
                                  std::to_string(picture->height) + ", not the screen's 640 x 350");
    }
    std::filesystem::path twin = raw;
    twin.replace_filename(raw.stem().string() + "-4x3.png");
    std::string error;
    if (!ega::write_png(twin.string(), ega::aspect_corrected(*picture), error)) {
      return failure(command, error);
    }
  }
  return kExitOk;
}

// ---------------------------------------------------------------------------------------------
// ega launcher claim PID | release PID | note TEXT
// ---------------------------------------------------------------------------------------------

// A process id: digits only, above 0.
std::optional<std::int32_t> parse_pid(const std::string& text) {
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return {};
  }
  const long pid = std::strtol(text.c_str(), nullptr, 10);
  if (pid <= 0) return {};
  return static_cast<std::int32_t>(pid);
}

// Records `pid` as the display's launcher, unless another launcher that still runs holds it:
// one launcher at a time reads the choice, as one program at a time draws.
int claim_launcher(const Subcommand& command, ega::DisplayHeader& header, std::int32_t pid,
                   const std::string& path) {
  while (true) {
    const std::int32_t current = ega::load_shared(header.launcher_pid);
    if (current == pid) return kExitOk;
    if (ega::process_alive(current)) {
      return failure(command, "the display " + path + " is in use by another launcher (pid " +
                                  std::to_string(current) +
                                  "); one launcher at a time can read a display's keys");
    }
    if (ega::replace_shared(header.launcher_pid, current, pid)) return kExitOk;
  }
}

// Claims the display for a launcher, lets it go, or sets the note the window's title shows
// while no program runs.
int run_launcher(const Subcommand& command, const Arguments& arguments) {
  if (arguments.size() != 2) return usage_error(command, "needs an action and its argument");
  const std::string& action = arguments[0];
  if (action != "claim" && action != "release" && action != "note") {
    return usage_error(command, "unknown action '" + action + "'");
  }
  std::optional<std::int32_t> pid;
  if (action != "note" && !(pid = parse_pid(arguments[1]))) {
    return usage_error(command, "'" + arguments[1] + "' is not a process id");
  }
  const ega::Display display = open_display(command);
  if (!display) return kExitFailure;
  ega::DisplayHeader& header = display.header();
  if (action == "claim") return claim_launcher(command, header, *pid, display.path());
  if (action == "release") {
    if (ega::replace_shared(header.launcher_pid, *pid, 0)) {
      std::memset(header.launcher_note, 0, sizeof header.launcher_note);
    }
    return kExitOk;
  }
  const std::string& note = arguments[1];
  if (note.size() >= sizeof header.launcher_note) {
    return usage_error(command, "a note holds at most " +
                                    std::to_string(sizeof header.launcher_note - 1) + " bytes");
  }
  std::memset(header.launcher_note, 0, sizeof header.launcher_note);
  std::memcpy(header.launcher_note, note.data(), note.size());
  return kExitOk;
}

// ---------------------------------------------------------------------------------------------
// ega pause, resume, step, stop, speed X: the machine's controls
// ---------------------------------------------------------------------------------------------

// The display of a running program, for a control command: a control given while no program
// runs would only be left behind for the next program, so it is refused, and nothing is made.
// An empty Display after saying why.
ega::Display open_running_display(const Subcommand& command) {
  const std::string path = ega::default_display_path();
  std::error_code missing;
  if (!path.empty() && !std::filesystem::exists(std::filesystem::symlink_status(path, missing))) {
    failure(command, "no program is running on " + path);
    return {};
  }
  ega::Display display = open_display(command, ega::DisplayRole::kLook);
  if (display && !ega::process_alive(ega::load_shared(display.header().program_pid))) {
    failure(command, "no program is running on " + display.path());
    return {};
  }
  return display;
}

// Opens the display for a control command that takes no arguments and applies `control`.
int run_control(const Subcommand& command, const Arguments& arguments,
                void (*control)(ega::DisplayHeader& header)) {
  if (!arguments.empty()) return usage_error(command, "takes no arguments");
  const ega::Display display = open_running_display(command);
  if (!display) return kExitFailure;
  control(display.header());
  return kExitOk;
}

int run_pause(const Subcommand& command, const Arguments& arguments) {
  return run_control(command, arguments,
                     [](ega::DisplayHeader& header) { ega::set_paused(header, true); });
}

int run_resume(const Subcommand& command, const Arguments& arguments) {
  return run_control(command, arguments,
                     [](ega::DisplayHeader& header) { ega::set_paused(header, false); });
}

int run_stop(const Subcommand& command, const Arguments& arguments) {
  return run_control(command, arguments, ega::request_stop);
}

int run_step(const Subcommand& command, const Arguments& arguments) {
  if (!arguments.empty()) return usage_error(command, "takes no arguments");
  const ega::Display display = open_running_display(command);
  if (!display) return kExitFailure;
  if (!ega::step_frame(display.header())) {
    return failure(command, "the machine is not paused (ega pause first)");
  }
  return kExitOk;
}

// Sets the live speed, or goes back to the program's own with "setting".
int run_speed(const Subcommand& command, const Arguments& arguments) {
  if (arguments.size() != 1) return usage_error(command, "needs exactly one SPEED");
  std::optional<std::uint32_t> speed;
  if (arguments[0] == "setting") {
    speed = ega::kSpeedFromSetting;
  } else {
    speed = ega::parse_speed(arguments[0]);
  }
  if (!speed) {
    return usage_error(command, "'" + arguments[0] + "' is no speed: a speed goes " +
                                    ega::kSpeedRangeText +
                                    " (such as 2, 0.5, 1/4, max), or setting");
  }
  const ega::Display display = open_running_display(command);
  if (!display) return kExitFailure;
  ega::set_live_speed(display.header(), *speed);
  return kExitOk;
}

// ---------------------------------------------------------------------------------------------
// ega back, seek N, restart, blank [on|off]: the presenter's controls
// ---------------------------------------------------------------------------------------------

// How long a seek may take before `ega` stops waiting for it.
constexpr std::int64_t kSeekWaitNs = 10'000'000'000;
constexpr std::int64_t kSeekLookNs = 50'000'000;

// Gives the seek `request` and waits until the program waits at its prompt (or has ended).
int seek(const Subcommand& command, std::uint32_t request) {
  const ega::Display display = open_running_display(command);
  if (!display) return kExitFailure;
  ega::DisplayHeader& header = display.header();
  const std::uint32_t count = ega::request_seek(header, request);
  const std::int64_t give_up = ega::host::monotonic_ns() + kSeekWaitNs;
  for (;;) {
    const std::uint32_t seen = ega::load_shared(header.control_counter);
    if (static_cast<std::int32_t>(ega::load_shared(header.seeks_done) - count) >= 0) break;
    if (!ega::process_alive(ega::load_shared(header.program_pid))) {
      return failure(command, "the program ended before it reached the prompt");
    }
    const std::int64_t now = ega::host::monotonic_ns();
    if (now >= give_up) return failure(command, "the program has not reached the prompt yet");
    ega::host::wait_for_controls(header, seen, std::min(give_up, now + kSeekLookNs));
  }
  const std::uint32_t prompts = ega::load_shared(header.prompts_begun);
  if (request != ega::kSeekBack && prompts > 0 && prompts - 1 < request) {
    std::fprintf(stderr, "ega %s: the lesson has no prompt %u; it waits at its last, prompt %u\n",
                 command.name, request, prompts - 1);
  }
  return kExitOk;
}

int run_back(const Subcommand& command, const Arguments& arguments) {
  if (!arguments.empty()) return usage_error(command, "takes no arguments");
  return seek(command, ega::kSeekBack);
}

int run_restart(const Subcommand& command, const Arguments& arguments) {
  if (!arguments.empty()) return usage_error(command, "takes no arguments");
  return seek(command, ega::kSeekRestart);
}

int run_seek(const Subcommand& command, const Arguments& arguments) {
  if (arguments.size() != 1) return usage_error(command, "needs exactly one prompt N");
  const std::string& text = arguments[0];
  if (text.empty() || text.size() > 4 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return usage_error(command, "'" + text + "' is no prompt: N goes from 0 (the title) to " +
                                    std::to_string(ega::kLastSeekablePrompt));
  }
  return seek(command, static_cast<std::uint32_t>(std::stoul(text)));
}

// Blanks the picture or shows it again: on, off, or (with nothing) the other of the two.
int run_blank(const Subcommand& command, const Arguments& arguments) {
  if (arguments.size() > 1 ||
      (arguments.size() == 1 && arguments[0] != "on" && arguments[0] != "off")) {
    return usage_error(command, "takes on, off or nothing");
  }
  const ega::Display display = open_running_display(command);
  if (!display) return kExitFailure;
  if (arguments.empty()) {
    ega::toggle_blank(display.header());
  } else {
    ega::set_blank(display.header(), arguments[0] == "on");
  }
  return kExitOk;
}

// ---------------------------------------------------------------------------------------------
// ega record OUT... | --stop
// ---------------------------------------------------------------------------------------------

// Records until stopped, then writes each file; or stops the recording that runs.
int run_record(const Subcommand& command, const Arguments& arguments) {
  if (arguments.empty()) return usage_error(command, "needs a file to record into, or --stop");
  if (arguments[0] == "--stop") {
    if (arguments.size() != 1) return usage_error(command, "--stop takes nothing more");
    const ega::Display display = open_display(command);
    if (!display) return kExitFailure;
    std::string error;
    return ega::stop_recording(display, error) ? kExitOk : failure(command, error);
  }
  std::vector<std::filesystem::path> outputs;
  for (const std::string& argument : arguments) {
    if (!ega::recordable(argument)) {
      return usage_error(command, "'" + argument + "' ends in none of .mp4, .webm, .gif");
    }
    outputs.emplace_back(argument);
  }
  ega::Display display = open_display(command);
  if (!display) return kExitFailure;
  ega::RecordingSummary summary;
  std::string error;
  if (!ega::record_display(display, outputs, summary, error)) return failure(command, error);
  std::printf("recorded %d pictures (%d page flips) in %.3f seconds\n", summary.frames,
              summary.flips, summary.seconds);
  return kExitOk;
}

// ---------------------------------------------------------------------------------------------
// ega check [FOLDER]
// ---------------------------------------------------------------------------------------------

// Names each damaged or missing run-time file of the folder, one line each; exit code 1 then.
int run_check(const Subcommand& command, const Arguments& arguments) {
  if (arguments.size() > 1) return usage_error(command, "takes at most one folder");
  const std::filesystem::path folder = arguments.empty() ? "." : arguments[0];
  const std::vector<std::string> problems = ega::runtime_file_problems(folder);
  for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
  return problems.empty() ? kExitOk : kExitFailure;
}

// ---------------------------------------------------------------------------------------------
// ega monitor [ARGUMENTS...]
// ---------------------------------------------------------------------------------------------

// Where the window program is: beside ega in the build folder, in the private programs' folder
// of an installed copy (given relative to ega's own folder, so that a copy unpacked anywhere
// finds its own window).
std::filesystem::path monitor_program(const std::filesystem::path& folder) {
  const std::filesystem::path beside = folder / kMonitorProgram;
  const std::filesystem::path installed = folder / kInstalledMonitorFolder / kMonitorProgram;
  std::error_code ignored;
  if (!std::filesystem::exists(beside, ignored) && std::filesystem::exists(installed, ignored)) {
    return installed.lexically_normal();
  }
  return beside;
}

// Replaces this process by the window program.
int run_monitor(const Subcommand& command, const Arguments& arguments) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return failure(command, "cannot find where ega is: " + error.message());
  const std::string program = monitor_program(self.parent_path()).string();
  std::vector<char*> argv;
  std::string name = kMonitorProgram;
  argv.push_back(name.data());
  std::vector<std::string> copies(arguments);
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  if (errno == ENOENT) {
    return failure(command, "the window program " + program + " is missing" +
                                (ega::in_build_tree()
                                     ? " (not built?)"
                                     : " (install the Debian package " EGA_INSTALL_NAME " again)"));
  }
  return failure(command, "cannot start " + program + ": " + std::strerror(errno));
}

// ---------------------------------------------------------------------------------------------
// The command table and the entry.
// ---------------------------------------------------------------------------------------------

const Subcommand kSubcommands[] = {
    {"snapshot", "OUT.png [--page 0|1]",
     "Writes what the display shows (or, with --page, that page through the palette) as a\n"
     "640 x 350 PNG.\n",
     run_snapshot},
    {"type", "KEYS",
     "Puts keys into the display's keyboard buffer. Escapes: \\r and \\n Enter (13), \\t tab,\n"
     "\\e escape (27), \\\\ a backslash, \\xHH any byte (\\x00\\x48 is an extended key), ^C a\n"
     "Ctrl-Break press.\n",
     run_type},
    {"status", "",
     "Shows the display's mode, visible and active page, the attached program and monitor, the\n"
     "keys waiting, the machine's state and speed, and the prompt the lesson waits at.\n",
     run_status},
    {"reset", "",
     "Puts the display into its power-on state: text mode, screen cleared, keyboard buffer\n"
     "empty. The attached program and monitor stay attached.\n",
     run_reset},
    {"key", "[--timeout SECONDS]",
     "Waits for one key from the display's keyboard buffer and prints it as a decimal number.\n"
     "With --timeout, gives up after SECONDS with exit code 1.\n",
     run_key},
    {"aspect", "PICTURE.png...",
     "Writes beside each raw 640 x 350 picture (of ega snapshot or EGA_SNAPSHOTS) its 4:3\n"
     "twin PICTURE-4x3.png, 640 x 480, as a CRT shows the screen.\n",
     run_aspect},
    {"launcher", "claim PID | release PID | note TEXT",
     "For the series launcher: claim records PID as the display's launcher, refused (exit\n"
     "code 1) while another launcher that still runs holds it; release lets it go; note sets\n"
     "what the window's title says while no program runs (at most 63 bytes, \"\" for none).\n",
     run_launcher},
    {"pause", "",
     "Pauses the machine: pauses stand still keeping what they have left, no key is taken and\n"
     "no frame is drawn. The next key pressed in the window or a terminal resumes it (and is\n"
     "not passed on), as does ega resume.\n",
     run_pause},
    {"resume", "", "Lets a paused machine run again.\n", run_resume},
    {"step", "",
     "While paused: lets the machine run to its next page flip (one frame), then pauses it\n"
     "again. Exit code 1 when the machine is not paused.\n",
     run_step},
    {"speed", "SPEED",
     "Sets the machine's speed while it runs, the pause in progress included (what it has left\n"
     "is scaled): 1 real time, 2 twice as fast, 0.5 or 1/2 half as fast (1/1000 to 1000), max\n"
     "or 0 no pauses; setting goes back to the program's EGA_SPEED. Each program starts at its\n"
     "own EGA_SPEED.\n",
     run_speed},
    {"stop", "",
     "Ends the running program at its next pause or key read (exit code 75); the launcher then\n"
     "shows the menu again. A paused machine is resumed.\n",
     run_stop},
    {"back", "",
     "Brings the lesson back to the prompt before the one it waits at (from the first prompt\n"
     "after the title, to the title), with the picture that prompt had; while it runs between\n"
     "two prompts, back to the one it left. The program runs itself again to there, its pauses\n"
     "skipped and its prompts answered, while the window keeps the picture it shows. Waits\n"
     "until the lesson waits there.\n",
     run_back},
    {"seek", "N",
     "Brings the lesson to wait at prompt N (1 the first prompt after the title, 0 the title),\n"
     "as back does; past its last prompt, at its last. Waits until the lesson waits there.\n",
     run_seek},
    {"restart", "", "Starts the lesson on view again from its beginning, at its title.\n",
     run_restart},
    {"blank", "[on|off]",
     "Turns the picture black and pauses the lesson, or shows it again and lets it run; with\n"
     "nothing, the other of the two.\n",
     run_blank},
    {"record", "OUT... | --stop",
     "Records what the display shows until Ctrl-C, SIGTERM or ega record --stop, then writes\n"
     "each OUT through ffmpeg at 4:3: .mp4 (H.264) or .webm (VP9) video, .gif animated\n"
     "picture. Every page flip is taken at its time (the program waits for the recorder, so no\n"
     "flip is missed at any speed), other changes once the display is quiet; the time the\n"
     "machine stands paused is left out. Prints how many pictures and flips it took.\n",
     run_record},
    {"check", "[FOLDER]",
     "Checks the graphics library's run-time files of FOLDER (the current one by default),\n"
     "EGAVGA.BGI and TRIP.CHR, as the library reads them; names each one missing or damaged\n"
     "(exit code 1).\n",
     run_check},
    {"monitor", "[--integer] [--square] [--fullscreen]",
     "Opens the window that shows the display and feeds its keyboard (ega monitor --help\n"
     "says more).\n",
     run_monitor, true},
};

// The list of subcommands.
void print_overview(std::FILE* out) {
  std::fprintf(out, "usage: ega COMMAND [ARGUMENTS...]   (ega COMMAND --help for more)\n\n");
  for (const Subcommand& command : kSubcommands) {
    std::fprintf(out, "  %s\n", usage_line(command).c_str());
  }
  std::fprintf(out,
               "\nThe machine's controls (pause to blank) act on the program that runs: with none\n"
               "running they are refused.\n"
               "\nThe display file is EGA_DISPLAY, else $XDG_RUNTIME_DIR/ega/display, else\n"
               "/tmp/ega-$UID/display.\n");
}

// True when --help or -h is among the arguments.
bool asks_for_help(const Arguments& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "ega: no command given\n");
    print_overview(stderr);
    return kExitUsage;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    print_overview(stdout);
    return kExitOk;
  }
  const Arguments arguments(argv + 2, argv + argc);
  for (const Subcommand& command : kSubcommands) {
    if (name != command.name) continue;
    if (!command.passes_help && asks_for_help(arguments)) {
      print_usage(stdout, command);
      return kExitOk;
    }
    return command.run(command, arguments);
  }
  std::fprintf(stderr, "ega: unknown command '%s'\n", name.c_str());
  print_overview(stderr);
  return kExitUsage;
}
