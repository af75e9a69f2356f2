// A course's waypoints: the positions a container keeps follow every move of a waypoint, of
// the container or of a parent above it; and the race driver's speed for the bends ahead,
// whose kept work gives the same answer as working everything out afresh, with no slowing on
// a straight and more for nearer and tighter bends.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "driving/autopilot.h"
#include "engine/runtime.h"

namespace {

using brontavel::BendCache;
using brontavel::BendSpeed;
using engine::GameObject;
using engine::Vector3;

// A lap round a rectangle, a waypoint every 20 m, with one corner cut to a tighter turn.
struct Course {
    engine::Runtime rt;
    GameObject& root = rt.CreateObject("Waypoints Container");
    engine::WaypointContainer& w = root.AddComponent<engine::WaypointContainer>();
    // In lap order and not owning: the runtime keeps the objects. The sides give 10 + 6 + 10 + 6 =
    // 32 waypoints.
    std::vector<GameObject*> points;
    Course() {
        const Vector3 corners[] = {{0, 0, 0}, {0, 0, 200}, {120, 0, 200}, {120, 0, 0}};
        for (int c = 0; c < 4; ++c) {
            const Vector3 a = corners[c], b = corners[(c + 1) % 4];
            const int n = static_cast<int>(Vector3::Distance(a, b) / 20);
            // Stops short of the far corner, which the next side places as its first point, so no
            // corner appears twice.
            for (int k = 0; k < n; ++k) {
                GameObject& o = root.CreateChild("Waypoint " + std::to_string(points.size()));
                o.transform().SetLocalPosition(a + (b - a) * (static_cast<float>(k) / n));
                points.push_back(&o);
            }
        }
        // Waypoint 10 is the corner at (0, 0, 200), since the first side holds 0 to 9; moving it
        // inwards cuts that corner.
        points[10]->transform().SetLocalPosition({10, 0, 195});
    }
};

TEST(WaypointContainer, KeptPositionsFollowEveryMove) {
    Course c;
    GameObject& holder = c.rt.CreateObject("Track");
    GameObject& other = c.rt.CreateObject("Elsewhere");
    other.transform().SetLocalPosition({500, 0, 0});
    // A direct child of the container like the waypoints, so the check below counts it as one too,
    // in last place at first.
    GameObject& deep = c.root.CreateChild("Group");
    const int n = static_cast<int>(c.points.size());
    const std::vector<std::pair<const char*, std::function<void()>>> moves = {
        {"first read", [] {}},
        {"a waypoint moved", [&] { c.points[3]->transform().SetLocalPosition({2, 0, 61}); }},
        {"the container moved", [&] { c.root.transform().SetLocalPosition({0, 1, 5}); }},
        {"the container turned and scaled", [&] {
             c.root.transform().SetLocalRotation(engine::Quaternion::Euler(0, 35, 0));
             c.root.transform().SetLocalScale({2, 1, 2});
         }},
        {"put under a parent", [&] { c.root.SetParent(&holder, false); }},
        {"the parent moved", [&] { holder.transform().SetLocalPosition({-40, 0, 7}); }},
        {"a waypoint moved below a group", [&] {
             // This waypoint leaves the container's direct children, so the count drops by one and
             // later indices shift.
             c.points[5]->SetParent(&deep, false);
             deep.transform().SetLocalPosition({0, 0, 9});
         }},
        {"the group moved", [&] { deep.transform().SetLocalPosition({3, 0, 9}); }},
        {"a waypoint moved out of the container's tree", [&] {
             // After going out and back in, the waypoint must no longer follow its short-lived
             // parent, which is moved last to show it.
             c.points[7]->SetParent(&other, false);
             c.points[7]->SetParent(&c.root, false);
             other.transform().SetLocalPosition({600, 0, 0});
         }},
        {"switched off and on", [&] {
             holder.SetActive(false);
             holder.SetActive(true);
             c.points[2]->transform().SetLocalPosition({1, 0, 41});
         }},
    };
    // The moves pile up on one course, so each read starts from positions kept by the step before.
    for (const auto& [what, move] : moves) {
        SCOPED_TRACE(what);
        move();
        const int m = static_cast<int>(c.w.count());
        std::vector<Vector3> read(static_cast<size_t>(m + 3));
        // Starts one before the first and runs past the end, to test wrapping both ways. With 33
        // children, entry 0 is child 32, entry 1 is child 0, and entries 34 and 35 are children 0
        // and 1 again.
        c.w.Positions(-1, m + 3, read.data());
        for (int i = 0; i < m + 3; ++i) {
            const int k = (i - 1 + m) % m;
            // Taken from the child's transform at this moment, so it doesn't depend on the
            // positions the container keeps.
            const Vector3 truth = c.root.children()[static_cast<size_t>(k)]->transform().position();
            ASSERT_EQ(read[static_cast<size_t>(i)], truth) << "waypoint " << k;
            ASSERT_EQ(c.w.Position(k), truth) << "waypoint " << k;
        }
    }
    EXPECT_EQ(n, static_cast<int>(c.points.size()));
}

TEST(BendSpeed, KeptWorkGivesTheFreshAnswerAsTheCourseMoves) {
    Course c;
    // One cache serves every step and both grips, so anything kept too long shows up as a
    // difference.
    BendCache cache;
    const int n = static_cast<int>(c.points.size());
    // Each step: what moves before the car asks at waypoint `from`.
    struct Change {
        const char* what;
        int from;
        std::function<void()> move;
    };
    // The order matters, as each step tests what the earlier ones left in the cache. With 32
    // waypoints, the steps from 30 and 31 look across the end of the lap to waypoints 0 and 1.
    const std::vector<Change> steps = {
        {"first look", 0, [] {}},
        {"nothing moved", 1, [] {}},
        {"a waypoint ahead moved", 2, [&] { c.points[6]->transform().SetLocalPosition({8, 0, 120}); }},
        {"the one before the car moved", 7, [&] { c.points[6]->transform().SetLocalPosition({-8, 0, 120}); }},
        {"the container moved", 9, [&] { c.root.transform().SetLocalPosition({3, 0, -4}); }},
        {"the container turned", 12, [&] { c.root.transform().SetLocalRotation(engine::Quaternion::Euler(0, 20, 0)); }},
        {"a far waypoint moved, then the car reached it", n - 2,
         [&] { c.points[1]->transform().SetLocalPosition({5, 0, 20}); }},
        {"round the end of the lap", n - 1, [] {}},
        {"back where it was", 0, [&] { c.points[1]->transform().SetLocalPosition({0, 0, 20}); }},
    };
    for (const Change& s : steps) {
        SCOPED_TRACE(s.what);
        s.move();
        const Vector3 car = c.points[s.from]->transform().position() + Vector3{1, 0, -15};
        // The same spot is asked with two grips in a row, so an answer kept for one must not be
        // returned for the other.
        for (float grip : {7.0f, 9.5f}) {
            const float fresh = BendSpeed(c.w, s.from, car, grip);
            EXPECT_EQ(BendSpeed(c.w, s.from, car, grip, cache), fresh);
            // 1e9 is the answer when no bend is in reach; staying below it proves that each step
            // really compares a bend.
            EXPECT_LT(fresh, 1e9f);
        }
    }
}

TEST(BendSpeed, NoSlowingOnAStraightAndMoreForNearerAndTighterBends) {
    Course c;
    // Straight on along the long side, the corner further than the look ahead.
    const float straight = BendSpeed(c.w, 1, {0, 0, 10}, 7, 6, 5);
    EXPECT_EQ(straight, 1e9f);
    BendCache cache;
    const float far = BendSpeed(c.w, 3, c.points[3]->transform().position(), 7, cache);
    // Waypoint 8 is at z 160 and waypoint 3 at z 60, so with equal grip only the distance to the
    // cut corner differs.
    const float near = BendSpeed(c.w, 8, c.points[8]->transform().position(), 7, cache);
    // Same place as near but with more grip, so the speed allowed for the same bend must be
    // higher.
    const float looser = BendSpeed(c.w, 8, c.points[8]->transform().position(), 12, cache);
    EXPECT_LT(near, far);
    EXPECT_GT(looser, near);
}

}  // namespace
