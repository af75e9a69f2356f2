// The runner's frame-rate option and command, and the settings, pause and first-drive quality
// as a scripted session sees them.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "app/runner.h"
#include "engine/audio.h"
#include "engine/car_controller.h"
#include "engine/render_scale.h"
#include "tests/harness.h"

using brontavel::Runner;
using brontavel::RunnerOptions;

namespace {

// Inherits the harness session's constructors, so tests here can still pass RunnerOptions, and
// adds a reading of the live audio state.
struct Session : brontavel::testing::Session {
    using brontavel::testing::Session::Session;
    // Reads the volume in force in the running engine. It is not the stored multiplerVolume:
    // below, a stored 0.5 goes with a listener volume of 0.35.
    float listener() { return rt().Get<engine::Audio>().listenerVolume(); }
};

}  // namespace

// The three outcomes are ordered by rate: 25 stores quality 0, 35 stores 1 and 50 stores 2. In the
// last case the script's fps 0, given after a second, overrides the option's 25, so the result is
// 2 and not 0.
TEST(RunnerFps, TheOptionAndTheCommandDecideTheFirstDrive) {
    struct Case {
        RunnerOptions options;
        const char* prelude;
        const char* quality;
    } cases[] = {
        {{.storePath = ":memory:", .fps = 25}, "", "qualitySettings=int:0\n"},
        {{.storePath = ":memory:", .fps = 50}, "", "qualitySettings=int:2\n"},
        {{.storePath = ":memory:"}, "fps 35\n", "qualitySettings=int:1\n"},
        {{.storePath = ":memory:", .fps = 25}, "wait 1\nfps 0\n", "qualitySettings=int:2\n"},
    };
    for (const auto& c : cases) {
        Session s(c.options);
        // The quality has to be decided before it is read. Seven seconds leaves room for that, and
        // firtsCheck=int:1 confirms that the check has been recorded. The key's spelling must
        // match the stored one.
        std::string out =
            s.Run(std::string(c.prelude) + "wait 7\nget qualitySettings\nget firtsCheck\n");
        EXPECT_EQ(out, std::string(c.quality) + "firtsCheck=int:1\n") << c.prelude;
    }
}

TEST(RunnerFps, ReportsTheRateAndRefusesBadOnes) {
    Session s;
    // Three fps commands give two lines, because setting a rate prints nothing. The half second
    // beforehand gives the first report frames to measure.
    EXPECT_EQ(s.Run("wait 0.5\nfps\nfps 40\nfps\n"), "fps: 60 measured\nfps: 40 fixed\n");
    for (const char* bad : {"fps x\n", "fps -1\n", "fps 2.5\n"}) {
        // A bad line ends the script with code 2, so each bad rate gets its own runner and is
        // reached as the first line.
        Runner r({.storePath = ":memory:"});
        std::istringstream in(bad);
        std::ostringstream out, err;
        EXPECT_EQ(r.RunScript(in, out, err), 2) << bad;
        EXPECT_NE(err.str().find("bad frame rate"), std::string::npos) << err.str();
    }
}

TEST(RunnerFps, FreshStoreSettingsAndPauseInTheDrivingScene) {
    Session s({.storePath = ":memory:", .region = "US"});
    // The driving scene's settings panel shows until about 0.9 s after the start.
    EXPECT_EQ(s.Run("wait 0.5\nscene\nget intUnits\nget multiplerVolume\ntext VolumePercent\n"),
              "scenes: 1:Driving* 2:City -1:CityNorth -1:CitySouth\nintUnits=int:1\nmultiplerVolume=float:0.5\n"
              "VolumePercent: \"50%\"\n");
    EXPECT_FLOAT_EQ(s.listener(), 0.35f);
    // Both clicks must land while the panel is still up, so no further wait comes between them and
    // the 0.5 s above.
    EXPECT_EQ(s.Run("click GyroscopeB\nclick KilometersB\nget intControl\nget intUnits\n"),
              "intControl=int:1\nintUnits=int:0\n");
    // The stored numbers alone would not show that the car obeys them, so the live settings are
    // checked too: intControl 1 is Tilt and intUnits 0 is Kmh.
    auto& car = s.rt().Get<engine::CarControllerSettings>();
    EXPECT_EQ(car.controlMode, engine::ControlMode::Tilt);
    EXPECT_EQ(car.units, engine::SpeedUnit::Kmh);

    s.Run("click aceptPrivacy\nwait 1\nclick NormalPause\n");
    EXPECT_EQ(s.rt().time().timeScale, 0);
    EXPECT_EQ(s.listener(), 0);
    EXPECT_NE(s.Run("ads\n").find("interstitial \"brontavel-interstitial-0001\": showing"),
              std::string::npos);
    // Pausing brought up an interstitial, so the script closes it before pressing continue. Time
    // scale and volume must then both return to their earlier values.
    s.Run("ads close\nclick ButtonContinuar\n");
    EXPECT_EQ(s.rt().time().timeScale, 1);
    EXPECT_FLOAT_EQ(s.listener(), 0.35f);
}

TEST(RunnerExecutable, FpsOptionIsParsed) {
    auto run = [](const std::string& args) {
        // The arguments go in unquoted so that the shell splits "--fps 25" in two. The script
        // reaches standard input as a here-document.
        return brontavel::testing::RunCommand(
            std::string(BRONTAVEL_EXE) + " --headless --script - --store :memory: " + args +
            " 2>&1 <<'EOF'\nwait 5.5\nget qualitySettings\nEOF\n");
    };
    auto slow = run("--fps 25");
    EXPECT_EQ(slow.first, 0);
    EXPECT_EQ(slow.second, "qualitySettings=int:0\n");
    // These sit just outside the accepted 1 to 1000. The option refuses 0, although the script
    // command fps 0 is accepted.
    for (const char* args : {"--fps 0", "--fps 1001"}) {
        auto bad = run(args);
        EXPECT_NE(bad.first, 0) << args;
        EXPECT_NE(bad.second.find("--fps needs a whole number from 1 to 1000"), std::string::npos)
            << args;
    }
    // NaN needs its own case because it compares false with both bounds, so a check that looks for
    // values too low or too high would let it pass.
    for (const char* args : {"--dt 0", "--dt Infinity", "--dt NaN", "--dt 2"}) {
        auto bad = run(args);
        EXPECT_NE(bad.first, 0) << args;
        EXPECT_NE(bad.second.find("--dt needs seconds above 0, at most 1"), std::string::npos)
            << args;
    }
}
