#pragma once
// Where the menu scene's screens put their elements: one table per screen.
#include <span>

#include "scenes/layout.h"

namespace brontavel::layout {

// Below "Canvas": the coins bar, the title, the settings and back buttons and the main menu.
std::span<const Place> MainMenuTable();
// Below "Canvas/Garage": the carousel, its stats, goals and buttons.
std::span<const Place> GarageTable();
// Below "Canvas/PanelAjustes": the settings.
std::span<const Place> MenuSettingsTable();
// Below "Canvas": the modal panels and the full-screen overlays.
std::span<const Place> MenuPanelsTable();
// The categories' loading overlay, from its root.
std::span<const Place> FakeLoadingTable();

// The class badges' names, in the order of the menu's badge slots.
inline constexpr const char* kClassBadges[] = {"ClassD", "ClassM", "ClassC", "ClassB",
                                               "ClassA", "ClassS", "ClassZ"};

}  // namespace brontavel::layout
