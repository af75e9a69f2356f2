// Additive scene streaming: the scene list, the controller's loads and closings at the end of
// the frame, the trigger volumes, and the zone scenes' volumes in the game.
#include <algorithm>

#include "driving/world_layout.h"
#include "engine/graphics.h"
#include "engine/physics.h"
#include "engine/resources.h"
#include "scenes/zone_scenes.h"
#include "shell/scene_ids.h"
#include "shell/scene_streaming.h"
#include "tests/harness.h"

using brontavel::AdditiveSceneTrigger;
using brontavel::ProjectSceneList;
using brontavel::SceneController;
using brontavel::SceneControllerSettingsObject;

namespace {

// Drives scene streaming first in a small runtime with nearly empty scenes, then in the whole
// game. In the small one, a tagged player box is moved into a trigger volume, the volume works out
// which scenes should be open, and the controller opens and closes scenes over the next frames.
// Loads take effect as frames are ticked, so the tests run some frames between a request and its
// check. Open() joins the names in the runtime's own order, which the expected strings rely on.
constexpr float kDt = 0.02f;  // one physics step a frame

// A base scene with the controller, a zone "Z" holding one volume, and streamable scenes.
struct Streaming : ::testing::Test {
    engine::Runtime rt;
    // Read when scene Z is built inside SetUp, so a derived fixture has to change it in its
    // constructor; later is too late.
    std::vector<std::string> visible = {"A", "B"};
    engine::GameObject* player = nullptr;

    void SetUp() override {
        SceneControllerSettingsObject list;
        list.scenes = {"A", "B", "C", "D"};
        list.persistentScenes = {"Base"};
        // Goes in under the path ProjectSceneList reads, so the code under test sees these four
        // names as the project's list. Z is left out of both lists on purpose of the checks below:
        // nothing but the volume's own rule keeps it open.
        rt.Get<engine::Resources>().Register<SceneControllerSettingsObject>(
            ProjectSceneList::kResource,
            std::make_shared<const SceneControllerSettingsObject>(list));
        rt.RegisterScene("Base", [](engine::Scene& s) {
            s.Create("SceneController").AddComponent<SceneController>();
        });
        rt.RegisterScene("Z", [this](engine::Scene& s) {
            auto& volume = s.Create("Volume");
            volume.AddComponent<engine::BoxCollider>(engine::Vector3{}, engine::Vector3{10, 10, 10})
                .SetTrigger(true);
            volume.AddComponent<AdditiveSceneTrigger>().visibleScenes = visible;
        });
        for (const char* name : {"A", "B", "C", "D"})
            rt.RegisterScene(name, [](engine::Scene& s) { s.Create(s.name() + "Root"); });
        rt.LoadScene("Base");
        rt.LoadScene("Z", engine::LoadMode::Additive);
        Frames(1);
        player = &rt.CreateObject("PlayerCar");
        player->SetTag("PlayerColl");
        player->AddComponent<engine::BoxCollider>();
        // Moved away before the next tick. Left at the origin, where the volume stands, the car
        // would be inside from its first step and Enter() would not be a fresh entry.
        player->transform().SetLocalPosition({100, 0, 0});
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.Tick(kDt);
    }
    void Enter() {
        player->transform().SetLocalPosition({0, 0, 0});
        // Several frames, because the physics step has to report the overlap before the controller
        // can start its loads and closings, which wait for the end of a frame.
        Frames(3);
    }
    void Leave() {
        player->transform().SetLocalPosition({100, 0, 0});
        Frames(1);
    }
    std::string Open() {
        std::string out;
        for (auto* s : rt.openScenes())
            out += (out.empty() ? "" : " ") + s->name();
        return out;
    }
    // Dereferences the current controller, so it needs the Base scene that SetUp loads.
    SceneController& Controller() { return *SceneController::control(rt).get(); }
    AdditiveSceneTrigger& Trigger() {
        return *rt.Find("Volume")->GetComponent<AdditiveSceneTrigger>();
    }
};

}  // namespace

TEST_F(Streaming, EnteringOpensTheVisibleScenesAndClosesTheOthersButPersistentAndOwn) {
    // C is not among the volume's visible scenes, so the entry has something to close.
    rt.LoadScene("C", engine::LoadMode::Additive);
    Frames(1);
    ASSERT_EQ(Open(), "Base Z C");
    Enter();
    EXPECT_EQ(Open(), "Base Z A B");
    // The volume adds the name of its own scene, and that spares Z. Base is not in these names; it
    // stays open through the persistent list.
    EXPECT_EQ(Trigger().visibleSceneNames, (std::vector<std::string>{"A", "B", "Z"}));
    EXPECT_TRUE(Controller().asyncOperations.empty());
    // Counts the two scenes the controller loaded itself. Base and Z were opened through the
    // runtime and are not in it.
    EXPECT_EQ(Controller().fullyLoadedScenes.size(), 2u);
    EXPECT_EQ(rt.Get<engine::Loading>().backgroundLoadingPriority, engine::ThreadPriority::Low);

    // A second entry changes nothing.
    Leave();
    // Cleared while the player is outside, so that the check below sees only what the second entry
    // logs.
    rt.log().Clear();
    Enter();
    EXPECT_EQ(Open(), "Base Z A B");
    EXPECT_FALSE(rt.log().Contains("Scene"));
}

TEST_F(Streaming, OnlyThePlayersTriggerCounts) {
    player->SetTag("Untagged");
    Enter();
    EXPECT_EQ(Open(), "Base Z");
    // Still false, so the trigger turned the collider away before it even built its list of names.
    EXPECT_FALSE(Trigger().visibleSceneNamesPopulated);
}

// "a" passes the list filter (case ignored) and "Nowhere" is dropped. The open test and the
// keep test then compare exact text: "a" is asked for and refused, and "A" is closed.
struct StreamingOtherCase : Streaming {
    StreamingOtherCase() { visible = {"a", "Nowhere"}; }
};

TEST_F(StreamingOtherCase, NamesPassTheFilterIgnoringCaseButOpenAndKeepByExactText) {
    rt.LoadScene("A", engine::LoadMode::Additive);
    Frames(1);
    Enter();
    EXPECT_EQ(Trigger().visibleSceneNames, (std::vector<std::string>{"a", "Z"}));
    EXPECT_TRUE(rt.log().Contains("Scene cannot be loaded: a"));
    EXPECT_EQ(Open(), "Base Z");
    // A refused load leaves neither a pending operation nor a loaded scene behind.
    EXPECT_TRUE(Controller().asyncOperations.empty());
    EXPECT_TRUE(Controller().fullyLoadedScenes.empty());
}

TEST_F(Streaming, APendingSceneIsNotAskedForTwice) {
    // With four frames to a load, the calls made after one frame and after three both find C still
    // pending.
    rt.SetAsyncFrames(4);
    Controller().LoadLevel("C");
    Frames(1);
    ASSERT_EQ(Controller().asyncOperations.count("C"), 1u);
    Controller().LoadLevel("C");
    Frames(2);
    Controller().LoadLevel("C");
    Frames(5);
    EXPECT_EQ(Open(), "Base Z C");
    EXPECT_TRUE(Controller().asyncOperations.empty());
    ASSERT_EQ(Controller().fullyLoadedScenes.size(), 1u);
    EXPECT_EQ(Controller().fullyLoadedScenes[0]->name(), "C");
    Controller().LoadLevel("C");  // already open
    Frames(2);
    EXPECT_EQ(Open(), "Base Z C");
}

TEST_F(Streaming, HeldActivationWaitsUntilAllowed) {
    Controller().LoadLevel("D", false);
    Frames(3);
    EXPECT_EQ(Open(), "Base Z");
    ASSERT_EQ(Controller().asyncOperations.count("D"), 1u);
    // The entry is known to exist from the assert above; on a missing key the index operator would
    // add a new one instead of releasing the held load.
    Controller().asyncOperations["D"].allowSceneActivation = true;
    Frames(3);
    EXPECT_EQ(Open(), "Base Z D");
}

TEST_F(Streaming, UnloadLevelsKeepsPersistentScenesAndTheExceptions) {
    for (const char* n : {"A", "B", "C"})
        rt.LoadScene(n, engine::LoadMode::Additive);
    Frames(1);
    Controller().UnloadLevels(std::string("A"));
    Frames(2);
    // Z closes as well, being neither persistent nor named as an exception.
    EXPECT_EQ(Open(), "Base A");
    // An exception only keeps what is open: B was closed by the call before, and naming it here
    // does not bring it back.
    Controller().UnloadLevels(std::vector<std::string>{"B"});
    Frames(2);
    EXPECT_EQ(Open(), "Base");
    rt.LoadScene("C", engine::LoadMode::Additive);
    Frames(1);
    Controller().UnloadLevels();
    Frames(2);
    EXPECT_EQ(Open(), "Base");
}

TEST_F(Streaming, TheFirstControllerWinsAndSurvivesLoads) {
    auto* first = &Controller();
    rt.LoadScene("Base", engine::LoadMode::Additive);  // a second controller
    Frames(2);
    EXPECT_EQ(&Controller(), first);
    EXPECT_EQ(rt.FindAll("SceneController").size(), 1u);
    // Loaded without Additive, so A replaces the open scenes and the controller has to outlive the
    // scene that made it.
    rt.LoadScene("A");
    Frames(2);
    EXPECT_EQ(&Controller(), first);
}

TEST(SceneList, SceneExistsIgnoresCaseAndSetSceneListReportsAChange) {
    engine::Runtime rt;
    SceneControllerSettingsObject list;
    list.scenes = {"CityNorth", "PortSouth"};
    rt.Get<engine::Resources>().Register<SceneControllerSettingsObject>(
        ProjectSceneList::kResource, std::make_shared<const SceneControllerSettingsObject>(list));
    EXPECT_TRUE(ProjectSceneList::SceneExists(rt, "citynorth"));
    EXPECT_TRUE(ProjectSceneList::SceneExists(rt, "PORTSOUTH"));
    // The whole name must match; a leading part of CityNorth is not enough.
    EXPECT_FALSE(ProjectSceneList::SceneExists(rt, "CityNort"));
    EXPECT_FALSE(ProjectSceneList::SetSceneList(rt, {"CityNorth", "PortSouth"}));
    EXPECT_TRUE(ProjectSceneList::SetSceneList(rt, {"CityNorth", "PortEast"}));
    EXPECT_TRUE(ProjectSceneList::SceneExists(rt, "porteast"));
    EXPECT_FALSE(ProjectSceneList::SceneExists(rt, "PortSouth"));
    EXPECT_TRUE(ProjectSceneList::SetSceneList(rt, {"PortEast", "CityNorth"}));  // order counts
}

TEST(SceneList, TextFormAndTheProjectsAsset) {
    // Blanks around names and the empty item between two commas are dropped, so "A, B ,,C" gives
    // three names. The comment line and the unknown key are skipped, and a key with nothing after
    // it gives an empty list.
    auto parsed = SceneControllerSettingsObject::Parse(
        "# list\nscenes = A, B ,,C\nloadAtStartScenes =\npersistentScenes = Base\nother = X\n");
    EXPECT_EQ(parsed.scenes, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(parsed.loadAtStartScenes.empty());
    EXPECT_EQ(parsed.persistentScenes, std::vector<std::string>{"Base"});

    engine::Runtime rt;
    // Nothing was registered in this runtime, so these are the settings of the project's own
    // asset.
    const auto& project = *ProjectSceneList::settings(rt);
    EXPECT_EQ(project.scenes, brontavel::StreamedSceneNames());
    // The base scene and the zones must be persistent, or entering a volume would close them as
    // scenes it does not list.
    for (const char* kept : {"Driving", "City", "Industry", "OffRoad", "Port"})
        EXPECT_NE(std::find(project.persistentScenes.begin(), project.persistentScenes.end(), kept),
                  project.persistentScenes.end())
            << kept;
}

TEST(ZoneStreaming, DrivingThroughTheCityStreamsItsPartsAndKeepsBaseAndZone) {
    brontavel::testing::Game g;
    g.store().SetInt("Privacy", 1);
    g.store().SetInt("CarSelected", -1);  // the stand-in car below drives
    g.rt().LoadScene(brontavel::kSceneDriving);
    g.rt().LoadScene(brontavel::kSceneCity, engine::LoadMode::Additive);
    g.Frames(2, kDt);
    ASSERT_EQ(g.Scenes(), "Driving* City");
    auto& car = g.rt().CreateObject("Player(Clone)");
    auto& coll = car.CreateChild("Coll");
    // The tag and collider sit on a child while driveTo moves the root, so the volume has to judge
    // the collider's object, not the car's root.
    coll.SetTag("PlayerColl");
    coll.AddComponent<engine::BoxCollider>(engine::Vector3{}, engine::Vector3{2, 1.5f, 4});
    // Along the City's north-south avenue, through its three streaming volumes.
    auto volumeZ = [](const char* name) {
        // The layout is a flat map: the y of an area is the z of the world.
        for (const auto& v : brontavel::world::TheLayout().streaming)
            if (v.zone == brontavel::world::Owner::City && v.name == name) return v.area.center().y;
        ADD_FAILURE() << name;
        return 0.0f;
    };
    // The avenue runs north to south, so the x of one end serves for its whole length.
    const float x = brontavel::world::TheLayout().FindRoad("NorthAvenue")->a.x;
    auto driveTo = [&](const char* volume) {
        car.transform().SetLocalPosition({x, 0.5f, volumeZ(volume)});
        g.Frames(3, kDt);
    };
    driveTo("VolumeNorth");
    EXPECT_EQ(g.Scenes(), "Driving* City CityNorth");
    EXPECT_TRUE(g.Active("CityNorthBlock"));
    driveTo("VolumeCentre");
    EXPECT_EQ(g.Scenes(), "Driving* City CityNorth CitySouth");
    driveTo("VolumeSouth");
    EXPECT_EQ(g.Scenes(), "Driving* City CitySouth");
    EXPECT_FALSE(g.Active("CityNorthBlock"));
    // Jumps from south to north past the centre volume, so a single entry has to open CityNorth
    // and close CitySouth.
    driveTo("VolumeNorth");
    EXPECT_EQ(g.Scenes(), "Driving* City CityNorth");
}
