// The runner's argument bounds and the interactive prompt's frame after each command.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/runner.h"

using brontavel::Runner;
using brontavel::RunnerOptions;

namespace {

struct Result {
    int code;
    std::string out, err;
    long long frames;
};

// The default applies to the options as a whole, so a caller that passes its own has to repeat the
// store path. Each call uses a new Runner, and the frame count is read from it after the script
// ends.
Result RunLines(const std::string& script, RunnerOptions options = {.storePath = ":memory:"}) {
    Runner runner(options);
    std::istringstream in(script);
    std::ostringstream out, err;
    int code = runner.RunScript(in, out, err);
    return {code, out.str(), err.str(), runner.runtime().time().frameCount};
}

}  // namespace

TEST(RunnerBounds, OutOfRangeNumbersAreRefusedBeforeAnyFrameRuns) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"wait 1e30", "bad seconds '1e30'"},
        {"wait 86401", "bad seconds '86401'"},
        {"wait Infinity", "bad seconds 'Infinity'"},
        {"wait NaN", "bad seconds 'NaN'"},
        {"wait -1", "bad seconds '-1'"},
        {"frames 10000001", "bad frame count '10000001'"},
        {"fps 1001", "bad frame rate '1001'"},
    };
    for (const auto& c : cases) {
        auto r = RunLines(std::string(c.line) + "\n");
        EXPECT_EQ(r.code, 2) << c.line;
        // The exit code alone would not show whether a wait had started before it was refused; a
        // frame count of zero does.
        EXPECT_EQ(r.frames, 0) << c.line;
        EXPECT_NE(r.err.find("line 1: " + std::string(c.message)), std::string::npos)
            << c.line << " -> " << r.err;
    }
}

TEST(RunnerBounds, WaitAtTheBoundRunsItsFrames) {
    // A day in frames of 100 s (time stopped, so no fixed steps): the longest wait, in full.
    {
        Runner runner({.storePath = ":memory:", .dt = 100.0f});
        // The wait is expected to finish even though scaled time stands still: 86400 s in frames
        // of 100 s is 864 frames.
        runner.runtime().time().timeScale = 0;
        std::istringstream in("wait 86400\n");
        std::ostringstream out, err;
        EXPECT_EQ(runner.RunScript(in, out, err), 0) << err.str();
        EXPECT_EQ(runner.runtime().time().frameCount, 864);
    }
    // A tiny frame time would need more frames than a run may take at once.
    auto tiny = RunLines("wait 1\n", {.storePath = ":memory:", .dt = 1e-8f});
    // One second at 1e-8 s a frame is 100 million frames, ten times the 10 million that `frames`
    // refuses to exceed. The seconds are in range, so the refusal must come from the frame count.
    EXPECT_EQ(tiny.code, 2);
    EXPECT_EQ(tiny.frames, 0);
    EXPECT_NE(tiny.err.find("too many frames"), std::string::npos) << tiny.err;
}

TEST(RunnerBounds, ErrorMessagesQuoteAtMost200Characters) {
    const std::string longWord(5000, 'x');
    for (const std::string& line :
         {longWord, "wait " + longWord, "text " + longWord, "click " + longWord}) {
        auto r = RunLines(line + "\n");
        EXPECT_EQ(r.code, 2);
        // Together with the next check this fixes the cut exactly: a run of 200 characters is
        // quoted and one of 201 is not.
        EXPECT_EQ(r.err.find(std::string(201, 'x')), std::string::npos) << line.substr(0, 12);
        EXPECT_NE(r.err.find(std::string(200, 'x')), std::string::npos) << line.substr(0, 12);
        EXPECT_LT(r.err.size(), 400u);
    }
}

// What the prompt shows after each command, split at the prompts.
std::vector<std::string> PromptScreens(const std::string& lines) {
    Runner runner({.storePath = ":memory:", .headless = false});
    std::istringstream in(lines);
    std::ostringstream out, err;
    EXPECT_EQ(runner.Interactive(in, out, err), 0);
    EXPECT_EQ(err.str(), "");
    std::vector<std::string> screens;
    std::string all = out.str();
    // The text before the first prompt is dropped. In "> ab> cd> " the prompts are at 0, 4 and 8,
    // which gives "ab", "cd" and an empty last screen. Output that itself contains "> " would be
    // split too.
    for (size_t at = all.find("> "); at != std::string::npos;) {
        size_t next = all.find("> ", at + 2);
        screens.push_back(all.substr(at + 2, next == std::string::npos ? next : next - at - 2));
        at = next;
    }
    return screens;
}

TEST(RunnerPrompt, AFrameRunsAfterACommandSoTheScreenIsNotStale) {
    // The way back from driving loads the menu at the next frame: the screen after the click
    // already shows it.
    auto screens = PromptScreens("wait 2\nclick backGarage\n");
    // At least two, since a prompt printed after the last command adds a screen of its own.
    ASSERT_GE(screens.size(), 2u);
    EXPECT_NE(screens[0].find("scenes: 1:Driving* 2:City"), std::string::npos) << screens[0];
    EXPECT_NE(screens[1].find("scenes: 0:Menu*"), std::string::npos) << screens[1];
}

TEST(RunnerBounds, TeleportNumbersOutOfRangeOrFormGetTheRangeMessage) {
    // Only a line that is not numbers names an object.
    for (const char* line :
         {"teleport 1e39 0 0 0", "teleport 0x10 0 0 0", "teleport 0 0 0 inf", "teleport nan 0 0 0",
          "teleport 0 -100001 0 0", "teleport +5 0 0 0", "teleport 1 2 3", "teleport 1 2 3 4 5",
          "teleport 1e39"}) {
        auto r = RunLines(std::string(line) + "\n");
        // Bad numbers and unknown names both end with code 2, so the message is what tells the two
        // cases apart. 1e39 is too big for a float, and the hexadecimal and plus-sign forms are
        // refused although C's strtod would take them.
        EXPECT_EQ(r.code, 2) << line;
        EXPECT_NE(r.err.find("line 1: expected: teleport X Y Z YAW"), std::string::npos)
            << line << " -> " << r.err;
    }
    // One word that is not a number makes the whole rest of the line a name, even after three
    // valid numbers, and a leading digit does not make a word a number.
    for (const char* name : {"Nowhere", "1stPlace", "Path3 2", "0 0 0 Fajo1"}) {
        auto r = RunLines("teleport " + std::string(name) + "\n");
        EXPECT_EQ(r.code, 2) << name;
        EXPECT_NE(r.err.find("line 1: no active object '" + std::string(name) + "'"),
                  std::string::npos)
            << name << " -> " << r.err;
    }
}
