/*
 * Turns a fixed table of closed road courses into geometry that can be queried by distance, and
 * holds the table of how opponents drive by car class. A course's corners are rounded into a dense
 * loop of points, each point is tagged with its arc length, and a lookup then interpolates a
 * position and a heading at a given distance. Nothing changes after the tables are built, so calls
 * can come in any order.
 */
#include "driving/race_courses.h"

#include <algorithm>
#include <cmath>

namespace brontavel {

namespace {

using engine::Vector2;
using world::Owner;

// Built on the first call and kept until exit, so the spans and pointers handed out below stay
// valid. The first corner of each row lies on the straight between the last and the second,
// because Dense leaves that corner unrounded.
const std::vector<RaceCourse>& Courses() {
    static const std::vector<RaceCourse> courses = {
        {1, Owner::City, {{-1100, -40}, {-940, -40}, {-940, -230}, {-1236, -230}, {-1236, -40}},
         10, 20, 6, 2, "City: CityStreetZ40, CityStreetX940, CityStreetZ230, CityStreetX1236"},
        {2, Owner::City, {{-700, -392}, {-520, -392}, {-520, -660}, {-819, -660}, {-819, -392}},
         10, 20, 6, 2, "City: CityStreetZ392, CityStreetX520, CityStreetZ660, NorthAvenue"},
        {3, Owner::Industry,
         {{-1900, -1147}, {-1550, -1147}, {-1550, -1414}, {-2014, -1414}, {-2014, -1147}}, 10, 20, 8, 2,
         "Industry: IndustryRoadZ1147, IndustryMid, IndustryRoadZ1414, IndustryWest"},
        {4, Owner::OffRoad, {{-1400, 995}, {-400, 995}, {-400, 1005}, {-1500, 1005}, {-1500, 995}},
         5, 10, 8, 1, "OffRoad: OffRoadTrackEW out and back, turning at x -400 and -1500"},
        {5, Owner::Port, {{-2200, -315}, {-1850, -315}, {-1850, -305}, {-2280, -305}, {-2280, -315}},
         5, 12, 6, 2, "Port: PortMain out and back, turning at x -1850 and -2280"},
        {6, Owner::OffRoad, {{-814, 600}, {-814, 1550}, {-824, 1550}, {-824, 450}, {-814, 450}}, 5,
         10, 8, 1, "OffRoad: OffRoadTrackNS out and back, turning at z 1550 and 450"},
    };
    return courses;
}

float Len(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The rounded line, one point every metre or less.
std::vector<Vector2> Dense(const RaceCourse& c) {
    // Neighbouring corners must differ, since the leg lengths are divisors below.
    const size_t n = c.corners.size();
    std::vector<Vector2> out;
    auto line = [&](Vector2 a, Vector2 b) {
        const float l = Len(b - a);
        // Rounding up keeps steps at a metre or less: 17.3 m gives 18 steps of 0.96 m. The end
        // point is left out because the next piece begins with it.
        const int steps = std::max(1, static_cast<int>(std::ceil(l)));
        for (int i = 0; i < steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            out.push_back(a + (b - a) * t);
        }
    };
    // Each corner but the start is cut back by the radius and joined by a curve through it.
    std::vector<Vector2> in(n), outp(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector2 p = c.corners[(i + n - 1) % n], q = c.corners[i], r = c.corners[(i + 1) % n];
        const float a = Len(q - p), b = Len(r - q);
        // Half a leg is the most a corner may take, so two cuts on a short leg meet without
        // overlapping: a 10 m leg with radius 5 is used up exactly.
        const float cut = i == 0 ? 0 : std::min({c.cornerRadius, a / 2, b / 2});
        in[i] = q + (p - q) * (cut / a);
        outp[i] = q + (r - q) * (cut / b);
    }
    for (size_t i = 0; i < n; ++i) {
        const Vector2 q = c.corners[i];
        if (Len(outp[i] - in[i]) > 1e-3f) {
            // Quadratic Bezier with the corner as control point. For a right angle cut back by 10
            // m, the middle of the curve is 2.5 m in from both roads. The end, t = 1, is supplied
            // by the line that follows.
            for (int k = 0; k < 8; ++k) {
                const float t = static_cast<float>(k) / 8;
                out.push_back(in[i] * ((1 - t) * (1 - t)) + q * (2 * (1 - t) * t) + outp[i] * (t * t));
            }
        }
        line(outp[i], in[(i + 1) % n]);
    }
    return out;
}

struct Sampled {
    std::vector<Vector2> points;
    std::vector<float> at;  // arc length of each point
    float length = 0;
};

Sampled SampledOf(const RaceCourse& c) {
    Sampled s;
    s.points = Dense(c);
    s.at.resize(s.points.size());
    float total = 0;
    for (size_t i = 0; i < s.points.size(); ++i) {
        s.at[i] = total;
        // The modulo adds the closing segment from the last point to the first, so the length
        // covers the whole lap.
        total += Len(s.points[(i + 1) % s.points.size()] - s.points[i]);
    }
    s.length = total;
    return s;
}

}  // namespace

std::span<const RaceCourse> RaceCourses() {
    return Courses();
}

const RaceCourse* RaceCourseNumber(int number) {
    for (const RaceCourse& c : Courses())
        if (c.number == number) return &c;
    return nullptr;
}

float CourseLength(const RaceCourse& course) {
    return SampledOf(course).length;
}

namespace {

CoursePoint At(const Sampled& s, float along, float right) {
    // fmod keeps the sign, so -5 becomes 5 m before the start line.
    float d = std::fmod(along, s.length);
    if (d < 0) d += s.length;
    const size_t n = s.points.size();
    // Finds the last point at or before d. Where a used-up leg leaves two points at the same arc
    // length, this takes the later one, whose segment has a real length.
    size_t i = static_cast<size_t>(std::upper_bound(s.at.begin(), s.at.end(), d) - s.at.begin());
    i = i == 0 ? 0 : i - 1;
    const Vector2 a = s.points[i], b = s.points[(i + 1) % n];
    const float seg = std::max(1e-4f, Len(b - a));
    const Vector2 dir = (b - a) * (1 / seg);
    const Vector2 p = a + (b - a) * ((d - s.at[i]) / seg);
    // Vector2.y holds world z. Heading along +x gives yaw 90 and side (0, -1), so a shift of 4 to
    // the right takes z from -40 to -44.
    const Vector2 side{dir.y, -dir.x};  // right of the travel direction
    const Vector2 q = p + side * right;
    return {{q.x, world::kRoadTop, q.y}, std::atan2(dir.x, dir.y) * 57.2957795f};
}

}  // namespace

// Samples the whole course anew on each call; CourseLine does it once for all its points.
CoursePoint CourseAt(const RaceCourse& course, float along, float right) {
    return At(SampledOf(course), along, right);
}

std::vector<CoursePoint> CourseLine(const RaceCourse& course, float spacing) {
    const Sampled s = SampledOf(course);
    const float length = s.length;
    // Spacing must be above zero. It is adjusted to divide the lap evenly: 924 m at 10 gives 92
    // points 10.04 m apart, with no repeat of the start at the end.
    const int n = std::max(1, static_cast<int>(std::round(length / spacing)));
    std::vector<CoursePoint> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out.push_back(At(s, length * static_cast<float>(i) / static_cast<float>(n), 0));
    return out;
}

}  // namespace brontavel

namespace brontavel {

std::span<const ClassDriving> ClassDrivings() {
    static const std::vector<ClassDriving> rows = {
        {"D", {0, 1, 18}, 150, 6.5f},      {"M", {2, 3, 4, 5, 19}, 170, 7.0f},
        {"CA", {16}, 120, 5.5f},           {"C", {6, 7, 8}, 190, 7.5f},
        {"B", {9, 10, 11}, 210, 8.0f},     {"A", {12, 13, 14, 15}, 230, 8.5f},
        {"HR", {17}, 170, 7.0f},
    };
    return rows;
}

// Exact, case-sensitive match; an unknown class gives null.
const ClassDriving* DrivingFor(std::string_view carClass) {
    for (const ClassDriving& row : ClassDrivings())
        if (row.carClass == carClass) return &row;
    return nullptr;
}

// Opponent 1 gets 0.91 and opponent 5 gets 0.83; k is not clamped.
float OpponentPace(int k) {
    return 0.93f - 0.02f * static_cast<float>(k);
}

}  // namespace brontavel
