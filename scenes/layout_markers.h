#pragma once
// The challenge and mission markers' panels, shown on the screen while the car stands in the
// marker, and the labels that float over the markers, the speed cameras and the zone sign.
#include "engine/object.h"

namespace brontavel::layout {

// Sorting order of the marker panels' canvases: above the HUD's.
inline constexpr int kMarkerPanelOrder = 10;

// "PanelCarreras" (made a screen canvas of its own, its first child the card "Card") and its
// fade "fadeOff".
void MarkerPanel(engine::GameObject& panel, engine::GameObject& fade);
// "PanelMision", likewise.
void MissionPanel(engine::GameObject& panel);
// A marker's floating "Canvas" (icon, line and the kinds' labels), the zone sign's (its text)
// and a speed camera's sign (target and stars): world canvases.
void MarkerLabel(engine::GameObject& canvas);
void ZoneLabel(engine::GameObject& canvas);
void CameraSign(engine::GameObject& canvas);

}  // namespace brontavel::layout
