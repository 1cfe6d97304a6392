// The `shapes` commands on lesson folders: `new` writes a lesson that `check` passes, `check`
// names the file and line of each rule a damaged copy breaks (charge at a prompt, a character
// outside the glyph file, a particle outside its run's box), `sheet` draws it, and `new`
// refuses to write over a folder that holds something; `preview` plays it again at each save.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class ShapesFolder : public testing::Test {
 protected:
  void SetUp() override {
    root_ = make_temp_dir("shapes-folder");
    ASSERT_EQ(shapes({"new", lesson().string()}), 0) << out_;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path lesson() const { return root_ / "lesson"; }

  int shapes(std::vector<std::string> args) {
    args.insert(args.begin(), (fs::path(EGA_BINARY_DIR) / "shapes").string());
    out_.clear();
    return run_command(args, {.output = ChildOutput::kTogether}, std::chrono::seconds(60), &out_);
  }

  // Replaces `from` by `to` in the lesson's file `name`.
  void edit(const std::string& name, const std::string& from, const std::string& to) {
    std::string text = read_file(lesson() / name);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    write_file(lesson() / name, text);
  }

  fs::path root_;
  std::string out_;
};

TEST_F(ShapesFolder, TheNewLessonPassesTheCheckAndDrawsItsSheet) {
  EXPECT_EQ(shapes({"check", lesson().string()}), 0) << out_;
  EXPECT_EQ(shapes({"sheet", lesson().string(), (root_ / "sheet.png").string()}), 0) << out_;
  EXPECT_TRUE(fs::exists(root_ / "sheet.png"));
}

TEST_F(ShapesFolder, NewWritesNothingOverAFolderThatHoldsSomething) {
  EXPECT_EQ(shapes({"new", lesson().string()}), 1);
  EXPECT_NE(out_.find("exists and is not empty"), std::string::npos) << out_;
}

TEST_F(ShapesFolder, ACompartmentThatIsNotNeutralAtAPromptIsNamed) {
  edit("lesson.txt", "particle h2o H2O 0", "particle h2o H2O 1+");
  EXPECT_EQ(shapes({"check", lesson().string()}), 1);
  const std::string file = (lesson() / "story.txt").string();
  EXPECT_NE(out_.find(file + ": scene 10: water has a charge of +3 (3 H2O+) at a prompt: every "
                             "solution is neutral at every prompt\n"),
            std::string::npos)
      << out_;
}

TEST_F(ShapesFolder, ACharacterOutsideTheGlyphFileIsNamedWithItsLine) {
  edit("lesson.txt", "text 25,0 2 一．", "text 25,0 2 一．ŵ");
  EXPECT_EQ(shapes({"check", lesson().string()}), 1);
  EXPECT_NE(out_.find("lesson.txt: line 14: the character 'ŵ' is not in the glyph file"),
            std::string::npos)
      << out_;
}

// Captions that would not be seen: cut off by their viewport, cleared by their run's box, or a
// conclusion line that its run's stage clears.
TEST_F(ShapesFolder, CaptionsThatWouldNotBeSeenAreNamedWithTheirLines) {
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    const char* message;
  };
  const Case cases[] = {
      // The emphasis of line 22 is a text of its own, from x 271 on.
      {"past the viewport", "viewport 0,40 639,100", "viewport 0,40 300,100",
       "line 22: the text covers (271, 41)-(346, 56), beyond its stage's viewport (0, 40)-(300, "
       "100), which cuts it off"},
      {"cleared by the run's box", "box 0,151 639,349 stage 2", "box 0,50 639,349 stage 2",
       "line 22: the text covers (106, 41)-(271, 56), which the box of the run at line 28 clears"},
      {"conclusion cleared by its stage", "clear 0,40 639,100", "clear 0,40 639,150",
       "line 28: the run clears the conclusion line of line 24 (106, 106)-(286, 121) that it "
       "writes before it: it never stands"},
  };
  const std::string original = read_file(lesson() / "lesson.txt");
  for (const Case& c : cases) {
    write_file(lesson() / "lesson.txt", original);
    edit("lesson.txt", c.from, c.to);
    EXPECT_EQ(shapes({"check", lesson().string()}), 1) << c.name;
    EXPECT_NE(out_.find((lesson() / "lesson.txt").string() + ": " + c.message), std::string::npos)
        << c.name << ": " << out_;
  }
}

TEST_F(ShapesFolder, AParticleOutsideItsRunsBoxIsNamed) {
  edit("story.txt", "  1  120,250", "  1  120,100");
  EXPECT_EQ(shapes({"check", lesson().string()}), 1);
  EXPECT_NE(out_.find("story.txt: scene 1"), std::string::npos) << out_;
}

// Collects the child's output until it holds `text`; false when the limit passes first.
bool wait_for_output(ChildProcess& child, const std::string& text) {
  for (int tries = 0; tries < 100; ++tries) {
    if (child.output().find(text) != std::string::npos) return true;
    if (child.wait(std::chrono::milliseconds(100)).has_value()) {
      return child.output().find(text) != std::string::npos;
    }
  }
  return false;
}

// Without a window the lesson finds no key and ends; each save plays it again, and a lesson
// that no longer reads says why, until the preview is interrupted.
TEST_F(ShapesFolder, PreviewPlaysTheLessonAgainAtEverySave) {
  ChildOptions options;
  options.environment = {"EGA_DISPLAY=" + (root_ / "display").string()};
  options.unset_prefix = "EGA_";
  options.output = ChildOutput::kTogether;
  ChildProcess preview = ChildProcess::start(
      {(fs::path(EGA_BINARY_DIR) / "shapes").string(), "preview", lesson().string(), "--no-window"},
      options);
  ASSERT_TRUE(wait_for_output(preview, "the lesson ended (exit code 66)")) << preview.output();
  edit("lesson.txt", "run 1-10 pause 100", "run 1-10 pause 101");
  ASSERT_TRUE(wait_for_output(preview, "changed; checking it and playing it again"))
      << preview.output();
  EXPECT_TRUE(wait_for_output(preview, "expected the pause as a multiple of 5 milliseconds"))
      << preview.output();
  EXPECT_TRUE(wait_for_output(preview, "the lesson ended (exit code 65)")) << preview.output();
  preview.signal(SIGINT);
  EXPECT_EQ(preview.wait(std::chrono::seconds(10)), 0) << preview.output();
}

}  // namespace
