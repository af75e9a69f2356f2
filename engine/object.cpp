/*
 * Implements the scene tree: poses kept relative to parents, the links between objects, and the
 * switching on and off of objects and components. World poses are computed on demand by walking up
 * the parents, while each real change of a local pose raises a version and notes the transform for
 * the runtime. Changes to activity, parents or components are recorded first, and objects are
 * woken or deactivated only once their scene is open.
 */
#include "engine/object.h"

#include <algorithm>
#include <cstring>

#include "engine/runtime.h"

namespace engine {

// ---- Transform

Transform* Transform::parent() const {
    return owner_->parent() ? &owner_->parent()->transform() : nullptr;
}

void Transform::SetLocalPosition(Vector3 p) {
    if (AssignChanged(localPosition_, p)) Moved();
}

void Transform::SetLocalRotation(Quaternion q) {
    if (AssignChanged(localRotation_, q)) Moved();
}

void Transform::SetLocalScale(Vector3 s) {
    if (AssignChanged(localScale_, s)) Moved();
}

void Transform::Moved() {
    ++version_;
    // The version rises on every change, but a transform enters the list once: a nonzero slot
    // means it is already there. The slot is the index plus one, so the first entry gets 1.
    if (movedSlot_ || !owner_) return;
    auto& list = owner_->rt_.movedTransforms_;
    list.push_back(this);
    movedSlot_ = static_cast<std::uint32_t>(list.size());
}

// Applies each ancestor's scale, rotation and offset in that order, nearest parent first. Under an
// unrotated root at (10, 0, 0) with scale 2, local (1, 0, 0) gives (12, 0, 0).
Vector3 Transform::position() const {
    Vector3 p = localPosition_;
    for (GameObject* a = owner_->parent(); a; a = a->parent()) {
        const Transform& t = a->transform();
        p = t.localRotation_ * Vector3::Scale(t.localScale_, p) + t.localPosition_;
    }
    return p;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (GameObject* a = owner_->parent(); a; a = a->parent())
        q = a->transform().localRotation_ * q;
    return q;
}

// Multiplies scales per axis and ignores rotations, so it is only approximate below rotated
// parents with uneven scales.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (GameObject* a = owner_->parent(); a; a = a->parent())
        s = Vector3::Scale(a->transform().localScale_, s);
    return s;
}

std::uint64_t Transform::chainVersion() const {
    std::uint64_t sum = 0;
    for (const Transform* t = this; t; t = t->parent())
        sum += t->version_;
    return sum;
}

Vector3 CachedPosition::Of(const Transform& t) {
    const std::uint64_t versions = t.chainVersion();
    const std::uint64_t tree = t.gameObject().rt().hierarchyEpoch();
    // The sum alone can't tell two chains apart: versions 2 + 3 and 1 + 4 both give 5. So the
    // transform and the tree's epoch must match too.
    if (&t != of_ || tree != tree_ || versions != versions_) {
        of_ = &t;
        tree_ = tree;
        versions_ = versions;
        position_ = t.position();
    }
    return position_;
}

// A zero scale can't be undone, so that axis gives 0 instead of an infinity or NaN.
static Vector3 SafeDivide(Vector3 v, Vector3 s) {
    auto d = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}

void Transform::SetPosition(Vector3 world) {
    Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quaternion world) {
    Transform* p = parent();
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(p ? p->rotation().Inverse() * world : world);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = localRotation_ * Vector3::Scale(localScale_, local) + localPosition_;
    Transform* par = parent();
    return par ? par->TransformPoint(p) : p;
}

// Recurses to the root first, then undoes offset, rotation and scale at each level on the way
// down, the reverse of TransformPoint.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Transform* par = parent();
    Vector3 inParent = par ? par->InverseTransformPoint(world) : world;
    return SafeDivide(localRotation_.Inverse() * (inParent - localPosition_), localScale_);
}

// Takes the first live child matching each part and never backtracks: with two children named "a",
// "a/b" gives null if only the second has a "b". An empty path gives null; a trailing slash
// changes nothing.
Transform* Transform::Find(std::string_view path) const {
    const GameObject* at = owner_;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* c : at->children())
            if (!c->destroyed() && c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return at == owner_ ? nullptr : &const_cast<GameObject*>(at)->transform();
}

// ---- Component

Runtime& Component::rt() const {
    return owner_->rt();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && token_->alive && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // A destroyed component keeps the new flag but gets no passes or callbacks.
    if (!token_->alive) return;
    Runtime& r = rt();
    r.SyncPasses(*this);
    if (!awoken_ || !owner_->activeInHierarchy()) return;
    if (on) {
        r.WakeComponent(*this);
    } else if (enableCalled_) {
        // Cleared before the callback, so code run from OnDisable already sees the enable as
        // ended.
        enableCalled_ = false;
        OnDisable();
        r.NotifyGone(*this);
    }
}

void Component::StartCoroutine(Routine routine) {
    rt().StartRoutine(*this, std::move(routine));
}

void Component::StopAllCoroutines() {
    rt().StopRoutines(*this);
}

// ---- GameObject

GameObject::GameObject(Runtime& rt, std::string name) : rt_(rt), name_(std::move(name)) {
    transform_.owner_ = this;
    rt_.IndexName(*this);
}

GameObject::~GameObject() { rt_.UnindexName(*this); }

void GameObject::SetName(std::string n) {
    if (n == name_) return;
    rt_.UnindexName(*this);
    name_ = std::move(n);
    rt_.IndexName(*this);
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on || destroyed()) return;
    activeSelf_ = on;
    // Until the scene opens, only the object's own flag changes. The same holds below an inactive
    // parent, where the object stays inactive in the hierarchy either way.
    if (!scene_ || !scene_->open_) return;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    if (on && parentActive)
        rt_.Activate(*this);
    else if (!on && activeInHierarchy_)
        rt_.Deactivate(*this);
}

void GameObject::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (GameObject* c : children_)
        c->SetSceneRecursive(s);
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this || destroyed()) return;
    for (GameObject* a = parent; a; a = a->parent_)
        if (a == this) return;  // would make a cycle
    // Read before the links change, since both are computed through the old parents.
    Vector3 worldPos = transform_.position();
    Quaternion worldRot = transform_.rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else if (scene_) {
        auto& roots = scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
    }
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
        SetSceneRecursive(parent->scene_);
    } else if (scene_) {
        scene_->roots_.push_back(this);
    }
    // Only position and rotation are restored; the local scale stays, so the world size can change
    // under a scaled parent.
    if (keepWorldPose) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
    }
    rt_.MarkOrderDirty();
    if (!scene_ || !scene_->open_) return;
    // Moving between two active parents changes no activity, so neither call is made.
    bool shouldBeActive = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (shouldBeActive && !activeInHierarchy_)
        rt_.Activate(*this);
    else if (!shouldBeActive && activeInHierarchy_)
        rt_.Deactivate(*this);
}

GameObject& GameObject::CreateChild(std::string name) {
    auto* child = new GameObject(rt_, std::move(name));
    rt_.Register(child);
    child->parent_ = this;
    child->scene_ = scene_;
    children_.push_back(child);
    // The child is linked to its parent and scene before it is activated.
    if (scene_ && scene_->open_ && activeInHierarchy_) rt_.Activate(*child);
    return *child;
}

void GameObject::Attach(std::unique_ptr<Component> c, unsigned char passes,
                        unsigned char handlers) {
    Component* raw = c.get();
    raw->owner_ = this;
    raw->passes_ = passes;
    raw->handlers_ = handlers;
    handlers_ |= handlers;
    // A component added to a destroyed object starts out dead, so GetComponent skips it and it is
    // not woken.
    if (destroyed()) raw->token_->alive = false;
    components_.push_back(std::move(c));
    rt_.MarkOrderDirty();
    // Waking comes last, once the owner, the callback bits and the list entry are in place for the
    // component's callbacks.
    if (scene_ && scene_->open_ && activeInHierarchy_ && !destroyed()) rt_.WakeComponent(*raw);
}

}  // namespace engine
