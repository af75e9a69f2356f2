// The per-frame passes: who is walked, and components destroyed while a frame runs.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics.h"
#include "engine/runtime.h"

using namespace engine;

namespace {

// Runs every per-frame callback and counts its OnDestroy in a counter that outlives it.
class Victim : public Component {
  public:
    explicit Victim(int* destroyed) : destroyed_(destroyed) {}
    int frames = 0;
    void FixedUpdate() override { ++frames; }
    void Update() override { ++frames; }
    void LateUpdate() override { ++frames; }
    void OnDestroy() override { ++*destroyed_; }

  private:
    int* destroyed_;
};

class Survivor : public Component {
  public:
    int updates = 0;
    void Update() override { ++updates; }
};

enum class Way {
    FromUpdate,
    FromFixedUpdate,
    FromLateUpdate,
    FromTrigger,
    FromRoutine,
    AddedThenDestroyed,
};

// Destroys the victim once it is armed, in the chosen way.
class Killer : public Component {
  public:
    Way way = Way::FromUpdate;
    GameObject* target = nullptr;  // the victim's object, which lives on
    Victim* victim = nullptr;
    int* destroyed = nullptr;
    bool armed = false;

    void Start() override { StartCoroutine(WaitAndKill()); }
    void FixedUpdate() override {
        if (way == Way::FromFixedUpdate) Hit();
    }
    void Update() override {
        if (way == Way::FromUpdate) Hit();
        if (way == Way::FromTrigger && armed)  // onto the victim's trigger: Enter next step
            transform().localPosition = target->transform().position();
        if (way == Way::AddedThenDestroyed && armed && !done_) {
            done_ = true;
            rt().Destroy(&target->AddComponent<Victim>(destroyed));
        }
    }
    void LateUpdate() override {
        if (way == Way::FromLateUpdate) Hit();
    }
    void OnTriggerEnter(Collider&) override {
        if (way == Way::FromTrigger) Hit();
    }

  private:
    Routine WaitAndKill() {
        while (way != Way::FromRoutine || !armed)
            co_await NextFrame{};
        Hit();
    }
    void Hit() {
        if (!armed || done_) return;
        done_ = true;
        rt().Destroy(victim);
    }
    bool done_ = false;
};

}  // namespace

// A tiny scene where nothing else changes the pass lists: once it has settled, the only
// change is the one destroyed component. Under the sanitizers a freed component left in a
// pass list is a heap use-after-free in the next frame.
TEST(DestroyedComponent, LeavesEveryPassWhereverItWasDestroyed) {
    const struct {
        const char* name;
        Way way;
    } cases[] = {
        {"from another's Update", Way::FromUpdate},
        {"from FixedUpdate", Way::FromFixedUpdate},
        {"from LateUpdate", Way::FromLateUpdate},
        {"from a trigger callback", Way::FromTrigger},
        {"from a routine", Way::FromRoutine},
        {"added and destroyed in one frame", Way::AddedThenDestroyed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        int destroyed = 0;
        auto& target = rt.CreateObject("Target");
        auto& victim = target.AddComponent<Victim>(&destroyed);
        auto& survivor = target.AddComponent<Survivor>();
        target.AddComponent<BoxCollider>().isTrigger = true;
        auto& hunter = rt.CreateObject("Hunter");
        hunter.transform().localPosition = {10, 0, 0};
        auto& killer = hunter.AddComponent<Killer>();
        hunter.AddComponent<BoxCollider>();
        killer.way = c.way;
        killer.target = &target;
        killer.victim = &victim;
        killer.destroyed = &destroyed;
        for (int i = 0; i < 3; ++i)
            rt.Tick(0.02f);  // one fixed step a frame

        killer.armed = true;
        for (int i = 0; i < 4; ++i)
            rt.Tick(0.02f);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(survivor.updates, 7);
        // The first victim lives on when the one destroyed was added in the same frame.
        bool firstLives = c.way == Way::AddedThenDestroyed;
        EXPECT_EQ(target.GetComponent<Victim>() != nullptr, firstLives);
        EXPECT_EQ(target.components().size(), firstLives ? 3u : 2u);
    }
}
