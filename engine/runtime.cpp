/*
 * Owns the objects, scenes and routines of a game and drives them frame by frame. Tick opens and
 * closes scenes that are due, calls Start, runs fixed steps, Update, routines and LateUpdate, and
 * ends in FinishFrame. Destruction has two stages: Destroy marks things dead at once, while
 * FinishFrame runs their callbacks and frees them, so raw pointers hold until the frame ends.
 * Components that run are kept in lists in scene order, edited in place when one is switched and
 * rebuilt when the order is marked dirty. Callbacks may change nearly anything, so loops around
 * them go by index or over a copy and check again after each call.
 */
#include "engine/runtime.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace engine {

// ---- Log

void Log::Write(std::string line) {
    if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
    // Keeps the last kKept lines; written_ goes on counting the dropped ones.
    if (lines_.size() == kKept) lines_.pop_front();
    lines_.push_back(std::move(line));
    ++written_;
}

// Searches only the lines still kept, so a fragment in a dropped line is not found.
bool Log::Contains(const std::string& fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

// ---- Scene

GameObject& Scene::Create(std::string name) {
    auto* o = new GameObject(rt_, std::move(name));
    // Hands ownership to the runtime: the object lives until FreeTree or the destructor erases its
    // entry.
    rt_.Register(o);
    o->scene_ = this;
    roots_.push_back(o);
    // While a scene's builder runs the scene is not open yet, so its objects stay asleep until
    // OpenScene wakes the roots.
    if (open_) rt_.Activate(*o);
    return *o;
}

// ---- Runtime: set-up

namespace {
std::string& DefaultAssetDirSlot() {
    // Made at the first call, so it can be set from another static initializer whatever the order
    // of those.
    static std::string dir;
    return dir;
}
}  // namespace

void Runtime::SetDefaultAssetDir(std::string dir) {
    DefaultAssetDirSlot() = std::move(dir);
}

const std::string& Runtime::DefaultAssetDir() {
    return DefaultAssetDirSlot();
}

Runtime::Runtime(RuntimeOptions options)
    : headless_(options.headless),
      assetDir_(options.assetDir.empty() ? DefaultAssetDir() : options.assetDir),
      saveDir_(std::move(options.saveDir)),
      store_(options.store ? std::move(options.store) : Store::OpenMemory()),
      staging_(*this, "(staging)", -2) {
    log_.SetEcho(options.echoLog);
    // This scene is open from the start. openScenes and FindScene leave it out and CloseScene
    // ignores it, so its objects outlive scene changes.
    scenes_.push_back(std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1));
    keepAlive_ = scenes_.back().get();
    keepAlive_->open_ = true;
}

Runtime::~Runtime() {
    // Coroutine frames go first, while the objects that their locals may point at still exist.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    // The objects go all together: nobody looks them up by name any more.
    tearingDown_ = true;
    // With tearingDown_ set, UnindexName returns at once, so clearing the index before the objects
    // does no harm. The objects are freed here without going through Finalize.
    byName_.clear();
    objects_.clear();
    scenes_.clear();
    closedScenes_.clear();
    std::fill(services_.begin(), services_.end(), nullptr);
    // Pops from the back, so what was added last is destroyed first; clearing a vector promises no
    // such order.
    while (!owned_.empty())
        owned_.pop_back();
}

size_t Runtime::NextServiceSlot() {
    // One counter for the whole process, shared by all runtimes, so no number is given out twice.
    static size_t next = 0;
    return next++;
}

void Runtime::Register(GameObject* o) {
    // Keyed by the raw pointer, which lets FreeTree find and delete an object by its address.
    objects_.emplace(o, std::unique_ptr<GameObject>(o));
    MarkOrderDirty();
}

void Runtime::SetBuildList(std::vector<SceneEntry> scenes) {
    buildList_ = std::move(scenes);
}

void Runtime::RegisterScene(std::string name, SceneBuilder build) {
    named_[std::move(name)] = std::move(build);
}

// The first entry wins when two scenes share a name; -1 means the name is not in the list.
int Runtime::BuildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Runtime::Launch() {
    // Opens at once instead of queueing. The empty name makes OpenScene go by the index.
    OpenScene(0, "", LoadMode::Single);
}

// ---- frame loop

void Runtime::Tick(float dt) {
    // In the background the app's loop stands: the frames that come run nothing of the game.
    if (appPaused_) return;
    ++time_.frameCount;
    float scaled = dt * time_.timeScale;
    // Time is summed in double and only then cut to float. Past 65536 seconds a float can move
    // only in steps of about 0.008, half a frame at 60 per second.
    timeD_ += scaled;
    unscaledD_ += dt;
    time_.time = static_cast<float>(timeD_);
    time_.unscaledTime = static_cast<float>(unscaledD_);
    time_.deltaTime = scaled;
    time_.unscaledDeltaTime = dt;

    for (size_t i = 0; i < frameStartHooks_.size(); ++i)
        frameStartHooks_[i]();
    // Scenes change before the starts, so objects of a scene opened now get Start and their first
    // Update in this same frame.
    RunSceneStep();
    RunStarts(time_.frameCount);

    // Collects scaled time and spends it in whole steps. With a step of 0.02 and a frame of 0.05
    // two steps run and 0.01 is carried over. A time scale of 0 adds nothing, so no new steps fall
    // due.
    fixedAcc_ += static_cast<double>(scaled);
    const double step = time_.fixedDeltaTime;
    // The check for a positive step keeps a fixedDeltaTime of 0 from looping without end.
    while (step > 0 && fixedAcc_ >= step) {
        fixedAcc_ -= step;
        inFixed_ = true;
        // Code in a fixed step reads the fixed step as deltaTime; the frame's own value is put
        // back after each step.
        time_.deltaTime = time_.fixedDeltaTime;
        RunPass(fixedList_, &Component::FixedUpdate);
        for (size_t i = 0; i < fixedHooks_.size(); ++i)
            fixedHooks_[i]();
        inFixed_ = false;
        time_.deltaTime = scaled;
    }

    // Started after the fixed steps: created or switched on by one of them.
    RunStarts(time_.frameCount + 1);
    // Components started just above carry a firstFrame_ one frame ahead, so this pass and the
    // LateUpdate pass skip them until the next frame.
    RunPass(updateList_, &Component::Update);

    // Routines that wait for time, a frame or an operation go on here, after Update and before
    // LateUpdate.
    ResumeRoutines(false);

    RunPass(lateList_, &Component::LateUpdate);

    for (size_t i = 0; i < serviceHooks_.size(); ++i)
        serviceHooks_[i]();

    // End-of-frame waits are answered after the service hooks but before FinishFrame frees what
    // died in the frame.
    ResumeRoutines(true);
    FinishFrame();
}

// One per-frame pass over started, enabled components on active objects, in scene order.
// Lists change under the pass (objects switched on or off); the index follows its element.
void Runtime::RunPass(std::vector<Component*>& list, void (Component::*call)()) {
    // Checked only at the start of a pass. Components made during it wait for a rebuild, so they
    // join a later pass.
    if (orderDirty_) RebuildOrder();
    runningList_ = &list;
    runningNext_ = 0;
    while (runningNext_ < list.size()) {
        // The index moves on before the call, so Enlist and Unlist can correct it when the
        // callback changes the list.
        Component* c = list[runningNext_++];
        // Checked here again because Destroy only marks a component dead and leaves its entry
        // until the lists are rebuilt. A component that runs but has not had Start yet is skipped
        // as well.
        if (!c->started_ || !c->enabled_ || !c->token_->alive || !c->owner_->activeInHierarchy_ ||
            c->firstFrame_ > time_.frameCount)
            continue;
        (c->*call)();
    }
    runningList_ = nullptr;
}

const std::vector<Component*>& Runtime::passList(PassBit pass) {
    if (orderDirty_) RebuildOrder();
    return pass == kFixedPass ? fixedList_ : pass == kUpdatePass ? updateList_ : lateList_;
}

void Runtime::RunStarts(long long firstFrame) {
    // The size is read at each turn: a Start that switches on another component appends it here,
    // and it is started in the same call.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        // Cleared before the test, so a component that is inactive now can be queued again when it
        // wakes.
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        // Set before the call, so nothing that Start sets off can start the component a second
        // time.
        c->started_ = true;
        c->firstFrame_ = firstFrame;
        c->Start();
    }
    startQueue_.clear();
}

static bool Runs(const Component& c, const GameObject& o) {
    return c.enabled() && !c.destroyed() && o.activeInHierarchy();
}

// Numbers every live component in scene order and lists the ones that run.
void Runtime::RebuildOrder() {
    orderDirty_ = false;
    // A new generation marks the numbers given out now as current; SyncPasses compares it to spot
    // components that have no place yet.
    ++orderGen_;
    fixedList_.clear();
    updateList_.clear();
    lateList_.clear();
    std::uint32_t order = 0;
    EachLive([&](GameObject& o) {
        for (auto& p : o.components_) {
            Component* c = p.get();
            c->orderGen_ = orderGen_;
            // Components that don't run are numbered too, so one switched on later can be put into
            // its place without a rebuild.
            c->order_ = order++;
            c->inPasses_ = Runs(*c, o) ? c->passes_ : 0;
            if (c->inPasses_ & kFixedPass) fixedList_.push_back(c);
            if (c->inPasses_ & kUpdatePass) updateList_.push_back(c);
            if (c->inPasses_ & kLatePass) lateList_.push_back(c);
        }
    });
}

void Runtime::DropPassLists() {
    fixedList_.clear();
    updateList_.clear();
    lateList_.clear();
    // Raising the generation makes the order numbers of existing components stale, so SyncPasses
    // leaves them alone until the rebuild. The lists are emptied at once because they may hold
    // pointers to what is about to be freed.
    ++orderGen_;
    MarkOrderDirty();
}

// Components made since the last rebuild wait for the next one (their object's change marked
// the lists for it); the others move in and out in place, in their scene order.
void Runtime::SyncPasses(Component& c) {
    if (c.orderGen_ != orderGen_) return;
    const unsigned char want = Runs(c, *c.owner_) ? c.passes_ : 0;
    // Only the bits that differ are acted on: a component already in the update list that now
    // wants update and late is added to the late list alone.
    const unsigned char change = want ^ c.inPasses_;
    if (!change) return;
    c.inPasses_ = want;
    std::vector<Component*>* lists[] = {&fixedList_, &updateList_, &lateList_};
    const unsigned char bits[] = {kFixedPass, kUpdatePass, kLatePass};
    for (int i = 0; i < 3; ++i) {
        if (!(change & bits[i])) continue;
        if (want & bits[i])
            Enlist(*lists[i], c);
        else
            Unlist(*lists[i], c);
    }
}

std::vector<Component*>::iterator Runtime::OrderBound(std::vector<Component*>& list,
                                                     std::uint32_t order) {
    // Binary search by order number. It relies on the lists being sorted, which RebuildOrder gives
    // by appending in order and Enlist keeps by inserting at this bound.
    return std::lower_bound(list.begin(), list.end(), order,
                            [](const Component* a, std::uint32_t o) { return a->order_ < o; });
}

void Runtime::Enlist(std::vector<Component*>& list, Component& c) {
    auto at = OrderBound(list, c.order_);
    size_t index = static_cast<size_t>(at - list.begin());
    list.insert(at, &c);
    // An entry put in before the running index pushes the rest back by one. With A and C in the
    // list and C being called, the index is 2; B inserted at 1 moves C to 2, so without this step
    // C would be called twice. B itself then waits for the next pass.
    if (runningList_ == &list && index < runningNext_) ++runningNext_;
}

void Runtime::Unlist(std::vector<Component*>& list, Component& c) {
    auto at = OrderBound(list, c.order_);
    // The bound may be a neighbour when the component is not in the list; only an exact match is
    // erased.
    if (at == list.end() || *at != &c) return;
    size_t index = static_cast<size_t>(at - list.begin());
    list.erase(at);
    // The reverse of Enlist: the entries behind the gap move forward, and without this step the
    // next one would be skipped.
    if (runningList_ == &list && index < runningNext_) --runningNext_;
}

void Runtime::ForEachObject(const std::function<void(GameObject&)>& fn,
                            bool includeKeepAlive) const {
    EachLive(fn, includeKeepAlive);
}

// ---- activation

void Runtime::WakeComponent(Component& c) {
    if (!c.token_->alive) return;
    // Awake runs once in a component's life, however often its object is switched off and on.
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Awake may have destroyed the component or switched its object off, so both are checked again
    // before OnEnable.
    if (!c.token_->alive || !c.owner_->activeInHierarchy_) return;
    if (c.enabled_ && !c.enableCalled_) {
        // Records that an OnDisable is owed. Deactivate and the destruction code call OnDisable
        // only when this is set, which keeps the two paired.
        c.enableCalled_ = true;
        c.OnEnable();
    }
    // OnEnable may have disabled or destroyed the component. startQueued_ keeps one that is
    // switched off and on within a frame from entering the queue twice.
    if (c.enabled_ && c.enableCalled_ && !c.started_ && !c.startQueued_ && c.token_->alive) {
        c.startQueued_ = true;
        startQueue_.push_back(&c);
    }
}

void GameObject::SetTag(std::string t) {
    // Setting the same tag leaves the epoch alone, so the number changes only when a tag did.
    if (tag_ == t) return;
    tag_ = std::move(t);
    ++rt_.tagEpoch_;
}

void GameObject::SetLayer(int l) {
    if (layer_ == l) return;
    layer_ = l;
    ++rt_.layerEpoch_;
}

void Runtime::Activate(GameObject& o) {
    if (o.destroyed() || !o.activeSelf_ || o.activeInHierarchy_) return;
    // A child under an inactive parent stays off; it is reached from here again when the parent is
    // activated.
    if (o.parent_ && !o.parent_->activeInHierarchy_) return;
    ++structureEpoch_;
    // Switching on changes no order: the components go back into their places in the lists.
    o.activeInHierarchy_ = true;
    // The lists are put in order before any callback runs, so callbacks meet them in their new
    // state.
    for (auto& c : o.components_)
        SyncPasses(*c);
    // By index, with the size read each time, because Awake or OnEnable may add components. The
    // walk stops when one of them switches the object off or destroys it.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        if (o.destroyed() || !o.activeInHierarchy_) return;
        WakeComponent(*o.components_[i]);
    }
    // A snapshot: Awake may move children away (or add new ones, which wake on their own).
    std::vector<GameObject*> children = o.children_;
    for (GameObject* child : children) {
        if (o.destroyed() || !o.activeInHierarchy_) return;
        // A child that was moved to another parent in the meantime is no longer this object's to
        // wake.
        if (child->parent_ == &o) Activate(*child);
    }
}

void Runtime::Deactivate(GameObject& o) {
    // An inactive object has no active descendants, so the walk can end here.
    if (!o.activeInHierarchy_) return;
    ++structureEpoch_;
    o.activeInHierarchy_ = false;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        SyncPasses(c);
        // OnDisable is called only where OnEnable was, and not for a component already marked
        // dead, whose callbacks FinishFrame runs.
        if (c.enableCalled_) {
            c.enableCalled_ = false;
            if (c.token_->alive) c.OnDisable();
        }
        // The gone hooks hear of components that are switched off, not only of destroyed ones.
        NotifyGone(c);
        // Routines end for good here; switching the object on again does not resume them.
        StopRoutines(c);
    }
    for (size_t i = 0; i < o.children_.size(); ++i)
        Deactivate(*o.children_[i]);
}

void Runtime::NotifyGone(Component& c) {
    for (size_t i = 0; i < goneHooks_.size(); ++i)
        goneHooks_[i](c);
}

// ---- objects

GameObject& Runtime::CreateObject(std::string name) {
    // Falls back to the scene that is kept across loads when no scene is active, as before the
    // first one opens.
    Scene* s = active_ ? active_ : keepAlive_;
    return s->Create(std::move(name));
}

GameObject* Runtime::Instantiate(const Template& t, GameObject* parent) {
    return InstantiateAt(t, parent, nullptr, nullptr);
}

GameObject* Runtime::Instantiate(const Template& t, Vector3 position, Quaternion rotation,
                                 GameObject* parent) {
    return InstantiateAt(t, parent, &position, &rotation);
}

GameObject* Runtime::InstantiateAt(const Template& t, GameObject* parent, const Vector3* pos,
                                   const Quaternion* rot) {
    // A destroyed parent is freed at the end of the frame and would take the copy with it.
    if (parent && parent->destroyed()) return nullptr;
    // Built in a closed staging area, so nothing wakes before the copy is complete.
    auto* root = new GameObject(*this, t.name);
    Register(root);
    root->scene_ = &staging_;
    staging_.roots_.push_back(root);
    if (t.build) t.build(*root);
    // The copy leaves the staging scene before it is linked to its real place, so it is not listed
    // as a root twice.
    staging_.roots_.erase(std::remove(staging_.roots_.begin(), staging_.roots_.end(), root),
                          staging_.roots_.end());
    root->SetName(t.name + "(Clone)");
    if (parent) {
        root->parent_ = parent;
        parent->children_.push_back(root);
        root->SetSceneRecursive(parent->scene_);
    } else {
        Scene* target = active_ ? active_ : keepAlive_;
        target->roots_.push_back(root);
        root->SetSceneRecursive(target);
    }
    // The pose is set once the parent is linked and before Activate, so Awake already sees the
    // object at its final place.
    if (pos) root->transform().SetPosition(*pos);
    if (rot) root->transform().SetRotation(*rot);
    MarkOrderDirty();
    // In a scene that is still being built the copy stays asleep until OpenScene wakes the roots.
    if (root->scene_ && root->scene_->open_) Activate(*root);
    return root;
}

void Runtime::KillTree(GameObject& o) {
    // Only marks and notifies: no OnDisable or OnDestroy runs and nothing is freed, so pointers
    // into the tree stay usable until FinishFrame.
    o.token_->alive = false;
    for (auto& c : o.components_) {
        // A component destroyed on its own earlier in the frame has already been reported to the
        // gone hooks.
        if (c->token_->alive) {
            c->token_->alive = false;
            NotifyGone(*c);
        }
        StopRoutines(*c);
    }
    for (GameObject* ch : o.children_)
        KillTree(*ch);
}

void Runtime::Destroy(GameObject* obj) {
    // A second Destroy does nothing, nor does one on a child of a destroyed object, since KillTree
    // marked the whole tree.
    if (!obj || obj->destroyed()) return;
    KillTree(*obj);
    destroyQueue_.push_back(obj);
    MarkOrderDirty();
}

void Runtime::Destroy(Component* c) {
    if (!c || !c->token_->alive) return;
    c->token_->alive = false;
    NotifyGone(*c);
    StopRoutines(*c);
    // The component stays in its object's list until FinishFrame, so a component may destroy
    // itself from its own callback.
    componentQueue_.push_back(c);
    MarkOrderDirty();
}

// Runs the due OnDisable and OnDestroy callbacks of a destroyed tree, pre-order.
void Runtime::Finalize(GameObject& o) {
    // A tree can be reached twice, when a child was destroyed before its parent and both are
    // queued. The flag makes the callbacks run once.
    if (o.finalized_) return;
    o.finalized_ = true;
    // Read before it is cleared, as it decides whether OnDisable is still due.
    bool wasActive = o.activeInHierarchy_;
    o.activeInHierarchy_ = false;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.enableCalled_ && wasActive) {
            c.enableCalled_ = false;
            c.OnDisable();
        }
        // A component that was not woken gets no OnDestroy.
        if (c.awoken_) c.OnDestroy();
    }
    for (size_t i = 0; i < o.children_.size(); ++i)
        Finalize(*o.children_[i]);
}

void Runtime::FreeTree(GameObject* root) {
    // The pointer is only compared here, not followed, as the object may already be deleted.
    if (objects_.find(root) == objects_.end()) return;  // freed with an ancestor
    if (GameObject* p = root->parent_) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
    } else if (root->scene_) {
        auto& roots = root->scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    }
    // The whole tree is collected before anything is erased: deleting an object takes its list of
    // children with it.
    std::vector<GameObject*> all{root};
    for (size_t i = 0; i < all.size(); ++i)
        for (GameObject* ch : all[i]->children_)
            all.push_back(ch);
    for (GameObject* o : all) {
        // Slots count from 1, with 0 for a transform that is not listed: slot 3 is entry 2. The
        // entry is emptied so that TakeMovedTransforms does not hand out a freed transform.
        if (const std::uint32_t slot = o->transform_.movedSlot_) movedTransforms_[slot - 1] = nullptr;
        objects_.erase(o);
    }
}

void Runtime::TakeMovedTransforms(std::vector<Transform*>& out) {
    out.clear();
    for (Transform* t : movedTransforms_)
        if (t) {
            // Back to 0, so that the next move can list the transform again.
            t->movedSlot_ = 0;
            out.push_back(t);
        }
    movedTransforms_.clear();
}

void Runtime::FinishFrame() {
    // Components destroyed on their own (their object lives on).
    for (size_t i = 0; i < componentQueue_.size(); ++i) {
        Component* c = componentQueue_[i];
        GameObject& o = *c->owner_;
        // Finalize has already run the callbacks for this object's components, as when its scene
        // was closed in the same frame. They are freed with the object.
        if (o.finalized_) continue;
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->OnDisable();
        }
        if (c->awoken_) c->OnDestroy();
    }
    // Nothing may keep a pointer to what is freed: the start queue forgets the dead, and the
    // pass lists are rebuilt before next use.
    auto forgetDead = [this] {
        startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(),
                                         [](Component* c) { return !c->token_->alive; }),
                          startQueue_.end());
        DropPassLists();
    };
    if (!componentQueue_.empty()) forgetDead();
    // Freeing is a loop of its own, after the callbacks: an OnDestroy above can still reach other
    // components destroyed in the same frame.
    for (Component* c : componentQueue_) {
        GameObject& o = *c->owner_;
        if (o.finalized_) continue;
        auto& list = o.components_;
        list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }),
                   list.end());
    }
    componentQueue_.clear();

    // Callbacks may destroy more objects. They are appended to this queue and handled in the same
    // loop.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        GameObject* o = destroyQueue_[i];
        Finalize(*o);
        freeQueue_.push_back(o);
    }
    destroyQueue_.clear();

    if (!freeQueue_.empty()) {
        forgetDead();
        // The queue also holds the roots of scenes closed in this frame, which CloseScene has
        // finalized already.
        for (GameObject* o : freeQueue_)
            FreeTree(o);
        freeQueue_.clear();
        // Closed scenes go last, because FreeTree still reads the scene of each root.
        closedScenes_.clear();
    }

    // Stopped routines are destroyed here rather than in StopRoutines, which may be called from
    // inside the routine itself, and a coroutine must not be destroyed while it runs.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](RoutineSlot& r) {
                                       if (!r.dead) return false;
                                       if (r.handle) r.handle.destroy();
                                       return true;
                                   }),
                    routines_.end());

    for (size_t i = 0; i < frameEndHooks_.size(); ++i)
        frameEndHooks_[i]();
}

// ---- lookup

// Visits the active objects `name` refers to: exact names first, then "a/b" paths ("/a/b"
// anchored at a root). Stops when fn returns true.
void Runtime::VisitNamed(std::string_view name, const std::function<bool(GameObject&)>& fn) const {
    bool stop = false;
    EachLiveUntil([&](GameObject& o) {
        if (!o.activeInHierarchy_ || o.name_ != name) return false;
        return stop = fn(o);
    });
    // Without a slash the name can't be a path. An empty name leaves here too, so front() below
    // has a character to read.
    if (stop || name.find('/') == std::string_view::npos) return;

    bool rooted = name.front() == '/';
    std::string_view path = rooted ? name.substr(1) : name;
    std::vector<std::string_view> parts;
    // Splits the path: "/a/b" is rooted and gives the parts "a" and "b".
    for (size_t start = 0;;) {
        size_t slash = path.find('/', start);
        parts.push_back(
            path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    EachLiveUntil([&](GameObject& o) {
        // Starts at the last part and climbs. For "a/b" an object named b is a candidate, and its
        // parent must be named a.
        if (!o.activeInHierarchy_ || o.name_ != parts.back()) return false;
        GameObject* at = &o;
        for (size_t i = parts.size() - 1; i-- > 0;) {
            at = at->parent_;
            if (!at || at->name_ != parts[i]) return false;
        }
        // A rooted path also needs the first part to be a root: "/a/b" does not match a b in
        // x/a/b.
        if (rooted && at->parent_) return false;
        return stop = fn(o);
    });
}

void Runtime::IndexName(GameObject& o) {
    if (!tearingDown_) byName_.emplace(o.name_, &o);
}

void Runtime::UnindexName(GameObject& o) {
    if (tearingDown_) return;
    // Searches under the name the object has now, so it must run before name_ is changed. Other
    // objects with the same name keep their entries.
    auto [first, last] = byName_.equal_range(o.name_);
    for (auto it = first; it != last; ++it)
        if (it->second == &o) {
            byName_.erase(it);
            return;
        }
}

GameObject* Runtime::Find(std::string_view name) const {
    // Most names are one object's: the index answers. Several that the walk would see go by
    // its order, and none by that name may still be a path.
    GameObject* found = nullptr;
    int seen = 0;
    auto [first, last] = byName_.equal_range(name);
    // Stops at the second match, since two are enough to know that the index can't decide. The
    // test keeps out objects that are dead, inactive or in a scene that is not open.
    for (auto it = first; it != last && seen < 2; ++it) {
        GameObject& o = *it->second;
        if (!o.destroyed() && o.activeInHierarchy_ && o.scene_ && o.scene_->open_) {
            found = &o;
            ++seen;
        }
    }
    if (seen == 1 || (seen == 0 && name.find('/') == std::string_view::npos)) return found;
    found = nullptr;
    VisitNamed(name, [&](GameObject& o) {
        found = &o;
        return true;
    });
    return found;
}

std::vector<GameObject*> Runtime::FindAll(std::string_view name) const {
    std::vector<GameObject*> out;
    VisitNamed(name, [&](GameObject& o) {
        out.push_back(&o);
        return false;
    });
    return out;
}

// Tags have no index: this walks the live objects and returns the first match in the order of that
// walk.
GameObject* Runtime::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    EachLiveUntil([&](GameObject& o) {
        if (!o.activeInHierarchy_ || o.tag_ != tag) return false;
        found = &o;
        return true;
    });
    return found;
}

std::vector<GameObject*> Runtime::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    EachLive([&](GameObject& o) {
        if (o.activeInHierarchy_ && o.tag_ == tag) out.push_back(&o);
    });
    return out;
}

// ---- scenes

void Runtime::QueueOp(PendingOp op) {
    ops_.push_back(std::move(op));
}

void Runtime::LoadScene(int buildIndex, LoadMode mode) {
    // Due in the next frame: a load asked for in frame 10 happens at the start of frame 11, so no
    // scene goes away in the middle of a pass.
    QueueOp({PendingOp::Load, "", buildIndex, mode, std::make_shared<AsyncOperation>(),
             time_.frameCount + 1});
}

void Runtime::LoadScene(std::string_view name, LoadMode mode) {
    QueueOp({PendingOp::Load, std::string(name), -1, mode, std::make_shared<AsyncOperation>(),
             time_.frameCount + 1});
}

AsyncOp Runtime::LoadSceneAsync(int buildIndex, LoadMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    // The queue and the caller share the operation object; RunSceneStep sets it done and the
    // caller or a waiting routine sees that.
    QueueOp({PendingOp::Load, "", buildIndex, mode, op, time_.frameCount + asyncFrames_});
    return op;
}

AsyncOp Runtime::LoadSceneAsync(std::string_view name, LoadMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    QueueOp({PendingOp::Load, std::string(name), -1, mode, op, time_.frameCount + asyncFrames_});
    return op;
}

AsyncOp Runtime::UnloadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    QueueOp({PendingOp::Unload, std::string(name), -1, LoadMode::Additive, op,
             time_.frameCount + asyncFrames_});
    return op;
}

AsyncOp Runtime::UnloadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    QueueOp({PendingOp::Unload, "", buildIndex, LoadMode::Additive, op,
             time_.frameCount + asyncFrames_});
    return op;
}

void Runtime::RunSceneStep() {
    size_t done = 0;
    for (; done < ops_.size(); ++done) {
        PendingOp& op = ops_[done];
        // Operations run in the order they were asked for. One that is not due yet holds back
        // those behind it, even when they are due earlier.
        if (op.dueFrame > time_.frameCount) break;
        if (op.kind == PendingOp::Load) {
            OpenScene(op.buildIndex, op.name, op.mode);
        } else {
            Scene* s = op.name.empty() ? FindScene(op.buildIndex) : FindScene(op.name);
            if (s)
                CloseScene(s);
            else
                log_.Write("Scene to unload is not open: " +
                           (op.name.empty() ? std::to_string(op.buildIndex) : op.name));
        }
        op.op->progress = 1.0f;
        // Set even when the scene could not be opened or found, so a routine waiting for the
        // operation does not wait forever.
        op.op->isDone = true;
    }
    // Removes only what was handled; operations queued meanwhile stay for a later frame.
    ops_.erase(ops_.begin(), ops_.begin() + static_cast<long>(done));
}

void Runtime::OpenScene(int buildIndex, const std::string& name, LoadMode mode) {
    const SceneBuilder* build = nullptr;
    std::string sceneName = name;
    int index = buildIndex;
    // A name takes precedence over the index. It is looked up in the build list first and then
    // among the registered scenes, which have index -1.
    if (!name.empty()) {
        index = BuildIndexOf(name);
        if (index >= 0) {
            build = &buildList_[static_cast<size_t>(index)].build;
        } else if (auto it = named_.find(name); it != named_.end()) {
            build = &it->second;
        }
    } else if (buildIndex >= 0 && static_cast<size_t>(buildIndex) < buildList_.size()) {
        build = &buildList_[static_cast<size_t>(buildIndex)].build;
        sceneName = buildList_[static_cast<size_t>(buildIndex)].name;
    }
    if (!build) {
        log_.Write("Scene cannot be loaded: " + (name.empty() ? std::to_string(buildIndex) : name));
        // Leaves before anything is closed, so a wrong name or index keeps the current scenes
        // open.
        return;
    }
    if (mode == LoadMode::Single) {
        std::vector<Scene*> open = openScenes();
        for (Scene* s : open)
            CloseScene(s);
    }
    SceneBuilder builder = *build;  // the list may change while the scene builds
    scenes_.push_back(std::make_unique<Scene>(*this, sceneName, index));
    Scene* scene = scenes_.back().get();
    // The scene is filled while it is closed, so nothing in it wakes before the builder has
    // finished.
    builder(*scene);
    // Open and active before the roots wake: an object that an Awake creates then lands in this
    // scene and wakes at once, and Find sees the scene's objects.
    scene->open_ = true;
    if (mode == LoadMode::Single || !active_) active_ = scene;
    MarkOrderDirty();
    // A snapshot: an object that keeps itself alive leaves the scene's roots while waking.
    std::vector<GameObject*> roots = scene->roots_;
    for (GameObject* root : roots)
        Activate(*root);
}

void Runtime::CloseScene(Scene* s) {
    // The closing mark stops an OnDestroy that closes the same scene from entering again.
    if (s == keepAlive_ || s->closing_) return;
    s->closing_ = true;
    MarkOrderDirty();
    std::vector<GameObject*> roots = s->roots_;
    // The whole scene is marked dead before the first callback, so an OnDestroy finds the other
    // objects of the scene destroyed, whichever comes first.
    for (GameObject* r : roots)
        if (!r->destroyed()) KillTree(*r);
    for (GameObject* r : roots) {
        Finalize(*r);
        freeQueue_.push_back(r);
    }
    s->open_ = false;
    for (auto it = scenes_.begin(); it != scenes_.end(); ++it)
        if (it->get() == s) {
            // The scene object is set aside instead of deleted, as its objects still point to it
            // until FinishFrame frees them.
            closedScenes_.push_back(std::move(*it));
            scenes_.erase(it);
            break;
        }
    if (active_ == s) {
        std::vector<Scene*> open = openScenes();
        // The scene opened longest ago takes over. With none left active_ is null and new objects
        // go to the kept scene.
        active_ = open.empty() ? nullptr : open.front();
    }
    MarkOrderDirty();
}

bool Runtime::SetActiveScene(Scene* s) {
    if (!s || !s->open_ || s == keepAlive_) return false;
    active_ = s;
    return true;
}

std::vector<Scene*> Runtime::openScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s.get() != keepAlive_ && s->open_) out.push_back(s.get());
    return out;
}

// When the same scene is open twice the one opened first is returned.
Scene* Runtime::FindScene(std::string_view name) const {
    for (auto& s : scenes_)
        if (s.get() != keepAlive_ && s->open_ && s->name_ == name) return s.get();
    return nullptr;
}

Scene* Runtime::FindScene(int buildIndex) const {
    for (auto& s : scenes_)
        if (s.get() != keepAlive_ && s->open_ && s->buildIndex_ == buildIndex) return s.get();
    return nullptr;
}

void Runtime::DontDestroyOnLoad(GameObject& obj) {
    GameObject* root = &obj;
    // Scene membership belongs to whole trees, so the root moves and takes the rest along,
    // whichever object was passed.
    while (root->parent_)
        root = root->parent_;
    if (root->scene_ == keepAlive_ || root->destroyed()) return;
    if (root->scene_) {
        auto& roots = root->scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    }
    keepAlive_->roots_.push_back(root);
    // Read before the move, since SetSceneRecursive changes scene_. An object from a scene still
    // being built has not been woken, and the kept scene is open, so it is woken now.
    bool wasOpen = root->scene_ && root->scene_->open_;
    root->SetSceneRecursive(keepAlive_);
    MarkOrderDirty();
    if (!wasOpen) Activate(*root);
}

// ---- app events

// Woken components on active objects, as handles: a callback may destroy others.
std::vector<Ref<Component>> Runtime::AwakeComponents() const {
    std::vector<Ref<Component>> out;
    EachLive([&](GameObject& o) {
        if (!o.activeInHierarchy_) return;
        for (auto& c : o.components_)
            if (c->awoken_ && c->token_->alive) out.emplace_back(c.get());
    });
    return out;
}

void Runtime::ApplicationPause(bool paused) {
    // Tick returns at once while this is set, so no game code runs from the frame loop until the
    // app resumes.
    appPaused_ = paused;
    for (auto& t : AwakeComponents())
        if (Component* c = t.get()) c->OnApplicationPause(paused);
}

void Runtime::ApplicationQuit() {
    for (auto& t : AwakeComponents())
        if (Component* c = t.get()) c->OnApplicationQuit();
    // Set after the callbacks, so they still run with the flag unset.
    quit_ = true;
}

// ---- routines

void Runtime::StartRoutine(Component& owner, Routine routine) {
    // From here the handle is owned by this code: it is either destroyed below or stored in a
    // slot.
    Routine::Handle h = routine.Release();
    if (!h) return;
    if (!owner.token_->alive || !owner.owner_->activeInHierarchy_) {
        log_.Write("Routine not started: object '" + owner.name() + "' is inactive");
        h.destroy();
        return;
    }
    // The slot refers to the owner's token without keeping it alive, which lets ResumeRoutines
    // notice that the owner is gone.
    routines_.push_back({&owner, owner.token_, h, false});
    ResumeSlot(routines_.size() - 1);
}

void Runtime::ResumeSlot(size_t index) {
    // The handle is copied out because the resumed code may start other routines and make the list
    // move in memory.
    Routine::Handle h = routines_[index].handle;
    // Clears the last wait, so one wait's values are not taken for part of the next.
    h.promise().wait = WaitState{};
    h.resume();
    RoutineSlot& slot = routines_[index];  // the list may have grown
    if (h.done()) {
        // An exception that ends a routine is logged here and does not reach the frame loop.
        if (h.promise().error) {
            try {
                std::rethrow_exception(h.promise().error);
            } catch (const std::exception& e) {
                log_.Write(std::string("Routine failed: ") + e.what());
            } catch (...) {
                log_.Write("Routine failed");
            }
        }
        slot.dead = true;
        return;
    }
    WaitState& w = h.promise().wait;
    w.setAt = phase_;
    w.setFrame = time_.frameCount;
    // Turns the relative time into an absolute one: a wait of 2 seconds begun at 10.5 ends at
    // 12.5. It uses scaled time, so a time scale of 0 holds the wait.
    if (w.kind == WaitKind::Seconds) w.until += timeD_;
}

void Runtime::ResumeRoutines(bool endOfFrame) {
    ++phase_;
    // Routines started during this pass have already run their first step, so they are left out.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineSlot& slot = routines_[i];
        if (slot.dead) continue;
        auto tok = slot.token.lock();
        if (!tok || !tok->alive) {
            slot.dead = true;
            continue;
        }
        const WaitState& w = slot.handle.promise().wait;
        // A wait that began in this pass can't be answered by it.
        if (w.setAt >= phase_) continue;
        bool ready = false;
        if (endOfFrame) {
            // The only wait that can end in the frame in which it began.
            ready = w.kind == WaitKind::EndOfFrame;
        } else if (w.setFrame < time_.frameCount) {
            switch (w.kind) {
                case WaitKind::Seconds:
                    ready = timeD_ >= w.until;
                    break;
                case WaitKind::NextFrame:
                    ready = true;
                    break;
                case WaitKind::Operation:
                    ready = !w.op || w.op->isDone;
                    break;
                case WaitKind::None:
                    ready = true;
                    break;
                case WaitKind::EndOfFrame:
                    break;
            }
        }
        if (ready) ResumeSlot(i);
    }
}

void Runtime::StopRoutines(Component& owner) {
    // Marks only. The slots stay in place, so the index in ResumeRoutines remains right when a
    // routine stops others, and FinishFrame removes them.
    for (auto& r : routines_)
        if (r.owner == &owner) r.dead = true;
}

size_t Runtime::routineCount() const {
    // Finished or stopped routines that still wait for FinishFrame are not counted.
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                             [](const RoutineSlot& r) { return !r.dead; }));
}

}  // namespace engine
