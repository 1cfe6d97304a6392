// The machine's controls in the monitor's window, on a virtual X screen: the Pause key and the
// key that resumes (which no program sees), the presenter keys, a click on the Enter button,
// the speed, step and stop commands, and a recording started and ended from the window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/controls.h"
#include "platform/machine/picture.h"
#include "platform/machine/shared_field.h"
#include "tests/monitor/monitor_fixture.h"
#include "view/view.h"

namespace {

constexpr std::uint8_t kSentinel = ',';  // typed after a case: what it gave ends there

// Reads atomically, since the monitor process changes these header fields while the test looks at
// them.
template <typename T>
T load(T& field) {
  return std::atomic_ref<T>(field).load();
}

// Runs the monitor in a window and opens the same display from the test. A test sends keys or
// clicks to the window, then checks the shared header, the keyboard queue or the window's title.
// Since the monitor works in its own process, effects are polled for, or read directly once a
// later effect has been seen.
class WindowControls : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before the monitor is started.
    if (IsSkipped() || HasFatalFailure()) return;
    monitor_ = start_monitor(options_, window_);
    ASSERT_NE(window_, 0u);
    display_ = open_display();
    ASSERT_TRUE(display_);
    // Keys go to a program that runs: this test's own process stands for it.
    load_into(header().program_pid, static_cast<std::int32_t>(getpid()));
  }
  template <typename T>
  static void load_into(T& field, T value) {
    std::atomic_ref<T>(field).store(value);
  }
  ega::DisplayHeader& header() { return display_.header(); }

  // Sends the keys, then the sentinel, and gives what reached the display's keyboard.
  std::vector<std::uint8_t> keys_through(const std::vector<std::string>& keys) {
    std::vector<std::string> all = keys;
    // The sentinel takes the same way as the keys before it. Once it arrives they have all been
    // handled, so an empty result shows that they gave nothing, without a fixed wait.
    all.push_back("comma");
    EXPECT_TRUE(screen_.send_keys(window_, all));
    return until_sentinel();
  }
  // Empties the queue up to and including the sentinel and keeps what came before it, across as
  // many polls as that takes. The comparison is by single byte: a two-byte key whose second byte
  // is 44, the code of ',', would end the reading early. None of the codes expected in these tests
  // is 44.
  std::vector<std::uint8_t> until_sentinel() {
    std::vector<std::uint8_t> arrived;
    const bool ended = eventually(
        [&] {
          std::uint8_t byte = 0;
          while (ega::pop_key(header(), byte)) {
            if (byte == kSentinel) return true;
            arrived.push_back(byte);
          }
          return false;
        },
        kStartLimit);
    EXPECT_TRUE(ended) << "the sentinel key never arrived";
    return arrived;
  }
  // Polls because the title is set by another process. The last title read goes into the failure
  // message.
  bool title_has(const std::string& text) {
    std::string title;
    const bool found = eventually(
        [&] {
          title = screen_.title(window_);
          return title.find(text) != std::string::npos;
        },
        kStartLimit);
    EXPECT_TRUE(found) << "the title is \"" << title << "\"";
    return found;
  }
  std::vector<std::string> options_;
  unsigned long window_ = 0;
  ChildProcess monitor_;
  ega::Display display_;
};

TEST_F(WindowControls, PauseStandsTheMachineStillAndTheNextKeyResumesUnseen) {
  // Covers a character, Enter, a function key and Pause itself. The sentinel sent after each one
  // arrives only because that key has already resumed the machine.
  for (const char* resume : {"x", "Return", "F1", "Pause"}) {
    SCOPED_TRACE(resume);
    ASSERT_TRUE(screen_.send_keys(window_, {"Pause"}));
    ASSERT_TRUE(eventually([&] { return load(header().paused) == 1; }, kStartLimit));
    EXPECT_TRUE(title_has("paused"));
    EXPECT_TRUE(keys_through({resume}).empty()) << "the resuming key reached the program";
    EXPECT_EQ(load(header().paused), 0u);
  }
  // Only the resuming key is swallowed; the next one gets through.
  EXPECT_EQ(keys_through({"y"}), std::vector<std::uint8_t>{'y'});
}

TEST_F(WindowControls, PresenterKeysGiveEnterAndTheOthersStayAsTheyWere) {
  const std::vector<std::uint8_t> enter{13};
  for (const char* key : {"Next", "Right", "Down", "space"}) {
    EXPECT_EQ(keys_through({key}), enter) << key;
  }
  // Keys without a character arrive as two bytes, 0 and then a code. With Ctrl held, Right and
  // Prior give their own codes instead of acting for the presenter.
  EXPECT_EQ(keys_through({"Up"}), (std::vector<std::uint8_t>{0, 72}));
  EXPECT_EQ(keys_through({"ctrl+Right"}), (std::vector<std::uint8_t>{0, 77}));
  EXPECT_EQ(keys_through({"ctrl+Prior"}), (std::vector<std::uint8_t>{0, 73}));
}

TEST_F(WindowControls, ARemotePressedAgainAndAgainGivesOneEnterWhileItWaits) {
  // Nothing takes keys from the queue during the twenty presses, so the first Enter is still
  // waiting when the others come, and a single 13 is expected.
  ASSERT_TRUE(screen_.send_keys(window_, std::vector<std::string>(20, "Next")));
  EXPECT_EQ(keys_through({}), std::vector<std::uint8_t>{13});
}

TEST_F(WindowControls, PresenterKeysGoBackRestartAndBlank) {
  struct Case {
    const char* key;
    std::uint32_t request;
  };
  for (const Case& c : {Case{"Prior", ega::kSeekBack}, Case{"Left", ega::kSeekBack},
                        Case{"Home", ega::kSeekRestart}, Case{"F5", ega::kSeekRestart},
                        Case{"shift+F5", ega::kSeekRestart}}) {
    SCOPED_TRACE(c.key);
    // Overwrites the last request: Prior and Left both ask for kSeekBack, so a value left by the
    // first would let the second pass without doing anything.
    load_into(header().seek_request, 1234u);
    const std::uint32_t seeks = load(header().seek_count);
    EXPECT_TRUE(keys_through({c.key}).empty()) << "the key reached the program";
    // Needs no polling: the sentinel was typed after the key and has already arrived.
    EXPECT_EQ(load(header().seek_count), seeks + 1);
    EXPECT_EQ(load(header().seek_request), c.request);
  }
  // Blank is a pause: a key typed after it would show the picture again, so each key waits for
  // what the one before did.
  for (const char* key : {"b", "period"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(screen_.send_keys(window_, {key}));
    EXPECT_TRUE(eventually([&] { return load(header().blank) == 1; }, kStartLimit));
    EXPECT_EQ(load(header().paused), 1u);
    EXPECT_TRUE(title_has("blank"));
    ASSERT_TRUE(screen_.send_keys(window_, {key}));
    EXPECT_TRUE(eventually([&] { return load(header().blank) == 0; }, kStartLimit));
    EXPECT_EQ(load(header().paused), 0u);
  }
  // Sends the sentinel alone, so any byte that the blank keys had left in the queue would come out
  // before it.
  EXPECT_TRUE(keys_through({}).empty()) << "a blank key reached the program";
}

TEST_F(WindowControls, KeysTypedWhileNoProgramRunsReachNoProgram) {
  // Takes back the pid that SetUp stored, so that no program counts as running.
  load_into(header().program_pid, 0);
  // The comma can't serve as a sentinel here, since it must not arrive either; the title's notice
  // takes its place.
  ASSERT_TRUE(screen_.send_keys(window_, {"a", "Return", "Next", "b", "Prior", "comma"}));
  // The window has taken the keys when the title shows a notice of the command after them.
  ASSERT_TRUE(screen_.send_keys(window_, {"ctrl+F12"}));
  EXPECT_TRUE(title_has("speed"));
  EXPECT_EQ(ega::keys_waiting(header()), 0u);
  EXPECT_EQ(load(header().blank), 0u);
  EXPECT_EQ(load(header().seek_count), 0u) << "a seek with no lesson to move";
}

TEST_F(WindowControls, TheTitlesNoticesComeAfterPausedAndNeverReplaceIt) {
  ASSERT_TRUE(screen_.send_keys(window_, {"Pause"}));
  ASSERT_TRUE(eventually([&] { return load(header().paused) == 1; }, kStartLimit));
  ASSERT_TRUE(screen_.send_keys(window_, {"ctrl+F12"}));
  // The whole text is matched, to fix the order: first the pause, then the notice.
  EXPECT_TRUE(title_has(" - paused (any key resumes) - speed 2 from now on"));
  EXPECT_EQ(load(header().paused), 1u) << "the speed key resumed the machine";
}

TEST_F(WindowControls, EscClosesTheKeyListAndOtherwiseReachesTheProgram) {
  ASSERT_TRUE(screen_.send_keys(window_, {"ctrl+F1"}));
  // The first Escape is used up by closing the list. The second finds no list open and arrives as
  // 27.
  EXPECT_TRUE(keys_through({"Escape"}).empty()) << "the Esc that closed the list";
  EXPECT_EQ(keys_through({"Escape"}), std::vector<std::uint8_t>{27});
}

TEST_F(WindowControls, TheBadgeSaysPausedOverThePictureCornerOnly) {
  const std::optional<ega::Picture> picture = snapshot();
  ASSERT_TRUE(picture.has_value());
  // The first check expects no badge while the machine runs, which holds at speed one, so the
  // speed is set to that.
  load_into(header().live_speed, ega::kSpeedOne);
  // Compares the window with the aspect-corrected snapshot pixel by pixel and polls until the
  // differences are as wanted. Those in the rightmost 100 columns of the top 30 rows count as the
  // badge; a single one anywhere else fails the poll.
  const auto differs_in_corner = [&](bool badge) {
    return eventually(
        [&] {
          const std::optional<ega::Picture> shown = screen_.capture(window_);
          // A capture of another width can't be compared with the expected picture, so the poll
          // tries again.
          if (!shown || shown->width != ega::kAspectWidth) return false;
          const ega::Picture expected = ega::aspect_corrected(*picture);
          int corner = 0;
          int elsewhere = 0;
          for (int y = 0; y < shown->height; ++y) {
            for (int x = 0; x < shown->width; ++x) {
              if (shown->at(x, y) == expected.at(x, y)) continue;
              (x >= shown->width - 100 && y < 30 ? corner : elsewhere) += 1;
            }
          }
          return elsewhere == 0 && (corner > 0) == badge;
        },
        kStartLimit);
  };
  EXPECT_TRUE(differs_in_corner(false)) << "a badge at speed 1, running";
  ASSERT_TRUE(screen_.send_keys(window_, {"Pause"}));
  EXPECT_TRUE(differs_in_corner(true)) << "no badge while paused";
  // Rendered while the badge is showing: the display's own memory must still give the picture
  // taken before the pause.
  EXPECT_EQ(ega::render_visible(display_.memory()).rgb, picture->rgb)
      << "the badge reached the display";
  ASSERT_TRUE(screen_.send_keys(window_, {"Pause"}));
  EXPECT_TRUE(differs_in_corner(false)) << "the badge stayed after the resume";
}

// The same window with --no-presenter-keys: the presenter's keys are the program's.
class WindowWithoutPresenterKeys : public WindowControls {
 protected:
  void SetUp() override {
    // Set before the base SetUp, which starts the monitor with these options.
    options_ = {"--no-presenter-keys"};
    WindowControls::SetUp();
  }
};

TEST_F(WindowWithoutPresenterKeys, PassesThePresentersKeysOnAsThemselves) {
  struct Case {
    const char* key;
    std::vector<std::uint8_t> bytes;
  };
  for (const Case& c :
       {Case{"Next", {0, 81}}, Case{"space", {' '}}, Case{"Prior", {0, 73}}, Case{"Left", {0, 75}},
        Case{"Home", {0, 71}}, Case{"F5", {0, 63}}, Case{"b", {'b'}}, Case{"period", {'.'}}}) {
    EXPECT_EQ(keys_through({c.key}), c.bytes) << c.key;
  }
  // The keys that would seek or blank with the presenter keys on must leave both fields untouched,
  // besides arriving as bytes.
  EXPECT_EQ(load(header().seek_count), 0u);
  EXPECT_EQ(load(header().blank), 0u);
}

TEST_F(WindowControls, AClickOnTheEnterButtonGivesEnter) {
  header().mode = ega::kModeGraphics;
  ega::mark_changed(header());
  click_screen(window_, 605, 337);  // the button's middle
  // Three pixels left of the button, and then near the middle of the screen: neither may give
  // Enter. One sentinel after all three clicks is enough, as their effects come in order.
  click_screen(window_, ega::kEnterButtonLeft - 3, 337);
  click_screen(window_, 320, 175);
  EXPECT_TRUE(screen_.send_keys(window_, {"comma"}));
  EXPECT_EQ(until_sentinel(), std::vector<std::uint8_t>{13}) << "only the click on the button";
  // Paused through the header instead of by a key. The click on the button then resumes the
  // machine and is used up by that, as a resuming key is.
  ega::set_paused(header(), true);
  click_screen(window_, 605, 337);
  ASSERT_TRUE(eventually([&] { return load(header().paused) == 0; }, kStartLimit));
  EXPECT_TRUE(keys_through({}).empty()) << "the click that resumed gave Enter too";
}

TEST_F(WindowControls, SpeedStepAndStopKeysSetTheControls) {
  ASSERT_TRUE(screen_.send_keys(window_, {"ctrl+F12"}));
  // The field holds thousandths: 2000 is shown as "speed 2" and 500 as "speed 1/2". Two presses of
  // Ctrl+F11 lead from the one to the other.
  EXPECT_TRUE(eventually([&] { return load(header().live_speed) == 2000; }, kStartLimit));
  EXPECT_TRUE(title_has("speed 2"));
  ASSERT_TRUE(screen_.send_keys(window_, {"ctrl+F11", "ctrl+F11"}));
  EXPECT_TRUE(eventually([&] { return load(header().live_speed) == 500; }, kStartLimit));
  EXPECT_TRUE(title_has("speed 1/2"));
  ASSERT_TRUE(screen_.send_keys(window_, {"ctrl+F10"}));  // running: the step pauses first
  // The pause has to be seen before the next Ctrl+F10, because only a press on a paused machine is
  // expected to count as a step.
  EXPECT_TRUE(eventually([&] { return load(header().paused) == 1; }, kStartLimit));
  ASSERT_TRUE(screen_.send_keys(window_, {"ctrl+F10"}));
  EXPECT_TRUE(eventually([&] { return load(header().steps) == 1; }, kStartLimit));
  // Compared with the count before the key, so the test doesn't depend on where it starts.
  const std::uint32_t stops = load(header().stop_count);
  ASSERT_TRUE(screen_.send_keys(window_, {"ctrl+F9"}));
  EXPECT_TRUE(eventually([&] { return load(header().stop_count) == stops + 1; }, kStartLimit));
  EXPECT_EQ(load(header().paused), 0u) << "a stop resumes the machine";
}

TEST_F(WindowControls, TheRecordKeyStartsAndEndsARecording) {
  ASSERT_TRUE(screen_.send_keys(window_, {"ctrl+F5"}));
  // recorder_pid is nonzero for as long as a recording runs, so it marks both the start and the
  // end.
  ASSERT_TRUE(eventually([&] { return load(header().recorder_pid) != 0; }, kStartLimit));
  EXPECT_TRUE(title_has("recording"));
  ASSERT_TRUE(screen_.send_keys(window_, {"ctrl+F5"}));
  ASSERT_TRUE(eventually([&] { return load(header().recorder_pid) == 0; }, kStartLimit));
  std::filesystem::path video;
  EXPECT_TRUE(eventually(
      [&] {
        // The folder is listed anew at each poll, until it holds a recording that isn't empty.
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
          const std::string name = entry.path().filename().string();
          if (name.rfind("ega-recording-", 0) == 0 && entry.path().extension() == ".mp4" &&
              entry.file_size() > 0) {
            video = entry.path();
          }
        }
        return !video.empty();
      },
      kStartLimit));
  EXPECT_TRUE(title_has("recording written to"));
}

}  // namespace
