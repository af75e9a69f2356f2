#pragma once
// The customize hub and its six category panels: where each element stands, and the words and
// colours the builders give them. Paths are below the menu's canvas.
#include <vector>

#include "engine/object.h"
#include "scenes/layout.h"

namespace brontavel::layout {

// The hub: its title, the row of category tabs and the locks standing over them.
std::vector<Place> CustomizeHubTable();
// The six category panels, each at the bottom right with the car left in view.
std::vector<Place> CustomizePanelsTable();

// The tabs' and panels' captions and colours; run before the tables (a caption is placed).
void DressCustomizeHub(engine::GameObject& canvas);
void DressCustomizePanels(engine::GameObject& canvas);

}  // namespace brontavel::layout
