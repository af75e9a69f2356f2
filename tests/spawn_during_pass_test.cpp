// Objects created while a frame runs (traffic and AI cars spawned from a script) get their
// first per-frame callbacks in the next frame, never in the pass that created them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics.h"
#include "engine/runtime.h"

using namespace engine;

namespace {

// Writes "<frame> <callback>" for each callback it gets.
class Spawned : public Component {
  public:
    explicit Spawned(std::vector<std::string>* journal) : journal_(journal) {}
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }

  private:
    void Note(const char* what) {
        journal_->push_back(std::to_string(rt().time().frameCount) + " " + what);
    }
    std::vector<std::string>* journal_;
};

enum class From { FixedUpdate, Update, LateUpdate, Trigger, Routine };

// Spawns one car from the template in frame 3, from the chosen place.
class Spawner : public Component {
  public:
    From from = From::Update;
    const Template* car = nullptr;
    GameObject* volume = nullptr;

    void Start() override { StartCoroutine(Later()); }
    void FixedUpdate() override {
        if (from == From::FixedUpdate) Spawn();
    }
    void Update() override {
        if (from == From::Update) Spawn();
        // Onto the volume in frame 2, so the trigger's Enter comes in frame 3's fixed step.
        if (from == From::Trigger && rt().time().frameCount == 2)
            transform().SetLocalPosition(volume->transform().position());
    }
    void LateUpdate() override {
        if (from == From::LateUpdate) Spawn();
    }
    void OnTriggerEnter(Collider&) override {
        if (from == From::Trigger) Spawn();
    }

  private:
    Routine Later() {
        while (from != From::Routine || rt().time().frameCount < 3)
            co_await NextFrame{};
        Spawn();
    }
    void Spawn() {
        if (done_ || rt().time().frameCount != 3) return;
        done_ = true;
        rt().Instantiate(*car);
    }
    bool done_ = false;
};

}  // namespace

TEST(SpawnDuringPass, FirstCallbacksComeInTheNextFrame) {
    const struct {
        const char* name;
        From from;
    } cases[] = {
        {"from FixedUpdate", From::FixedUpdate}, {"from Update", From::Update},
        {"from LateUpdate", From::LateUpdate},   {"from a trigger callback", From::Trigger},
        {"from a routine", From::Routine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        std::vector<std::string> journal;
        Template car{"TrafficCar", [&](GameObject& root) { root.AddComponent<Spawned>(&journal); }};
        auto& volume = rt.CreateObject("Volume");
        volume.transform().SetLocalPosition({50, 0, 0});
        volume.AddComponent<BoxCollider>().SetTrigger(true);
        auto& spawner = rt.CreateObject("Spawner").AddComponent<Spawner>();
        spawner.gameObject().AddComponent<BoxCollider>();
        spawner.from = c.from;
        spawner.car = &car;
        spawner.volume = &volume;
        for (int i = 0; i < 5; ++i)
            rt.Tick(0.02f);  // one fixed step a frame
        ASSERT_NE(rt.Find("TrafficCar(Clone)"), nullptr);
        const bool startsThisFrame = c.from == From::FixedUpdate || c.from == From::Trigger;
        std::vector<std::string> expected{startsThisFrame ? "3 Start" : "4 Start",
                                          "4 FixedUpdate", "4 Update",      "4 LateUpdate",
                                          "5 FixedUpdate", "5 Update",      "5 LateUpdate"};
        EXPECT_EQ(journal, expected);
    }
}
