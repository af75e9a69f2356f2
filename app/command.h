#pragma once
// A runner command: its name, its usage, what it does and its handler, and what a handler
// works with.
#include <iosfwd>
#include <string>
#include <string_view>

#include "app/window_port.h"
#include "engine/runtime.h"

namespace brontavel {

enum class Outcome { Ok, Error, Quit };

// What the commands act on: the runner's game, its frames and its window.
class CommandHost {
  public:
    virtual engine::Runtime& runtime() = 0;
    // n frames of the frame time, launching the game first; fewer once the game quits or its
    // window closes.
    virtual void RunFrames(long long n) = 0;
    // One frame of dt, drawn in the window when one is open.
    virtual void Step(float dt) = 0;
    virtual float frameTime() const = 0;
    // The game has quit or its window has closed: no more frames run.
    virtual bool stopped() const = 0;
    // The game's window; null when none is open.
    virtual WindowPort* window() = 0;

  protected:
    ~CommandHost() = default;
};

// One command line being run: the command's word, the rest of the line (trimmed), and where
// it reports.
struct CommandCall {
    CommandHost& host;
    engine::Runtime& rt;
    const std::string& name;
    const std::string& arg;
    std::ostream& out;
    std::string& error;

    // Ends the command with the error `message`.
    Outcome Fail(std::string message);
    // False, with "NAME takes no argument", when the line has more than the command.
    bool Bare();
    // False, with "expected: USAGE", when the line has nothing after the command.
    bool Named(std::string_view usage);
};

using CommandHandler = Outcome (*)(CommandCall&);

struct Command {
    std::string_view name;
    // Every form of the command as README's table writes them, " / " between them.
    std::string_view usage;
    // What it does or prints, in a few words (README's table says it in full).
    std::string_view does;
    CommandHandler run;
    // The game is launched (its first scene opens) before the handler runs.
    bool launches = true;
};

}  // namespace brontavel
