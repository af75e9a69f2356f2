/*
 * Drives the engine's physics through whole frames and checks which overlap callbacks arrive, in
 * what order, and what the ray and sphere queries return. Recorder components append one line per
 * callback to a log the fixture owns; a test changes the scene, calls Step() to run one fixed
 * step, then compares Take() with the full expected list, so a missing, extra or misplaced
 * callback fails. The expected lists fix the order: exits, then enters, then stays, with pairs and
 * the sides within a pair following collider registration. Because of that, the order in which a
 * test creates its objects is part of its setup. Later groups reuse the same fixture for shape
 * geometry, queries, changes to settled colliders and large scenes.
 */
#include "engine/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/rigid_body.h"
#include "engine/runtime.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::Collision;
using engine::Component;
using engine::GameObject;
using engine::Physics;
using engine::Quaternion;
using engine::RaycastHit;
using engine::SphereCollider;
using engine::Vector3;

using Log = std::vector<std::string>;

// Writes "<label>:<event>:<other object>" for every overlap callback, then runs `action`.
class Recorder : public Component {
  public:
    // The log is borrowed, not owned: several recorders write to the same one, which is what makes
    // the order between objects visible. The label tells apart recorders on one object, such as
    // "A" and "A2".
    Recorder(Log* log, std::string label) : log_(log), label_(std::move(label)) {}

    // Optional hook for tests that change the scene from inside a callback. Left empty, the
    // recorder only logs.
    std::function<void(const std::string& event, Collider& other)> action;
    // A copy of the latest collision data, kept so a test can look at it after the step has ended.
    // Trigger callbacks leave it alone.
    Collision lastCollision;

    void OnTriggerEnter(Collider& o) override { Note("TriggerEnter", o); }
    void OnTriggerStay(Collider& o) override { Note("TriggerStay", o); }
    void OnTriggerExit(Collider& o) override { Note("TriggerExit", o); }
    void OnCollisionEnter(const Collision& c) override { NoteCollision("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { NoteCollision("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { NoteCollision("CollisionExit", c); }

  private:
    void NoteCollision(const std::string& ev, const Collision& c) {
        // Stored before Note() runs, so an action already sees the data of the event it is
        // handling.
        lastCollision = c;
        Note(ev, *c.collider);
    }
    void Note(const std::string& ev, Collider& other) {
        // Logged before the action runs, because the action may destroy the other object or switch
        // this one off. The line for the current call is therefore present even when the action
        // stops all later ones.
        log_->push_back(label_ + ":" + ev + ":" + other.gameObject().name());
        if (action) action(ev, other);
    }
    Log* log_;
    std::string label_;
};

// Counts fixed steps through a pointer to the fixture's counter, which lets Step() prove that a
// frame ran exactly one.
class StepCounter : public Component {
  public:
    explicit StepCounter(int* n) : n_(n) {}
    void FixedUpdate() override { ++*n_; }

  private:
    int* n_;
};

// Shared base of the event, shape and query tests: one runtime, one log for all recorders, and
// helpers that build an object with a recorder already attached. Objects get their collider last,
// and the order of those additions decides the order of the expected log lines.
class PhysicsEvents : public ::testing::Test {
  protected:
    // The counter's object has no collider, so it never shows up in a pair. Members are
    // initialised before this body runs, so steps is already 0 when its address is handed over.
    PhysicsEvents() { rt.CreateObject("clock").AddComponent<StepCounter>(&steps); }

    // A named object at pos with a recorder labelled by its name.
    GameObject& Object(const std::string& name, Vector3 pos) {
        GameObject& o = rt.CreateObject(name);
        o.transform().SetLocalPosition(pos);
        o.AddComponent<Recorder>(&log, name);
        return o;
    }
    GameObject& Box(const std::string& name, Vector3 pos, bool trigger = false) {
        GameObject& o = Object(name, pos);
        // The trigger flag is set right after the collider is added, with no step between, so the
        // pair's first event already has the right kind.
        o.AddComponent<BoxCollider>().SetTrigger(trigger);
        return o;
    }
    GameObject& Sphere(const std::string& name, Vector3 pos, float r = 0.5f, bool trigger = false) {
        GameObject& o = Object(name, pos);
        auto& s = o.AddComponent<SphereCollider>();
        s.SetRadius(r);
        s.SetTrigger(trigger);
        return o;
    }
    // One frame holding exactly one fixed step.
    void Step() {
        // Expected logs depend on the number of steps: a frame with none would lose an Enter, and
        // one with two would add a Stay. The count check reports that directly instead of leaving
        // a puzzling log mismatch.
        int before = steps;
        rt.Tick(0.02f);
        EXPECT_EQ(steps, before + 1);
    }
    // Swapping empties the shared log, so the next comparison sees only what happened since this
    // call. Tests also call it without using the result, to discard events they don't care about.
    Log Take() {
        Log out;
        out.swap(log);
        return out;
    }

    engine::Runtime rt;
    Log log;
    int steps = 0;
};

// The box face is at x = 0.5 and the sphere's radius is 0.5. At x = 0.8 the gap from centre to
// face is 0.3, an overlap; at 1.0 it is exactly 0.5, which ends it. The recorder labelled "off" is
// disabled and must not appear in any list.
TEST_F(PhysicsEvents, EnterStayExitReachEveryEnabledComponentOfBothSides) {
    GameObject& a = Box("A", {0, 0, 0}, true);
    a.AddComponent<Recorder>(&log, "A2");
    a.AddComponent<Recorder>(&log, "off").SetEnabled(false);
    GameObject& b = Sphere("B", {5, 0, 0});

    Step();
    EXPECT_TRUE(Take().empty());

    b.transform().SetLocalPosition({0.8f, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Log{"A:TriggerEnter:B", "A2:TriggerEnter:B", "B:TriggerEnter:A"}));
    // Two rounds, to show that Stay repeats on each step and doesn't follow the Enter just once.
    for (int i = 0; i < 2; ++i) {
        Step();
        EXPECT_EQ(Take(), (Log{"A:TriggerStay:B", "A2:TriggerStay:B", "B:TriggerStay:A"}));
    }

    // Touching the face exactly is not an overlap.
    b.transform().SetLocalPosition({1.0f, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Log{"A:TriggerExit:B", "A2:TriggerExit:B", "B:TriggerExit:A"}));
    Step();
    EXPECT_TRUE(Take().empty());
}

// A pair that stays step after step reaches the components its objects have at each step:
// one added (also from inside a callback) from the next step on, none destroyed or
// switched off.
TEST_F(PhysicsEvents, AStayReachesTheComponentsTheObjectHasAtEachStep) {
    GameObject& a = Box("A", {0, 0, 0}, true);
    auto& second = a.AddComponent<Recorder>(&log, "A2");
    GameObject& b = Sphere("B", {0.8f, 0, 0});
    Step();
    Take();
    Step();
    EXPECT_EQ(Take(), (Log{"A:TriggerStay:B", "A2:TriggerStay:B", "B:TriggerStay:A"}));

    // No frame runs between this call and the next step, so the destroyed recorder must already be
    // left out when that step sends its callbacks.
    rt.Destroy(&second);
    b.AddComponent<Recorder>(&log, "B2");
    Step();
    EXPECT_EQ(Take(), (Log{"A:TriggerStay:B", "B:TriggerStay:A", "B2:TriggerStay:A"}));

    bool added = false;
    // GetComponent returns the first recorder, "A". The exchange on `added` makes the action add
    // A3 a single time, although it runs again on the following step.
    a.GetComponent<Recorder>()->action = [&](const std::string&, Collider&) {
        if (!std::exchange(added, true)) a.AddComponent<Recorder>(&log, "A3");
    };
    // Only the recorder "B" is switched off, not the object or its collider, so the pair lives on
    // and B2 keeps hearing of it.
    b.GetComponent<Recorder>()->SetEnabled(false);
    Step();
    EXPECT_EQ(Take(), (Log{"A:TriggerStay:B", "B2:TriggerStay:A"}));
    Step();
    EXPECT_EQ(Take(), (Log{"A:TriggerStay:B", "A3:TriggerStay:B", "B2:TriggerStay:A"}));
}

TEST_F(PhysicsEvents, ExitsComeFirstThenPairsByRegistrationOrder) {
    // Z2 is created before Z1 so that registration order differs from both name order and position
    // along x; sorting by either of those would fail the test.
    GameObject& z2 = Box("Z2", {3, 0, 0}, true);
    Box("Z1", {0, 0, 0}, true);
    GameObject& car = Sphere("Car", {0, 0, 0}, 0.4f);

    Step();
    EXPECT_EQ(Take(), (Log{"Z1:TriggerEnter:Car", "Car:TriggerEnter:Z1"}));

    // Z2 pairs sort before Z1 pairs, yet the exit from Z1 is sent before the entry to Z2.
    car.transform().SetLocalPosition({3, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Log{"Z1:TriggerExit:Car", "Car:TriggerExit:Z1", "Z2:TriggerEnter:Car",
                           "Car:TriggerEnter:Z2"}));

    // Entering both at once: Z2 was registered first.
    car.transform().SetLocalPosition({1.5f, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Log{"Z2:TriggerExit:Car", "Car:TriggerExit:Z2"}));
    // From x = 1.5 the nearest faces of the zones, at 2.5 and 0.5, are each 1.0 away. The radius
    // of 0.4 reached neither; 0.4 * 4 = 1.6 reaches both in the same step.
    car.transform().SetLocalScale({4, 4, 4});  // radius 1.6 reaches both zones
    Step();
    EXPECT_EQ(Take(), (Log{"Z2:TriggerEnter:Car", "Car:TriggerEnter:Z2", "Z1:TriggerEnter:Car",
                           "Car:TriggerEnter:Z1"}));

    // Re-enabled, Z2's collider is the newest: in its pair Car's side now goes first. Enters
    // come before stays.
    z2.GetComponent<BoxCollider>()->SetEnabled(false);
    // Off and on with no step between still counts as leaving: the old pair is dropped without an
    // Exit and comes back as an Enter, while the untouched Z1 pair goes on with Stay.
    z2.GetComponent<BoxCollider>()->SetEnabled(true);
    Step();
    EXPECT_EQ(Take(), (Log{"Car:TriggerEnter:Z2", "Z2:TriggerEnter:Car", "Z1:TriggerStay:Car",
                           "Car:TriggerStay:Z1"}));
}

// One combination of trigger flags for a box and a sphere, with the word that its callback names
// are built from.
struct KindCase {
    const char* name;
    bool triggerA, triggerB;
    const char* kind;  // which family of callbacks the pair gets
};
// GoogleTest finds this overload by argument type and uses it in failure messages, which then show
// the case name rather than raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysicsPairKind : public PhysicsEvents, public ::testing::WithParamInterface<KindCase> {};

// Runs one pair through Enter, Stay and Exit. Since the whole log is compared, a pair that sent
// both kinds of callback, or changed kind along the way, would fail.
TEST_P(PhysicsPairKind, TriggerIfEitherSideIsOne) {
    const KindCase& k = GetParam();
    GameObject& a = Box("A", {0, 0, 0}, k.triggerA);
    GameObject& b = Sphere("B", {0.5f, 0, 0}, 0.5f, k.triggerB);
    std::string kind = k.kind;

    Step();
    EXPECT_EQ(Take(), (Log{"A:" + kind + "Enter:B", "B:" + kind + "Enter:A"}));
    Step();
    EXPECT_EQ(Take(), (Log{"A:" + kind + "Stay:B", "B:" + kind + "Stay:A"}));
    b.transform().SetLocalPosition({3, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Log{"A:" + kind + "Exit:B", "B:" + kind + "Exit:A"}));

    // The last event was the Exit, so this is the data sent with it: each side is told about the
    // other one, not about itself. Neither object has a rigid body, so the jump to x = 3 through
    // the transform doesn't count as velocity.
    if (kind == "Collision") {
        const Collision& seenByA = a.GetComponent<Recorder>()->lastCollision;
        EXPECT_EQ(seenByA.collider, b.GetComponent<SphereCollider>());
        EXPECT_EQ(seenByA.gameObject, &b);
        EXPECT_EQ(seenByA.relativeVelocity, Vector3{});
        EXPECT_EQ(b.GetComponent<Recorder>()->lastCollision.gameObject, &a);
    }
}

// The last argument turns the case name into the test's name suffix. GoogleTest needs these to be
// unique within the suite and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Flags, PhysicsPairKind,
                         ::testing::Values(KindCase{"TriggerSolid", true, false, "Trigger"},
                                           KindCase{"SolidTrigger", false, true, "Trigger"},
                                           KindCase{"TriggerTrigger", true, true, "Trigger"},
                                           KindCase{"SolidSolid", false, false, "Collision"}),
                         [](const auto& p) { return std::string(p.param.name); });

// The two kinds are treated as separate relations: nothing moved, yet the same step sends an Exit
// of the old kind and then an Enter of the new one.
TEST_F(PhysicsEvents, ChangingIsTriggerWhileOverlappingEndsOneKindAndStartsTheOther) {
    GameObject& a = Box("A", {0, 0, 0});
    Sphere("B", {0.5f, 0, 0});
    Step();
    Take();
    a.GetComponent<BoxCollider>()->SetTrigger(true);
    Step();
    EXPECT_EQ(Take(), (Log{"A:CollisionExit:B", "B:CollisionExit:A", "A:TriggerEnter:B",
                           "B:TriggerEnter:A"}));
}

// All three colliders share one centre, so they would certainly overlap; solid with solid and
// solid with trigger are both covered.
TEST_F(PhysicsEvents, CollidersOfOneObjectDoNotPair) {
    GameObject& a = Box("A", {0, 0, 0});
    a.AddComponent<SphereCollider>();
    a.AddComponent<BoxCollider>().SetTrigger(true);
    Step();
    EXPECT_TRUE(Take().empty());
}

// Taking a side away while overlapping: no Stay and no Exit afterwards, nothing from inside
// the call itself; brought back while still overlapping, the pair starts again with Enter.
struct GoneCase {
    const char* name;
    // Takes B out of play. Some cases act on B's parent, which they reach through B itself.
    std::function<void(GameObject& b)> off;
    std::function<void(GameObject& b)> on;  // empty when it cannot come back
};
void PrintTo(const GoneCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysicsGoneSide : public PhysicsEvents, public ::testing::WithParamInterface<GoneCase> {};

// Follows a pair through removal, a silent period and, where possible, a return. B hangs under a
// parent at the origin so that the same body also serves the cases that switch off or destroy the
// parent.
TEST_P(PhysicsGoneSide, DropsPairsWithoutExit) {
    const GoneCase& g = GetParam();
    GameObject& parent = rt.CreateObject("parent");
    Box("A", {0, 0, 0}, true);
    GameObject& b = Sphere("B", {0.5f, 0, 0});
    b.SetParent(&parent);

    Step();
    EXPECT_EQ(Take(), (Log{"A:TriggerEnter:B", "B:TriggerEnter:A"}));

    // Some cases destroy B, after which the plain reference b may not be used. The Ref then tests
    // false, and moveB does nothing.
    engine::Ref<GameObject> alive(&b);
    auto moveB = [&](Vector3 p) {
        if (alive) alive->transform().SetLocalPosition(p);
    };
    g.off(b);
    // Checked before any step runs: the removal itself must not send a callback.
    EXPECT_TRUE(Take().empty());
    Step();
    EXPECT_TRUE(Take().empty());
    // Moves B out of A's range and back while it is off. Neither the leaving nor the return may be
    // noticed.
    moveB({5, 0, 0});
    Step();
    moveB({0.5f, 0, 0});
    Step();
    EXPECT_TRUE(Take().empty());
    // An empty function marks the cases that destroy something; b may be gone by now, so the test
    // has to stop here.
    if (!g.on) return;

    g.on(b);
    Step();
    EXPECT_EQ(Take(), (Log{"A:TriggerEnter:B", "B:TriggerEnter:A"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsGoneSide,
    ::testing::Values(
        GoneCase{"DisableCollider",
                 [](GameObject& b) { b.GetComponent<SphereCollider>()->SetEnabled(false); },
                 [](GameObject& b) { b.GetComponent<SphereCollider>()->SetEnabled(true); }},
        GoneCase{"DeactivateObject", [](GameObject& b) { b.SetActive(false); },
                 [](GameObject& b) { b.SetActive(true); }},
        GoneCase{"DeactivateParent", [](GameObject& b) { b.parent()->SetActive(false); },
                 [](GameObject& b) { b.parent()->SetActive(true); }},
        GoneCase{"DestroyObject", [](GameObject& b) { b.rt().Destroy(&b); }, nullptr},
        GoneCase{"DestroyCollider",
                 [](GameObject& b) { b.rt().Destroy(b.GetComponent<SphereCollider>()); }, nullptr},
        GoneCase{"DestroyParent", [](GameObject& b) { b.rt().Destroy(b.parent()); }, nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

// B at x = 0.9 lies 0.4 from A's face at 0.5 and 0.4 from C's face at 1.3, within its radius of
// 0.5 on both sides. A and C don't reach each other, so once B is gone no pair is left.
TEST_F(PhysicsEvents, DestroyingTheOtherSideInsideEnterDropsItsPairs) {
    GameObject& a = Box("A", {0, 0, 0}, true);
    a.AddComponent<Recorder>(&log, "A2");
    Sphere("B", {0.9f, 0, 0});  // overlaps A and C
    Box("C", {1.8f, 0, 0});
    a.GetComponent<Recorder>()->action = [&](const std::string& ev, Collider& other) {
        if (ev == "TriggerEnter") rt.Destroy(&other.gameObject());
    };

    Step();
    // B is gone after the first call: neither A2 nor B hears of A-B, and B-C is dropped.
    EXPECT_EQ(Take(), (Log{"A:TriggerEnter:B"}));
    Step();
    Step();
    EXPECT_TRUE(Take().empty());
    // A silent log alone could hide a stale pair still held inside; the count shows that B's pairs
    // were really removed.
    EXPECT_EQ(rt.Get<Physics>().pairCount(), 0u);
}

// Changes the set of colliders while callbacks are being sent: one is switched off and a new one
// appears. The change to the current pair counts at once, while the new collider waits for the
// next step.
TEST_F(PhysicsEvents, ColliderSwitchedOffOrAddedInsideACallback) {
    GameObject& pickup = Sphere("Pickup", {0, 0, 0}, 0.5f, true);
    pickup.AddComponent<Recorder>(&log, "Pickup2");
    Sphere("Car", {0.5f, 0, 0});
    pickup.GetComponent<Recorder>()->action = [&](const std::string& ev, Collider&) {
        if (ev != "TriggerEnter") return;
        pickup.GetComponent<SphereCollider>()->SetEnabled(false);
        // Next sits right on Car and also within reach of Pickup, whose collider has just been
        // switched off. Only the pair with Car may form, and Car goes first because it was
        // registered earlier.
        Box("Next", {0.5f, 0, 0}, true);
    };

    Step();
    // Switched off after its first component heard of Car: no one else hears of the pair.
    EXPECT_EQ(Take(), (Log{"Pickup:TriggerEnter:Car"}));
    Step();
    EXPECT_EQ(Take(), (Log{"Car:TriggerEnter:Next", "Next:TriggerEnter:Car"}));
}

// B looks the same before and after the callback, so comparing states at the end of the step would
// miss the change. The rest of the current pair's callbacks are dropped, and the next step begins
// with Enter.
TEST_F(PhysicsEvents, SwitchedOffAndOnInsideACallbackStartsAfresh) {
    GameObject& a = Box("A", {0, 0, 0}, true);
    Sphere("B", {0.5f, 0, 0});
    bool done = false;
    a.GetComponent<Recorder>()->action = [&](const std::string& ev, Collider& other) {
        // The flag limits the toggling to one Stay; without it a later Stay would restart the pair
        // again.
        if (ev != "TriggerStay" || done) return;
        done = true;
        other.gameObject().SetActive(false);
        other.gameObject().SetActive(true);
    };

    Step();
    Take();
    Step();
    EXPECT_EQ(Take(), (Log{"A:TriggerStay:B"}));
    Step();
    EXPECT_EQ(Take(), (Log{"A:TriggerEnter:B", "B:TriggerEnter:A"}));
}

// B and C sit on opposite sides of A, 1.2 apart with radii of 0.5, so they never pair and the log
// shows only what the layers do to A's two pairs.
TEST_F(PhysicsEvents, LayerMatrixFiltersPairs) {
    auto& physics = rt.Get<Physics>();
    GameObject& a = Box("A", {0, 0, 0}, true);
    GameObject& b = Sphere("B", {0.6f, 0, 0});
    GameObject& c = Sphere("C", {-0.6f, 0, 0});
    a.SetLayer(8);
    b.SetLayer(9);
    c.SetLayer(8);
    physics.IgnoreLayerCollision(8, 9);
    // Set as (8, 9) and read as (9, 8): the matrix is symmetric. The call that lifts the rule
    // below swaps the arguments too.
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(8, 8));
    physics.IgnoreLayerCollision(-1, 40);  // out of range: ignored

    Step();
    EXPECT_EQ(Take(), (Log{"A:TriggerEnter:C", "C:TriggerEnter:A"}));

    physics.IgnoreLayerCollision(9, 8, false);
    Step();
    EXPECT_EQ(Take(),
              (Log{"A:TriggerEnter:B", "B:TriggerEnter:A", "A:TriggerStay:C", "C:TriggerStay:A"}));

    // Ignoring a pair that overlaps ends it like moving apart does.
    physics.IgnoreLayerCollision(8, 9);
    Step();
    EXPECT_EQ(Take(),
              (Log{"A:TriggerExit:B", "B:TriggerExit:A", "A:TriggerStay:C", "C:TriggerStay:A"}));
}

// Calls Tick directly because Step() would fail when no fixed step runs. The Step() after the
// scale is restored also shows that the stopped frames left no time behind to be caught up.
TEST_F(PhysicsEvents, NoStepsWhileTimeIsStopped) {
    Box("A", {0, 0, 0}, true);
    Sphere("B", {0.5f, 0, 0});
    rt.time().timeScale = 0;
    for (int i = 0; i < 5; ++i)
        rt.Tick(0.02f);
    EXPECT_EQ(steps, 0);
    EXPECT_TRUE(Take().empty());
    rt.time().timeScale = 1;
    Step();
    EXPECT_EQ(Take(), (Log{"A:TriggerEnter:B", "B:TriggerEnter:A"}));
}

// ---- shapes

struct ShapeSetup {
    // Chooses the collider type: size is used only for a box and radius only for a sphere, while
    // the other fields apply to both. The defaults give a box of side 1 or a sphere of radius 0.5
    // at the origin, so a case names only what differs.
    bool box = true;
    Vector3 pos{};
    Vector3 euler{};
    Vector3 scale = Vector3::One();
    Vector3 size = Vector3::One();
    float radius = 0.5f;
    Vector3 center{};
};

struct OverlapCase {
    const char* name;
    ShapeSetup a, b;
    bool overlap;
};
void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds a builder to the event fixture, so that one description of two shapes can be checked both
// by a direct overlap test and by the step.
class PhysicsShapes : public PhysicsEvents, public ::testing::WithParamInterface<OverlapCase> {
  protected:
    Collider& Make(const std::string& name, const ShapeSetup& s) {
        GameObject& o = Object(name, s.pos);
        o.transform().SetLocalRotation(Quaternion::Euler(s.euler));
        o.transform().SetLocalScale(s.scale);
        if (s.box) {
            auto& b = o.AddComponent<BoxCollider>();
            b.SetSize(s.size);
            b.SetCenter(s.center);
            return b;
        }
        auto& sp = o.AddComponent<SphereCollider>();
        sp.SetRadius(s.radius);
        sp.SetCenter(s.center);
        return sp;
    }
};

// Asks the same question three ways: A against B, B against A, and through a full step. The step
// could lose a pair before the exact shapes are compared, which the direct calls alone would not
// show.
TEST_P(PhysicsShapes, OverlapDecidesEnter) {
    const OverlapCase& c = GetParam();
    Collider& a = Make("A", c.a);
    Collider& b = Make("B", c.b);
    EXPECT_EQ(a.Overlaps(b), c.overlap);
    EXPECT_EQ(b.Overlaps(a), c.overlap);
    Step();
    Log expected;
    if (c.overlap) expected = {"A:CollisionEnter:B", "B:CollisionEnter:A"};
    EXPECT_EQ(Take(), expected);
}

// Distance from the centre of a square of side 1 to its corner, which is how far a box turned by
// 45 degrees reaches along x.
constexpr float kHalfSqrt2 = 0.70710678f;

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsShapes,
    ::testing::Values(
        OverlapCase{"BoxesApart", {}, {.pos = {1.2f, 0, 0}}, false},
        OverlapCase{"BoxesCornerDeep", {}, {.pos = {0.9f, 0.9f, 0.9f}}, true},
        OverlapCase{"BoxesTouchingFaces", {}, {.pos = {1, 0, 0}}, false},
        // The bounds overlap but the turned box's face separates them.
        OverlapCase{
            "TurnedBoxBeyondCorner", {}, {.pos = {1.2f, 0, 1.2f}, .euler = {0, 45, 0}}, false},
        // A bar turned 45 degrees reaches a point the straight bar misses.
        OverlapCase{"TurnedBarReachesPoint",
                    {.euler = {0, 0, 45}, .size = {2, 0.2f, 0.2f}},
                    {.box = false, .pos = {0.6f, 0.6f, 0}, .radius = 0.1f},
                    true},
        OverlapCase{"StraightBarMissesPoint",
                    {.size = {2, 0.2f, 0.2f}},
                    {.box = false, .pos = {0.6f, 0.6f, 0}, .radius = 0.1f},
                    false},
        OverlapCase{"TurnedBoxCornerReachesBox",
                    {.pos = {1.2f, 0, 0}, .euler = {0, 45, 0}},
                    {.pos = {0.2f + kHalfSqrt2 - 0.5f, 0, 0}, .size = {0.2f, 0.2f, 0.2f}},
                    true},
        OverlapCase{"SpheresOverlap", {.box = false}, {.box = false, .pos = {0.9f, 0, 0}}, true},
        OverlapCase{"SpheresTouching", {.box = false}, {.box = false, .pos = {1, 0, 0}}, false},
        OverlapCase{"SphereNearBoxCorner", {}, {.box = false, .pos = {0.9f, 0.9f, 0}}, false},
        OverlapCase{"SphereIntoBoxEdge", {}, {.box = false, .pos = {0.8f, 0.8f, 0}}, true},
        OverlapCase{"SphereInsideBox",
                    {.size = {4, 4, 4}},
                    {.box = false, .pos = {0.5f, 0, 0}, .radius = 0.1f},
                    true},
        // World radius is radius times the largest scale component.
        OverlapCase{"ScaledSphereReaches",
                    {.box = false, .scale = {1, 3, 1}},
                    {.box = false, .pos = {0, 0, 1.8f}},
                    true},
        // Scale stretches the box along its own axis, which the rotation turns to z.
        OverlapCase{"ScaledTurnedBoxReaches",
                    {.euler = {0, 90, 0}, .scale = {4, 1, 1}},
                    {.box = false, .pos = {0, 0, 1.8f}, .radius = 0.2f},
                    true},
        OverlapCase{"ScaledTurnedBoxNotSideways",
                    {.euler = {0, 90, 0}, .scale = {4, 1, 1}},
                    {.box = false, .pos = {1.8f, 0, 0}, .radius = 0.2f},
                    false},
        // The centre is local: turned half around, +2 on x lands on -2.
        OverlapCase{"OffsetCentreFollowsRotation",
                    {.euler = {0, 180, 0}, .center = {2, 0, 0}},
                    {.box = false, .pos = {-2, 0, 0}, .radius = 0.2f},
                    true}),
    [](const auto& p) { return std::string(p.param.name); });

// Two thin bars with diamond cross-sections crossing one above the other, the whole set
// turned: only an edge-against-edge axis tells them apart.
TEST_F(PhysicsEvents, CrossedBarsNeedTheEdgeAxis) {
    // Each bar's half diagonal is 0.1 * sqrt(2) = 0.141, so the bars touch at a gap of 0.283. The
    // two values lie just above and just below that.
    for (float gap : {0.29f, 0.27f}) {
        GameObject& frame = rt.CreateObject("frame");
        // Turning the whole set keeps the deciding axis away from the world axes, so a test that
        // handled only world-aligned edges would fail.
        frame.transform().SetLocalRotation(Quaternion::Euler(30, 20, 10));
        frame.transform().SetLocalPosition({10, 2, -3});
        GameObject& a = Object("A", {});
        GameObject& b = Object("B", {});
        a.SetParent(&frame, false);
        b.SetParent(&frame, false);
        a.transform().SetLocalRotation(Quaternion::Euler(45, 0, 0));
        b.transform().SetLocalRotation(Quaternion::Euler(0, 0, 45));
        b.transform().SetLocalPosition({0, gap, 0});
        auto& ca = a.AddComponent<BoxCollider>();
        ca.SetSize({4, 0.2f, 0.2f});
        auto& cb = b.AddComponent<BoxCollider>();
        cb.SetSize({0.2f, 0.2f, 4});
        // Precondition of the test: if the bounds were already apart, the result would say nothing
        // about the exact shape test.
        ASSERT_TRUE(ca.bounds().Intersects(cb.bounds()));

        bool overlap = gap < 0.2f * std::sqrt(2.0f);
        EXPECT_EQ(ca.Overlaps(cb), overlap) << gap;
        Step();
        EXPECT_EQ(Take().size(), overlap ? 2u : 0u) << gap;
        rt.Destroy(&frame);
        // Lets the runtime finish the removal without moving time forward, so the next gap starts
        // without the old bars.
        rt.Tick(0);
    }
}

// ---- queries

class PhysicsQueries : public PhysicsEvents {
  protected:
    // Along z the gate spans 1.5 to 2.5, the wall 4.5 to 5.5 and the ball 9 to 11; the turned box
    // stands apart at x = 5. The gate is the only trigger. It is created after the wall and the
    // ball although it is nearer, so result order can be told from distance order. The tests query
    // without stepping first, so new colliders must be found at once.
    PhysicsQueries() {
        wall = &Box("Wall", {0, 0, 5});
        ball = &Sphere("Ball", {0, 0, 10}, 1.0f);
        gate = &Box("Gate", {0, 0, 2}, true);
        turned = &Box("Turned", {5, 0, 0});
        turned->transform().SetLocalRotation(Quaternion::Euler(0, 45, 0));
    }
    Physics& physics() { return rt.Get<Physics>(); }

    GameObject *wall, *ball, *gate, *turned;
};

// The default query passes through the gate because it is a trigger; the last argument brings it
// in. The failing rays cover a length just short of the wall (4.4 against 4.5), the opposite
// direction, and a zero direction, which hits nothing.
TEST_F(PhysicsQueries, RaycastFindsTheNearestSolidShape) {
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, &hit));
    EXPECT_EQ(hit.collider, wall->GetComponent<BoxCollider>());
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    EXPECT_EQ(hit.normal, (Vector3{0, 0, -1}));
    EXPECT_FLOAT_EQ(hit.point.z, 4.5f);

    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, &hit, Physics::kAllLayers, true));
    EXPECT_EQ(hit.collider, gate->GetComponent<BoxCollider>());
    EXPECT_FLOAT_EQ(hit.distance, 1.5f);

    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 4.4f, &hit));
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, -1}, 100, &hit));
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {}, 100, &hit));

    // Starting inside the wall: the wall is not hit, the ball behind it is.
    ASSERT_TRUE(physics().Raycast({0, 0, 5}, {0, 0, 2}, 100, &hit));
    EXPECT_EQ(hit.collider, ball->GetComponent<SphereCollider>());
    // The direction had length 2, yet the distance is 9 - 5 = 4 in world units, so the direction
    // is normalised before use.
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-6f);

    // Off-centre on the ball: the normal points from its centre to the hit point.
    ASSERT_TRUE(physics().Raycast({0.6f, 0, 7}, {0, 0, 1}, 100, nullptr));
    ASSERT_TRUE(physics().Raycast({0.6f, 0, 7}, {0, 0, 1}, 100, &hit));
    // At 0.6 off the axis of a ball of radius 1, the surface lies sqrt(1 - 0.36) = 0.8 in front of
    // the centre, which also gives the normal (0.6, 0, -0.8).
    EXPECT_NEAR(hit.point.z, 10 - 0.8f, 1e-5f);
    EXPECT_NEAR(hit.normal.x, 0.6f, 1e-5f);
    EXPECT_NEAR(hit.normal.z, -0.8f, 1e-5f);
}

// Seen from above, the turned box is a diamond with its nearest corner at x = 5 - 0.707. At z =
// 0.2 the slanted face is 0.2 further away, so the hit comes at 4.493 with a normal halfway
// between -x and +z.
TEST_F(PhysicsQueries, RaycastHitsTheTurnedFace) {
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 0, 0.2f}, {1, 0, 0}, 100, &hit));
    EXPECT_EQ(hit.collider, turned->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, 5 - kHalfSqrt2 + 0.2f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -kHalfSqrt2, 1e-5f);
    EXPECT_NEAR(hit.normal.z, kHalfSqrt2, 1e-5f);
}

TEST_F(PhysicsQueries, QueriesSkipMaskedAndSwitchedOffColliders) {
    wall->SetLayer(3);
    // The length of 6 ends before the ball at 9 and the gate is skipped as a trigger, so the wall
    // alone decides the result. The mask has one bit per layer: the first call leaves out layer 3,
    // the second keeps nothing else.
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 6, nullptr, ~(1u << 3)));
    EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 6, nullptr, 1u << 3));
    wall->SetActive(false);
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, &hit));
    EXPECT_EQ(hit.collider, ball->GetComponent<SphereCollider>());
    EXPECT_TRUE(physics().OverlapSphere({0, 0, 5}, 0.5f).empty());
}

TEST_F(PhysicsQueries, OverlapSphereListsSolidShapesInRegistrationOrder) {
    using List = std::vector<Collider*>;
    Collider* w = wall->GetComponent<BoxCollider>();
    Collider* b = ball->GetComponent<SphereCollider>();
    Collider* g = gate->GetComponent<BoxCollider>();
    EXPECT_EQ(physics().OverlapSphere({0, 0, 3.2f}, 1.0f), List{});
    EXPECT_EQ(physics().OverlapSphere({0, 0, 3.2f}, 1.0f, Physics::kAllLayers, true), List{g});
    // The sphere covers z from 1.7 to 4.7 and so reaches the wall at 4.5 as well. The wall comes
    // first in the list although the gate is nearer.
    EXPECT_EQ(physics().OverlapSphere({0, 0, 3.2f}, 1.5f, Physics::kAllLayers, true), (List{w, g}));
    EXPECT_EQ(physics().OverlapSphere({0, 0, 7.5f}, 2.2f), (List{w, b}));
    // Touching is not overlapping: 2 from the wall's face, 1.5 + 1 from the ball's centre.
    EXPECT_EQ(physics().OverlapSphere({0, 0, 7.5f}, 2.0f), List{b});
    EXPECT_EQ(physics().OverlapSphere({0, 0, 7.5f}, 1.5f), List{});
    // The shapes were never given a layer and lie on layer 0, so a mask without bit 0 finds none
    // of them.
    EXPECT_EQ(physics().OverlapSphere({0, 0, 7.5f}, 2.2f, ~(1u << 0)), List{});
}

}  // namespace

namespace {

// A trigger two levels below its root, settled for a while beside a probe it does not touch,
// and one change that brings the two together.
struct LateChangeCase {
    const char* name;
    // Gets the whole chain of objects, because a change to an ancestor has to reach the collider
    // just as one to its own object does.
    std::function<void(GameObject& root, GameObject& middle, GameObject& trigger)> change;
};

class PhysicsLateChange : public PhysicsEvents,
                          public ::testing::WithParamInterface<LateChangeCase> {};

// The probe's near face is at x = 2.5 and the trigger reaches only 0.5. The idle steps come first
// so that the change hits a collider that has been at rest, where a result kept from earlier steps
// would show up as a missing Enter.
TEST_P(PhysicsLateChange, IsSeenAtTheNextStep) {
    GameObject& root = rt.CreateObject("Root");
    GameObject& middle = root.CreateChild("Middle");
    GameObject& trigger = middle.CreateChild("T");
    trigger.AddComponent<Recorder>(&log, "T");
    trigger.AddComponent<BoxCollider>().SetTrigger(true);
    Box("P", {3, 0, 0});
    for (int i = 0; i < 5; ++i)
        Step();
    EXPECT_EQ(Take(), Log{});

    GetParam().change(root, middle, trigger);
    Step();
    // Just one step after the change, so noticing it a step late fails too. T goes first because
    // its collider was added before P's.
    EXPECT_EQ(Take(), (Log{"T:TriggerEnter:P", "P:TriggerEnter:T"}));
    // Written again as it is: still together, nothing new.
    root.transform().SetLocalPosition(root.transform().localPosition());
    Step();
    EXPECT_EQ(Take(), (Log{"T:TriggerStay:P", "P:TriggerStay:T"}));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PhysicsLateChange,
    ::testing::Values(
        LateChangeCase{"RootMoved",
                       [](GameObject& r, GameObject&, GameObject&) {
                           r.transform().SetLocalPosition({2.5f, 0, 0});
                       }},
        LateChangeCase{"MiddleTurned",
                       [](GameObject&, GameObject& m, GameObject& t) {
                           // The trigger moves to z = 2.5 and its parent's quarter turn carries
                           // that to x = 2.5, where it reaches from 2 to 3 and meets the probe.
                           // Both writes happen before the next step, so the world position has to
                           // combine them.
                           t.transform().SetLocalPosition({0, 0, 2.5f});
                           // Settle the new place first, then turn the middle onto the probe.
                           m.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
                       }},
        LateChangeCase{"MiddleScaled",
                       [](GameObject&, GameObject& m, GameObject&) {
                           // Scales the parent, not the collider: the half width grows from 0.5 to
                           // 3, past the probe's face at 2.5.
                           m.transform().SetLocalScale({6, 1, 1});
                       }},
        LateChangeCase{"SizeSet",
                       [](GameObject&, GameObject&, GameObject& t) {
                           t.GetComponent<BoxCollider>()->SetSize({6, 1, 1});
                       }},
        LateChangeCase{"CentreSet",
                       [](GameObject&, GameObject&, GameObject& t) {
                           t.GetComponent<BoxCollider>()->SetCenter({2.5f, 0, 0});
                       }},
        LateChangeCase{"MovedByWorldPosition",
                       [](GameObject&, GameObject&, GameObject& t) {
                           t.transform().SetPosition({2.6f, 0, 0});
                       }}),
    [](const ::testing::TestParamInfo<LateChangeCase>& i) { return std::string(i.param.name); });

// Neither object moves here; only the layer changes, so the pair has to be checked again for that
// reason alone. Being moved onto the ignored layer sends an Exit, unlike being switched off.
TEST_F(PhysicsEvents, ASettledTriggerMovedOntoAndOffAnIgnoredLayer) {
    GameObject& a = Box("A", {0, 0, 0}, true);
    Box("B", {0.5f, 0, 0});
    rt.Get<Physics>().IgnoreLayerCollision(6, 0);
    for (int i = 0; i < 3; ++i)
        Step();
    Take();
    a.SetLayer(6);
    Step();
    EXPECT_EQ(Take(), (Log{"A:TriggerExit:B", "B:TriggerExit:A"}));
    Step();
    EXPECT_EQ(Take(), Log{});
    a.SetLayer(0);
    Step();
    EXPECT_EQ(Take(), (Log{"A:TriggerEnter:B", "B:TriggerEnter:A"}));
}

// Checks the runtime's list of moved transforms directly, without physics or the fixture. Two
// writes to A give one entry, writing B's existing scale gives none, and C is dropped because it
// is freed before the list is read.
TEST(MovedTransforms, EachChangedTransformOnceAndNoFreedOne) {
    engine::Runtime rt;
    std::vector<engine::Transform*> moved;
    // Empties whatever the runtime had listed at the start, so that the later result holds only
    // this test's changes.
    rt.TakeMovedTransforms(moved);
    GameObject& a = rt.CreateObject("A");
    GameObject& b = rt.CreateObject("B");
    GameObject& c = rt.CreateObject("C");
    a.transform().SetLocalPosition({1, 0, 0});
    a.transform().SetLocalRotation(Quaternion::Euler(0, 10, 0));
    b.transform().SetLocalScale({1, 1, 1});  // as it was
    c.transform().SetLocalScale({2, 2, 2});
    rt.Destroy(&c);
    rt.Tick(0.02f);  // frees C
    rt.TakeMovedTransforms(moved);
    EXPECT_EQ(moved, (std::vector<engine::Transform*>{&a.transform()}));
    // The vector still holds A's transform from the call before. Ending up empty shows that the
    // call replaces the contents instead of appending, and that the runtime's own list was
    // cleared.
    rt.TakeMovedTransforms(moved);
    EXPECT_TRUE(moved.empty());
}

}  // namespace

namespace {

// A trigger switched off (by itself or with its object) while the other side moves, then on.
struct SwitchedOffCase {
    const char* name;
    // True switches the whole object off, false only its collider.
    bool byObject;
    Vector3 otherWhileOff;
    bool entersWhenOn;
};

class PhysicsSwitchedOff : public PhysicsEvents,
                           public ::testing::WithParamInterface<SwitchedOffCase> {};

// The other box moves while the trigger is off, so a position or pair remembered from before would
// give a wrong answer on return. Nothing may be logged during the off period, and the first step
// after it must reflect where the boxes are then.
TEST_P(PhysicsSwitchedOff, ComesBackWithTheOverlapsOfItsReturn) {
    const SwitchedOffCase& c = GetParam();
    GameObject& t = Box("T", {0, 0, 0}, true);
    GameObject& p = Box("P", {3, 0, 0});
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_EQ(Take(), Log{});
    // Takes the wanted state, not a command: off(false) switches the trigger off and off(true)
    // switches it back on.
    auto off = [&](bool on) {
        if (c.byObject) t.SetActive(on);
        else t.GetComponent<BoxCollider>()->SetEnabled(on);
    };
    off(false);
    Step();
    p.transform().SetLocalPosition(c.otherWhileOff);
    Step();
    Step();
    EXPECT_EQ(Take(), Log{});
    off(true);
    Step();
    // Switched on again, it comes after P in the order.
    EXPECT_EQ(Take(), c.entersWhenOn ? (Log{"P:TriggerEnter:T", "T:TriggerEnter:P"}) : Log{});
    // And it goes on as any other.
    p.transform().SetLocalPosition({c.entersWhenOn ? 3.0f : 0.5f, 0, 0});
    // The other box has just gone the opposite way, out to 3 or in to 0.5, so each case also shows
    // that the returned trigger still notices later moves.
    Step();
    EXPECT_EQ(Take(), c.entersWhenOn ? (Log{"P:TriggerExit:T", "T:TriggerExit:P"})
                                     : (Log{"P:TriggerEnter:T", "T:TriggerEnter:P"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsSwitchedOff,
    ::testing::Values(SwitchedOffCase{"MovedInWhileTheColliderWasOff", false, {0.5f, 0, 0}, true},
                      SwitchedOffCase{"MovedInWhileTheObjectWasOff", true, {0.5f, 0, 0}, true},
                      SwitchedOffCase{"StayedAwayWhileOff", false, {3, 0, 0}, false},
                      SwitchedOffCase{"MovedFartherWhileOff", true, {40, 0, 0}, false}),
    [](const ::testing::TestParamInfo<SwitchedOffCase>& i) { return std::string(i.param.name); });

// T is destroyed while inactive, after its pair was dropped without an Exit. U then takes the same
// place, and P must get a fresh Enter for it, not a Stay carried over from T.
TEST_F(PhysicsEvents, ASwitchedOffColliderDestroyedAndAnotherAddedStartAfresh) {
    GameObject& t = Box("T", {0, 0, 0}, true);
    Box("P", {0.5f, 0, 0});
    Step();
    Take();
    t.SetActive(false);
    Step();
    rt.Destroy(&t);
    Step();
    EXPECT_EQ(Take(), Log{});
    Box("U", {0, 0, 0}, true);
    Step();
    EXPECT_EQ(Take(), (Log{"P:TriggerEnter:U", "U:TriggerEnter:P"}));
}

}  // namespace

namespace {

// Both sweeps start small and grow: a scene that holds more colliders than their first room,
// some switched off while it grows, pairs them and rests bodies on them as a small one does.
class SweepGrowth : public PhysicsEvents, public ::testing::WithParamInterface<int> {};

// Checks three things in one large scene: a trigger that is off for a while, a trigger resting
// over a static box, and a body falling onto one. The row's boxes have no recorder, so the log
// holds only lines from Kept, Probe and Crate.
TEST_P(SweepGrowth, PairsBoxesKeptWhileOffAndBodiesOnStaticsSurviveIt) {
    const int n = GetParam();
    // A row of static boxes 3 m apart (none overlaps another), added over several frames.
    std::vector<GameObject*> row;
    for (int i = 0; i < n; ++i) {
        GameObject& o = rt.CreateObject("S" + std::to_string(i));
        o.transform().SetLocalPosition({3.0f * static_cast<float>(i), 0, 0});
        o.AddComponent<BoxCollider>();
        row.push_back(&o);
        // Steps now and then while the row is being built, so colliders are added both before and
        // after steps instead of in a single batch.
        if (i % 700 == 0) Step();
    }
    // A trigger switched off before the sweeps grow, over the first box.
    GameObject& kept = Box("Kept", {0, 0.6f, 0}, true);
    // Kept spans y from 0.1 to 1.1 and overlaps the first box, whose top is at 0.5. This step lets
    // the pair form before Kept is switched off.
    Step();
    kept.SetActive(false);
    // A crate dropped onto the last box, a trigger over the one before.
    const float lastX = 3.0f * static_cast<float>(n - 1);
    // The crate starts 2 m above its resting height of 1.0, which is the box's top at 0.5 plus its
    // own half height. The 60 steps below give it 1.2 s to fall and settle.
    GameObject& crate = Box("Crate", {lastX, 3, 0});
    crate.AddComponent<engine::RigidBody>().mass = 1;
    Box("Probe", {lastX - 3, 0.6f, 0}, true);
    for (int i = 0; i < 60; ++i) Step();
    // Also clears Kept's first Enter, logged before it was switched off. Left in the log, that
    // line would satisfy the final check even if the pair never came back.
    Log seen = Take();
    // Searches for single lines because 60 steps of Stay events fill the log, and the step on
    // which the crate lands is not fixed here.
    auto saw = [&](const std::string& line) {
        return std::find(seen.begin(), seen.end(), line) != seen.end();
    };
    EXPECT_TRUE(saw("Probe:TriggerEnter:S" + std::to_string(n - 2)));
    EXPECT_TRUE(saw("Crate:CollisionEnter:S" + std::to_string(n - 1)));
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.05f) << "resting on the last box";
    // The crate must not be pushed sideways, which contact with a wrong box of the row could do.
    EXPECT_NEAR(crate.transform().position().x, lastX, 0.05f);
    // Switched on again after the growth: its kept box still meets the first box.
    kept.SetActive(true);
    Step();
    EXPECT_TRUE(std::find(log.begin(), log.end(), "Kept:TriggerEnter:S0") != log.end());
}

// Below the first room, just above it, and several doublings above it.
INSTANTIATE_TEST_SUITE_P(Sizes, SweepGrowth, ::testing::Values(100, 2100, 4500));

}  // namespace
