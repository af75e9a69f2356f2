// The lookup over every area's command table, and what a mistyped command is told.
#include <algorithm>
#include <utility>

#include "app/command_args.h"
#include "app/commands.h"

namespace brontavel {

namespace {

constexpr size_t kMostEdits = 2;  // how far a name may be from a command to be offered

// The edits (insertions, deletions, substitutions, swaps of two neighbours) from a to b,
// or kMostEdits + 1 when there are more than kMostEdits.
size_t Edits(std::string_view a, std::string_view b) {
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > kMostEdits)
        return kMostEdits + 1;
    // Three rows of the optimal string alignment table.
    std::vector<size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) last[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        std::swap(before, last);
        std::swap(last, row);
    }
    return std::min(last[b.size()], kMostEdits + 1);
}

}  // namespace

const std::vector<const Command*>& RunnerCommands() {
    static const std::vector<const Command*> all = [] {
        std::vector<const Command*> commands;
        for (auto area : {StoreAndTimeCommands(), UiAndInputCommands(), SceneAndObjectCommands(),
                          CarAndWorldCommands(), ChallengeCommands(), MissionCommands(),
                          ServiceCommands(), WindowCommands(), AppCommands()})
            for (const Command& command : area) commands.push_back(&command);
        return commands;
    }();
    return all;
}

const Command* FindCommand(std::string_view name) {
    for (const Command* command : RunnerCommands())
        if (command->name == name) return command;
    return nullptr;
}

std::string UnknownCommand(std::string_view name) {
    std::vector<std::pair<size_t, std::string_view>> near;
    for (const Command* command : RunnerCommands())
        if (const size_t edits = Edits(name, command->name); edits <= kMostEdits)
            near.emplace_back(edits, command->name);
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string message = "unknown command " + Quote(name);
    for (size_t i = 0; i < near.size(); ++i)
        message += std::string(i == 0 ? " (did you mean " : i + 1 < near.size() ? ", " : " or ") +
                   std::string(near[i].second);
    return near.empty() ? message : message + "?)";
}

Outcome CommandCall::Fail(std::string message) {
    error = std::move(message);
    return Outcome::Error;
}

bool CommandCall::Bare() {
    if (arg.empty()) return true;
    Fail(name + " takes no argument");
    return false;
}

bool CommandCall::Named(std::string_view usage) {
    if (!arg.empty()) return true;
    Fail("expected: " + std::string(usage));
    return false;
}

}  // namespace brontavel
