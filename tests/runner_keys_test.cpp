// The runner's keys go through the keyboard's bindings, as the window's do.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness.h"

namespace {

using brontavel::testing::Session;

// Takes the last " key=" in the report, so after several reports the newest counts. The leading
// space keeps "x" from matching the end of a longer name, and the 2 skips that space and the
// equals sign. A missing key gives -1, which fails the greater-than checks below.
double Field(const std::string& out, const std::string& key) {
    const size_t at = out.rfind(" " + key + "=");
    return at == std::string::npos ? -1 : std::stod(out.substr(at + key.size() + 2));
}

TEST(RunnerKeys, HeldArrowsDriveTheCarAndTheBrakeSlowsIt) {
    Session s({.storePath = ":memory:", .scene = "ProvingGround"});
    const std::string out = s.Run("wait 1\nkeydown UpArrow\nwait 4\ncar\n");
    EXPECT_GT(Field(out, "speed"), 40) << out;
    EXPECT_GT(Field(out, "z"), 20) << out;
    // The throttle is released before the brake goes down, so the two never work against each
    // other. The limit is half the speed just measured, not a fixed number.
    const std::string braked = s.Run("keyup UpArrow\nkeydown DownArrow\nwait 1\nkeyup DownArrow\ncar\n");
    EXPECT_LT(Field(braked, "speed"), Field(out, "speed") / 2) << braked;
}

TEST(RunnerKeys, TheLettersAndThePadDriveAsTheArrowsDo) {
    for (const char* gas : {"W", "pad:righttrigger"}) {
        Session s({.storePath = ":memory:", .scene = "ProvingGround"});
        // D is held together with the throttle, so one run shows both speed and a drift towards
        // positive x.
        const std::string out = s.Run(std::string("wait 1\nkeydown ") + gas + "\nkeydown D\nwait 3\ncar\n");
        EXPECT_GT(Field(out, "speed"), 25) << gas << "\n" << out;
        EXPECT_GT(Field(out, "x"), 0.5) << gas << ": D steers right\n" << out;
    }
}

TEST(RunnerKeys, AnUnknownKeyIsAnError) {
    Session s({.storePath = ":memory:", .scene = "ProvingGround"});
    EXPECT_NE(s.Fail("keydown Jump\n").find("unknown key"), std::string::npos);
    EXPECT_NE(s.Fail("key pad:z\n").find("unknown key"), std::string::npos);
}

}  // namespace
