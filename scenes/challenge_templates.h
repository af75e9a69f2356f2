#pragma once
// The radar-gate templates "Challenges/RadarChallenge<n>" and the parkour templates
// "Challenges/Parkour<n>", built from the course tables, and the HUD objects they use beside
// those of the race.
#include <string>

#include "driving/challenge_courses.h"
#include "engine/runtime.h"

namespace brontavel {

// Why a radar course can't make a template ("" when it can): no gates, no laps, gates outside
// the line or out of order, or a target that rounds to 0 (or below) for some class or unit.
std::string RadarCourseProblem(const RadarCourse& course);
// Why a parkour course can't make a template: no checkpoints, out of order, or no time.
std::string ParkourCourseProblem(const ParkourCourse& course);

// Build a template on root; a course with a problem is refused (std::invalid_argument).
void BuildRadarTemplate(engine::GameObject& root, const RadarCourse& course);
void BuildParkourTemplate(engine::GameObject& root, const ParkourCourse& course);
// Registers the five radar and three parkour templates, refusing a bad course at once.
void RegisterChallengeTemplates(engine::Runtime& rt);

// The gate run's and the trial's HUD objects that the race's HUD doesn't have.
void BuildGateAndTrialHud(engine::GameObject& hud);

}  // namespace brontavel
