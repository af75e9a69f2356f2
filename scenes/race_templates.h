#pragma once
// The challenge side of the driving scene: the lap-race templates "Challenges/Race<n>", the
// 35 opponent cars "AI_Cars/<class>/CarAI<k>", the course HUD objects the challenges look up
// by name, the zone-test markers under "PuntosPruebas" and the zone indicator.
#include <string>

#include "driving/race_courses.h"
#include "engine/runtime.h"

namespace brontavel {

// Why a course can't make a race template ("" when it can): no checkpoints per lap, no laps,
// too few corners, or a line too short for its checkpoints.
std::string CourseProblem(const RaceCourse& course);
// Builds a race template on root; a course with a problem is refused (std::invalid_argument).
void BuildRaceTemplate(engine::GameObject& root, const RaceCourse& course);
// Registers the six race templates (refusing a bad course at once) and the opponent cars.
void RegisterRaceTemplates(engine::Runtime& rt);

// On the player car template: its progress tracker, switched off until a race needs it.
void AddRaceTracker(engine::GameObject& carRoot);

// The course HUD objects the challenges use, beside those the HUD set-up hides.
void BuildChallengeHud(engine::GameObject& hud);
// The markers on the places under "PuntosPruebas" and the indicator on "ZoneIndicator".
void BuildZoneTestMarkers(engine::GameObject& worldRoot, engine::GameObject& ghostPlayer);

}  // namespace brontavel
