/*
 * Reads the scene list and streams scenes in and out around the player. A trigger volume asks the
 * controller to load the scenes visible from it and to unload the rest. The controller does this
 * in coroutines that wait for the end of the frame, with asyncOperations marking loads under way
 * and fullyLoadedScenes holding the finished ones. The controller and the scene checks share one
 * list object through ProjectSceneList, unless a controller was given its own.
 */
#include "shell/scene_streaming.h"

#include <algorithm>
#include <cctype>

#include "engine/graphics.h"
#include "engine/notices.h"
#include "engine/resources.h"
#include "engine/settings.h"

namespace brontavel {

namespace {

// Returns a view into the caller's text without copying, so that text must outlive the result. The
// casts are needed because isspace is undefined for negative char values.
std::string_view TrimView(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// "City, Port,," gives City and Port: blanks around names go, and empty pieces are skipped.
// Without a comma left, substr takes the whole rest and the loop ends.
std::vector<std::string> SplitNames(std::string_view text) {
    std::vector<std::string> out;
    while (true) {
        size_t comma = text.find(',');
        std::string_view name = TrimView(text.substr(0, comma));
        if (!name.empty()) out.emplace_back(name);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return out;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

template <typename T, typename U>
bool Holds(const std::vector<T>& list, const U& item) {
    // Compares exactly, unlike SameIgnoringCase, so names in persistentScenes and in the
    // exceptions must match the open scene's spelling, case included.
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// ---- the scene list

SceneControllerSettingsObject SceneControllerSettingsObject::Parse(std::string_view text) {
    SceneControllerSettingsObject out;
    // Other keys are ignored, and a list whose key is missing stays empty.
    for (const auto& [key, value] : engine::Settings::Parse(text)) {
        if (key == "scenes")
            out.scenes = SplitNames(value);
        else if (key == "loadAtStartScenes")
            out.loadAtStartScenes = SplitNames(value);
        else if (key == "persistentScenes")
            out.persistentScenes = SplitNames(value);
    }
    return out;
}

bool ListHoldsScene(const SceneControllerSettingsObject& list, std::string_view sceneName) {
    for (const auto& name : list.scenes)
        if (SameIgnoringCase(name, sceneName)) return true;
    return false;
}

namespace {

// The list streams and keeps open every scene `needed` does.
bool Covers(const SceneControllerSettingsObject& list, const SceneControllerSettingsObject& needed) {
    auto all = [](const std::vector<std::string>& have, const std::vector<std::string>& want) {
        return std::all_of(want.begin(), want.end(),
                           [&](const std::string& name) { return Holds(have, name); });
    };
    // An empty needed list is covered by anything. loadAtStartScenes isn't compared, so a file may
    // change what opens at start.
    return all(list.scenes, needed.scenes) && all(list.persistentScenes, needed.persistentScenes);
}

}  // namespace

ProjectSceneList::ProjectSceneList(engine::Runtime& rt) {
    auto& resources = rt.Get<engine::Resources>();
    if (auto typed = resources.Load<SceneControllerSettingsObject>(kResource)) {
        // Holds a copy, so a later SetSceneList doesn't alter the registered asset.
        settings_ = std::make_shared<SceneControllerSettingsObject>(*typed);
        return;
    }
    // The file must stream and keep open at least what the built-in list does: a list that
    // lets the streaming close the driving scene strands the player.
    auto builtIn = resources.BuiltInText(kResource);
    // Without a built-in text nothing is required, and a readable file is accepted whatever it
    // lists.
    const auto needed = builtIn ? SceneControllerSettingsObject::Parse(builtIn->text)
                                : SceneControllerSettingsObject{};
    std::string file;
    std::string problem = resources.TextProblem(kResource, &file);
    if (problem.empty()) {
        auto text = resources.LoadText(kResource);
        auto parsed = SceneControllerSettingsObject::Parse(text ? text->text : "");
        if (Covers(parsed, needed)) {
            settings_ = std::make_shared<SceneControllerSettingsObject>(std::move(parsed));
            return;
        }
        // Worded to follow the file name in the messages below, just as TextProblem's result is.
        problem = "leaves out scenes the game needs";
    }
    if (builtIn) {
        rt.Get<engine::Notices>().Say(file + " " + problem +
                                      "; the game plays with the scene list built into it");
        settings_ = std::make_shared<SceneControllerSettingsObject>(needed);
    } else {
        rt.log().Write("Scene list " + file + " " + problem);
        // settings_ is set on each path, here to an empty list, because callers dereference it
        // without a check.
        settings_ = std::make_shared<SceneControllerSettingsObject>();
    }
}

bool ProjectSceneList::SceneExists(engine::Runtime& rt, std::string_view sceneName) {
    return ListHoldsScene(*settings(rt), sceneName);
}

bool ProjectSceneList::SetSceneList(engine::Runtime& rt, std::vector<std::string> newSceneList) {
    auto& list = *settings(rt);
    // Order counts: the same names in another order are a change.
    if (newSceneList == list.scenes) return false;
    // Changes the shared object in place, so a controller that took its settings from here sees
    // the new list too.
    list.scenes = std::move(newSceneList);
    return true;
}

// ---- the controller

void SceneController::Awake() {
    // A reference to the run-wide slot: the first controller to wake claims it and survives scene
    // changes, and a later one destroys its own object.
    auto& slot = control(rt());
    if (!slot) {
        rt().DontDestroyOnLoad(gameObject());
        slot = this;
    } else if (slot.get() != this) {
        rt().Destroy(&gameObject());
        return;
    }
    // Without a list of its own the controller would close every scene it sees.
    if (!settings) settings = ProjectSceneList::settings(rt());
}

void SceneController::Start() {
    rt().Get<engine::Loading>().backgroundLoadingPriority = engine::ThreadPriority::Low;
    for (const auto& name : settings->loadAtStartScenes)
        StartCoroutine(LoadRoutine(name, true));
}

void SceneController::LoadLevel(const std::string& sceneName) {
    LoadLevel(sceneName, true);
}

void SceneController::LoadLevel(const std::string& sceneName, bool allowSceneActivation) {
    StartCoroutine(LoadRoutine(sceneName, allowSceneActivation));
}

void SceneController::UnloadLevels() {
    StartCoroutine(UnloadRoutine({}));
}

void SceneController::UnloadLevels(const std::string& exception) {
    StartCoroutine(UnloadRoutine({exception}));
}

void SceneController::UnloadLevels(const std::vector<std::string>& exceptions) {
    StartCoroutine(UnloadRoutine(exceptions));
}

bool SceneController::SceneExists(std::string_view name) const {
    return settings && ListHoldsScene(*settings, name);
}

// The name is taken by value because the coroutine goes on after LoadLevel has returned, when the
// caller's string may be gone.
engine::Routine SceneController::LoadRoutine(std::string sceneName, bool allowSceneActivation) {
    co_await engine::EndOfFrame{};
    for (engine::Scene* s : rt().openScenes())
        if (s->name() == sceneName) co_return;
    // A second request for a pending scene ends here and leaves the first one's activation flag as
    // it was.
    if (asyncOperations.count(sceneName) != 0) co_return;
    // The entry is made before the next wait, so requests resuming later find the scene already
    // pending.
    asyncOperations[sceneName].allowSceneActivation = allowSceneActivation;
    // Held: asked for once someone allows it.
    while (true) {
        // Looked up afresh on each pass, since the map can change while the routine waits; erasing
        // the entry calls off a held load.
        auto it = asyncOperations.find(sceneName);
        if (it == asyncOperations.end()) co_return;
        if (it->second.allowSceneActivation) break;
        co_await engine::NextFrame{};
    }
    engine::AsyncOp op = rt().LoadSceneAsync(sceneName, engine::LoadMode::Additive);
    asyncOperations[sceneName].operation = op;
    co_await engine::WaitForOperation(op);
    // The pending entry outlasts the load itself and is erased by CompleteRoutine at the end of a
    // frame.
    StartCoroutine(CompleteRoutine(sceneName));
}

engine::Routine SceneController::CompleteRoutine(std::string sceneName) {
    co_await engine::EndOfFrame{};
    asyncOperations.erase(sceneName);
    ForgetClosedScenes();
    // A refused load opened nothing.
    if (engine::Scene* s = rt().FindScene(sceneName)) fullyLoadedScenes.push_back(s);
}

// With no exceptions, everything open except the persistent scenes is closed.
engine::Routine SceneController::UnloadRoutine(std::vector<std::string> exceptions) {
    co_await engine::EndOfFrame{};
    // Names are collected first, so the walk over the open scenes is finished before the first
    // unload is asked for.
    std::vector<std::string> closing;
    for (engine::Scene* s : rt().openScenes())
        if (!Holds(settings->persistentScenes, s->name()) && !Holds(exceptions, s->name()))
            closing.push_back(s->name());
    if (closing.empty()) co_return;
    ForgetClosedScenes();
    for (const auto& name : closing) {
        engine::Scene* s = rt().FindScene(name);
        // The pointer leaves the list before the unload starts, so fullyLoadedScenes doesn't keep
        // one to a closing scene.
        std::erase(fullyLoadedScenes, s);
        rt().UnloadSceneAsync(name);
    }
}

void SceneController::ForgetClosedScenes() {
    auto open = rt().openScenes();
    // Compares addresses without following them, so an entry can be dropped even when its scene no
    // longer exists.
    std::erase_if(fullyLoadedScenes, [&](engine::Scene* s) { return !Holds(open, s); });
}

// ---- trigger volumes

void AdditiveSceneTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("PlayerColl")) return;
    // An empty result is worked out again on the next entry instead of being kept.
    if (!visibleSceneNamesPopulated || visibleSceneNames.empty()) PopulateVisibleSceneNames();
    auto* controller = SceneController::control(rt()).get();
    if (!controller) return;
    for (const auto& name : visibleSceneNames)
        controller->LoadLevel(name);
    // The same names serve as exceptions, so scenes already open and still visible stay open.
    controller->UnloadLevels(visibleSceneNames);
}

void AdditiveSceneTrigger::PopulateVisibleSceneNames() {
    visibleSceneNames.clear();
    for (const auto& name : visibleScenes)
        if (ProjectSceneList::SceneExists(rt(), name)) visibleSceneNames.push_back(name);
    // The trigger's own scene is added without a list check; otherwise entering the volume could
    // close the scene it stands in.
    if (engine::Scene* own = gameObject().scene()) visibleSceneNames.push_back(own->name());
    visibleSceneNamesPopulated = true;
}

}  // namespace brontavel
