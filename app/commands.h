#pragma once
// The runner's commands: one table per area, each in a file of its own, and the lookup over
// all of them.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/command.h"

namespace brontavel {

std::span<const Command> StoreAndTimeCommands();   // store_time_commands.cpp
std::span<const Command> UiAndInputCommands();     // ui_commands.cpp
std::span<const Command> SceneAndObjectCommands(); // scene_commands.cpp
std::span<const Command> ServiceCommands();        // service_commands.cpp: ads, sounds, ...
std::span<const Command> CarAndWorldCommands();    // car_commands.cpp
std::span<const Command> ChallengeCommands();      // race_commands.cpp
std::span<const Command> MissionCommands();        // mission_commands.cpp
std::span<const Command> WindowCommands();         // window_commands.cpp
std::span<const Command> AppCommands();            // app_commands.cpp

// Every command, area by area, in the order `help` lists them.
const std::vector<const Command*>& RunnerCommands();

// The command called `name`; null when there is none.
const Command* FindCommand(std::string_view name);

// "unknown command 'tleport' (did you mean teleport?)": the commands within two edits of
// the name, nearest first; just "unknown command 'jump'" when none is.
std::string UnknownCommand(std::string_view name);

}  // namespace brontavel
