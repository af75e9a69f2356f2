#pragma once
// The driving HUD's modal panels: the pause menu, the settings, the consent, the nitro offer,
// the reward car and the ad break.
#include "engine/object.h"

namespace brontavel::layout {

void HudPanels(engine::GameObject& hud);

}  // namespace brontavel::layout
