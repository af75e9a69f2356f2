/*
 * Holds the radar-gate and parkour courses as tables and looks them up by number. Each table is a
 * function's static vector, built on the first call and kept until the program ends, so the spans
 * and pointers handed out stay valid. ParkourCourse::At turns a distance along a trial into a
 * world position.
 */
#include "driving/challenge_courses.h"

#include <cmath>

namespace brontavel {

using world::Owner;

// RaceCourse is filled by position, so the order here must match its members. It gets the number
// of gates, not their distances.
RaceCourse RadarCourse::Line() const {
    return {number, zone, corners, cornerRadius, gateWidth, static_cast<int>(gates.size()),
            laps,   what};
}

std::span<const RadarCourse> RadarCourses() {
    // Gate distances follow the straight legs between corners. Course 1 has legs of 352, 420, 352
    // and 420 m with a gate 60 percent along each, so the second is at 352 + 0.6 * 420 = 604.
    // Course 4 runs out and back, and its 10 m cross leg is just two corner radii of 5.
    static const std::vector<RadarCourse> courses = {
        {1,
         Owner::City,
         {{-520, -392}, {-520, -40}, {-940, -40}, {-940, -392}},
         10,
         20,
         {211, 604, 983, 1376},
         1,
         false,
         100,
         "City: CityStreetX520 north, CityStreetZ40 west, CityStreetX940 south, CityStreetZ392 "
         "east"},
        {2,
         Owner::Industry,
         {{-1550, -1414}, {-1550, -1147}, {-2014, -1147}, {-2014, -1414}},
         10,
         20,
         {160, 545, 891, 1276},
         2,
         true,
         110,
         "Industry: IndustryMid north, IndustryRoadZ1147 west, IndustryWest south, "
         "IndustryRoadZ1414 east"},
        {3,
         Owner::Port,
         {{-2014, -310}, {-1075, -310}, {-1075, -1147}, {-2014, -1147}},
         12,
         24,
         {563, 1441, 2339, 3217},
         1,
         false,
         120,
         "Port: PortMain and BridgeChannel east, CityMain, SouthAvenue south, IndustryRoadZ1147 "
         "west, IndustryWest, Causeway and PortQuay north"},
        {4,
         Owner::OffRoad,
         {{-814, 450}, {-814, 1550}, {-824, 1550}, {-824, 450}},
         5,
         14,
         {450, 750, 1070, 1360, 1760, 2180},
         1,
         false,
         90,
         "OffRoad: OffRoadTrackNS out and back, turning at z 1550 and 450"},
        {5,
         Owner::City,
         {{-1400, -660}, {-1400, -129}, {-1075, -129}, {-1075, -660}},
         10,
         22,
         {319, 726, 1175, 1582},
         2,
         true,
         100,
         "City: CityStreetX1400 north, CityStreetZ129 east, SouthAvenue south, CityStreetZ660 "
         "west"},
    };
    return courses;
}

const RadarCourse* RadarCourseNumber(int number) {
    for (const RadarCourse& c : RadarCourses())
        if (c.number == number) return &c;
    return nullptr;
}

// Yaw 0 runs toward +z and 270 toward -x, and start.y holds a z value. In trial 1, At(100, 4)
// gives x -860 - 100 = -960 and z -1414 + 4 = -1410.
engine::Vector3 ParkourCourse::At(float along, float right) const {
    const float r = yaw * 3.14159265f / 180;
    const engine::Vector2 fwd{std::sin(r), std::cos(r)}, side{std::cos(r), -std::sin(r)};
    return {start.x + fwd.x * along + side.x * right, world::kRoadTop,
            start.y + fwd.y * along + side.y * right};
}

std::span<const ParkourCourse> ParkourCourses() {
    // A jump takes up its kick plus 44 m: the one at 160 in trial 1 ends at 160 + 14 + 44 = 218,
    // before the checkpoint at 260. The two blocks at 850 are 5 m wide and centred 5.5 m off the
    // line, which leaves a 6 m gap.
    static const std::vector<ParkourCourse> courses = {
        {1,
         Owner::Industry,
         "IndustryRoadZ1414",
         {-860, -1414},
         270,
         18,
         {100, 260, 500, 780, 950},
         {{160, 14, 8, 2.5f}, {660, 14, 8, 2.5f}},
         {{320, 4, 3, 8, 1.2f},
          {380, -4, 3, 8, 1.2f},
          {440, 4, 3, 8, 1.2f},
          {850, 5.5f, 3, 5, 1.2f},
          {850, -5.5f, 3, 5, 1.2f}},
         {{520, 640}},
         70,
         "Industry: IndustryRoadZ1414 west from x -860: two jumps, a slalom and a gap"},
        {2,
         Owner::Port,
         "PortSouth",
         {-1790, -450},
         270,
         18,
         {80, 260, 400, 500},
         {{300, 12, 8, 2}},
         {{130, 4, 3, 8, 1.2f}, {170, -4, 3, 8, 1.2f}, {210, 4, 3, 8, 1.2f}},
         {{410, 480}},
         60,
         "Port: PortSouth west from x -1790: a slalom and a jump"},
        {3,
         Owner::OffRoad,
         "OffRoadTrackNS",
         {-819, 420},
         0,
         14,
         {100, 280, 500, 900, 1050},
         {{160, 14, 8, 3}, {800, 14, 8, 3}},
         {{340, 3, 3, 5, 1.2f}, {390, -3, 3, 5, 1.2f}, {440, 3, 3, 5, 1.2f}},
         {{600, 760}},
         75,
         "OffRoad: OffRoadTrackNS north from z 420: two jumps and a slalom"},
    };
    return courses;
}

// Gives null for a number not in the table, so callers have to check.
const ParkourCourse* ParkourCourseNumber(int number) {
    for (const ParkourCourse& c : ParkourCourses())
        if (c.number == number) return &c;
    return nullptr;
}

}  // namespace brontavel
