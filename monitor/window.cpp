// The monitor's window: SDL video, the redraw loop in step with the screen's refresh, the title
// bar, the window's own keys and the keys passed to the display's keyboard. What the picture
// looks like is picture.h's; where it lies in the window is view.h's; the key tables keys.h's.
#include "monitor/window.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "monitor/keys.h"
#include "monitor/screenshot.h"
#include "monitor/subtitle_bar.h"
#include "monitor/window_manager.h"
#include "platform/picture.h"
#include "platform/posix/display_file.h"
#include "platform/shared_field.h"

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer: no leak check at exit for the window. SDL loads X's extension and
// locale libraries at run time and unloads them at SDL_Quit; the few blocks they keep for the
// display connection then look leaked, with no library left to name them by in a suppression.
// The monitor's own memory is all owned by RAII objects; address and undefined behaviour
// checks stay on.
extern "C" const char* __lsan_default_options() {
  return "leak_check_at_exit=0";
}
#endif

namespace ega {
namespace {

constexpr Uint32 kIdleWaitMs = 16;       // longest sleep between two looks at the display
constexpr Uint64 kFrameIntervalMs = 16;  // ~60 Hz, when the renderer cannot wait for vsync
// With vsync: a floor all the same, since a hidden or minimised window's present may return
// at once; 4 ms leaves screens of up to 240 Hz their every refresh.
constexpr Uint64 kVsyncFloorMs = 4;
constexpr Uint64 kHeartbeatIntervalMs = 100;
constexpr Uint64 kTitleIntervalMs = 250;  // how often the title follows the attached program
constexpr Uint64 kNoticeMs = 4000;        // how long the title shows a screenshot's path
constexpr double kDesktopFraction = 0.8;  // of the desktop that the window takes at start-up
constexpr int kMinimumWindowWidth = 160;  // pixels
constexpr int kMinimumWindowHeight = 120;
constexpr int kBytesPerPixel = 3;  // the pictures' RGB

constexpr const char* kNoDisplayServer =
    "ega monitor: no display server (DISPLAY is not set or the X server cannot be reached); "
    "run it under xvfb-run, or use scripts/run --headless\n";

// SDL's video for as long as the monitor runs.
class SdlVideo {
 public:
  SdlVideo() : ready_(SDL_Init(SDL_INIT_VIDEO) == 0) {}
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
  ~SdlVideo() { SDL_Quit(); }
  bool ready() const { return ready_; }

 private:
  bool ready_;
};

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
using WindowHandle = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererHandle = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TextureHandle = std::unique_ptr<SDL_Texture, TextureDeleter>;

// Everything of the display that decides the picture: while none of it changes, neither does
// the picture, and the monitor has nothing to draw.
struct DisplayState {
  std::uint32_t change_counter = 0;
  std::uint8_t mode = 0;
  std::uint8_t visible_page = 0;
  std::uint8_t text_attribute = 0;
  std::uint8_t palette[kColourCount] = {};
  bool operator==(const DisplayState&) const = default;
};

struct Monitor {
  Display display;
  WindowHandle window;
  RendererHandle renderer;
  TextureHandle texture;
  ViewOptions view;
  SubtitleBar bar;
  std::string language;  // of the bar's subtitles
  TextureHandle bar_texture;
  bool vsync = false;
  bool quit = false;
  bool redraw = true;             // the window needs drawing whatever the display did
  bool own_fullscreen = false;    // fullscreen made by the window itself (toggle_fullscreen)
  SDL_Rect windowed{0, 0, 0, 0};  // the window's place before it made its own fullscreen
  std::optional<DisplayState> shown;
  Uint64 last_present = 0;
  Uint64 last_heartbeat = 0;
  Uint64 last_title = 0;
  Uint64 notice_until = 0;
  std::string notice;
  std::string title;
};

DisplayState read_state(DisplayHeader& header) {
  DisplayState state;
  state.change_counter = load_shared(header.change_counter);
  state.mode = header.mode;
  state.visible_page = header.visible_page;
  state.text_attribute = header.text_attribute;
  std::memcpy(state.palette, header.palette, sizeof state.palette);
  return state;
}

// The name of a live process from /proc/PID/comm, printable ASCII only; empty when none.
std::string process_name(std::int32_t pid) {
  if (!process_alive(pid)) return {};
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string raw;
  std::getline(comm, raw);
  std::string name;
  for (const char c : raw) {
    if (c >= ' ' && c <= '~') name += c;
  }
  return name.empty() ? "?" : name;
}

// "EGA monitor - graphics 640 x 350, page 1 - dissolve (pid 4242)", or the notice while one
// is showing. While no program runs, the launcher's note says what it waits for.
std::string describe(const Monitor& monitor, Uint64 now) {
  if (now < monitor.notice_until) return "EGA monitor - " + monitor.notice;
  const DisplayHeader& header = monitor.display.header();
  std::string text = "EGA monitor - ";
  if (header.mode == kModeGraphics) {
    text += "graphics 640 x 350, page " + std::to_string(header.visible_page & 1);
  } else {
    text += "text 80 x 25";
  }
  const std::int32_t pid = load_shared(monitor.display.header().program_pid);
  const std::string name = process_name(pid);
  const std::string note = name.empty() ? launcher_note(header) : std::string();
  if (!name.empty()) {
    text += " - " + name + " (pid " + std::to_string(pid) + ")";
  } else {
    text += note.empty() ? " - no program" : " - " + note;
  }
  text += monitor.view.square ? " [square pixels" : " [4:3";
  text += monitor.view.integer ? ", integer scale]" : "]";
  return text;
}

void update_title(Monitor& monitor, Uint64 now) {
  const std::string title = describe(monitor, now);
  if (title == monitor.title) return;
  monitor.title = title;
  SDL_SetWindowTitle(monitor.window.get(), title.c_str());
}

// Tells the world the monitor is alive: the heartbeat, and its pid again should another
// monitor that came and went have cleared it.
void beat_heart(Monitor& monitor) {
  DisplayHeader& header = monitor.display.header();
  add_shared(header.monitor_heartbeat, 1u);
  replace_shared(header.monitor_pid, 0, static_cast<std::int32_t>(getpid()));
}

void take_screenshot(Monitor& monitor, Uint64 now) {
  std::string error;
  // With the bar on, the screenshots show it under the picture, drawn for their width.
  const Picture* bar = nullptr;
  if (monitor.bar.on()) {
    bar = &monitor.bar.picture(monitor.display.memory(), kScreenWidth, bar_height(kScreenWidth));
  }
  const std::filesystem::path path =
      write_screenshots(monitor.display.memory(), screenshot_folder(), error, bar);
  if (path.empty()) {
    monitor.notice = "screenshot failed: " + error;
    std::fprintf(stderr, "ega monitor: %s\n", monitor.notice.c_str());
  } else {
    monitor.notice = "screenshot " + path.string();
    std::printf("ega monitor: screenshot written to %s and its -640x350.png twin\n", path.c_str());
    std::fflush(stdout);
  }
  monitor.notice_until = now + kNoticeMs;
}

// Fullscreen and back. Where nobody honours the request (a bare X server), the window makes
// its fullscreen itself: borderless, over the whole screen, so that its real size and the size
// the picture is drawn for stay the same.
void toggle_fullscreen(Monitor& monitor) {
  SDL_Window* window = monitor.window.get();
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (monitor.own_fullscreen) {
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, monitor.windowed.w, monitor.windowed.h);
    SDL_SetWindowPosition(window, monitor.windowed.x, monitor.windowed.y);
    monitor.own_fullscreen = false;
  } else if (full) {
    SDL_SetWindowFullscreen(window, 0);
  } else if (fullscreen_is_honoured(window)) {
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_GetWindowPosition(window, &monitor.windowed.x, &monitor.windowed.y);
    SDL_GetWindowSize(window, &monitor.windowed.w, &monitor.windowed.h);
    SDL_Rect screen{0, 0, 0, 0};
    SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &screen);
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
    monitor.own_fullscreen = true;
  }
  monitor.redraw = true;
}

void toggle_subtitles(Monitor& monitor, Uint64 now) {
  if (monitor.bar.on()) {
    monitor.bar.turn_off();
    return;
  }
  std::string error;
  if (!monitor.bar.turn_on(monitor.language, error)) {
    monitor.notice = "no subtitles: " + error;
    monitor.notice_until = now + kNoticeMs;
    std::fprintf(stderr, "ega monitor: %s\n", monitor.notice.c_str());
  }
}

void run_command(Monitor& monitor, WindowCommand command, Uint64 now) {
  switch (command) {
    case WindowCommand::kToggleSubtitles:
      toggle_subtitles(monitor, now);
      break;
    case WindowCommand::kToggleSquare:
      monitor.view.square = !monitor.view.square;
      break;
    case WindowCommand::kToggleInteger:
      monitor.view.integer = !monitor.view.integer;
      break;
    case WindowCommand::kToggleFullscreen:
      toggle_fullscreen(monitor);
      break;
    case WindowCommand::kScreenshot:
      take_screenshot(monitor, now);
      break;
    case WindowCommand::kNone:
      break;
  }
  monitor.redraw = true;
  update_title(monitor, now);  // the new state at once
}

void on_key_down(Monitor& monitor, const SDL_KeyboardEvent& event) {
  const SDL_Keycode key = event.keysym.sym;
  const std::uint16_t modifiers = event.keysym.mod;
  const WindowCommand command = window_command(key, modifiers);
  if (command != WindowCommand::kNone) {
    if (event.repeat == 0) run_command(monitor, command, SDL_GetTicks64());
    return;
  }
  DisplayHeader& header = monitor.display.header();
  if (is_break(key, modifiers)) {
    press_break(header);
    return;
  }
  const KeyBytes bytes = key_bytes(key, modifiers);
  if (bytes.count > 0) push_keys(header, bytes.bytes, static_cast<std::size_t>(bytes.count));
}

void on_text(Monitor& monitor, const char* text) {
  std::uint8_t bytes[SDL_TEXTINPUTEVENT_TEXT_SIZE];
  const int count = text_bytes(text, bytes, static_cast<int>(sizeof bytes));
  if (count > 0) push_keys(monitor.display.header(), bytes, static_cast<std::size_t>(count));
}

bool create_texture(Monitor& monitor) {
  monitor.texture.reset(SDL_CreateTexture(monitor.renderer.get(), SDL_PIXELFORMAT_RGB24,
                                          SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                          kScreenHeight));
  if (!monitor.texture) return false;
  SDL_SetTextureScaleMode(monitor.texture.get(), SDL_ScaleModeNearest);
  return true;
}

void on_event(Monitor& monitor, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      monitor.quit = true;
      break;
    case SDL_KEYDOWN:
      on_key_down(monitor, event.key);
      break;
    case SDL_TEXTINPUT:
      on_text(monitor, event.text.text);
      break;
    case SDL_WINDOWEVENT:
    case SDL_RENDER_TARGETS_RESET:
      monitor.redraw = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      // The renderer lost its textures.
      if (!create_texture(monitor)) monitor.quit = true;
      monitor.bar_texture.reset();
      monitor.redraw = true;
      break;
    default:
      break;
  }
}

// Draws the subtitle bar into its place, pixel for pixel.
void present_bar(Monitor& monitor, const Placement& place) {
  const Picture& bar = monitor.bar.picture(monitor.display.memory(), place.width, place.height);
  if (bar.width != place.width || bar.height != place.height || bar.width == 0) return;
  int texture_width = 0;
  int texture_height = 0;
  if (monitor.bar_texture) {
    SDL_QueryTexture(monitor.bar_texture.get(), nullptr, nullptr, &texture_width, &texture_height);
  }
  if (texture_width != bar.width || texture_height != bar.height) {
    monitor.bar_texture.reset(SDL_CreateTexture(monitor.renderer.get(), SDL_PIXELFORMAT_RGB24,
                                                SDL_TEXTUREACCESS_STREAMING, bar.width,
                                                bar.height));
    if (!monitor.bar_texture) return;
  }
  SDL_UpdateTexture(monitor.bar_texture.get(), nullptr, bar.rgb.data(), bar.width * kBytesPerPixel);
  const SDL_Rect target{place.x, place.y, place.width, place.height};
  SDL_RenderCopy(monitor.renderer.get(), monitor.bar_texture.get(), nullptr, &target);
}

// Draws what the display shows now and presents it at the next refresh.
void present(Monitor& monitor) {
  const Uint64 interval = monitor.vsync ? kVsyncFloorMs : kFrameIntervalMs;
  const Uint64 since = SDL_GetTicks64() - monitor.last_present;
  if (since < interval) SDL_Delay(static_cast<Uint32>(interval - since));
  // The state is taken before the picture: a change made while copying shows next time.
  const DisplayState state = read_state(monitor.display.header());
  const Picture picture = render_visible(monitor.display.memory());
  if (picture.width == kScreenWidth && picture.height == kScreenHeight) {
    SDL_UpdateTexture(monitor.texture.get(), nullptr, picture.rgb.data(),
                      kScreenWidth * kBytesPerPixel);
  }
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(monitor.renderer.get(), &width, &height);
  const BarPlacement both = monitor.bar.on()
                                ? place_picture_and_bar(width, height, monitor.view)
                                : BarPlacement{place_picture(width, height, monitor.view), {}};
  const Placement& place = both.picture;
  const SDL_Rect target{place.x, place.y, place.width, place.height};
  SDL_SetRenderDrawColor(monitor.renderer.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(monitor.renderer.get());
  SDL_RenderCopy(monitor.renderer.get(), monitor.texture.get(), nullptr, &target);
  if (monitor.bar.on()) present_bar(monitor, both.bar);
  SDL_RenderPresent(monitor.renderer.get());
  monitor.shown = state;
  monitor.redraw = false;
  monitor.last_present = SDL_GetTicks64();
}

bool needs_present(Monitor& monitor) {
  return monitor.redraw || !monitor.shown || read_state(monitor.display.header()) != *monitor.shown;
}

// The regular chores between frames: the heartbeat and the title.
void keep_time(Monitor& monitor) {
  const Uint64 now = SDL_GetTicks64();
  if (now - monitor.last_heartbeat >= kHeartbeatIntervalMs) {
    beat_heart(monitor);
    monitor.last_heartbeat = now;
  }
  if (now - monitor.last_title >= kTitleIntervalMs) {
    update_title(monitor, now);
    monitor.last_title = now;
  }
}

bool open_window(Monitor& monitor, const MonitorOptions& options) {
  SDL_Rect desktop{0, 0, kAspectWidth, kAspectHeight};
  SDL_GetDisplayUsableBounds(0, &desktop);
  const int scale = initial_scale(desktop.w, desktop.h, options.view, kDesktopFraction);
  const Placement unit = unit_picture(options.view);
  const int width = unit.width * scale;
  const int height = unit.height * scale + (monitor.bar.on() ? bar_height(width) : 0);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  monitor.window.reset(SDL_CreateWindow("EGA monitor", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, width, height, flags));
  if (!monitor.window) return false;
  SDL_SetWindowMinimumSize(monitor.window.get(), kMinimumWindowWidth, kMinimumWindowHeight);
  monitor.renderer.reset(SDL_CreateRenderer(monitor.window.get(), -1,
                                            SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
  if (!monitor.renderer) {
    monitor.renderer.reset(SDL_CreateRenderer(monitor.window.get(), -1, SDL_RENDERER_SOFTWARE));
  }
  if (!monitor.renderer) return false;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(monitor.renderer.get(), &info);
  monitor.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  return create_texture(monitor);
}

}  // namespace

int run_monitor(const MonitorOptions& options) {
  // A window needs a display server: X, or Wayland where one is announced. SDL's other
  // drivers (the console's frame buffer, off-screen) would show nothing to anybody.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool on_wayland = wayland != nullptr && *wayland != '\0';
  SDL_SetHint(SDL_HINT_VIDEODRIVER, on_wayland ? "x11,wayland" : "x11");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A full-screen monitor stays on view when another window takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SdlVideo video;
  if (!video.ready()) {
    std::fputs(kNoDisplayServer, stderr);
    return 1;
  }
  Monitor monitor;
  std::string error;
  monitor.display = Display::open(default_display_path(), DisplayRole::kMonitor, error);
  if (!monitor.display) {
    std::fprintf(stderr, "ega monitor: %s\n", error.c_str());
    return 1;
  }
  monitor.view = options.view;
  monitor.language = options.subtitles.empty() ? kDefaultLanguage : options.subtitles;
  if (!options.subtitles.empty() && !monitor.bar.turn_on(monitor.language, error)) {
    std::fprintf(stderr, "ega monitor: %s\n", error.c_str());
    return 1;
  }
  if (!open_window(monitor, options)) {
    std::fprintf(stderr, "ega monitor: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_StartTextInput();
  while (!monitor.quit) {
    SDL_Event event;
    // Idle: sleep until an event comes or it is time to look at the display again.
    if (!needs_present(monitor) && SDL_WaitEventTimeout(&event, kIdleWaitMs) == 1) {
      on_event(monitor, event);
    }
    while (SDL_PollEvent(&event) == 1) on_event(monitor, event);
    keep_time(monitor);
    if (!monitor.quit && needs_present(monitor)) present(monitor);
  }
  return 0;
}

}  // namespace ega
