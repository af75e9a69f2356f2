// The per-frame passes: who is walked, and components destroyed while a frame runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics.h"
#include "engine/runtime.h"
#include "tests/harness.h"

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
            transform().SetLocalPosition(target->transform().position());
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
        target.AddComponent<BoxCollider>().SetTrigger(true);
        auto& hunter = rt.CreateObject("Hunter");
        hunter.transform().SetLocalPosition({10, 0, 0});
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

namespace {

class Counter : public Component {
  public:
    int updates = 0, fixed = 0;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixed; }
};

// Overrides no per-frame callback.
class Passive : public Component {
  public:
    int awakes = 0;
    void Awake() override { ++awakes; }
};

// LateUpdate comes from a base class in between.
class LateBase : public Component {
  public:
    int lates = 0;
    void LateUpdate() override { ++lates; }
};
class LateLeaf : public LateBase {};

// The override is out of reach of the engine's template.
class Hidden : public Component {
  public:
    int updates = 0;

  private:
    void Update() override { ++updates; }
};

}  // namespace

TEST(PassLists, HoldOnlyComponentsThatRun) {
    Runtime rt;
    std::vector<GameObject*> asleep;
    for (int i = 0; i < 20; ++i) {
        auto& o = rt.CreateObject("Asleep" + std::to_string(i));
        o.SetActive(false);
        o.AddComponent<Counter>();
        asleep.push_back(&o);
    }
    for (int i = 0; i < 10; ++i)
        rt.CreateObject("Passive" + std::to_string(i)).AddComponent<Passive>();
    auto& late = rt.CreateObject("Late").AddComponent<LateLeaf>();
    auto& hidden = rt.CreateObject("Hidden").AddComponent<Hidden>();
    auto& counter = rt.CreateObject("Counter").AddComponent<Counter>();
    auto& off = rt.CreateObject("Off").AddComponent<Counter>();
    off.SetEnabled(false);
    rt.Tick(0.02f);
    rt.Tick(0.02f);

    auto sizes = [&] {
        return std::vector<size_t>{rt.passList(kFixedPass).size(), rt.passList(kUpdatePass).size(),
                                   rt.passList(kLatePass).size()};
    };
    EXPECT_EQ(sizes(), (std::vector<size_t>{1, 2, 1}));  // counter; counter and hidden; late
    EXPECT_EQ(late.lates, 2);
    EXPECT_EQ(hidden.updates, 2);
    EXPECT_EQ(counter.updates, 2);

    // Switching objects and components on and off moves them in and out of the passes.
    for (int i = 0; i < 5; ++i)
        asleep[static_cast<size_t>(i)]->SetActive(true);
    off.SetEnabled(true);
    EXPECT_EQ(sizes(), (std::vector<size_t>{7, 8, 1}));
    rt.Tick(0.02f);
    EXPECT_EQ(off.updates, 1);
    EXPECT_EQ(asleep[0]->GetComponent<Counter>()->updates, 1);
    for (int i = 0; i < 5; ++i)
        asleep[static_cast<size_t>(i)]->SetActive(false);
    counter.gameObject().SetActive(false);
    EXPECT_EQ(sizes(), (std::vector<size_t>{1, 2, 1}));
    rt.Tick(0.02f);
    EXPECT_EQ(counter.updates, 3);
    EXPECT_EQ(off.updates, 2);
}

// Objects switched on and off by a component's Update, during the pass: the pass visits every
// other component once, in scene order; one switched back on runs in the same pass only when
// it comes later than the component that switched it.
TEST(PassLists, SwitchingObjectsDuringAPassKeepsItsOrder) {
    enum Target { A, B, C };
    const struct {
        const char* name;
        Target actor;
        Target target;
        bool on;          // switch the target on (it was off before the frame) or off
        const char* now;  // the Updates of that frame
        const char* next;
    } cases[] = {
        {"a later one off", B, C, false, "A B ", "A B "},
        {"an earlier one off", B, A, false, "A B C ", "B C "},
        {"itself off", B, B, false, "A B C ", "A C "},
        {"an earlier one back on", B, A, true, "B C ", "A B C "},
        {"a later one back on", A, C, true, "A B C ", "A B C "},
        {"the next one back on", A, B, true, "A B C ", "A B C "},
    };
    struct Actor : Component {
        std::string* journal = nullptr;
        std::function<void()> action;
        void Update() override {
            *journal += name() + " ";
            if (action) std::exchange(action, nullptr)();
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        std::string journal;
        Actor* actors[3];
        const char* names[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) {
            actors[i] = &rt.CreateObject(names[i]).AddComponent<Actor>();
            actors[i]->journal = &journal;
        }
        rt.Tick(0.02f);
        GameObject& target = actors[c.target]->gameObject();
        if (c.on) {
            target.SetActive(false);
            rt.Tick(0.02f);
        }
        actors[c.actor]->action = [&target, on = c.on] { target.SetActive(on); };
        journal.clear();
        rt.Tick(0.02f);
        EXPECT_EQ(journal, c.now);
        journal.clear();
        rt.Tick(0.02f);
        EXPECT_EQ(journal, c.next);
    }
}

// The menu as the player reaches it: its panels come and go, and the passes walk only the
// components of what is on screen.
TEST(PassLists, TheMenuWalksOnlyComponentsThatRun) {
    brontavel::testing::Game g;
    g.store().SetInt("Privacy", 1);  // consent given before
    g.Launch();
    auto walkedAreLive = [&](const char* when) {
        SCOPED_TRACE(when);
        size_t all = 0;
        g.rt().ForEachObject([&](GameObject& o) { all += o.components().size(); });
        for (PassBit pass : {kFixedPass, kUpdatePass, kLatePass}) {
            const auto& list = g.rt().passList(pass);
            EXPECT_LT(list.size(), all / 4);
            for (Component* c : list)
                EXPECT_TRUE(c->isActiveAndEnabled()) << c->name();
        }
    };
    g.Frames(10);
    walkedAreLive("main menu");
    g.Click("ClickGarage");
    g.Frames(60);
    ASSERT_TRUE(g.Active("PanelGaraje"));
    walkedAreLive("garage");
    g.Click("BCustomize");
    g.Frames(60);
    walkedAreLive("customizing");
}
