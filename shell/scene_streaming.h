#pragma once
// Additive scene streaming: the scene list asset, the persistent scene controller that opens
// and closes named scenes at the end of a frame, and the trigger volumes that drive it.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics.h"
#include "engine/runtime.h"

namespace brontavel {

// The scene list asset "SceneControllerSettings".
struct SceneControllerSettingsObject {
    std::vector<std::string> scenes;             // every streamable scene
    std::vector<std::string> loadAtStartScenes;  // opened when the controller starts
    std::vector<std::string> persistentScenes;   // never closed by the controller

    // The text form: `scenes`, `loadAtStartScenes` and `persistentScenes` as `key = a, b`
    // lines; blank lines and '#' lines are skipped, names are trimmed, empty names dropped.
    static SceneControllerSettingsObject Parse(std::string_view text);
};

// Class-wide access to the scene list, loaded at the first use in a run: a typed asset
// registered at "SceneControllerSettings" first, else the text asset of that name. A text that
// can't be used, or that streams or keeps open less than the built-in text of that name, is
// replaced by the built-in list, and a notice says so.
class ProjectSceneList {
  public:
    static constexpr const char* kResource = "SceneControllerSettings";

    explicit ProjectSceneList(engine::Runtime& rt);

    static const std::shared_ptr<SceneControllerSettingsObject>& settings(engine::Runtime& rt) {
        return rt.Get<ProjectSceneList>().settings_;
    }
    // `scenes` holds the name, compared letter by letter ignoring ASCII case.
    static bool SceneExists(engine::Runtime& rt, std::string_view sceneName);
    // Replaces `scenes` in memory; false (and nothing changed) when the list is the same.
    static bool SetSceneList(engine::Runtime& rt, std::vector<std::string> newSceneList);

  private:
    std::shared_ptr<SceneControllerSettingsObject> settings_;
};

// `scenes` of the list holds the name, ignoring ASCII case.
bool ListHoldsScene(const SceneControllerSettingsObject& list, std::string_view sceneName);

class SceneController : public engine::Component {
  public:
    struct Slot {
        engine::Ref<SceneController> control;
    };
    static engine::Ref<SceneController>& control(engine::Runtime& rt) {
        return rt.Get<Slot>().control;
    }

    // A pending additive load. With activation held the load is asked for once
    // allowSceneActivation is set.
    struct PendingLoad {
        engine::AsyncOp operation;
        bool allowSceneActivation = true;
    };

    std::shared_ptr<SceneControllerSettingsObject> settings;
    std::map<std::string, PendingLoad, std::less<>> asyncOperations;
    std::vector<engine::Scene*> fullyLoadedScenes;

    void Awake() override;
    void Start() override;

    void LoadLevel(const std::string& sceneName);
    void LoadLevel(const std::string& sceneName, bool allowSceneActivation);
    void UnloadLevels();
    void UnloadLevels(const std::string& exception);
    void UnloadLevels(const std::vector<std::string>& exceptions);
    bool SceneExists(std::string_view name) const;

  private:
    engine::Routine LoadRoutine(std::string sceneName, bool allowSceneActivation);
    engine::Routine CompleteRoutine(std::string sceneName);
    engine::Routine UnloadRoutine(std::vector<std::string> exceptions);
    void ForgetClosedScenes();
};

class AdditiveSceneTrigger : public engine::Component {
  public:
    std::vector<std::string> visibleScenes;
    std::vector<std::string> visibleSceneNames;
    bool visibleSceneNamesPopulated = false;

    void OnTriggerEnter(engine::Collider& other) override;

  private:
    void PopulateVisibleSceneNames();
};

}  // namespace brontavel
