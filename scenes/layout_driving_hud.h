#pragma once
// Where the driving HUD of free roam stands on "CanvasHUD", and how it looks.
#include "engine/object.h"

namespace brontavel::layout {

// The HUD's drawing order (the map over the controls, the modal panels over both), its rects,
// and its colours and font sizes.
void DrivingHud(engine::GameObject& hud);

// The minimap's parts in navigator mode (a window at the top left) or as the full map.
void Minimap(engine::GameObject& mapCanvas, bool fullMap);

// The touch controls under parent ("Gas", "Brake", ... wherever they are found) with their
// symbols, as the driving HUD and the proving ground place them.
void TouchControls(engine::GameObject& parent);

// The proving ground's HUD: its touch controls.
void ProvingHud(engine::GameObject& hud);

}  // namespace brontavel::layout
