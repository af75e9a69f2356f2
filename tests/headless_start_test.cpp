// A headless run loads none of the window's libraries: not the game in this process, not the
// `brontavel` executable, which hands runs that need a window to `brontavel-window`.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/harness.h"

namespace brontavel {
namespace {

using testing::RunCommand;
using testing::Session;

// Libraries of the window, its sound and its display servers.
const char* const kWindowLibraries[] = {"libSDL2", "libGL", "libEGL", "libGLX", "libepoxy",
                                        "libfreetype", "libX11", "libxcb", "libwayland",
                                        "libpulse", "libasound", "libdbus"};

std::string Found(const std::string& text) {
    std::string found;
    for (const char* lib : kWindowLibraries)
        if (text.find(lib) != std::string::npos) found += std::string(lib) + " ";
    return found;
}

TEST(HeadlessStart, TheGameThroughItsFirstFramesMapsNoWindowLibrary) {
    Session s;
    s.Run("set Privacy int:1\nwait 1\nclick ClickGarage\nwait 1\n");
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    ASSERT_FALSE(text.str().empty());
    EXPECT_EQ(Found(text.str()), "");
}

TEST(HeadlessStart, TheExecutableNeedsNoWindowLibraryAndTheWindowedOneDoes) {
    // The dynamic loader lists what an executable loads at start.
    auto [status, headless] = RunCommand("LD_TRACE_LOADED_OBJECTS=1 " + std::string(BRONTAVEL_EXE) + " 2>&1");
    ASSERT_EQ(status, 0) << headless;
    EXPECT_NE(headless.find("libsqlite3"), std::string::npos) << headless;
    EXPECT_EQ(Found(headless), "") << headless;
    const std::string exe = BRONTAVEL_EXE;
    const std::string windowed = exe.substr(0, exe.rfind('/') + 1) + "brontavel-window";
    auto [wstatus, window] = RunCommand("LD_TRACE_LOADED_OBJECTS=1 " + windowed + " 2>&1");
    ASSERT_EQ(wstatus, 0) << window;
    EXPECT_NE(window.find("libSDL2"), std::string::npos) << window;
}

TEST(HeadlessStart, AScriptRunsHeadlessInTheHeadlessExecutable) {
    auto [status, out] = RunCommand("printf 'wait 1\\nget coins\\n' | " + std::string(BRONTAVEL_EXE) +
                                    " --headless --script - --store :memory: 2>&1");
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("coins=int:5000"), std::string::npos) << out;
}

}  // namespace
}  // namespace brontavel
