// brontavel: the game's executable. Built twice: `brontavel` loads no window library and
// hands a run that needs the window to `brontavel-window` beside it, which is the same game
// with the window installed.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/runner.h"
#include "app/window_port.h"
#include "engine/numbers.h"
#ifdef BRONTAVEL_WINDOWED
#include "play/window.h"
#endif

namespace {

// Returns the exit status, so a caller can print the reason and leave main in one statement.
int Usage(const std::string& why) {
    std::cerr
        << "brontavel: " << why << "\n"
        << "usage: brontavel [--headless] [--script FILE|-] [--prompt] [--store PATH|:memory:]\n"
           "                 [--dt SECONDS] [--screen WxH@DPI] [--window WxH] [--lang xx]\n"
           "                 [--region XX] [--fps N] [--scene NAME]\n";
    return 2;
}

// A device screen: each side and the dots per inch within what devices have.
constexpr int kMinScreenSide = 120, kMaxScreenSide = 16384;
constexpr float kMinDpi = 50, kMaxDpi = 1000;

// For "1920x1080@320" the 'x' is at 4 and the '@' at 9, so the height is the 4 characters from 5.
// Refusing an '@' before the 'x' keeps that length from wrapping around. The options are written
// only once all three values have passed.
bool ParseScreen(const std::string& s, brontavel::RunnerOptions& o) {
    size_t x = s.find('x'), at = s.find('@');
    if (x == std::string::npos || at == std::string::npos || at < x) return false;
    std::int32_t w, h;
    float dpi;
    if (!engine::ParseInt(s.substr(0, x), w) || !engine::ParseInt(s.substr(x + 1, at - x - 1), h) ||
        !engine::ParseFloat(s.substr(at + 1), dpi))
        return false;
    // The dots per inch are tested as "not inside the range" because NaN fails every comparison
    // and would slip past two separate "outside" tests.
    if (w < kMinScreenSide || w > kMaxScreenSide || h < kMinScreenSide || h > kMaxScreenSide ||
        !(dpi >= kMinDpi && dpi <= kMaxDpi))
        return false;
    o.screenWidth = w;
    o.screenHeight = h;
    o.dpi = dpi;
    return true;
}

// The conditions run left to right, so w and h are compared only after both have been parsed. On
// failure the options keep their earlier size.
bool ParseWindow(const std::string& s, brontavel::RunnerOptions& o) {
    size_t x = s.find('x');
    std::int32_t w, h;
    if (x == std::string::npos || !engine::ParseInt(s.substr(0, x), w) ||
        !engine::ParseInt(s.substr(x + 1), h) || w < 160 || h < 120 || w > 7680 || h > 4320)
        return false;
    o.windowWidth = w;
    o.windowHeight = h;
    return true;
}

#ifndef BRONTAVEL_WINDOWED
// Runs this command line again as brontavel-window; returns only when that cannot start.
std::string RunWindowed(char** argv) {
    std::error_code ec;
    // The link names the running executable itself, so the sibling is found whatever the current
    // directory is and however the command was typed.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "cannot find the game's executable: " + ec.message();
    const std::string windowed = (self.parent_path() / "brontavel-window").string();
    argv[0] = const_cast<char*>(windowed.c_str());
    // On success execv replaces this process and does not return, so the line after it runs only
    // on failure. The other arguments are passed on untouched, and the windowed build parses them
    // again from the start.
    execv(windowed.c_str(), argv);
    return windowed + ": " + std::strerror(errno);
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef BRONTAVEL_WINDOWED
    brontavel::InstallWindow(brontavel::play::Window());
#endif
    brontavel::RunnerOptions options;
    // Play in a window is the starting point; the loop below only ever turns headless on.
    options.headless = false;
    std::string script;
    bool prompt = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it as an option. It is taken whatever it looks like: "--script --prompt" names a
        // script called "--prompt". False means the command line has ended.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            options.headless = true;
        } else if (a == "--prompt") {
            prompt = true;
        } else if (a == "--window") {
            if (!value(v) || !ParseWindow(v, options))
                return Usage("--window needs WxH (160x120 to 7680x4320)");
        } else if (a == "--script") {
            if (!value(script)) return Usage("--script needs a file");
        } else if (a == "--store") {
            if (!value(options.storePath)) return Usage("--store needs a path");
        } else if (a == "--dt") {
            // Written as !(dt > 0) so that NaN is refused along with zero and negative steps; a
            // plain dt <= 0 would let it through.
            if (!value(v) || !engine::ParseFloat(v, options.dt) || !(options.dt > 0) ||
                options.dt > 1)
                return Usage("--dt needs seconds above 0, at most 1");
        } else if (a == "--screen") {
            if (!value(v) || !ParseScreen(v, options))
                return Usage("--screen needs WxH@DPI: each side 120 to 16384 pixels, 50 to 1000 "
                             "dots per inch");
        } else if (a == "--lang") {
            if (!value(options.language)) return Usage("--lang needs a code");
        } else if (a == "--region") {
            if (!value(options.region)) return Usage("--region needs a code");
        } else if (a == "--scene") {
            if (!value(options.scene) || options.scene.empty()) return Usage("--scene needs a name");
            // The scene is checked while the options are read, so a refused name ends the run
            // before a runner is made or a window tried.
            if (std::string why = brontavel::StartSceneRefusal(options.scene); !why.empty())
                return Usage("--scene " + options.scene + ": " + why);
        } else if (a == "--fps") {
            if (!value(v) || !engine::ParseInt(v, options.fps) || options.fps < 1 ||
                options.fps > 1000)
                return Usage("--fps needs a whole number from 1 to 1000");
        } else {
            return Usage("unknown option " + a);
        }
    }
    // An empty script means that none was given, here and in the tests below. These two checks
    // wait until the loop is over because options may come in any order.
    if (options.headless && script.empty()) return Usage("--headless needs --script");
    if (prompt && (options.headless || !script.empty()))
        return Usage("--prompt is the text prompt; it takes no --headless or --script");
    // Without --headless a script runs in the window, and play opens the window when there is
    // a display; without one a person plays at the text prompt.
    bool windowed = !options.headless && !prompt &&
                          (!script.empty() || brontavel::DisplayAvailable());
#ifndef BRONTAVEL_WINDOWED
    if (windowed) {
        // Nothing is opened yet (not even the save file): the windowed build starts afresh.
        const std::string why = RunWindowed(argv);
        // Reaching this point means the windowed build did not start. A script that was to run in
        // the window then ends with status 2, while a person is offered the text prompt instead.
        if (!script.empty()) {
            std::cerr << "brontavel: no window (" << why << "); --headless runs a script without one\n";
            return 2;
        }
        std::cerr << "brontavel: no window (" << why << "); playing at the prompt\n";
        // Cleared so that the OpenWindow step further down is skipped in this build.
        windowed = false;
    }
#endif

    brontavel::Runner runner(options);
    // A refused runner is not used any further: its reason is printed and its own code becomes the
    // exit status.
    if (!runner.refusal().empty()) {
        std::cerr << "brontavel: " << runner.refusal() << "\n";
        return runner.refusalCode();
    }
    if (windowed) {
        std::string why;
        // The same split as above when the window fails to open: a script stops with status 2,
        // play drops to the prompt. When it does open, Play takes over only without a script; a
        // script carries on to the RunScript calls below with the window open.
        if (!runner.OpenWindow(&why)) {
            if (!script.empty()) {
                std::cerr << "brontavel: no window (" << why << "); --headless runs a script without one\n";
                return 2;
            }
            std::cerr << "brontavel: no window (" << why << "); playing at the prompt\n";
        } else if (script.empty()) {
            return runner.Play(std::cerr);
        }
    }
    // Play without an open window ends up here, whether through --prompt, for lack of a display or
    // after a failed window. Past this line a script is known to have been given.
    if (!options.headless && script.empty()) return runner.Interactive(std::cin, std::cout, std::cerr);
    // A script named "-" is read from standard input, so a file of that name has to be given as
    // "./-".
    if (script == "-") return runner.RunScript(std::cin, std::cout, std::cerr);
    std::ifstream file(script);
    if (!file) return Usage("cannot read " + script);
    return runner.RunScript(file, std::cout, std::cerr);
}
