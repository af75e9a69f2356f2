// Rigid bodies on tiny scenes: contacts and their callbacks, sleep, forces, drag, kinematic
// pushes, teleports, triggers meeting bodies, stopped and long frames, repeatable runs.
#include "engine/rigid_body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/bullet_world.h"
#include "engine/physics.h"
#include "engine/runtime.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::Collision;
using engine::Component;
using engine::ForceMode;
using engine::GameObject;
using engine::Quaternion;
using engine::RigidBody;
using engine::SphereCollider;
using engine::Vector3;

using Log = std::vector<std::string>;

// The tests treat one Tick(kDt) as one fixed step. A 0.1 s frame is expected to run five steps
// further down, which makes the fixed step 0.02 s too.
constexpr float kDt = 0.02f;
constexpr float kG = 9.81f;

// Writes "<label>:<event>:<other's tag>" for every callback and keeps the last collision.
class Recorder : public Component {
  public:
    Recorder(Log* log, std::string label) : log_(log), label_(std::move(label)) {}
    Collision last;
    // Every enter is kept here because `last` is overwritten by the next stay or exit, and the
    // impulse of the first hit would be lost with it.
    std::vector<Collision> enters;

    void OnTriggerEnter(Collider& o) override { Note("TriggerEnter", o); }
    void OnTriggerStay(Collider& o) override { Note("TriggerStay", o); }
    void OnTriggerExit(Collider& o) override { Note("TriggerExit", o); }
    void OnCollisionEnter(const Collision& c) override {
        enters.push_back(c);
        Hit("CollisionEnter", c);
    }
    void OnCollisionStay(const Collision& c) override { Hit("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Hit("CollisionExit", c); }

  private:
    // The collision is stored before it is logged, so `last` is the newest of enter, stay and
    // exit. The collider pointer is dereferenced unchecked and must not be null.
    void Hit(const char* ev, const Collision& c) {
        last = c;
        Note(ev, *c.collider);
    }
    // The other side is named by its tag, not its object name, so an object without SetTag shows
    // up as "Untagged" in the expected logs.
    void Note(const char* ev, Collider& o) { log_->push_back(label_ + ":" + ev + ":" + o.tag()); }
    // Not owned. The recorders of one test share a log, which is what lets a test compare the
    // order of callbacks across objects.
    Log* log_;
    std::string label_;
};

// Counts fixed steps, not frames, so a test can tell a stopped frame (no step) from a long one
// (several).
class StepCounter : public Component {
  public:
    explicit StepCounter(int* n) : n_(n) {}
    void FixedUpdate() override { ++*n_; }

  private:
    int* n_;
};

// Moves its object along `velocity` in every fixed step, by its transform.
class Mover : public Component {
  public:
    Vector3 velocity{};
    // At 2 m/s and a 0.02 s step this adds 0.04 m each time. It writes the local position, so the
    // velocity is in the parent's space.
    void FixedUpdate() override {
        transform().SetLocalPosition(transform().localPosition() + velocity * rt().time().fixedDeltaTime);
    }
};

// Each test gets a fresh runtime, log and step count. Objects are built with the helpers, time
// moves with Step, and Take reads what the callbacks wrote since the last look.
class Bodies : public ::testing::Test {
  protected:
    Bodies() { rt.CreateObject("clock").AddComponent<StepCounter>(&steps); }

    // A 40 m square slab with its top at height 0.
    GameObject& Ground() {
        GameObject& g = rt.CreateObject("Ground");
        g.SetTag("Ground");
        g.AddComponent<Recorder>(&log, "Ground");
        auto& box = g.AddComponent<BoxCollider>();
        // The object stays at the origin and the collider is offset: a centre at -1 plus half of
        // the 2 m height puts the top at 0. With no body added, the slab is static.
        box.SetCenter({0, -1, 0});
        box.SetSize({40, 2, 40});
        return g;
    }
    // A unit cube with a body, tagged and labelled with name.
    GameObject& Crate(const std::string& name, Vector3 pos, float mass = 1) {
        GameObject& o = rt.CreateObject(name);
        o.SetTag(name);
        o.transform().SetLocalPosition(pos);
        o.AddComponent<Recorder>(&log, name);
        // The collider keeps its default size, which the tests rely on being 1 m: a crate placed
        // at y = 0.5 starts out exactly touching the ground.
        o.AddComponent<BoxCollider>();
        o.AddComponent<RigidBody>().mass = mass;
        return o;
    }
    // A body without gravity, far from everything.
    RigidBody& Floating(float mass) {
        GameObject& o = rt.CreateObject("Floating");
        o.transform().SetLocalPosition({0, 100, 0});
        o.AddComponent<SphereCollider>();
        auto& rb = o.AddComponent<RigidBody>();
        rb.mass = mass;
        rb.useGravity = false;
        // Spin must not decay by itself, so that a test that sets angular drag measures that value
        // alone.
        rb.angularDrag = 0;
        return rb;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            rt.Tick(kDt);
    }
    // Swapping leaves the log empty, so each call returns just the lines since the previous one.
    // Tests also call it for that effect alone, to drop the events of settling.
    Log Take() {
        Log out;
        out.swap(log);
        return out;
    }
    // The object must have a RigidBody, as the result of GetComponent is dereferenced unchecked.
    static RigidBody& Body(GameObject& o) { return *o.GetComponent<RigidBody>(); }

    engine::Runtime rt;
    Log log;
    int steps = 0;
};

// ---- contacts

TEST_F(Bodies, ADroppedCrateGetsEnterStayEveryStepAndExitWithTheGroundsTag) {
    Ground();
    // The crate's bottom starts 1 m up. The fall takes sqrt(2 / 9.81) = 0.45 s, about 23 steps,
    // well inside the loop's 100.
    GameObject& crate = Crate("Crate", {0, 1.5f, 0});
    // A second, disabled recorder on the same object. The logs are compared whole, so a callback
    // that reached it would add an "off:" line and fail the test.
    crate.AddComponent<Recorder>(&log, "off").SetEnabled(false);
    Log seen;
    // Stops at the first step that logs anything, so `seen` holds the events of that one step and
    // nothing from later ones.
    for (int i = 0; i < 100; ++i) {
        Step();
        seen = Take();
        if (!seen.empty()) break;
    }
    // Both sides in the same step, the ground (enabled first) first.
    EXPECT_EQ(seen, (Log{"Ground:CollisionEnter:Crate", "Crate:CollisionEnter:Ground"}));
    auto& rec = *crate.GetComponent<Recorder>();
    auto& ground = *rt.Find("Ground")->GetComponent<Recorder>();
    EXPECT_EQ(rec.last.gameObject, rt.Find("Ground"));
    EXPECT_GT(rec.last.contactCount, 0);
    EXPECT_GT(rec.last.impulse.y, 0);  // the ground pushes the crate up
    EXPECT_EQ(ground.last.impulse, -rec.last.impulse);

    for (int i = 0; i < 20; ++i) {
        Step();
        ASSERT_EQ(Take(), (Log{"Ground:CollisionStay:Crate", "Crate:CollisionStay:Ground"})) << i;
    }
    // Resting: the step's impulse carries the weight over the step.
    EXPECT_NEAR(rec.last.impulse.y, 1 * kG * kDt, 0.05f);

    // The reset clears the velocity and the jump breaks the contact. The exit is reported by the
    // next step, once, and the step after that must be silent.
    Body(crate).Teleport({0, 5, 0}, Quaternion::Identity(), true);
    Step();
    EXPECT_EQ(Take(), (Log{"Ground:CollisionExit:Crate", "Crate:CollisionExit:Ground"}));
    Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(Bodies, AHarderHitGivesABiggerImpulse) {
    float previous = 0;
    for (float height : {0.6f, 2.0f, 8.0f}) {
        // A new world for each height, so no contact or sleeping state carries over from the
        // previous drop.
        engine::Runtime run;
        Log l;
        GameObject& g = run.CreateObject("Ground");
        auto& box = g.AddComponent<BoxCollider>();
        box.SetCenter({0, -1, 0});
        box.SetSize({40, 2, 40});
        GameObject& c = run.CreateObject("Crate");
        // Half the cube is added to the height, so the distance the bottom falls is exactly
        // `height`, which the momentum below is computed from.
        c.transform().SetLocalPosition({0, 0.5f + height, 0});
        auto& rec = c.AddComponent<Recorder>(&l, "Crate");
        c.AddComponent<BoxCollider>();
        c.AddComponent<RigidBody>().mass = 2;
        // Ends with the step of the first enter. The longest fall, 8 m, takes 1.28 s or about 64
        // steps, so the limit of 200 is reached only if no hit is reported.
        for (int i = 0; i < 200 && rec.enters.empty(); ++i)
            run.Tick(kDt);
        ASSERT_EQ(rec.enters.size(), 1u) << height;
        float impulse = rec.enters[0].impulse.y;
        // Most of the fall's momentum is taken in the step of the hit.
        float momentum = 2 * std::sqrt(2 * kG * height);
        // For a 2 m fall the momentum is 2 * sqrt(2 * 9.81 * 2) = 12.5, so the impulse must exceed
        // 6.3. The heights rise through the loop, which is why each impulse must also beat the
        // previous one.
        EXPECT_GT(impulse, 0.5f * momentum) << height;
        EXPECT_GT(impulse, previous) << height;
        previous = impulse;
    }
}

TEST_F(Bodies, ContactsReachEnabledComponentsPairByPairInEnableOrder) {
    Ground();
    GameObject& a = Crate("A", {-3, 0.5f, 0});
    // The crate's first recorder is switched off and a second one, labelled A2, takes its place.
    // The expected log therefore has A2 speaking for the object tagged A.
    a.GetComponent<Recorder>()->SetEnabled(false);
    a.AddComponent<Recorder>(&log, "A2");
    Crate("B", {3, 0.5f, 0});
    Step(10);
    // Drops the enters and the stays of settling, so the next step logs nothing but one stay per
    // side of each pair.
    Take();
    Step();
    EXPECT_EQ(Take(), (Log{"Ground:CollisionStay:A", "A2:CollisionStay:Ground",
                           "Ground:CollisionStay:B", "B:CollisionStay:Ground"}));
}

TEST_F(Bodies, ASleepingCrateIsWokenByACrateLandingOnIt) {
    Ground();
    GameObject& bottom = Crate("Bottom", {0, 0.5f, 0});
    Step(200);  // four seconds at rest
    ASSERT_TRUE(Body(bottom).IsSleeping());
    Take();
    // The 0.3 m offset still leaves the crates overlapping from above. Top falls 1.5 m before it
    // touches, about 28 steps.
    Crate("Top", {0.3f, 3, 0}, 5);
    bool hit = false;
    // Leaves the loop right after the step of the hit, so the check below sees whether the contact
    // itself woke the lower crate.
    for (int i = 0; i < 100 && !hit; ++i) {
        Step();
        for (const std::string& line : Take())
            hit = hit || line == "Bottom:CollisionEnter:Top";
    }
    ASSERT_TRUE(hit);
    EXPECT_FALSE(Body(bottom).IsSleeping());
}

// A body asleep when its object (or a parent) is switched off comes back asleep, where it
// lay, and still wakes on a hit; one moving comes back moving.
class BodiesSwitched : public Bodies, public ::testing::WithParamInterface<bool> {};

TEST_P(BodiesSwitched, ComeBackAsTheyWere) {
    const bool parent = GetParam();
    Ground();
    GameObject& holder = rt.CreateObject("Cell");
    GameObject& crate = Crate("Crate", {0, 0.5f, 0});
    // The holder sits at the origin, so becoming its child does not shift the crate.
    crate.SetParent(&holder);
    GameObject& mover = Crate("Mover", {10, 0.5f, 0});
    Step(200);
    ASSERT_TRUE(Body(crate).IsSleeping());
    const Vector3 lay = crate.transform().position();
    // By now the mover has lain still for four seconds as well, so setting its velocity also has
    // to set it going again.
    Body(mover).SetVelocity({0, 0, 3});
    Step();
    GameObject& off = parent ? holder : crate;
    off.SetActive(false);
    mover.SetActive(false);
    Step(3);
    // The sleeping state must be readable while the object is off, not just after it returns.
    EXPECT_TRUE(Body(crate).IsSleeping());
    off.SetActive(true);
    mover.SetActive(true);
    Step();
    EXPECT_TRUE(Body(crate).IsSleeping());
    EXPECT_FALSE(Body(mover).IsSleeping());
    // It had 3 m/s before the switch. The margin down to 2 leaves room for ground friction in the
    // steps it was active.
    EXPECT_GT(Body(mover).velocity().z, 2);
    Step(50);
    EXPECT_TRUE(Body(crate).IsSleeping());
    // Compared exactly: a body that stayed asleep has not been moved at all, not even by a small
    // settling correction.
    EXPECT_EQ(crate.transform().position(), lay);
    // The second half of the promise: the restored body must still react to a hit, which would
    // fail if it came back without its contacts working.
    Crate("Top", {0.3f, 3, 0}, 5);
    Step(100);
    EXPECT_FALSE(Body(crate).IsSleeping());
}
INSTANTIATE_TEST_SUITE_P(OwnObjectOrParent, BodiesSwitched, ::testing::Bool());

// ---- forces

struct ForceCase {
    const char* name;
    ForceMode mode;
    float mass;
    float value;      // along x, added twice in the frame
    float expectedV;  // m/s after the one step
};
// GoogleTest finds this overload by the argument's type and prints the case's name on a failure
// instead of the raw bytes of the struct.
void PrintTo(const ForceCase& c, std::ostream* os) {
    *os << c.name;
}

class BodyForces : public Bodies, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(BodyForces, AreSummedForOneStepThenCleared) {
    const ForceCase& c = GetParam();
    RigidBody& rb = Floating(c.mass);
    // One step before any force, so the forces act on a body that has already been simulated.
    Step();
    // Added twice to show that calls sum up. For ForceLight, two forces of 10 on 2 kg over 0.02 s
    // give 20 / 2 * 0.02 = 0.2 m/s; for Impulse, 2 * 2 / 4 = 1 m/s.
    rb.AddForce({c.value, 0, 0}, c.mode);
    rb.AddForce({c.value, 0, 0}, c.mode);
    Step();
    EXPECT_NEAR(rb.velocity().x, c.expectedV, 1e-4f);
    EXPECT_EQ(rb.pendingForce(), Vector3{});
    // A force left in place would keep speeding the body up, so an unchanged velocity after three
    // more steps shows that it acted for a single step.
    Step(3);
    EXPECT_NEAR(rb.velocity().x, c.expectedV, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BodyForces,
    ::testing::Values(
        // A force of m a over one step changes the velocity by a dt.
        ForceCase{"ForceLight", ForceMode::Force, 2, 2 * 5.0f, 2 * 5.0f * kDt},
        ForceCase{"ForceHeavy", ForceMode::Force, 8, 8 * 5.0f, 2 * 5.0f * kDt},
        // An acceleration does not depend on the mass.
        ForceCase{"AccelerationLight", ForceMode::Acceleration, 2, 5, 2 * 5.0f * kDt},
        ForceCase{"AccelerationHeavy", ForceMode::Acceleration, 8, 5, 2 * 5.0f * kDt},
        ForceCase{"Impulse", ForceMode::Impulse, 4, 2, 2 * 2.0f / 4},
        ForceCase{"VelocityChange", ForceMode::VelocityChange, 4, 2, 2 * 2.0f}),
    [](const ::testing::TestParamInfo<ForceCase>& p) { return std::string(p.param.name); });

TEST_F(Bodies, DragAndAngularDragDampEachStep) {
    for (float drag : {0.0f, 0.5f, 2.0f}) {
        RigidBody& rb = Floating(3);
        rb.drag = drag;
        rb.angularDrag = drag;
        rb.SetVelocity({10, 0, 0});
        rb.SetAngularVelocity({0, 4, 0});
        Step(50);
        // Each step divides the speed by 1 + drag * dt. With drag 2 that is 1.04, and 50 steps
        // keep 0.141 of it: 10 m/s becomes 1.41. Multiplying by 1 - drag * dt instead would give
        // 1.30, far outside the tolerance.
        float keep = std::pow(1 / (1 + drag * kDt), 50.0f);
        EXPECT_NEAR(rb.velocity().x, 10 * keep, 1e-3f) << drag;
        EXPECT_NEAR(rb.angularVelocity().y, 4 * keep, 1e-3f) << drag;
        // The next round puts its body at the same place, so this one has to go first; the step
        // after it lets the removal take effect.
        rt.Destroy(&rb.gameObject());
        Step();
    }
}

// ---- kinematic bodies

// Made kinematic before its first step, or a dynamic body switched to kinematic later.
TEST(KinematicBodies, PushADynamicOne) {
    for (bool switched : {false, true}) {
        engine::Runtime run;
        GameObject& g = run.CreateObject("Ground");
        auto& floor = g.AddComponent<BoxCollider>();
        floor.SetCenter({0, -1, 0});
        floor.SetSize({40, 2, 40});
        GameObject& box = run.CreateObject("Box");
        box.transform().SetLocalPosition({0, 0.5f, 0});
        box.AddComponent<BoxCollider>();
        box.AddComponent<RigidBody>();
        GameObject& pusher = run.CreateObject("Pusher");
        // At height 0.6 the pusher's bottom is 0.1 m clear of the ground. Its face starts at x =
        // -2.5 and the box's at -0.5, so they meet after about a second.
        pusher.transform().SetLocalPosition({-3, 0.6f, 0});
        pusher.AddComponent<BoxCollider>().SetSize({1, 1, 3});
        auto& rb = pusher.AddComponent<RigidBody>();
        rb.isKinematic = !switched;
        rb.useGravity = false;
        auto& mover = pusher.AddComponent<Mover>();
        if (switched) {
            // Runs once as a dynamic body, with the mover's velocity still zero, so the change to
            // kinematic happens on a body the world already simulates.
            run.Tick(kDt);
            rb.isKinematic = true;
            rb.SetVelocity({});
        }
        // 150 steps of 0.04 m make 6 m, from x = -3 to 3.
        mover.velocity = {2, 0, 0};
        for (int i = 0; i < 150; ++i)  // three seconds: the pusher ends near x = 3
            run.Tick(kDt);
        EXPECT_NEAR(pusher.transform().position().x, 3, 0.05f) << switched;
        EXPECT_NEAR(pusher.transform().position().y, 0.6f, 1e-4f) << switched;  // no gravity
        // The pusher's face ends at 3.5. A box pushed ahead of it has its centre near 4, and one
        // that was passed through would be left near 0.
        EXPECT_GT(box.transform().position().x, 3.5f) << switched;  // ahead of the pusher's face
    }
}

// ---- teleport
// Neither moves the other: a kinematic body sunk into the ground and into another kinematic
// body gets no contacts with them; a dynamic one resting beside it does.
TEST_F(Bodies, AKinematicBodyMeetsOnlyDynamicOnes) {
    Ground();
    // At height 0.2 both cubes reach 0.3 m into the ground, and 0.8 m between their centres makes
    // them overlap each other by 0.2 m.
    for (auto [name, x] : {std::pair{"Lift", 0.0f}, std::pair{"Gate", 0.8f}}) {
        GameObject& o = Crate(name, {x, 0.2f, 0});
        Body(o).isKinematic = true;
    }
    Crate("Crate", {5, 0.5f, 0});
    Step(10);
    const Log got = Take();
    for (const std::string& line : got)
        EXPECT_TRUE(line.find("Lift") == std::string::npos && line.find("Gate") == std::string::npos)
            << line;
    // The plain crate is the control: it shows that contacts were being reported, so the absence
    // of Lift and Gate means something.
    EXPECT_NE(std::find(got.begin(), got.end(), "Ground:CollisionEnter:Crate"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "Crate:CollisionStay:Ground"), got.end());
}

// A teleport is no move: the kinematic body arrives beside the crate without a blow.
TEST_F(Bodies, ATeleportedKinematicBodyDoesNotHitWhatItLandsBeside) {
    Ground();
    GameObject& crate = Crate("Crate", {10, 0.5f, 0});
    GameObject& wall = rt.CreateObject("Wall");
    wall.transform().SetLocalPosition({30, 0.5f, 0});
    wall.AddComponent<BoxCollider>();
    auto& rb = wall.AddComponent<RigidBody>();
    rb.isKinematic = true;
    Step(10);
    // The wall's face arrives at 10.499, 1 mm into the crate's face at 10.5. Taken as a move, 19 m
    // in one step would be a speed of 950 m/s, and the contact would throw the crate away.
    rb.Teleport({10.999f, 0.5f, 0}, Quaternion::Identity());
    Step(10);
    EXPECT_NEAR(crate.transform().position().x, 10, 0.05f);
    EXPECT_NEAR(wall.transform().position().x, 10.999f, 1e-4f);
    EXPECT_LT(Body(crate).velocity().Magnitude(), 0.5f);
}


TEST_F(Bodies, TeleportMovesTheBodyAndItsChildrenAtOnceAndNothingSnapsBack) {
    Ground();
    GameObject& crate = Crate("Crate", {0, 0.5f, 0});
    GameObject& child = crate.CreateChild("Lamp");
    child.transform().SetLocalPosition({0, 1, 0});
    Step(5);
    RigidBody& rb = Body(crate);
    rb.SetVelocity({1, 0, 0});
    const Quaternion yaw = Quaternion::Euler(0, 90, 0);
    // The third argument is left out, so the velocity is kept. The transform must be right before
    // any step has run, which the next two checks read.
    rb.Teleport({10, 3, 4}, yaw);
    EXPECT_EQ(crate.transform().position(), (Vector3{10, 3, 4}));
    EXPECT_NEAR(child.transform().position().y, 4, 1e-5f);
    EXPECT_NEAR(rb.velocity().x, 1, 1e-5f);  // kept
    Step();
    Vector3 p = crate.transform().position();
    EXPECT_NEAR(p.x, 10 + 1 * kDt, 1e-3f);
    EXPECT_NEAR(p.z, 4, 1e-3f);
    // One step of gravity from rest lowers it by about 9.81 * 0.02 * 0.02 = 0.004 m, so it is just
    // below 3 and not back near the ground.
    EXPECT_LT(p.y, 3);  // falling from the new place
    EXPECT_GT(p.y, 2.9f);
    // It lands at the new place, turned as it was put.
    Step(100);
    p = crate.transform().position();
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
    EXPECT_GT(p.x, 10);
    EXPECT_NEAR(p.z, 4, 0.05f);
    // The yaw of 90 degrees lays the forward axis along x. The absolute value accepts either
    // direction, so this checks the turn but not its sign.
    EXPECT_NEAR(std::fabs(Vector3::Dot(crate.transform().forward(), {1, 0, 0})), 1, 1e-3f);
}

TEST_F(Bodies, ATeleportWithResetVelocityStopsTheBody) {
    RigidBody& rb = Floating(2);
    rb.SetVelocity({5, 0, 0});
    rb.SetAngularVelocity({0, 3, 0});
    Step();
    // Still pending when the body is teleported. The reset has to drop it along with the velocity,
    // or the next step would set the body moving again.
    rb.AddForce({100, 0, 0});
    rb.Teleport({0, 50, 0}, Quaternion::Identity(), true);
    Step(3);
    EXPECT_EQ(rb.velocity(), Vector3{});
    EXPECT_EQ(rb.angularVelocity(), Vector3{});
    EXPECT_EQ(rb.transform().position(), (Vector3{0, 50, 0}));
}

TEST_F(Bodies, ATransformMovedByAScriptMovesTheBodyKeepingItsVelocity) {
    RigidBody& rb = Floating(1);
    rb.SetVelocity({0, 0, 2});
    Step();
    // This also overwrites the 0.04 m already travelled along z with 0, so one more step at 2 m/s
    // brings z to 0.04 again, not to 0.08.
    rb.transform().SetLocalPosition({7, 100, 0});
    Step();
    EXPECT_NEAR(rb.transform().position().x, 7, 1e-5f);
    EXPECT_NEAR(rb.transform().position().z, 2 * kDt, 1e-4f);
    EXPECT_NEAR(rb.velocity().z, 2, 1e-5f);
}

// A moving body moved by a script through its own transform or through a parent's, also
// several steps after the last such move.
TEST_F(Bodies, AParentOrOwnTransformMovedByAScriptMovesAMovingBody) {
    for (bool viaParent : {false, true}) {
        SCOPED_TRACE(viaParent ? "parent moved" : "own transform moved");
        GameObject& holder = rt.CreateObject("Holder");
        RigidBody& rb = Floating(1);
        rb.gameObject().SetParent(&holder);
        rb.SetVelocity({0, 0, 2});
        // Several steps pass first, so the script's write lands on a body whose own motion has
        // been updating the transform.
        Step(5);
        const Vector3 before = rb.transform().position();
        if (viaParent)
            holder.transform().SetLocalPosition({7, 0, 0});
        else
            rb.transform().SetLocalPosition(rb.transform().localPosition() + Vector3{7, 0, 0});
        Step();
        EXPECT_NEAR(rb.transform().position().x, before.x + 7, 1e-4f);
        EXPECT_NEAR(rb.transform().position().z, before.z + 2 * kDt, 1e-4f);
        // The shift must last: a body that kept its old position internally would pull x back in
        // one of these steps.
        Step(3);
        EXPECT_NEAR(rb.transform().position().x, before.x + 7, 1e-4f);
        rt.Destroy(&holder);
        Step();
    }
}

// ---- triggers and bodies

TEST_F(Bodies, ATriggerWhoseCentreIsMovedIntoABodyGetsAFreshEnter) {
    Ground();
    Crate("Crate", {0, 0.5f, 0});
    GameObject& zone = rt.CreateObject("Zone");
    zone.SetTag("Zone");
    zone.AddComponent<Recorder>(&log, "Zone");
    auto& volume = zone.AddComponent<BoxCollider>();
    volume.SetTrigger(true);
    volume.SetCenter({6, 0.5f, 0});
    Step(10);
    Take();
    // The second round shows that the exit made the pair forgotten: moving in again gives an
    // enter, not a stay.
    for (int round = 0; round < 2; ++round) {
        // The zone now spans x from -0.3 to 0.7 and overlaps the crate. Its bottom touches the
        // ground as well, yet no such pair is expected, as neither of those two has a body.
        volume.SetCenter({0.2f, 0.5f, 0});
        Step();
        // The crate's collider was enabled first: its side goes first.
        EXPECT_EQ(Take(), (Log{"Crate:TriggerEnter:Zone", "Zone:TriggerEnter:Crate",
                               "Ground:CollisionStay:Crate", "Crate:CollisionStay:Ground"}))
            << round;
        volume.SetCenter({6, 0.5f, 0});
        Step();
        EXPECT_EQ(Take(), (Log{"Crate:TriggerExit:Zone", "Zone:TriggerExit:Crate",
                               "Ground:CollisionStay:Crate", "Crate:CollisionStay:Ground"}))
            << round;
    }
}

TEST_F(Bodies, ATriggerChildOfAMovingBodyMeetsAStaticVolume) {
    RigidBody& rb = Floating(1);
    GameObject& sensor = rb.gameObject().CreateChild("Sensor");
    sensor.SetTag("Sensor");
    auto& s = sensor.AddComponent<BoxCollider>();
    s.SetTrigger(true);
    s.SetSize({2, 2, 2});
    GameObject& gate = rt.CreateObject("Gate");
    gate.SetTag("Gate");
    gate.transform().SetLocalPosition({10, 100, 0});
    gate.AddComponent<Recorder>(&log, "Gate");
    auto& g = gate.AddComponent<BoxCollider>();
    g.SetTrigger(true);
    g.SetSize({1, 10, 10});
    rb.SetVelocity({10, 0, 0});
    Log enters;
    // The body covers 0.2 m a step, 30 m in all. The gate spans 9.5 to 10.5, so the sensor enters
    // with the body at 8.5 and leaves at 11.5, while the sphere does so at 9 and 11. Hence the
    // sensor is first in and last out.
    for (int i = 0; i < 150; ++i) {
        Step();
        for (const std::string& line : Take())
            if (line.find("Enter") != std::string::npos || line.find("Exit") != std::string::npos)
                enters.push_back(line);
    }
    // The sensor (1 m half size) and the body's sphere (0.5 m) each enter and leave once.
    EXPECT_EQ(enters, (Log{"Gate:TriggerEnter:Sensor", "Gate:TriggerEnter:Untagged",
                           "Gate:TriggerExit:Untagged", "Gate:TriggerExit:Sensor"}));
}

// A body's colliders are one thing: its child trigger around its own box meets nothing of
// the body (as the car's trigger around its chassis), only other bodies' colliders.
TEST_F(Bodies, ABodysOwnTriggerNeverMeetsTheBodysOwnColliders) {
    Ground();
    GameObject& car = Crate("Car", {0, 0.5f, 0});
    GameObject& around = car.CreateChild("Around");
    around.SetTag("Around");
    around.AddComponent<Recorder>(&log, "Around");
    auto& t = around.AddComponent<BoxCollider>();
    t.SetTrigger(true);
    // Reaches 0.1 m past the crate on each side, and so 0.1 m into the ground. That overlap is
    // what produces the "Around:TriggerStay:Ground" line looked for below.
    t.SetSize({1.2f, 1.2f, 1.2f});
    GameObject& part = car.CreateChild("Part");
    part.SetTag("Part");
    // The part spans heights 0.6 to 1.0, inside both the crate's box and the trigger, so any pair
    // within the body would have every chance to show up.
    part.transform().SetLocalPosition({0, 0.3f, 0});
    part.AddComponent<BoxCollider>().SetSize({0.4f, 0.4f, 0.4f});
    Step(3);
    const std::set<std::string> own = {"Car", "Part", "Around"};
    bool ground = false;
    for (const std::string& line : Take()) {
        // A line is "label:event:tag", so the text before the first colon and after the last one
        // gives the two sides.
        const std::string who = line.substr(0, line.find(':'));
        const std::string other = line.substr(line.rfind(':') + 1);
        EXPECT_FALSE(own.count(who) && own.count(other)) << line;
        ground = ground || line == "Around:TriggerStay:Ground";
    }
    EXPECT_TRUE(ground);
    Crate("Other", {0.2f, 2.5f, 0}, 0.5f);
    bool met = false;
    for (int i = 0; i < 60 && !met; ++i) {
        Step();
        for (const std::string& line : Take()) met = met || line == "Around:TriggerEnter:Other";
    }
    EXPECT_TRUE(met);
}

// A solid collider without a body whose centre changes: Bullet's object follows.
TEST_F(Bodies, AStaticColliderWhoseCentreMovesCarriesBodiesWhereItIsNow) {
    GameObject& shelf = rt.CreateObject("Shelf");
    auto& board = shelf.AddComponent<BoxCollider>();
    board.SetCenter({0, -0.5f, 0});
    board.SetSize({4, 1, 4});
    GameObject& crate = Crate("Crate", {0, 0.5f, 0});
    Step(20);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);  // resting on the shelf
    // The board's top is now at -1, so the crate has to come to rest with its centre at -0.5.
    board.SetCenter({0, -1.5f, 0});  // the board drops by 1 m
    Step(50);
    EXPECT_NEAR(crate.transform().position().y, -0.5f, 0.02f);
    // With no support left, 40 steps of free fall are about 3 m, well past the bound of -2.
    board.SetCenter({20, -1.5f, 0});  // and moves away
    Step(40);
    EXPECT_LT(crate.transform().position().y, -2);
}

TEST_F(Bodies, ABodysColliderWhoseCentreMovesChangesTheBodysShape) {
    Ground();
    GameObject& crate = Crate("Crate", {0, 0.5f, 0});
    Step(20);
    // The shape jumps up by 1 m while the object stays, then falls back. At rest the shape's
    // centre is at 0.5, so the object is at 0.5 - 1 = -0.5.
    crate.GetComponent<BoxCollider>()->SetCenter({0, 1, 0});
    Step(50);
    // The shape rests on the ground again, its object a metre below it.
    EXPECT_NEAR(crate.transform().position().y, -0.5f, 0.02f);
}

// ---- time

TEST_F(Bodies, TimeScaleZeroStopsBodiesAndALongFrameRunsSeveralSteps) {
    RigidBody& rb = Floating(1);
    rb.useGravity = true;
    Step();
    Vector3 p = rb.transform().position(), v = rb.velocity();
    int before = steps;
    rt.time().timeScale = 0;
    // A whole second of frames, which would be 50 steps at normal speed.
    for (int i = 0; i < 10; ++i)
        rt.Tick(0.1f);
    EXPECT_EQ(steps, before);
    EXPECT_EQ(rb.transform().position(), p);
    EXPECT_EQ(rb.velocity(), v);
    rt.time().timeScale = 1;
    rt.Tick(0.1f);
    // 0.1 s holds five steps of 0.02 s, and the time of the stopped frames must not be made up for
    // here. Five steps of gravity add 0.981 m/s downwards.
    EXPECT_EQ(steps, before + 5);
    EXPECT_NEAR(rb.velocity().y, v.y - 5 * kG * kDt, 1e-4f);
}

// ---- repeatable runs

std::vector<Vector3> PilePoses() {
    engine::Runtime run;
    GameObject& g = run.CreateObject("Ground");
    auto& box = g.AddComponent<BoxCollider>();
    box.SetCenter({0, -1, 0});
    box.SetSize({40, 2, 40});
    std::vector<GameObject*> crates;
    for (int i = 0; i < 12; ++i) {
        GameObject& c = run.CreateObject("Crate");
        // Three columns and two rows, close enough that the crates land on each other. The 1.2 m
        // spacing exceeds the 1.08 m height of a cube tilted by 5 degrees, so none overlap at the
        // start.
        c.transform().SetLocalPosition({0.3f * static_cast<float>(i % 3),
                                        1.2f * static_cast<float>(i) + 1,
                                        0.2f * static_cast<float>(i % 2)});
        c.transform().SetLocalRotation(Quaternion::Euler(0, 17.0f * static_cast<float>(i), 5));
        c.AddComponent<BoxCollider>();
        c.AddComponent<RigidBody>().mass = 1 + static_cast<float>(i % 4);
        crates.push_back(&c);
    }
    for (int i = 0; i < 150; ++i)
        run.Tick(kDt);
    std::vector<Vector3> out;
    // Two entries per crate, position then angles, so entry i belongs to crate i / 2.
    for (GameObject* c : crates) {
        out.push_back(c->transform().position());
        out.push_back(c->transform().eulerAngles());
    }
    return out;
}

TEST(BodyRuns, TwoIdenticalRunsGiveIdenticalPoses) {
    // Both runs are built from scratch in one process and compared without tolerance, so a result
    // that depends on leftover state or on addresses would show up here.
    std::vector<Vector3> a = PilePoses(), b = PilePoses();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i], b[i]) << i;
    // The pile did fall and tumble.
    EXPECT_LT(a[0].y, 1);
}

}  // namespace

// A body given a motion threshold (as the cars' chassis are) is swept when it moves further in
// a step: falling or thrown far faster than a thin static collider is deep, it stops on it.
// Without one it passes through.
TEST(SweptBodies, AFastBodyStopsOnTheThinStaticItWouldCross) {
    enum class Thin { Slab, MeshQuad, Wall };
    const struct {
        const char* name;
        Thin thin;
        bool swept;
    } cases[] = {
        {"thin slab", Thin::Slab, true},
        {"one-sided quad", Thin::MeshQuad, true},
        {"thin wall", Thin::Wall, true},
        {"thin slab, not swept", Thin::Slab, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Runtime rt;
        auto& thin = rt.CreateObject("Thin");
        if (c.thin == Thin::MeshQuad) {
            auto& mesh = thin.AddComponent<engine::MeshCollider>();
            mesh.vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
            // Both triangles wind so that (b - a) x (c - a) points up, the side the box falls
            // from.
            mesh.triangles = {0, 2, 1, 0, 3, 2};
        } else if (c.thin == Thin::Slab) {
            thin.AddComponent<BoxCollider>(Vector3{0, -0.05f, 0}, Vector3{40, 0.1f, 40});
        } else {
            thin.AddComponent<BoxCollider>(Vector3{10, 2, 0}, Vector3{0.1f, 4, 40});
            rt.CreateObject("Ground").AddComponent<BoxCollider>(Vector3{0, -0.5f, 0},
                                                                Vector3{400, 1, 400});
        }
        auto& box = rt.CreateObject("Box");
        box.transform().SetLocalPosition(c.thin == Thin::Wall ? Vector3{0, 0.5f, 0}
                                                              : Vector3{0, 23.7f, 0});
        box.AddComponent<BoxCollider>(Vector3{}, Vector3{1, 1, 1});
        auto& body = box.AddComponent<RigidBody>();
        body.mass = 100;
        // Lets the world set up its body first, as BulletBody is asked for it right after and must
        // not return null.
        rt.Tick(kDt);
        if (c.swept) {
            btRigidBody* b = engine::BulletBody(body);
            ASSERT_NE(b, nullptr);
            // The sweep starts once a step covers more than 0.2 m. The swept sphere of 0.3 m stays
            // inside the box's half size of 0.5 m.
            b->setCcdMotionThreshold(0.2f);
            b->setCcdSweptSphereRadius(0.3f);
        }
        // That is 6 m or 10 m a step against 0.1 m of thickness. From 23.7 the falling box would
        // be near 3.7 after two steps and -6.3 after three, so no step would end inside the slab.
        body.SetVelocity(c.thin == Thin::Wall ? Vector3{300, 0, 0} : Vector3{0, -500, 0});
        for (int i = 0; i < 100; ++i)
            rt.Tick(kDt);
        const Vector3 p = box.transform().position();
        if (!c.swept) {
            EXPECT_LT(p.y, -10);
        } else if (c.thin == Thin::Wall) {
            // The wall's near face is at 9.95, so the centre of a stopped box can be at most about
            // 9.45. The lower bound shows that it did reach the wall.
            EXPECT_LT(p.x, 9.5f);  // in front of the wall
            EXPECT_GT(p.x, 8);
        } else {
            EXPECT_NEAR(p.y, 0.5f, 0.05f);  // resting on top
        }
    }
}
