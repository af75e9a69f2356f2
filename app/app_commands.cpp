// The runner's commands for the app itself: going to the background and back, quitting,
// and the list of the commands.
#include <algorithm>
#include <ostream>

#include "app/commands.h"

namespace brontavel {

namespace {

Outcome App(CommandCall& c) {
    if (c.arg == "pause") {
        if (!c.rt.applicationPaused()) c.rt.ApplicationPause(true);
    } else if (c.arg == "resume") {
        if (c.rt.applicationPaused()) c.rt.ApplicationPause(false);
    } else if (c.arg == "quit") {
        c.rt.ApplicationQuit();
        return Outcome::Quit;
    } else {
        return c.Fail("expected: app pause | resume | quit");
    }
    return Outcome::Ok;
}

// One line per command: its name, then its usage, in a column.
Outcome Help(CommandCall& c) {
    if (!c.Bare()) return Outcome::Error;
    size_t width = 0;
    for (const Command* command : RunnerCommands()) width = std::max(width, command->name.size());
    for (const Command* command : RunnerCommands())
        c.out << command->name << std::string(width + 2 - command->name.size(), ' ')
              << command->usage << "\n";
    return Outcome::Ok;
}

constexpr Command kCommands[] = {
    {"app", "app pause / app resume / app quit", "sends the app to the background, back, or quits",
     App},
    {"help", "help", "prints every command with its usage", Help, false},
};

}  // namespace

std::span<const Command> AppCommands() { return kCommands; }

}  // namespace brontavel
