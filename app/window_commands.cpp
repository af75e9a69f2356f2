// The runner's commands for the game's window: screenshots, the frame statistics and where
// the UI was drawn. Each is an error without the window.
#include <cmath>
#include <cstdio>
#include <ostream>

#include "app/command_args.h"
#include "app/commands.h"

namespace brontavel {

namespace {

// The window, or null with the error that `name` needs it.
WindowPort* NeedWindow(CommandCall& c) {
    WindowPort* window = c.host.window();
    // Fail has already reported the reason when null comes back, so callers just return
    // Outcome::Error and add no message of their own.
    if (!window) c.Fail(c.name + " needs the window (run without --headless on a display)");
    return window;
}

Outcome Shot(CommandCall& c) {
    if (!c.Named("shot FILE")) return Outcome::Error;
    WindowPort* window = NeedWindow(c);
    if (!window) return Outcome::Error;
    std::string why;
    if (!window->Shot(c.arg, &why)) return c.Fail("cannot write " + Quote(c.arg) + ": " + why);
    return Outcome::Ok;
}

Outcome Window(CommandCall& c) {
    if (!c.Bare()) return Outcome::Error;
    WindowPort* window = NeedWindow(c);
    if (!window) return Outcome::Error;
    // Taking the statistics restarts their count, so each window command covers the frames since
    // the one before. The checks above come first so that a refused command doesn't use them up.
    const auto stats = window->TakeFrameStats();
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.2f", stats.msPerFrame);
    c.out << "window " << window->width() << "x" << window->height() << " frames=" << stats.frames
          << " ms=" << ms;
    // Zero voices still means sound is on, merely silent; only a negative count means there is no
    // audio device.
    if (const int voices = window->Voices(); voices >= 0)
        c.out << " sound=on voices=" << voices;
    else
        c.out << " sound=off";
    c.out << "\n";
    return Outcome::Ok;
}

Outcome Onscreen(CommandCall& c) {
    if (!c.Named("onscreen NAME")) return Outcome::Error;
    WindowPort* window = NeedWindow(c);
    if (!window) return Outcome::Error;
    auto box = window->BoxOf(c.arg);
    // An element that wasn't drawn is a valid answer, so the command succeeds.
    if (!box) {
        c.out << c.arg << " not drawn\n";
        return Outcome::Ok;
    }
    // Position and size are rounded separately, so their sum can miss the rounded edge by a pixel:
    // x 10.5 and w 20.5 print as 11 and 21, though the edge is at 31.
    auto px = [](float v) { return std::to_string(static_cast<long>(std::lround(v))); };
    c.out << c.arg << " at " << px(box->x) << " " << px(box->y) << " " << px(box->w) << " "
          << px(box->h) << "\n";
    return Outcome::Ok;
}

constexpr Command kCommands[] = {
    {"shot", "shot FILE", "writes the window's frame as a PNG file", Shot},
    {"window", "window", "prints the window's size, frame times and sound", Window},
    {"onscreen", "onscreen NAME", "prints where a UI element was drawn", Onscreen},
};

}  // namespace

std::span<const Command> WindowCommands() { return kCommands; }

}  // namespace brontavel
