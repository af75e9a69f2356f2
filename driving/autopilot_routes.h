#pragma once
// The lines the autopilot drives along: a radar-gate run's course, a parkour trial's road
// clear of its obstacles, and in free roam the street the car is on. A street is the run of
// roads that carry on from one another in a straight line (the City's main road, the bridge
// and the Port's main road are one); the car keeps to the right-hand lane and turns round
// inside the road at each end, swinging out to the far side first.
#include <vector>

#include "driving/challenge_courses.h"
#include "engine/math.h"

namespace brontavel {

struct Route {
    std::vector<engine::Vector3> points;
    bool closed = true;  // driven round and round; open: it ends at the last point
};

// The street nearest `position` (the one along `forward` where two cross), driven from
// where the car is in the direction it faces, round at the end and back along the other side.
Route StreetRoute(engine::Vector3 position, engine::Vector3 forward);
// A radar-gate run's line, round and round (the car starts on it).
Route RadarRoute(const RadarCourse& course);
// A parkour trial's road from its start to past the finish, beside its obstacles and over
// the middle of its jumps.
Route ParkourRoute(const ParkourCourse& course);

}  // namespace brontavel
