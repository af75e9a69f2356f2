// The challenge tables: the class rewards and laps, the ranking of the six cars, the time
// scale inside a marker, the floating label's height and scale, the clock texts, and the
// checks every race template passes.
#include <stdexcept>

#include "driving/challenge_rewards.h"
#include "driving/course.h"
#include "driving/pruebas.h"
#include "driving/race.h"
#include "driving/race_courses.h"
#include "engine/resources.h"
#include "scenes/race_templates.h"
#include "tests/harness.h"

namespace {

using brontavel::Posiciones6Player;
using brontavel::testing::Game;

// Rows are matched to ClassRewards() by index, so the order of the table is checked along with its
// values: moving a class fails here even when its numbers are right.
TEST(ChallengeTables, ClassRewardsLapsAndTargetsInComparisonOrder) {
    struct Row {
        // The laps and radarLaps columns hold laps added to a course's own count, not totals.
        // Class D adds 0, so a course of 2 laps stays at 2.
        const char* cls;
        int race, laps, radar, radarLaps, target, parkour;
        float time;
    };
    const Row rows[] = {{"D", 3000, 0, 2000, 0, 0, 1500, 0},   {"M", 3000, 0, 2000, 0, 20, 1500, 0},
                        {"CA", 3000, 0, 2000, 0, 0, 1500, 0},  {"C", 5000, 1, 4000, 1, 40, 3000, 5},
                        {"B", 10000, 2, 8000, 2, 50, 6000, 10}, {"A", 10000, 2, 8000, 2, 60, 6000, 10},
                        {"HR", 3000, 1, 2000, 1, 50, 1500, 0}};
    // This has to stop the test on a mismatch, because the loop below indexes ClassRewards() up to
    // the length of rows.
    ASSERT_EQ(brontavel::ClassRewards().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto& got = brontavel::ClassRewards()[i];
        const Row& r = rows[i];
        EXPECT_EQ(got.carClass, r.cls);
        EXPECT_EQ(got.Reward(brontavel::ChallengeKind::Race), r.race) << r.cls;
        EXPECT_EQ(got.ExtraLaps(brontavel::ChallengeKind::Race), r.laps) << r.cls;
        EXPECT_EQ(got.Reward(brontavel::ChallengeKind::Radar), r.radar) << r.cls;
        EXPECT_EQ(got.ExtraLaps(brontavel::ChallengeKind::Radar), r.radarLaps) << r.cls;
        EXPECT_EQ(got.radarTarget, r.target) << r.cls;
        EXPECT_EQ(got.Reward(brontavel::ChallengeKind::Parkour), r.parkour) << r.cls;
        EXPECT_EQ(got.parkourTime, r.time) << r.cls;
    }
    // The class must match exactly: lower case "d" does not find "D", and "AA" does not fall back
    // to "A". An unknown class gives an empty result, not a default reward.
    for (const char* other : {"", "Z", "d", "AA"}) EXPECT_FALSE(brontavel::RewardFor(other)) << other;
}

TEST(ChallengeTables, RankingByWaypointsPassedAndTheTieForFirst) {
    using Tie = Posiciones6Player::Tie;
    // c is the player's waypoint count, a the counts of the five opponents, previous the rank held
    // before the call, and want the rank expected from it.
    struct Case {
        int c;
        std::array<int, 5> a;
        int previous;
        Tie tie;
        int want;
    };
    // The rank is one more than the number of opponents with a higher count: against 30, the two
    // at 31 give 3, and five ahead give 6. A tie matters only when nobody is ahead and a single
    // opponent is level; then the closer car takes 1 and the farther 2. Otherwise, and also when
    // the distances are equal, the previous rank stays, as 5 does in the sixth row.
    const Case cases[] = {
        {30, {28, 31, 31, 25, 29}, 0, Tie::None, 3},
        {30, {29, 29, 29, 29, 29}, 4, Tie::None, 1},
        {30, {31, 32, 33, 34, 35}, 1, Tie::None, 6},
        {30, {29, 30, 20, 20, 20}, 5, Tie::PlayerCloser, 1},
        {30, {29, 30, 20, 20, 20}, 5, Tie::PlayerFarther, 2},
        {30, {29, 30, 20, 20, 20}, 5, Tie::Equal, 5},
        {30, {29, 30, 31, 20, 20}, 4, Tie::None, 4},  // a tie behind someone: unchanged
        {30, {30, 30, 20, 20, 20}, 2, Tie::None, 2},  // two tied: unchanged
    };
    for (const Case& k : cases)
        EXPECT_EQ(Posiciones6Player::Rank(k.c, k.a, k.previous, k.tie), k.want) << k.c;
    // The result is the zero-based position of the level opponent in the array, here 1 for the
    // second entry. It is -1 when two opponents are level or when one is ahead, so a caller must
    // test for that before using it as an index.
    EXPECT_EQ(Posiciones6Player::TieForFirst(30, {29, 30, 20, 20, 20}), 1);
    EXPECT_EQ(Posiciones6Player::TieForFirst(30, {30, 30, 20, 20, 20}), -1);
    EXPECT_EQ(Posiciones6Player::TieForFirst(30, {29, 30, 31, 20, 20}), -1);
}

// The ranking as it runs in a race: the player and one opponent tied for first by waypoints
// passed, the others behind; the one nearer the race's two reference points ranks first. A
// tiny scene: the race is there for its points and cars only, the cars stand where they are
// put and nobody counts their waypoints.
TEST(ChallengeTables, ATieForFirstGoesToTheCarNearerTheReferencePoints) {
    // With the player at z 60 and the opponent at 40, the player is 40 and 50 away from the two
    // points, the opponent 60 and 70. The second case swaps them, so both points agree on the
    // nearer car each time.
    const struct {
        const char* name;
        float playerZ, opponentZ;  // along the line to the points at z 100 and 110
        const char* position;      // the HUD's text
    } cases[] = {
        {"the player nearer", 60, 40, "1"},
        {"the opponent nearer", 40, 60, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        g.rt().RegisterScene("Tiny", [](engine::Scene& s) {
            // The car controllers and the race are switched off, which leaves the position manager
            // as the component at work on the values set below.
            s.Create("Player(Clone)").AddComponent<brontavel::PosicionPlayer>().SetEnabled(false);
            for (int k = 1; k <= 5; ++k)
                s.Create("CarAI" + std::to_string(k) + "(Clone)")
                    .AddComponent<brontavel::GameAiCarController>()
                    .SetEnabled(false);
            s.Create("Check1").transform().SetPosition({0, 0, 100});
            s.Create("Check2").transform().SetPosition({0, 0, 110});
            s.Create("CheckpointPlayer").AddComponent<brontavel::Race>().SetEnabled(false);
            s.Create("TextPosition").AddComponent<engine::Text>();
            s.Create("RaceManager").AddComponent<Posiciones6Player>();
        });
        g.rt().LoadScene("Tiny");
        g.Frames(1);
        engine::Runtime& rt = g.rt();
        auto* race = rt.Find("CheckpointPlayer")->GetComponent<brontavel::Race>();
        race->numTotalCheckpoints = 12;  // under way
        race->Check1 = rt.Find("Check1");
        race->Check2 = rt.Find("Check2");
        race->Car = rt.Find("Player(Clone)");
        // These point at the race's own fields, so writing through them fills Car2 to Car6. The
        // numbering is shifted by one: CarAI1 goes into Car2 and CarAI5 into Car6, since Car is
        // the player's.
        engine::Ref<engine::GameObject>* opponents[] = {&race->Car2, &race->Car3, &race->Car4,
                                                        &race->Car5, &race->Car6};
        for (int k = 1; k <= 5; ++k) {
            engine::GameObject* car = rt.Find("CarAI" + std::to_string(k) + "(Clone)");
            *opponents[k - 1] = car;
            // CarAI1 gets 7, the same as the player, and the other four get 3. Nobody is ahead and
            // exactly one car is level, the situation in which distance decides the rank.
            car->GetComponent<brontavel::GameAiCarController>()->totalWaypointPassed =
                k == 1 ? 7 : 3;
            // The four trailing cars stand 20 to the side at z 0, off the line and farther from
            // both points than either tied car.
            car->transform().SetPosition({k == 1 ? 0.0f : 20.0f, 0, k == 1 ? c.opponentZ : 0});
        }
        race->Car->GetComponent<brontavel::PosicionPlayer>()->totalWaypointPassed = 7;
        race->Car->transform().SetPosition({0, 0, c.playerZ});
        g.Frames(6);  // more than 0.05 s
        EXPECT_EQ(g.TextOf("TextPosition"), c.position);
    }
}

TEST(ChallengeTables, TimeScaleInsideAMarkerBySpeed) {
    // Each limit belongs to the slower band: exactly 150 gives 0.15 and only a speed above it
    // gives 0.1. The same holds at 100 and at 50.
    const std::pair<float, float> cases[] = {{160, 0.1f}, {150.01f, 0.1f}, {150, 0.15f},
                                             {100.5f, 0.15f}, {100, 0.2f}, {51, 0.2f},
                                             {50, 0.25f}, {0, 0.25f}};
    for (auto [kmh, scale] : cases) EXPECT_FLOAT_EQ(brontavel::SlowMotionScale(kmh), scale) << kmh;
}

TEST(ChallengeTables, LabelHeightAndScaleByDistance) {
    // The height is the distance divided by 16, less 4: at 20 that is 1.25 - 4 = -2.75, and at 100
    // it is 6.25 - 4 = 2.25. It is not capped at 250, while the scale is the same there as at 100.
    const struct {
        float d, height, scale;
    } cases[] = {{20, -2.75f, 0.0015f}, {50, -0.875f, 0.002f}, {100, 2.25f, 0.003f},
                 {250, 11.625f, 0.003f}, {0, -4, 0.0015f}};
    for (const auto& c : cases) {
        const auto pose = brontavel::LabelAt(c.d);
        EXPECT_FLOAT_EQ(pose.height, c.height) << c.d;
        EXPECT_FLOAT_EQ(pose.scale, c.scale) << c.d;
    }
}

TEST(ChallengeTables, ClockTexts) {
    // The fields are minutes, seconds and hundredths. As a float, 67.42 is stored slightly below
    // that value, so simply cutting its exact hundredths would give 41 where 42 is expected.
    EXPECT_EQ(brontavel::CourseClock(67.42f), "01:07:42");
    // The second argument changes only the separator before the hundredths, from a colon to a dot.
    EXPECT_EQ(brontavel::CourseClock(67.42f, true), "01:07.42");
    EXPECT_EQ(brontavel::CourseClock(0), "00:00:00");
    EXPECT_EQ(brontavel::CourseClock(3725.5f, true), "02:05.50");  // minutes wrap at 60
}

// Every race template builds into a course a race can run: its path points, the start grid,
// the waypoints, five opponents numbered at the 16th character and the position manager.
TEST(ChallengeTables, EveryRaceTemplateIsACompleteCourse) {
    Game g;
    auto& resources = g.rt().Get<engine::Resources>();
    ASSERT_EQ(brontavel::RaceCourses().size(), 6u);
    for (const brontavel::RaceCourse& c : brontavel::RaceCourses()) {
        EXPECT_EQ(brontavel::CourseProblem(c), "") << c.number;
        const engine::Template* t = resources.LoadTemplate("Challenges/Race" + std::to_string(c.number));
        ASSERT_NE(t, nullptr) << c.number;
        engine::GameObject* root = g.rt().Instantiate(*t);
        ASSERT_EQ(root->name(), "Carrera(Clone)");
        auto* race = root->transform().Find("CheckpointPlayer")->gameObject().GetComponent<brontavel::Race>();
        ASSERT_NE(race, nullptr);
        const int L = race->numTotalCheckpointsLap;
        EXPECT_GT(L, 0);
        // The total must be a whole number of laps, or the race would end partway round.
        EXPECT_EQ(race->numTotalCheckpoints % L, 0);
        EXPECT_GE(race->laps(), 1);
        for (int i = 0; i < L; ++i)
            EXPECT_NE(root->transform().Find("Path" + std::to_string(i)), nullptr) << c.number << " " << i;
        // Together with the loop above, this pins the points to Path0 up to L - 1 with no gap and
        // no spare, so a point can be found by its checkpoint number within the lap.
        EXPECT_EQ(root->transform().Find("Path" + std::to_string(L)), nullptr);
        for (const char* name : {"PathPlayer", "PathPlayerAI1", "PathPlayerAI5", "RaceManager",
                                 "Waypoints Container", "Check1", "Check2"})
            EXPECT_NE(root->transform().Find(name), nullptr) << c.number << " " << name;
        int opponents = 0;
        // The children are visited in order and each opponent's digit must equal the running
        // count, so the opponents have to be created in ascending order, 1 to 5.
        for (engine::GameObject* o : root->children())
            if (o->GetComponent<brontavel::RaceAI>()) {
                ++opponents;
                // The length is checked first because the next line reads index 15, which needs at
                // least 16 characters.
                ASSERT_GT(o->name().size(), 15u);
                EXPECT_EQ(o->name()[15], static_cast<char>('0' + opponents));
            }
        EXPECT_EQ(opponents, 5);
        auto* w = root->transform().Find("Waypoints Container")->gameObject().GetComponent<engine::WaypointContainer>();
        EXPECT_GT(w->count(), 50u);
        // Each instance has the same name, "Carrera(Clone)", so one course is taken down before
        // the next is built.
        g.rt().Destroy(root);
        g.Frames(1);
    }
    // Every class has its five opponent cars.
    for (const char* cls : {"D", "M", "C", "B", "A", "CA", "HR"})
        for (int k = 1; k <= 5; ++k)
            EXPECT_NE(resources.LoadTemplate(std::string("AI_Cars/") + cls + "/CarAI" + std::to_string(k)), nullptr)
                << cls << k;
}

TEST(ChallengeTables, ACourseWithoutCheckpointsPerLapIsRefused) {
    // This is a copy, so spoiling it leaves the shared course table as it was for other tests.
    brontavel::RaceCourse bad = brontavel::RaceCourses()[0];
    bad.checkpointsPerLap = 0;
    EXPECT_EQ(brontavel::CourseProblem(bad), "no checkpoints per lap");
    Game g;
    engine::GameObject& root = g.rt().CreateObject("Carrera");
    // The refusal must come before anything is built: the root still has no children after the
    // exception, so a rejected course leaves no half-made template behind.
    EXPECT_THROW(brontavel::BuildRaceTemplate(root, bad), std::invalid_argument);
    EXPECT_TRUE(root.children().empty());
    // Starting again from a good course clears the first defect, so the message can come only from
    // the lap count.
    bad = brontavel::RaceCourses()[0];
    bad.laps = 0;
    EXPECT_EQ(brontavel::CourseProblem(bad), "no laps");
}

}  // namespace
