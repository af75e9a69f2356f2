// Traffic: lanes from the roads, the number of cars by quality, lanes followed through the
// junctions at a distance, a stop behind the player's car, a hit car pushed and back on its
// lane, and the two objects switched off and on.
#include <cmath>
#include <set>

#include "driving/traffic.h"
#include "engine/rigid_body.h"
#include "shell/scene_ids.h"
#include "tests/harness.h"

namespace {

using brontavel::TrafficCar;
using brontavel::TrafficLane;
using brontavel::TrafficManager;
using brontavel::testing::Game;
using brontavel::testing::Session;
using engine::Vector3;
namespace world = brontavel::world;

constexpr float kStep = 1.0f / 50;

TEST(TrafficLanes, RightHandLanesClippedToTheAreaWithTurnsAndTurningRound) {
    // A four-lane road along x crossed by a two-lane road along z; the area cuts the first.
    const std::vector<world::Road> roads = {
        {"EastWest", world::Owner::Base, {-200, 0}, {200, 0}, 16, 4, world::Surface::Asphalt, false},
        {"NorthSouth", world::Owner::Base, {0, -200}, {0, 200}, 12, 2, world::Surface::Asphalt, false},
        {"Deck", world::Owner::Base, {-200, 50}, {200, 50}, 12, 2, world::Surface::Asphalt, true},
    };
    const auto lanes = brontavel::BuildTrafficLanes(roads, {{-100, -300, 300, 300}});
    ASSERT_EQ(lanes.size(), 6u);  // no lanes on the bridge deck
    const TrafficLane& east = lanes[0];
    EXPECT_EQ(east.dir, (Vector3{1, 0, 0}));
    EXPECT_FLOAT_EQ(east.start.x, -100);  // clipped
    EXPECT_FLOAT_EQ(east.length, 300);
    // Eastbound keeps to the south of the centre line, northbound to the east.
    EXPECT_FLOAT_EQ(east.start.z, -1.75f);
    EXPECT_FLOAT_EQ(lanes[1].start.z, -5.25f);
    EXPECT_FLOAT_EQ(lanes[2].start.z, 1.75f);
    EXPECT_EQ(lanes[2].dir, (Vector3{-1, 0, 0}));
    EXPECT_FLOAT_EQ(lanes[4].start.x, 1.75f);
    EXPECT_EQ(lanes[4].dir, (Vector3{0, 0, 1}));
    EXPECT_EQ(east.opposite, 2);
    EXPECT_EQ(lanes[2].opposite, 0);
    EXPECT_EQ(lanes[4].opposite, 5);
    // From the inner eastbound lane: right onto the southbound lane, left onto the northbound;
    // each turn starts before the crossing and ends past it on its lane.
    ASSERT_EQ(east.turns.size(), 2u);
    std::set<int> targets;
    for (const auto& turn : east.turns) {
        targets.insert(turn.lane);
        const TrafficLane& to = lanes[static_cast<size_t>(turn.lane)];
        EXPECT_EQ(turn.right, to.dir.z < 0);
        EXPECT_LT(east.At(turn.s).x, to.start.x);
        EXPECT_GT(Vector3::Dot(to.At(turn.toS) - east.start, to.dir), 0);
    }
    EXPECT_EQ(targets, (std::set<int>{4, 5}));
}

// The driving scene with the City, traffic at a quality level and the car of "CarSelected".
struct City {
    Game g;
    explicit City(int quality, int carSelected = 1) {
        g.store().SetInt("Privacy", 1);
        g.store().SetInt("qualitySettings", quality);
        g.store().SetInt("CarSelected", carSelected);
        g.rt().LoadScene(brontavel::kSceneDriving);
        g.rt().LoadScene(brontavel::kSceneCity, engine::LoadMode::Additive);
        g.Frames(2, kStep);
    }
    TrafficManager& manager() { return *g.Component<TrafficManager>("TrafficManager"); }
    engine::GameObject* player() { return g.rt().Find("Player(Clone)"); }
    // The lane that holds a point, heading along dir.
    int LaneAt(Vector3 p, Vector3 dir) {
        const auto& lanes = manager().lanes;
        for (size_t l = 0; l < lanes.size(); ++l) {
            const TrafficLane& lane = lanes[l];
            const float s = Vector3::Dot(p - lane.start, lane.dir);
            const Vector3 off = p - lane.At(s);
            if (lane.dir == dir && s >= 0 && s <= lane.length &&
                std::hypot(off.x, off.z) < 1)
                return static_cast<int>(l);
        }
        return -1;
    }
    // Every car but `keep` parked on the Port's lanes, far from the City.
    void ParkOthers(const TrafficCar* keep) {
        auto& m = manager();
        int slot = 0;
        for (auto& ref : m.cars()) {
            TrafficCar* car = ref.get();
            if (car == keep) continue;
            const int lane = LaneAt({-2100, 0, -315.25f}, {1, 0, 0});
            ASSERT_GE(lane, 0);
            m.Place(*car, lane, 30.0f + 20.0f * static_cast<float>(slot++));
            car->cruise = 0;
        }
    }
};

TEST(TrafficCount, TheQualityLevelSetsTheNumberOfCarsFromTheMenu) {
    const struct {
        int quality;
        int cars;
    } cases[] = {{0, 5}, {1, 10}, {2, 15}};
    for (const auto& c : cases) {
        Session s;
        const std::string out = s.Run(
            "set Privacy int:1\nset firstCoins int:1\nset firtsCheck int:1\nset qualitySettings int:" +
            std::to_string(c.quality) +
            "\nwait 1\nclick ClickGarage\nwait 1\nclick driveButton\nwait 1\ntraffic\n");
        const std::string n = std::to_string(c.cars);
        EXPECT_EQ(out, "traffic cars=" + n + " moving=" + n + "\n") << c.quality;
    }
    // Any other level keeps the scene's number.
    EXPECT_EQ(TrafficManager::CarsForQuality(3, 8), 8);
    EXPECT_EQ(TrafficManager::CarsForQuality(-1, 8), 8);
}

TEST(TrafficDrive, CarsFollowTheLanesThroughJunctionsAndKeepTheirDistance) {
    City city(2, -1);
    auto& m = city.manager();
    ASSERT_EQ(m.cars().size(), 15u);
    std::set<int> roadsSeen;
    int turnsSeen = 0;
    for (int step = 0; step < 25 * 50; ++step) {
        city.g.rt().Tick(kStep);
        for (auto& ref : m.cars()) {
            const TrafficCar& car = *ref;
            ASSERT_FALSE(car.hit);
            const Vector3 p = car.transform().position();
            // On a City or Port road all the time.
            bool onRoad = false;
            for (const world::Road& r : world::TheLayout().roads)
                onRoad = onRoad || r.area().Contains(p.x, p.z);
            ASSERT_TRUE(onRoad) << car.name() << " at " << p.x << "," << p.z;
            if (car.turning) {
                ++turnsSeen;
                continue;
            }
            roadsSeen.insert(m.lanes[static_cast<size_t>(car.lane)].road);
            EXPECT_NEAR(Vector3::Distance(p, m.lanes[static_cast<size_t>(car.lane)].At(car.s)), 0,
                        1e-3f);
            // Cars on one lane stay apart.
            for (auto& other : m.cars())
                if (other.get() != &car && !other->turning && other->lane == car.lane) {
                    EXPECT_GE(std::fabs(other->s - car.s), TrafficCar::kLength + 1)
                        << car.name() << " " << other->name();
                }
        }
    }
    EXPECT_GT(turnsSeen, 0);
    EXPECT_GT(roadsSeen.size(), 6u);  // they spread over the roads through the junctions
}

TEST(TrafficDrive, ACarStopsBehindTheStoppedPlayerCar) {
    City city(0);
    engine::GameObject* player = city.player();
    ASSERT_NE(player, nullptr);
    // The player's car stands on CityMain's middle eastbound lane; a traffic car comes up
    // behind it at its cruising speed.
    const Vector3 at{-1200, 0.05f, -315.25f};
    player->GetComponent<engine::RigidBody>()->Teleport(at, engine::Quaternion::Euler(0, 90, 0), true);
    auto& m = city.manager();
    TrafficCar& car = *m.cars()[0];
    const int lane = city.LaneAt(at, {1, 0, 0});
    ASSERT_GE(lane, 0);
    city.ParkOthers(&car);
    m.Place(car, lane, Vector3::Dot(at - m.lanes[static_cast<size_t>(lane)].start, {1, 0, 0}) - 60);
    car.speed = car.cruise = 12;
    city.g.Wait(12, kStep);
    EXPECT_FALSE(car.hit);
    EXPECT_LT(car.currentSpeed(), 0.05f);
    const float gap = player->transform().position().x - car.transform().position().x -
                      TrafficCar::kLength;
    EXPECT_GT(gap, 1);
    EXPECT_LT(gap, 5);
    EXPECT_NEAR(player->transform().position().x, at.x, 0.5f);
    // The player drives off: the car follows.
    engine::SendPointerDown(city.g.rt(), "Gas", {});
    city.g.Wait(3, kStep);
    EXPECT_GT(car.currentSpeed(), 3);
}

TEST(TrafficDrive, AHitCarIsPushedAndGoesBackOnItsLane) {
    City city(0);
    engine::GameObject* player = city.player();
    ASSERT_NE(player, nullptr);
    auto& m = city.manager();
    TrafficCar& car = *m.cars()[0];
    city.ParkOthers(&car);
    const Vector3 stop{-1150, 0.05f, -315.25f};
    const int lane = city.LaneAt(stop, {1, 0, 0});
    ASSERT_GE(lane, 0);
    m.Place(car, lane, Vector3::Dot(stop - m.lanes[static_cast<size_t>(lane)].start, {1, 0, 0}));
    car.cruise = 0;  // waits there
    player->GetComponent<engine::RigidBody>()->Teleport({-1190, 0.05f, -315.25f},
                                                        engine::Quaternion::Euler(0, 90, 0), true);
    engine::SendPointerDown(city.g.rt(), "Gas", {});
    float pushed = 0;
    bool wasHit = false;
    for (int step = 0; step < 6 * 50 && !wasHit; ++step) {
        city.g.rt().Tick(kStep);
        wasHit = car.hit;
    }
    ASSERT_TRUE(wasHit);
    engine::SendPointerUp(city.g.rt(), "Gas", {});
    EXPECT_FALSE(car.GetComponent<engine::RigidBody>()->isKinematic);
    for (int step = 0; step < 16 * 50 && car.hit; ++step) {
        city.g.rt().Tick(kStep);
        pushed = std::max(pushed, car.transform().position().x - stop.x);
    }
    EXPECT_GT(pushed, 1) << car.transform().position().x << " player "
                         << player->transform().position().x;
    // Settled, it is kinematic again, upright on a lane.
    ASSERT_FALSE(car.hit);
    EXPECT_TRUE(car.GetComponent<engine::RigidBody>()->isKinematic);
    const Vector3 p = car.transform().position();
    EXPECT_NEAR(Vector3::Distance(p, m.lanes[static_cast<size_t>(car.lane)].At(car.s)), 0, 1e-3f);
    EXPECT_NEAR(p.y, world::kRoadTop, 1e-3f);
    EXPECT_GT(Vector3::Distance(p, player->transform().position()), TrafficCar::kLength);
}

TEST(TrafficSwitch, EitherObjectOffTakesTheTrafficAwayAndOnBringsItBack) {
    Session s;
    s.Run("set Privacy int:1\nset firstCoins int:1\nset qualitySettings int:1\nwait 1\n"
          "click ClickGarage\nwait 1\nclick driveButton\nwait 1\n");
    for (const char* name : {"TrafficManager", "TrafficHolder"}) {
        engine::GameObject* o = s.rt().Find(name);
        ASSERT_NE(o, nullptr) << name;
        auto* first = s.rt().Find("TrafficCar1");
        ASSERT_NE(first, nullptr);
        o->SetActive(false);
        const Vector3 left = first->transform().position();
        EXPECT_EQ(s.Run("wait 1\ntraffic\n"), "traffic cars=0 moving=0\n") << name;
        EXPECT_EQ(first->transform().position(), left) << name;
        o->SetActive(true);
        EXPECT_EQ(s.Run("wait 1\ntraffic\n"), "traffic cars=10 moving=10\n") << name;
        EXPECT_GT(Vector3::Distance(first->transform().position(), left), 3) << name;
    }
}

}  // namespace
