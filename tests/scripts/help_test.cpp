// Every script of scripts/ (and the launcher in tools/) answers --help with what it does and
// exit code 0, doing nothing else, and refuses an option it does not know with exit code 2.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>

#include "tests/support/child_process.h"

namespace {

// Long enough for any script to print its help; a script that started its work instead is
// stopped here (and fails).
constexpr std::chrono::milliseconds kHelpLimit{20'000};

const char* const kScripts[] = {
    "scripts/setup",
    "scripts/check",
    "scripts/check-format",
    "scripts/fuzz",
    "scripts/measure",
    "scripts/measure-monitor",
    "scripts/make-pictures",
    "scripts/run",
    "scripts/package",
    "scripts/build-web",
    "scripts/make-references",
    "scripts/make-fuzz-seeds",
    "tools/series",
    "scripts/measure-first-run",
};

class ScriptOptions : public testing::TestWithParam<const char*> {
 protected:
  ChildResult run(const std::string& option) const {
    const std::string script = std::string(EGA_SOURCE_DIR) + "/" + GetParam();
    return run_to_end(
        {script, option},
        {.input = ChildInput::kNull, .output = ChildOutput::kSeparate, .limit = kHelpLimit});
  }
};

TEST_P(ScriptOptions, HelpSaysWhatItDoesAndDoesNothingElse) {
  const ChildResult help = run("--help");
  EXPECT_EQ(help.exit_code, 0) << help.out << help.err;
  const std::string name = std::string(GetParam()).substr(std::string(GetParam()).find('/') + 1);
  EXPECT_NE(help.out.find(name), std::string::npos) << help.out;
  EXPECT_GT(help.out.size(), 100u) << help.out;
  EXPECT_EQ(help.err, "");
}

TEST_P(ScriptOptions, AnUnknownOptionIsRefusedByName) {
  const ChildResult refused = run("--frobnicate");
  EXPECT_EQ(refused.exit_code, 2) << refused.out << refused.err;
  EXPECT_NE(refused.err.find("unknown option '--frobnicate'"), std::string::npos) << refused.err;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptOptions, testing::ValuesIn(kScripts),
                         [](const testing::TestParamInfo<const char*>& script) {
                           std::string name;
                           for (const char c : std::string(script.param)) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

}  // namespace
