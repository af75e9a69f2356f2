// Object model, frame loop, scenes and routines of the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

// Writes every callback it receives into a shared journal.
class Recorder : public Component {
  public:
    // The journal is held by reference, so it has to outlive the component. The tests declare it
    // before the Runtime, and locals are destroyed in reverse order, so the journal is still there
    // while the runtime goes down. An entry is the tag, a dot and a short callback name, such as
    // "a1.Fixed" or "a1.Late".
    Recorder(Journal& j, std::string tag) : j_(j), tag_(std::move(tag)) {}
    void Awake() override { j_.push_back(tag_ + ".Awake"); }
    void OnEnable() override { j_.push_back(tag_ + ".OnEnable"); }
    void Start() override { j_.push_back(tag_ + ".Start"); }
    void FixedUpdate() override { j_.push_back(tag_ + ".Fixed"); }
    void Update() override { j_.push_back(tag_ + ".Update"); }
    void LateUpdate() override { j_.push_back(tag_ + ".Late"); }
    void OnDisable() override { j_.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { j_.push_back(tag_ + ".OnDestroy"); }

  private:
    Journal& j_;
    std::string tag_;
};

// Keeps numbers where a test needs totals and not an order. The fields are read through the
// reference that AddComponent returns, so a test must not touch them after the component has been
// destroyed.
class Counter : public Component {
  public:
    int updates = 0, fixed = 0, starts = 0;
    void Start() override { ++starts; }
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixed; }
};

// Compares whole entries, not prefixes, and gives 0 for an entry that never came, so a test can
// also assert absence.
int Count(const Journal& j, const std::string& entry) {
    return static_cast<int>(std::count(j.begin(), j.end(), entry));
}

}  // namespace

// "built" is the first entry although the builder adds the components before it, which pins that
// Awake waits until the whole scene is built. Awake and OnEnable then come in pairs per component,
// and A's child precedes B, so the walk goes depth first and not level by level.
TEST(Lifecycle, SceneOpenWakesPreOrderThenStartsBeforeFirstUpdate) {
    Journal j;
    Runtime rt;
    rt.SetBuildList({{"Main", [&](Scene& s) {
                          auto& a = s.Create("A");
                          a.AddComponent<Recorder>(j, "a1");
                          a.AddComponent<Recorder>(j, "a2");
                          a.CreateChild("A.child").AddComponent<Recorder>(j, "c");
                          s.Create("B").AddComponent<Recorder>(j, "b");
                          j.push_back("built");
                      }}});
    rt.Launch();
    Journal expectWake = {"built",   "a1.Awake",   "a1.OnEnable", "a2.Awake",  "a2.OnEnable",
                          "c.Awake", "c.OnEnable", "b.Awake",     "b.OnEnable"};
    EXPECT_EQ(j, expectWake);
    j.clear();
    // 0.02 s is one fixed step, so the expected frame has exactly one Fixed entry per component.
    // Start, Fixed, Update and Late each pass over the whole scene before the next kind of
    // callback begins.
    rt.Tick(0.02f);
    Journal expectFrame = {"a1.Start", "a2.Start", "c.Start",   "b.Start",   "a1.Fixed", "a2.Fixed",
                           "c.Fixed",  "b.Fixed",  "a1.Update", "a2.Update", "c.Update", "b.Update",
                           "a1.Late",  "a2.Late",  "c.Late",    "b.Late"};
    EXPECT_EQ(j, expectFrame);
}

TEST(Lifecycle, InactiveObjectWakesWhenSwitchedOnAndStartsNextFrame) {
    Journal j;
    Runtime rt;
    auto& holder = rt.CreateObject("Holder");
    auto& late = rt.CreateObject("Late");
    // Switched off before the component is added: on an active object AddComponent would wake the
    // recorder, and the journal would not be empty below.
    late.SetActive(false);
    late.AddComponent<Recorder>(j, "late");
    EXPECT_TRUE(j.empty());

    // Switches the target on from inside the Update pass, then disables itself so that it acts in
    // one frame only. The woken object gets Awake and OnEnable in that frame, but Start, Update
    // and LateUpdate have to wait for the next one.
    struct Switcher : Component {
        GameObject* target;
        explicit Switcher(GameObject* t) : target(t) {}
        void Update() override {
            target->SetActive(true);
            SetEnabled(false);
        }
    };
    holder.AddComponent<Switcher>(&late);
    rt.Tick(0.01f);
    EXPECT_EQ(j, (Journal{"late.Awake", "late.OnEnable"}));
    j.clear();
    rt.Tick(0.01f);
    // Only the front and two counts are checked, so the test does not depend on whether a fixed
    // step falls into this frame: two ticks of 0.01 s sit right at the edge of one.
    EXPECT_EQ(j.front(), "late.Start");
    EXPECT_EQ(Count(j, "late.Start"), 1);
    EXPECT_EQ(Count(j, "late.Update"), 1);
}

TEST(Lifecycle, DisabledComponentIsAwokenButNeitherEnabledNorStarted) {
    Journal j;
    Runtime rt;
    auto& o = rt.CreateObject("O");
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>(j, "r");
    // Disabled while its object is still inactive, so switching the object on finds a component
    // that may be awoken but not enabled. Enabling it later supplies the missing OnEnable, and
    // Start follows; Awake is not repeated, which is why the new entries are at index 1 and 2.
    r.SetEnabled(false);
    o.SetActive(true);
    rt.Tick(0.02f);
    EXPECT_EQ(j, (Journal{"r.Awake"}));
    r.SetEnabled(true);
    rt.Tick(0.02f);
    EXPECT_EQ(j[1], "r.OnEnable");
    EXPECT_EQ(j[2], "r.Start");
}

TEST(Lifecycle, FixedStepsFollowScaledTimeAndStopAtTimeScaleZero) {
    Runtime rt;
    auto& c = rt.CreateObject("O").AddComponent<Counter>();
    for (int i = 0; i < 100; ++i)
        rt.Tick(1.0f / 64);  // 1.5625 s
    EXPECT_EQ(c.fixed, 78);
    EXPECT_EQ(c.updates, 100);
    rt.time().timeScale = 0;
    for (int i = 0; i < 50; ++i)
        rt.Tick(1.0f / 64);
    EXPECT_EQ(c.fixed, 78);
    EXPECT_EQ(c.updates, 150);
    EXPECT_FLOAT_EQ(rt.time().deltaTime, 0.0f);
    rt.time().timeScale = 2;
    rt.Tick(0.5f);  // a long frame is not capped: 50 steps
    EXPECT_EQ(c.fixed, 128);
}

TEST(Destroy, DeadAtOnceCallbacksAtFrameEndAndHandlesTurnNull) {
    Journal j;
    Runtime rt;
    auto& parent = rt.CreateObject("Parent");
    parent.AddComponent<Recorder>(j, "p");
    auto& child = parent.CreateChild("Child");
    auto& rec = child.AddComponent<Recorder>(j, "c");
    Ref<GameObject> handle(&child);
    Ref<Component> compHandle(&rec);
    // Lets both recorders get their Start now, so the frame under test holds no Start entries.
    rt.Tick(0.02f);
    j.clear();

    // Destroys the victim in the middle of an Update pass and looks it up by name straight after.
    // seenAlive begins as true, so the test also fails if this Update never runs.
    struct Killer : Component {
        GameObject* victim;
        bool seenAlive = true;
        explicit Killer(GameObject* v) : victim(v) {}
        void Update() override {
            rt().Destroy(victim);
            seenAlive = rt().Find("Child") != nullptr || rt().Find("Parent") != nullptr;
            SetEnabled(false);
        }
    };
    auto& killer = rt.CreateObject("Killer").AddComponent<Killer>(&parent);
    rt.Tick(0.02f);  // killer starts and updates; the victims got Update earlier in the pass
    EXPECT_FALSE(killer.seenAlive);
    // From here on the references parent, child and rec must not be used; the two Ref handles are
    // the means to ask about the objects afterwards. The journal has no Late entries because
    // LateUpdate already passes over the destroyed pair in the frame of the call.
    EXPECT_TRUE(handle.Destroyed());
    EXPECT_FALSE(compHandle);
    // Update ran for both before the killer (scene order), then only the frame-end callbacks.
    Journal expect = {"p.Fixed",     "c.Fixed",     "p.Update",    "c.Update",
                      "p.OnDisable", "p.OnDestroy", "c.OnDisable", "c.OnDestroy"};
    EXPECT_EQ(j, expect);
    j.clear();
    rt.Tick(0.02f);
    EXPECT_TRUE(j.empty());
}

TEST(Destroy, ComponentAloneLeavesItsObject) {
    Journal j;
    Runtime rt;
    auto& o = rt.CreateObject("O");
    auto& a = o.AddComponent<Recorder>(j, "a");
    o.AddComponent<Counter>();
    rt.Tick(0.02f);
    rt.Destroy(&a);
    // The component is gone from lookups at once, while the components list is checked after the
    // next tick. The counter's 2 updates, one per tick, show that its neighbour's removal did not
    // cost it a frame.
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    rt.Tick(0.02f);
    EXPECT_EQ(o.components().size(), 1u);
    EXPECT_EQ(o.GetComponent<Counter>()->updates, 2);
}

TEST(Find, ExactNameFirstThenPathAndOnlyActiveObjects) {
    Runtime rt;
    auto& hud = rt.CreateObject("HUD");
    auto& laps = hud.CreateChild("TextLaps /3");
    auto& panel = hud.CreateChild("Panel");
    auto& deep = panel.CreateChild("Label");
    auto& hidden = rt.CreateObject("Hidden");
    hidden.SetActive(false);
    hidden.CreateChild("Label");

    // This name itself contains a slash, so it is found only because the exact name is tried
    // before the text is split as a path. A path without a leading slash may begin at any depth,
    // while a leading slash ties its first part to a root object.
    EXPECT_EQ(rt.Find("TextLaps /3"), &laps);
    EXPECT_EQ(rt.Find("HUD/Panel/Label"), &deep);
    EXPECT_EQ(rt.Find("Panel/Label"), &deep);
    EXPECT_EQ(rt.Find("/Panel/Label"), nullptr);  // Panel is not a root
    EXPECT_EQ(rt.Find("/HUD/Panel"), &panel);
    EXPECT_EQ(rt.Find("Hidden"), nullptr);
    // Label is itself switched on here, but its parent is not. An object counts as active only
    // when its ancestors are active too, which is also why switching panel off hides deep below.
    EXPECT_EQ(rt.Find("Hidden/Label"), nullptr);
    EXPECT_EQ(rt.Find("Label"), &deep);
    panel.SetActive(false);
    EXPECT_EQ(rt.Find("Label"), nullptr);
    EXPECT_EQ(hud.transform().Find("Panel/Label"), &deep.transform());  // finds inactive too
}

TEST(Find, ByTag) {
    Runtime rt;
    auto& a = rt.CreateObject("a");
    a.SetTag("PlayerColl");
    auto& b = rt.CreateObject("b");
    b.SetTag("PlayerColl");
    b.SetActive(false);
    EXPECT_EQ(rt.FindWithTag("PlayerColl"), &a);
    EXPECT_EQ(rt.FindGameObjectsWithTag("PlayerColl").size(), 1u);
}

// The builder runs to its end before the copy wakes, and the waking is finished when Instantiate
// returns, so a caller may use the awoken components right away. Start is not part of the call.
TEST(Instantiate, CopyIsNamedCloneAndWakesInsideTheCall) {
    Journal j;
    Runtime rt;
    Template car{"Player", [&](GameObject& root) {
                     root.AddComponent<Recorder>(j, "body");
                     root.CreateChild("Wheel").AddComponent<Recorder>(j, "wheel");
                     j.push_back("built");
                 }};
    GameObject* a = rt.Instantiate(car, Vector3{1, 2, 3}, Quaternion::Identity());
    EXPECT_EQ(a->name(), "Player(Clone)");
    EXPECT_EQ(j,
              (Journal{"built", "body.Awake", "body.OnEnable", "wheel.Awake", "wheel.OnEnable"}));
    EXPECT_EQ(rt.Find("Player(Clone)"), a);
    EXPECT_EQ(a->transform().position(), (Vector3{1, 2, 3}));
    GameObject* b = rt.Instantiate(car);
    EXPECT_NE(a, b);
    // Both copies carry the same name, and the path leads to the wheel of the first one in scene
    // order.
    EXPECT_EQ(rt.Find("Player(Clone)/Wheel"), a->children()[0]);
}

namespace {

// Build list of four tiny scenes, each holding one object named after it.
void FourScenes(Runtime& rt) {
    std::vector<SceneEntry> list;
    // The name is captured by value because the builder runs when its scene is opened, long after
    // the loop variable is gone. The list order gives the indices used by the tests: Menu 0, Drive
    // 1, City 2, Port 3.
    for (std::string name : {"Menu", "Drive", "City", "Port"})
        list.push_back({name, [name](Scene& s) { s.Create(name + "Root"); }});
    rt.SetBuildList(list);
    // Registered outside the build list, so the tests ask for it by name and not by index.
    rt.RegisterScene("Tunnel", [](Scene& s) { s.Create("TunnelRoot"); });
}

// Lists the scenes in opening order with a star after the active one and a space after each, so
// "Drive* City " means that Drive is active and City was added. The trailing space belongs to the
// expected strings.
std::string OpenNames(const Runtime& rt) {
    std::string out;
    for (Scene* s : rt.openScenes())
        out += s->name() + (s == rt.activeScene() ? "* " : " ");
    return out;
}

}  // namespace

// Find answers from an index of names: it must give what a walk of the open scenes gives
// after renames, a second object of the name, destruction, switching off and scenes closing.
TEST(Find, FollowsRenamesDuplicatesDestructionAndScenes) {
    Runtime rt;
    FourScenes(rt);
    rt.LoadScene("Menu");
    rt.Tick(0.02f);
    auto& first = rt.CreateObject("Car");
    EXPECT_EQ(rt.Find("Car"), &first);
    first.SetName("CarAI1(Clone)");
    EXPECT_EQ(rt.Find("Car"), nullptr);
    EXPECT_EQ(rt.Find("CarAI1(Clone)"), &first);
    // Two of one name: the first in scene order, whichever was named last.
    auto& holder = rt.CreateObject("Holder");
    auto& second = holder.CreateChild("Twin");
    auto& third = rt.CreateObject("Twin");
    EXPECT_EQ(rt.Find("Twin"), &second);
    EXPECT_EQ(rt.Find("Holder/Twin"), &second);
    holder.SetActive(false);
    EXPECT_EQ(rt.Find("Twin"), &third);
    holder.SetActive(true);
    // Destroying the holder takes its child with it, so the lookup falls through to the other Twin
    // before anything is freed, and again after the tick that frees them.
    rt.Destroy(&holder);  // dead at once, freed at the end of the frame
    EXPECT_EQ(rt.Find("Twin"), &third);
    rt.Tick(0.02f);
    EXPECT_EQ(rt.Find("Twin"), &third);
    EXPECT_EQ(rt.FindAll("Twin"), (std::vector<GameObject*>{&third}));
    // Another scene's objects are found while it is open, in the keep-alive area for good.
    rt.LoadScene("Drive", LoadMode::Additive);
    rt.Tick(0.02f);
    ASSERT_NE(rt.Find("DriveRoot"), nullptr);
    rt.Find("DriveRoot")->SetName("Twin");
    EXPECT_EQ(rt.Find("Twin"), &third);
    rt.DontDestroyOnLoad(third);
    EXPECT_EQ(rt.Find("Twin"), &third);  // the keep-alive area comes first
    // A single load closes both Menu and Drive, so the renamed DriveRoot goes too. The third
    // object survives because it was moved out of Menu beforehand.
    rt.LoadScene("City");
    rt.Tick(0.02f);
    EXPECT_EQ(rt.Find("MenuRoot"), nullptr);
    EXPECT_EQ(rt.Find("CarAI1(Clone)"), nullptr);
    EXPECT_EQ(rt.Find("Twin"), &third);
    EXPECT_NE(rt.Find("CityRoot"), nullptr);
}

// Both requests finish in one tick, and the result depends on their order: the single load
// replaces Menu first and City is then added. The other way round, the single load would close
// City again.
TEST(Scenes, AsyncLoadsCompleteInRequestOrderNeverInsideTheCall) {
    Runtime rt;
    FourScenes(rt);
    rt.Launch();
    auto single = rt.LoadSceneAsync(1);
    auto zone = rt.LoadSceneAsync(2, LoadMode::Additive);
    EXPECT_FALSE(single->isDone);
    EXPECT_EQ(OpenNames(rt), "Menu* ");
    rt.Tick(0.02f);
    EXPECT_TRUE(single->isDone);
    EXPECT_TRUE(zone->isDone);
    EXPECT_EQ(OpenNames(rt), "Drive* City ");
    EXPECT_EQ(rt.Find("MenuRoot"), nullptr);
    EXPECT_NE(rt.Find("CityRoot"), nullptr);
}

TEST(Scenes, SlowSingleLoadHoldsBackTheAdditiveOneBehindIt) {
    Runtime rt;
    FourScenes(rt);
    rt.Launch();
    // The frame count applies to loads requested after the call: the single load takes three
    // frames and the additive one behind it needs one. The second still waits until the third
    // tick, when both open in request order.
    rt.SetAsyncFrames(3);
    auto single = rt.LoadSceneAsync(1);
    rt.SetAsyncFrames(1);
    auto zone = rt.LoadSceneAsync(2, LoadMode::Additive);
    rt.Tick(0.02f);
    rt.Tick(0.02f);
    EXPECT_FALSE(zone->isDone);  // quicker, but requested after the single load
    EXPECT_EQ(OpenNames(rt), "Menu* ");
    rt.Tick(0.02f);
    EXPECT_EQ(OpenNames(rt), "Drive* City ");
}

TEST(Scenes, SingleLoadKeepsTheKeepAliveAreaAndUnloadByName) {
    Journal j;
    Runtime rt;
    FourScenes(rt);
    rt.Launch();
    auto& keeper = rt.CreateObject("Keeper");
    keeper.AddComponent<Recorder>(j, "k");
    rt.DontDestroyOnLoad(keeper);
    auto& doomed = rt.CreateObject("Doomed");
    doomed.AddComponent<Recorder>(j, "d");
    rt.Tick(0.02f);
    j.clear();
    rt.LoadScene("Drive");
    rt.LoadScene("Tunnel", LoadMode::Additive);
    rt.Tick(0.02f);
    EXPECT_EQ(OpenNames(rt), "Drive* Tunnel ");
    EXPECT_EQ(rt.Find("Keeper"), &keeper);
    EXPECT_EQ(rt.Find("Doomed"), nullptr);
    // The entries of the closed scene come before those of the kept object, so the scene is taken
    // down ahead of the callbacks of that tick. The keeper still gets its one Update in the same
    // tick.
    EXPECT_EQ(j[0], "d.OnDisable");
    EXPECT_EQ(j[1], "d.OnDestroy");
    EXPECT_EQ(Count(j, "k.Update"), 1);
    rt.UnloadSceneAsync("Tunnel");
    rt.Tick(0.02f);
    EXPECT_EQ(OpenNames(rt), "Drive* ");
    EXPECT_EQ(rt.Find("TunnelRoot"), nullptr);
}

TEST(Scenes, UnknownSceneIsLoggedAndChangesNothing) {
    Runtime rt;
    FourScenes(rt);
    rt.Launch();
    // The build list ends at index 3. The operation is still reported as done, so a routine
    // waiting for it would not hang, and the open scenes stay as they were.
    auto op = rt.LoadSceneAsync(9);
    rt.Tick(0.02f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(OpenNames(rt), "Menu* ");
    EXPECT_TRUE(rt.log().Contains("Scene cannot be loaded: 9"));
}

namespace {

class Waiter : public Component {
  public:
    Journal& j;
    AsyncOp op;
    explicit Waiter(Journal& jj) : j(jj) {}
    // Passes through three kinds of wait and writes the frame number after each, so a test can
    // tell in which frame it was resumed.
    Routine Seconds() {
        j.push_back("start");
        co_await WaitForSeconds{0.05f};
        j.push_back("after 0.05@" + std::to_string(rt().time().frameCount));
        co_await NextFrame{};
        j.push_back("next@" + std::to_string(rt().time().frameCount));
        co_await EndOfFrame{};
        j.push_back("end@" + std::to_string(rt().time().frameCount));
    }
    Routine Loader() {
        op = rt().LoadSceneAsync(1);
        co_await WaitForOperation{op};
        j.push_back("loaded");  // never reached: the load closes this object's scene
    }
    void Update() override { j.push_back("update@" + std::to_string(rt().time().frameCount)); }
};

}  // namespace

TEST(Routines, WaitsFollowScaledTimeFramesAndFrameEnd) {
    Journal j;
    Runtime rt;
    auto& w = rt.CreateObject("W").AddComponent<Waiter>(j);
    w.StartCoroutine(w.Seconds());
    EXPECT_EQ(j, (Journal{"start"}));  // first step inside the call
    for (int i = 0; i < 4; ++i)
        rt.Tick(1.0f / 64);
    // 0.05 s reached in frame 4 (4/64 = 0.0625), after that frame's Update.
    Journal expect = {"start", "update@1", "update@2", "update@3", "update@4", "after 0.05@4"};
    EXPECT_EQ(j, expect);
    // One tick serves both remaining waits: NextFrame resumes in frame 5 and EndOfFrame later in
    // the same frame. The routine then ends and leaves the runtime's count.
    rt.Tick(1.0f / 64);
    EXPECT_EQ(j.back(), "end@5");
    EXPECT_EQ(j[j.size() - 2], "next@5");
    EXPECT_EQ(rt.routineCount(), 0u);
}

TEST(Routines, StopWithTheirObjectAndDoNotRunWhileTimeStands) {
    Journal j;
    Runtime rt;
    auto& o = rt.CreateObject("W");
    auto& w = o.AddComponent<Waiter>(j);
    w.StartCoroutine(w.Seconds());
    rt.time().timeScale = 0;
    // Ten ticks of 0.1 s would be far past the 0.05 s wait in unscaled time, so the routine is
    // still pending only because the wait counts scaled time. Switching its object off then drops
    // it at once, and no later time brings it back.
    for (int i = 0; i < 10; ++i)
        rt.Tick(0.1f);
    EXPECT_EQ(rt.routineCount(), 1u);
    o.SetActive(false);
    EXPECT_EQ(rt.routineCount(), 0u);
    rt.time().timeScale = 1;
    rt.Tick(1.0f);
    EXPECT_EQ(std::count_if(j.begin(), j.end(), [](auto& e) { return e.rfind("after", 0) == 0; }),
              0);
}

TEST(Routines, LoadWaitingRoutineDiesWithTheSceneItReplaces) {
    Journal j;
    Runtime rt;
    FourScenes(rt);
    rt.Launch();
    auto& w = rt.CreateObject("W").AddComponent<Waiter>(j);
    w.StartCoroutine(w.Loader());
    Ref<Component> handle(&w);
    rt.Tick(0.02f);
    EXPECT_FALSE(handle);
    EXPECT_EQ(OpenNames(rt), "Drive* ");
    EXPECT_EQ(Count(j, "loaded"), 0);
    EXPECT_EQ(rt.routineCount(), 0u);
}

// The first object asks for another scene in its Start, yet the object after it must still get its
// own Start. After the second tick the new scene is open and the old one has been destroyed
// exactly once.
TEST(Lifecycle, EveryStartRunsBeforeASceneSwitchRequestedByAnEarlierStart) {
    Journal j;
    Runtime rt;
    struct Leaver : Component {
        void Start() override { rt().LoadSceneAsync(1); }
    };
    rt.SetBuildList({{"Menu",
                      [&](Scene& s) {
                          s.Create("Leaver").AddComponent<Leaver>();
                          s.Create("Late").AddComponent<Recorder>(j, "late");
                      }},
                     {"Drive", [](Scene& s) { s.Create("Road"); }}});
    rt.Launch();
    rt.Tick(0.02f);
    EXPECT_EQ(Count(j, "late.Start"), 1);
    rt.Tick(0.02f);
    EXPECT_NE(rt.Find("Road"), nullptr);
    EXPECT_EQ(Count(j, "late.OnDestroy"), 1);
}

namespace {

// Counts the app events it is told of, and what ran of its frame while it was told.
class PauseWatcher : public Counter {
  public:
    std::vector<bool> told;
    void OnApplicationPause(bool paused) override { told.push_back(paused); }
    void LateUpdate() override { ++lates; }
    int lates = 0;
};

}  // namespace

TEST(AppPause, InTheBackgroundNoFrameRunsAndResumeGoesOnWhereItStopped) {
    Journal j;
    Runtime rt;
    FourScenes(rt);
    rt.Launch();
    auto& watcher = rt.CreateObject("P").AddComponent<PauseWatcher>();
    auto& w = rt.CreateObject("W").AddComponent<Waiter>(j);
    w.StartCoroutine(w.Seconds());
    rt.Tick(1.0f / 64);
    // A copy and not a reference, since the runtime's own clock is compared with it after the
    // background ticks.
    const Time before = rt.time();
    const int updates = watcher.updates, fixed = watcher.fixed, lates = watcher.lates;
    const size_t journal = j.size();

    rt.ApplicationPause(true);
    EXPECT_TRUE(rt.applicationPaused());
    // Requested while paused, so it must stay queued: the 600 ticks below neither advance it nor
    // open the scene, and the frames after the resume complete it.
    auto op = rt.LoadSceneAsync("Tunnel", LoadMode::Additive);
    for (int i = 0; i < 600; ++i)  // ten seconds of frames in the background
        rt.Tick(1.0f / 60);
    EXPECT_EQ(rt.time().frameCount, before.frameCount);
    EXPECT_EQ(rt.time().time, before.time);
    EXPECT_EQ(rt.time().unscaledTime, before.unscaledTime);
    EXPECT_EQ(watcher.updates, updates);
    EXPECT_EQ(watcher.fixed, fixed);
    EXPECT_EQ(watcher.lates, lates);
    EXPECT_EQ(j.size(), journal) << "no routine resumed";
    EXPECT_FALSE(op->isDone) << "no scene step";
    EXPECT_EQ(OpenNames(rt), "Menu* ");

    rt.ApplicationPause(false);
    EXPECT_FALSE(rt.applicationPaused());
    EXPECT_EQ(watcher.told, (std::vector<bool>{true, false}));
    for (int i = 0; i < 3; ++i)
        rt.Tick(1.0f / 64);
    // The 0.05 s wait had 1/64 s behind it: three more frames reach it.
    EXPECT_EQ(j.back(), "after 0.05@4");
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(OpenNames(rt), "Menu* Tunnel ");
    EXPECT_EQ(watcher.updates, updates + 3);
    EXPECT_FLOAT_EQ(rt.time().deltaTime, 1.0f / 64) << "the first frame back is an ordinary one";
}
