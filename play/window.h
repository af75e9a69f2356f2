#pragma once
// The game's window for the runner: the SDL window with the game's looks and controls.
#include "app/window_port.h"

namespace brontavel::play {

// The window a windowed build installs (`InstallWindow(play::Window())`).
WindowSupport Window();

}  // namespace brontavel::play
