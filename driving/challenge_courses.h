#pragma once
// The five radar-gate courses and the three parkour trials on the world's roads. The
// challenge templates, the README and the tests read these tables.
#include <span>
#include <string>
#include <vector>

#include "driving/race_courses.h"

namespace brontavel {

// A closed line of roads with its speed gates; the car starts at the line's start, facing
// along its first leg.
struct RadarCourse {
    int number;                            // 1..5, the "RadarInt" that selects it
    world::Owner zone;                     // the zone scene the run opens with
    std::vector<engine::Vector2> corners;  // (x, z), in driving order; the first is the start
    float cornerRadius;                    // m
    float gateWidth;                       // m across the road
    std::vector<float> gates;              // m along the line from the start, one lap
    int laps;                              // before the class extra
    bool showLaps;                         // the lap texts are shown
    float target;                          // km/h, before the class extra
    std::string what;                      // one line for the README

    // The line as the course helpers take it.
    RaceCourse Line() const;
};

std::span<const RadarCourse> RadarCourses();
const RadarCourse* RadarCourseNumber(int number);

// A straight run along one road, its checkpoints, jumps, obstacles and speed zones placed by
// their distance from the start.
struct ParkourCourse {
    // A table-top jump: a kick `length` long up to `height`, a flat top, a landing slope.
    static constexpr float kJumpTable = 14, kJumpLanding = 30;  // m
    struct Jump {
        float at;  // the kick's foot
        float length, width, height;
        float end() const { return at + length + kJumpTable + kJumpLanding; }
    };
    struct Obstacle {
        float at;     // its centre
        float right;  // m right of the road's centre line (negative: left)
        float length, width, height;
    };
    struct Span {
        float from, to;
    };
    int number;  // 1..3, the "ParkourInt" that selects it
    world::Owner zone;
    std::string road;
    engine::Vector2 start;           // (x, z) on the road's centre line
    float yaw;                       // the direction of the run
    float width;                     // m, the checkpoints and speed zones across the road
    std::vector<float> checkpoints;  // m from the start; the last is the finish
    std::vector<Jump> jumps;
    std::vector<Obstacle> obstacles;
    std::vector<Span> speedZones;
    float timeToBeat;  // s, before the class change
    std::string what;

    // The point `along` metres from the start, `right` metres to the right of the line.
    engine::Vector3 At(float along, float right = 0) const;
};

std::span<const ParkourCourse> ParkourCourses();
const ParkourCourse* ParkourCourseNumber(int number);

}  // namespace brontavel
