#pragma once
// The six lap-race courses on the world's roads: each a closed line through road corners
// (rounded), with its checkpoints per lap, base laps and start grid. The race templates, the
// README and the tests read these tables.
#include <span>
#include <string>
#include <vector>

#include "driving/world_layout.h"

namespace brontavel {

struct RaceCourse {
    int number;           // 1..6, the "RaceInt" that selects it
    world::Owner zone;    // the zone scene the race opens with
    std::vector<engine::Vector2> corners;  // (x, z), in driving order; the first is the start line
    float cornerRadius;   // m, the rounding of each corner
    float checkpointWidth;  // m across the road
    int checkpointsPerLap;
    int laps;             // before the class extra
    std::string what;     // one line for the README
};

std::span<const RaceCourse> RaceCourses();
const RaceCourse* RaceCourseNumber(int number);

// A point of a course's line: position (y at the road top) and the yaw (degrees) of travel.
struct CoursePoint {
    engine::Vector3 position;
    float yaw;
};

// The course's line, sampled every `spacing` metres from the start line.
std::vector<CoursePoint> CourseLine(const RaceCourse& course, float spacing);
float CourseLength(const RaceCourse& course);
// The point `along` metres from the start line (wrapped), moved `right` metres to the right.
CoursePoint CourseAt(const RaceCourse& course, float along, float right = 0);

}  // namespace brontavel

namespace brontavel {

// How the opponents of a class drive: the cars they come in (roster indices, opponent k
// takes body (k-1) mod count) and the driver's top speed (km/h) and bend grip (m/s^2), the
// pace of a good lap; opponent k drives at 0.93 - 0.02 k of it, with that share of its
// car's engine torque.
struct ClassDriving {
    std::string_view carClass;
    std::vector<int> bodies;
    float maximumSpeed;
    float lateralGrip;
};
std::span<const ClassDriving> ClassDrivings();
const ClassDriving* DrivingFor(std::string_view carClass);
float OpponentPace(int k);

}  // namespace brontavel
