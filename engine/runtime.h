#pragma once
// The per-run context: every object, scene, clock and service of one run of the game.
// A fresh Runtime is "program start"; nothing of a run lives outside it.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/store.h"

namespace engine {

class Runtime;

struct Time {
    float deltaTime = 0;          // frame time × time scale (the fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0;  // frame time
    float time = 0;               // scaled seconds since start
    float unscaledTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;  // survives scene loads
    long long frameCount = 0;
};

enum class LoadMode { Single, Additive };

class Scene {
  public:
    Scene(Runtime& rt, std::string name, int buildIndex)
        : rt_(rt), name_(std::move(name)), buildIndex_(buildIndex) {}
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return open_; }
    Runtime& rt() const { return rt_; }
    // A new root object of this scene. While the scene is being built no callback runs;
    // its objects wake when it opens.
    GameObject& Create(std::string name);
    const std::vector<GameObject*>& roots() const { return roots_; }

  private:
    friend class Runtime;
    friend class GameObject;
    Runtime& rt_;
    std::string name_;
    int buildIndex_;
    bool open_ = false;
    bool closing_ = false;
    std::vector<GameObject*> roots_;
};

using SceneBuilder = std::function<void(Scene&)>;

struct SceneEntry {
    std::string name;
    SceneBuilder build;
};

// A template for Instantiate: builds the root it is given (already named after the template).
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
};

struct RuntimeOptions {
    bool headless = true;
    std::unique_ptr<Store> store;  // an in-memory store when empty
    std::string assetDir;          // resources root; the process default when empty
    bool echoLog = false;          // also print debug log lines to stderr
    std::string saveDir;           // folder for service files; empty: none
};

class Runtime {
  public:
    // The resources root of runtimes made without one. The host sets it once at start (the
    // app from its settings); empty means no asset folder.
    static void SetDefaultAssetDir(std::string dir);
    static const std::string& DefaultAssetDir();

    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // ---- frame loop
    // Opens build scene 0, as the app does at launch.
    void Launch();
    // Runs one frame of dt seconds (unscaled). The order is documented in engine/README.md.
    void Tick(float dt);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    bool inFixedStep() const { return inFixed_; }
    // The components a per-frame pass walks, in scene order (brought up to date first). Valid
    // until the objects change.
    const std::vector<Component*>& passList(PassBit pass);

    // ---- scenes
    void SetBuildList(std::vector<SceneEntry> scenes);
    void RegisterScene(std::string name, SceneBuilder build);  // addressed by name only
    int BuildIndexOf(std::string_view name) const;             // -1 when not in the build list
    // Loads are carried out at the scene step of a later frame, in request order.
    void LoadScene(int buildIndex, LoadMode mode = LoadMode::Single);
    void LoadScene(std::string_view name, LoadMode mode = LoadMode::Single);
    AsyncOp LoadSceneAsync(int buildIndex, LoadMode mode = LoadMode::Single);
    AsyncOp LoadSceneAsync(std::string_view name, LoadMode mode = LoadMode::Single);
    AsyncOp UnloadSceneAsync(std::string_view name);
    AsyncOp UnloadSceneAsync(int buildIndex);
    // How many frames an asynchronous operation takes (at least 1).
    void SetAsyncFrames(int frames) { asyncFrames_ = frames < 1 ? 1 : frames; }
    Scene* activeScene() const { return active_; }
    bool SetActiveScene(Scene* s);
    // Open scenes in the order they opened, the keep-alive area excluded.
    std::vector<Scene*> openScenes() const;
    Scene* FindScene(std::string_view name) const;
    Scene* FindScene(int buildIndex) const;
    Scene& keepAlive() { return *keepAlive_; }
    // Takes the object's root out of its scene into the keep-alive area.
    void DontDestroyOnLoad(GameObject& obj);

    // ---- objects
    // A new root object in the active scene (or the keep-alive area when none is open).
    GameObject& CreateObject(std::string name);
    // Builds a copy of the template named "<name>(Clone)" under parent (or as a root of the
    // active scene); its Awake runs inside this call.
    GameObject* Instantiate(const Template& t, GameObject* parent = nullptr);
    GameObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation,
                            GameObject* parent = nullptr);
    // Dead at once; OnDisable/OnDestroy run and memory is freed at the end of the frame.
    void Destroy(GameObject* obj);
    void Destroy(Component* c);
    // Active objects only, in every open scene and the keep-alive area: the exact name
    // first, then "a/b" as a path.
    GameObject* Find(std::string_view name) const;
    // Every active object Find would consider, in its order.
    std::vector<GameObject*> FindAll(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <typename T>
    T* FindObjectOfType() const {
        T* found = nullptr;
        EachLiveUntil([&](GameObject& o) {
            if (!o.activeInHierarchy()) return false;
            for (auto& c : o.components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && t->enabled() && !t->destroyed()) {
                    found = t;
                    return true;
                }
            return false;
        });
        return found;
    }
    // Every live object of the open scenes and the keep-alive area, in hierarchy pre-order.
    void ForEachObject(const std::function<void(GameObject&)>& fn,
                       bool includeKeepAlive = true) const;

    // ---- app events
    // The app goes to the background (true) or comes back (false). In the background Tick
    // runs nothing of the game (see engine/README.md, the frame).
    void ApplicationPause(bool paused);
    bool applicationPaused() const { return appPaused_; }
    void ApplicationQuit();
    bool quitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }

    // ---- services and class-wide values
    // One instance of T per run, made on first use (T(Runtime&) or T()). A lookup is an index
    // into a table: every type has its slot, numbered once per program.
    template <typename T>
    T& Get() {
        const size_t slot = ServiceSlot<T>();
        if (slot < services_.size() && services_[slot]) return *static_cast<T*>(services_[slot]);
        return Make<T>(slot);
    }
    Store& store() { return *store_; }
    void SetStore(std::unique_ptr<Store> s) { store_ = std::move(s); }
    Log& log() { return log_; }
    bool headless() const { return headless_; }
    const std::string& assetDir() const { return assetDir_; }
    // Changes whenever an object or component is added, destroyed, moved in the hierarchy or
    // switched on or off: what caches of the object tree compare against.
    std::uint64_t structureEpoch() const { return structureEpoch_; }
    // Changes whenever an object's tag changes.
    std::uint64_t tagEpoch() const { return tagEpoch_; }
    // Like structureEpoch, but not when objects are only switched on or off: the objects,
    // their components and their order stay as they were while it holds.
    std::uint64_t hierarchyEpoch() const { return hierarchyEpoch_; }
    // Changes whenever an object's layer changes.
    std::uint64_t layerEpoch() const { return layerEpoch_; }
    // The transforms whose local pose changed since the last call, each once, oldest first;
    // one freed in between is left out.
    void TakeMovedTransforms(std::vector<Transform*>& out);
    const std::string& saveDir() const { return saveDir_; }

    // Hooks for engine services: run at fixed points of the frame, in registration order.
    void OnFixedStep(std::function<void()> fn) { fixedHooks_.push_back(std::move(fn)); }
    void OnServicePoint(std::function<void()> fn) { serviceHooks_.push_back(std::move(fn)); }
    // Called when an object's components stop (destroyed or deactivated); physics uses it.
    void OnComponentGone(std::function<void(Component&)> fn) {
        goneHooks_.push_back(std::move(fn));
    }
    // Run first in every frame, before the scene step.
    void OnFrameStart(std::function<void()> fn) { frameStartHooks_.push_back(std::move(fn)); }
    // Run last in every frame, after the destroyed objects are freed.
    void OnFrameEnd(std::function<void()> fn) { frameEndHooks_.push_back(std::move(fn)); }

    // ---- routines
    void StartRoutine(Component& owner, Routine routine);
    void StopRoutines(Component& owner);
    size_t routineCount() const;

  private:
    friend class GameObject;
    friend class Component;
    friend class Scene;
    friend class Transform;

    static size_t NextServiceSlot();
    template <typename T>
    static size_t ServiceSlot() {
        static const size_t slot = NextServiceSlot();
        return slot;
    }
    template <typename T>
    T& Make(size_t slot) {
        std::shared_ptr<void> made;
        if constexpr (std::is_constructible_v<T, Runtime&>)
            made = std::make_shared<T>(*this);
        else
            made = std::make_shared<T>();
        T* ref = static_cast<T*>(made.get());
        if (services_.size() <= slot) services_.resize(slot + 1, nullptr);
        services_[slot] = ref;
        owned_.push_back(std::move(made));
        return *ref;
    }

    struct PendingOp {
        enum Kind { Load, Unload } kind;
        std::string name;
        int buildIndex;
        LoadMode mode;
        AsyncOp op;
        long long dueFrame;
    };
    struct RoutineSlot {
        Component* owner;
        std::weak_ptr<LifeToken> token;
        Routine::Handle handle;
        bool dead = false;
    };

    void QueueOp(PendingOp op);
    void RunSceneStep();
    void OpenScene(int buildIndex, const std::string& name, LoadMode mode);
    void CloseScene(Scene* s);
    Scene* NewScene(std::string name, int buildIndex);
    void Register(GameObject* o);
    void Activate(GameObject& root);
    void Deactivate(GameObject& root);
    void WakeComponent(Component& c);
    void KillTree(GameObject& root);
    void Finalize(GameObject& root);
    void FreeTree(GameObject* root);
    void NotifyGone(Component& c);
    void FinishFrame();
    GameObject* InstantiateAt(const Template& t, GameObject* parent, const Vector3* pos,
                              const Quaternion* rot);
    // Starts what was switched on; its per-frame callbacks begin in frame firstFrame.
    void RunStarts(long long firstFrame);
    void RunPass(std::vector<Component*>& list, void (Component::*call)());
    // Puts the component into (or takes it out of) the pass lists its class and state call for.
    void SyncPasses(Component& c);
    void Enlist(std::vector<Component*>& list, Component& c);
    void Unlist(std::vector<Component*>& list, Component& c);
    static std::vector<Component*>::iterator OrderBound(std::vector<Component*>& list,
                                                        std::uint32_t order);
    void VisitNamed(std::string_view name, const std::function<bool(GameObject&)>& fn) const;
    void IndexName(GameObject& o);
    void UnindexName(GameObject& o);
    // ForEachObject without a std::function call per object.
    template <typename F>
    static void WalkLive(GameObject& o, F& fn) {
        if (o.destroyed()) return;
        fn(o);
        // Index loops: fn may create objects; those created during the walk may or may not
        // be seen.
        for (size_t i = 0; i < o.children_.size(); ++i)
            WalkLive(*o.children_[i], fn);
    }
    // Likewise until fn returns true; returns whether it did.
    template <typename F>
    static bool WalkLiveUntil(GameObject& o, F& fn) {
        if (o.destroyed()) return false;
        if (fn(o)) return true;
        for (size_t i = 0; i < o.children_.size(); ++i)
            if (WalkLiveUntil(*o.children_[i], fn)) return true;
        return false;
    }
    template <typename F>
    void EachLiveUntil(F&& fn) const {
        for (size_t s = 0; s < scenes_.size(); ++s) {
            Scene& sc = *scenes_[s];
            if (!sc.open_) continue;
            for (size_t i = 0; i < sc.roots_.size(); ++i)
                if (WalkLiveUntil(*sc.roots_[i], fn)) return;
        }
    }
    template <typename F>
    void EachLive(F&& fn, bool includeKeepAlive = true) const {
        for (size_t s = 0; s < scenes_.size(); ++s) {
            Scene& sc = *scenes_[s];
            if (!sc.open_ || (!includeKeepAlive && &sc == keepAlive_)) continue;
            for (size_t i = 0; i < sc.roots_.size(); ++i)
                WalkLive(*sc.roots_[i], fn);
        }
    }
    std::vector<Ref<Component>> AwakeComponents() const;
    void RebuildOrder();
    void MarkOrderDirty() {
        orderDirty_ = true;
        ++structureEpoch_;
        ++hierarchyEpoch_;
    }
    // Empties the pass lists before components are freed; they are rebuilt before next use.
    void DropPassLists();
    void ResumeRoutines(bool endOfFrame);
    void ResumeSlot(size_t index);

    bool headless_;
    std::string assetDir_;
    std::string saveDir_;
    std::unique_ptr<Store> store_;
    Log log_;
    Time time_;
    double timeD_ = 0, unscaledD_ = 0, fixedAcc_ = 0;
    bool inFixed_ = false;
    bool quit_ = false;
    bool appPaused_ = false;

    std::vector<SceneEntry> buildList_;
    std::map<std::string, SceneBuilder, std::less<>> named_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // keep-alive first, then open scenes in order
    Scene* keepAlive_ = nullptr;
    Scene* active_ = nullptr;
    Scene staging_;
    std::vector<PendingOp> ops_;
    int asyncFrames_ = 1;

    // Every object by its name (views of the objects' own names), for Find; made before
    // the objects and gone after them.
    std::unordered_multimap<std::string_view, GameObject*> byName_;
    bool tearingDown_ = false;
    std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> destroyQueue_;   // destroyed roots whose callbacks are still due
    std::vector<GameObject*> freeQueue_;      // finalized roots, freed at the end of the frame
    std::vector<Component*> componentQueue_;  // components destroyed on their own
    std::vector<std::unique_ptr<Scene>> closedScenes_;
    std::vector<Component*> startQueue_;
    bool orderDirty_ = true;
    std::uint64_t structureEpoch_ = 1;
    std::uint64_t tagEpoch_ = 1;
    std::uint64_t layerEpoch_ = 1;
    std::uint64_t hierarchyEpoch_ = 1;
    std::vector<Transform*> movedTransforms_;  // null where one was freed
    std::uint32_t orderGen_ = 1;  // numbering of the pass lists; components made later hold 0
    // Sorted by scene order; only components whose class overrides the callback and that are
    // enabled on active objects (plus, until the next rebuild, ones destroyed since).
    std::vector<Component*> fixedList_, updateList_, lateList_;
    const std::vector<Component*>* runningList_ = nullptr;  // the pass being run
    size_t runningNext_ = 0;                                // its next index

    std::vector<RoutineSlot> routines_;
    unsigned long long phase_ = 0;
    bool inRoutinePass_ = false;

    std::vector<void*> services_;               // by type slot; null: not made yet
    std::vector<std::shared_ptr<void>> owned_;  // in the order made; freed in reverse
    // Deques: a hook may register another (a service made on first use) while it runs.
    std::deque<std::function<void()>> frameStartHooks_, fixedHooks_, serviceHooks_, frameEndHooks_;
    std::deque<std::function<void(Component&)>> goneHooks_;
};

}  // namespace engine
