// The headless runner: its commands, their output and its errors.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>

#include "app/runner.h"
#include "tests/harness.h"

using brontavel::Runner;
using brontavel::RunnerOptions;

namespace {

// Keeps the two streams apart, so a test can check what was printed before an error separately
// from the error itself.
struct Result {
    int code;
    std::string out, err;
};

// Runs a script on a fresh runner. The default store lives in memory, so nothing a script sets
// carries over to the next call. A test that needs values to persist must use a store on disk, as
// the two-run test below does.
Result RunScript(const std::string& script, RunnerOptions options = {.storePath = ":memory:"}) {
    Runner runner(options);
    std::istringstream in(script);
    std::ostringstream out, err;
    int code = runner.RunScript(in, out, err);
    return {code, out.str(), err.str()};
}

}  // namespace

// No frame runs until the wait, so the menu finds the 42 coins already stored when it opens and
// shows "$ 42". The other keys check the round trip: text keeps its space, 0.1 prints without
// extra digits, and a missing key reads as absent without being an error.
TEST(Runner, SetBeforeTheFirstFrameActsBeforeTheMenuOpens) {
    auto r = RunScript(
        "set Privacy int:1\nset firstCoins int:1\nset coins int:42\nset ratio float:0.1\n"
        "set who str:a b\nwait 0.5\nget coins\nget ratio\nget who\nget nothing\ntext TextCoins\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "coins=int:42\nratio=float:0.1\nwho=str:a b\nnothing=absent\nTextCoins: \"$ 42\"\n");
}

// The three find commands cover the three answers: inactive, active and absent. An absent object
// is a normal answer here, so the code stays 0.
TEST(Runner, ReportsScenesObjectsAndButtons) {
    auto r = RunScript(
        "set Privacy int:1\nframes 1\nscene\nfind LoadingScreen\nfind ChangeScene\nfind "
        "Nowhere\nbuttons\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "scenes: 0:Menu*\nLoadingScreen inactive\nChangeScene active\nNowhere absent\n"
              "buttons: ClickGarage reviewMenuB AddMoney showAd BSettings\n");
}

TEST(Runner, BadLinesEndTheRunWithCodeTwo) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"# comment\n\nfly away\n", "line 4: unknown command 'fly'"},
        {"wait soon\n", "line 2: bad seconds 'soon'"},
        {"frames -1\n", "line 2: bad frame count '-1'"},
        {"set coins int:12x\n", "line 2: bad int '12x'"},
        {"set coins 12\n", "line 2: expected: set KEY"},
        {"click Nothing\n", "line 2: cannot click 'Nothing'"},
        {"app sleep\n", "line 2: expected: app pause | resume | quit"},
        {"text LoadingScreen\n", "line 2: no active text 'LoadingScreen'"},
        {"looks\n", "line 2: expected: looks NAME"},
        {"looks Nowhere\n", "line 2: 'Nowhere' has no car"},
        {"looks ClickGarage\n", "line 2: 'ClickGarage' has no car"},
        {"dashboard now\n", "line 2: dashboard takes no argument"},
    };
    for (auto& c : cases) {
        auto r = RunScript(std::string("get coins\n") + c.script);
        EXPECT_EQ(r.code, 2) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << " -> " << r.err;
        EXPECT_EQ(r.out, "coins=absent\n");  // what ran before the bad line was printed
    }
}

// The get after the quit would print a line if it ran, so the empty output shows that the script
// stopped there, and with code 0.
TEST(Runner, QuitEndsTheScript) {
    auto r = RunScript("frames 1\napp pause\napp resume\napp quit\nget coins\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(RunnerExecutable, FirstRunSeedsAndLogsOnceSecondRunKeepsTheBalance) {
    brontavel::testing::TempDir dir;
    std::string script = dir.File("s.txt");
    {
        FILE* f = std::fopen(script.c_str(), "w");
        std::fputs("wait 1\nget coins\nget firstCoins\nevents\n", f);
        // Closing flushes the text to disk. It must happen before the first run, since another
        // process reads the file.
        std::fclose(f);
    }
    // Both runs share one store file, which is what lets the second see the first's balance. Error
    // output is merged in, so a stray message would break the exact comparisons.
    auto run = [&] {
        return brontavel::testing::RunCommand(
            std::string(BRONTAVEL_EXE) + " --headless --script '" + script + "' --store '" +
            dir.File("store.db") + "' --screen 1920x1200@240 2>&1");
    };
    auto first = run();
    EXPECT_EQ(first.first, 0);
    // At 240 dots per inch, 1920x1200 measures 8 by 5 inches, about 9.4 across the diagonal, and
    // the run logs the event Tablet.
    EXPECT_EQ(first.second, "coins=int:5000\nfirstCoins=int:1\nevent Tablet\n");
    auto second = run();
    EXPECT_EQ(second.first, 0);
    // The balance is still 5000, not 10000, and no event line follows: the first run's seeding and
    // logging are not repeated.
    EXPECT_EQ(second.second, "coins=int:5000\nfirstCoins=int:1\n");
}

TEST(Runner, AdsAndRemindersCanBeSteeredAndRead) {
    auto r = RunScript(
        "set Privacy int:1\nset firstCoins int:1\nwait 1\nads\napp pause\nnotifications\napp "
        "resume\n"
        "notifications\nads load fail\nads earn\n");
    // The run is meant to fail at its last line, since ads earn needs a rewarded video on screen
    // and none was opened. The reports before it are still there to check.
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("VideoCargado=1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("typeGame=4"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ads: initialized yes"), std::string::npos) << r.out;
    // One string spans both notification reports, as app resume prints nothing between them: three
    // reminders are pending after the pause and none after the resume.
    EXPECT_NE(r.out.find("notification in 23h \"Brontavel\": \"Ready to race?\"\n"
                         "notification in 71h \"Brontavel\": \"Ready to race?\"\n"
                         "notification in 167h \"Brontavel\": \"Ready to race?\"\n"
                         "notifications: none\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.err.find("line 10: no rewarded video on screen"), std::string::npos) << r.err;
}

TEST(Runner, TheSettingsPanelIsPlayableFromTheMenu) {
    auto r = RunScript(
        "set Privacy int:1\nwait 1\nget intUnits\nget multiplerVolume\nclick BSettings\nwait 1\n"
        "select ListaIdiomas 3\nget intLanguage\ntext TextSettingsTitle\nclick KilometersB\n"
        "click SteringWheelB\nget intUnits\nget intControl\nslide VolumeSlider 0.8\nframes 2\n"
        "get multiplerVolume\nselect VolumeSlider 1\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out,
              "intUnits=int:1\nmultiplerVolume=float:0.5\nintLanguage=int:3\n"
              "TextSettingsTitle: \"Paramètres\"\nintUnits=int:0\nintControl=int:2\n"
              "multiplerVolume=float:0.8\n");
    EXPECT_NE(r.err.find("line 17: no active drop-down 'VolumeSlider'"), std::string::npos)
        << r.err;
}

TEST(RunnerExecutable, BadStartScenesAndScreensAreRefusedWithTheReason) {
    auto run = [](const std::string& args) {
        return brontavel::testing::RunCommand(std::string(BRONTAVEL_EXE) +
                                              " --headless --script - --store :memory: " + args +
                                              " 2>&1 <<'EOF'\nframes 2\nscene\nEOF\n");
    };
    // The list is compared word for word, so adding or renaming a scene that a run can start with
    // means changing this text as well.
    const std::string starts =
        "the scenes a run starts with: Menu, Driving, ProvingGround, DeCeroACien";
    struct Case {
        const char* args;
        std::string message;
    } cases[] = {
        {"--scene Nowhere", "--scene Nowhere: no scene has that name; " + starts},
        {"--scene Menuu", "--scene Menuu: no scene has that name; " + starts},
        {"--scene menu", "--scene menu: no scene has that name; " + starts},
        {"--scene City", "--scene City: it opens only beside the driving scene; " + starts},
        {"--scene CityNorth", "--scene CityNorth: it opens only beside the driving scene; " + starts},
        {"--scene Port", "--scene Port: it opens only beside the driving scene; " + starts},
    };
    for (const auto& c : cases) {
        auto [status, out] = run(c.args);
        EXPECT_NE(status, 0) << c.args;
        // RunCommand hands back a wait status, not the exit code itself, so the macro has to
        // unpack it: exit code 2 usually arrives as 512.
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.args;
        EXPECT_NE(out.find("brontavel: " + c.message + "\n"), std::string::npos)
            << c.args << " -> " << out;
        // The script's scene command would print "scenes:" with the colon. The refusal text says
        // "the scenes a run starts with", so it cannot trip this check.
        EXPECT_EQ(out.find("scenes:"), std::string::npos) << c.args << ": nothing ran";
    }
    // These cover numbers that parse but are unusable (NaN, infinity, tiny, huge, negative), sides
    // outside the range, and text with a side or the density left out.
    const char* screens[] = {"1920x1080@NaN", "1920x1080@inf",   "1920x1080@0",
                             "1920x1080@1e-30", "1920x1080@-401", "1920x1080@1e30",
                             "0x1080@401",      "1920x0@401",      "99999x1080@401",
                             "1920x1080@",      "1920x@401",       "1920x1080"};
    for (const char* screen : screens) {
        auto [status, out] = run(std::string("--screen ") + screen);
        EXPECT_EQ(WEXITSTATUS(status), 2) << screen;
        EXPECT_NE(out.find("brontavel: --screen needs WxH@DPI: each side 120 to 16384 pixels, "
                           "50 to 1000 dots per inch"),
                  std::string::npos)
            << screen << " -> " << out;
    }
    // The screens sit on the limits, 120 and 16384 pixels and 50 and 1000 dots per inch, to show
    // that the bounds themselves are accepted.
    for (const char* good : {"--screen 120x16384@50", "--screen 2400x1080@1000",
                             "--scene Driving", "--scene ProvingGround"}) {
        auto [status, out] = run(good);
        EXPECT_EQ(status, 0) << good << " -> " << out;
        EXPECT_NE(out.find("scenes:"), std::string::npos) << good;
    }
}
