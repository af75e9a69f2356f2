#pragma once
// Scene objects, their transforms and components, and weak handles to them.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math.h"

namespace engine {

class Runtime;
class Scene;
class GameObject;
class Collider;
struct Collision;
class Routine;

// Shared by an object (or component) and every weak handle to it.
struct LifeToken {
    bool alive = true;
};

// A weak handle: reads null once its target is destroyed or freed.
template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target);  // defined below, once T's token is known
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.Raw()), token_(other.Token()), life_(other.Life()) {}

    // The token lives as long as its owner holds it: while the handle's share is not expired
    // the raw pointer is good, and no reference count is taken for a look.
    T* get() const {
        return (life_ && !token_.expired() && life_->alive) ? ptr_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // True when the handle once pointed at something that is gone now.
    bool Destroyed() const { return ptr_ != nullptr && get() == nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    T* Raw() const { return ptr_; }
    const std::weak_ptr<LifeToken>& Token() const { return token_; }
    const LifeToken* Life() const { return life_; }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<LifeToken> token_;
    const LifeToken* life_ = nullptr;  // token_'s target, read only while token_ is not expired
};

// Writes value into field when their bits differ (a value written again as it was is no
// change); returns whether it did.
template <typename T>
bool AssignChanged(T& field, const T& value) {
    if (std::memcmp(&field, &value, sizeof(T)) == 0) return false;
    field = value;
    return true;
}

class Transform {
  public:
    // The local pose, written through the setters: the runtime notes every transform whose
    // pose changed (a value written again as it was is no change), so the physics pass looks
    // only at colliders below a moved transform.
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(Vector3 world);
    void SetRotation(Quaternion world);
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 forward() const { return rotation() * Vector3{0, 0, 1}; }
    Vector3 right() const { return rotation() * Vector3{1, 0, 0}; }
    Vector3 up() const { return rotation() * Vector3{0, 1, 0}; }
    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vector3 eulerDeg) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDeg)); }
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    // Goes up whenever the local pose really changes: with Runtime::hierarchyEpoch (the
    // parents), what a cache of world poses compares against.
    std::uint64_t version() const { return version_; }
    // The versions of this transform and its parents summed: versions only go up, so along
    // the same chain an equal sum means none of them changed.
    std::uint64_t chainVersion() const;

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;
    // A child by name or by "a/b" path below this transform, inactive ones included.
    Transform* Find(std::string_view path) const;

  private:
    friend class GameObject;
    friend class Runtime;
    friend class Physics;
    void Moved();
    GameObject* owner_ = nullptr;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_ = Vector3::One();
    // 1 + its place in the runtime's list of moved transforms; 0 while not in it.
    std::uint32_t movedSlot_ = 0;
    std::uint64_t version_ = 0;
    // The physics pass's list of the colliders whose pose hangs on this transform, and the
    // generation of that pass's lists it belongs to.
    std::uint32_t dependents_ = 0;
    std::uint64_t dependentsGen_ = 0;
};

// A transform's world position, read again only after its chain version or the object tree
// changed.
class CachedPosition {
  public:
    Vector3 Of(const Transform& t);

  private:
    const Transform* of_ = nullptr;
    std::uint64_t tree_ = 0, versions_ = 0;
    Vector3 position_{};
};

class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Runtime& rt() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;
    bool destroyed() const { return !token_->alive; }

    template <typename T>
    T* GetComponent() const;

    // Runs the routine's first step now; it then waits across frames and dies with the
    // object (destroyed or switched off).
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

    // Engine callbacks. The defaults do nothing; a component whose class does not override a
    // per-frame callback never enters that pass (decided by AddComponent from the type).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& c) {}
    virtual void OnCollisionStay(const Collision& c) {}
    virtual void OnCollisionExit(const Collision& c) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

    const std::shared_ptr<LifeToken>& LifeTokenPtr() const { return token_; }

  private:
    friend class GameObject;
    friend class Runtime;
    friend class Physics;
    GameObject* owner_ = nullptr;
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    long long firstFrame_ = 0;  // the frame of its first per-frame callback
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    unsigned char passes_ = 0;    // the per-frame callbacks the class overrides (PassBit)
    unsigned char inPasses_ = 0;  // the pass lists it is in now
    unsigned char handlers_ = 0;  // the overlap callbacks the class overrides (HandlerBit)
    std::uint32_t order_ = 0;     // scene order at the last rebuild of the pass lists
    std::uint32_t orderGen_ = 0;  // which rebuild; 0: none yet
};

// The per-frame passes, as bits.
enum PassBit : unsigned char { kFixedPass = 1, kUpdatePass = 2, kLatePass = 4 };

namespace detail {
template <typename M>
inline constexpr bool kInherited = std::is_same_v<M, void (Component::*)()>;
template <typename M>
inline constexpr bool kInheritedTrigger = std::is_same_v<M, void (Component::*)(Collider&)>;
template <typename M>
inline constexpr bool kInheritedCollision =
    std::is_same_v<M, void (Component::*)(const Collision&)>;
}  // namespace detail

// The overlap callbacks, as bits: trigger Enter, Stay, Exit, then collision Enter, Stay, Exit.
enum HandlerBit : unsigned char {
    kTriggerEnterBit = 1,
    kTriggerStayBit = 2,
    kTriggerExitBit = 4,
    kCollisionEnterBit = 8,
    kCollisionStayBit = 16,
    kCollisionExitBit = 32,
};

// Which overlap callbacks T overrides; one it redeclares out of reach or overloads counts as
// overridden.
template <typename T>
constexpr unsigned char OverriddenHandlers() {
    unsigned char m = 0;
    if constexpr (requires { &T::OnTriggerEnter; }) {
        if constexpr (!detail::kInheritedTrigger<decltype(&T::OnTriggerEnter)>) m |= kTriggerEnterBit;
    } else {
        m |= kTriggerEnterBit;
    }
    if constexpr (requires { &T::OnTriggerStay; }) {
        if constexpr (!detail::kInheritedTrigger<decltype(&T::OnTriggerStay)>) m |= kTriggerStayBit;
    } else {
        m |= kTriggerStayBit;
    }
    if constexpr (requires { &T::OnTriggerExit; }) {
        if constexpr (!detail::kInheritedTrigger<decltype(&T::OnTriggerExit)>) m |= kTriggerExitBit;
    } else {
        m |= kTriggerExitBit;
    }
    if constexpr (requires { &T::OnCollisionEnter; }) {
        if constexpr (!detail::kInheritedCollision<decltype(&T::OnCollisionEnter)>)
            m |= kCollisionEnterBit;
    } else {
        m |= kCollisionEnterBit;
    }
    if constexpr (requires { &T::OnCollisionStay; }) {
        if constexpr (!detail::kInheritedCollision<decltype(&T::OnCollisionStay)>)
            m |= kCollisionStayBit;
    } else {
        m |= kCollisionStayBit;
    }
    if constexpr (requires { &T::OnCollisionExit; }) {
        if constexpr (!detail::kInheritedCollision<decltype(&T::OnCollisionExit)>)
            m |= kCollisionExitBit;
    } else {
        m |= kCollisionExitBit;
    }
    return m;
}

// Which per-frame callbacks T overrides. A callback T redeclares out of reach (private) counts
// as overridden.
template <typename T>
constexpr unsigned char OverriddenPasses() {
    unsigned char m = 0;
    if constexpr (requires { &T::FixedUpdate; }) {
        if constexpr (!detail::kInherited<decltype(&T::FixedUpdate)>) m |= kFixedPass;
    } else {
        m |= kFixedPass;
    }
    if constexpr (requires { &T::Update; }) {
        if constexpr (!detail::kInherited<decltype(&T::Update)>) m |= kUpdatePass;
    } else {
        m |= kUpdatePass;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        if constexpr (!detail::kInherited<decltype(&T::LateUpdate)>) m |= kLatePass;
    } else {
        m |= kLatePass;
    }
    return m;
}

class GameObject {
  public:
    GameObject(Runtime& rt, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t);
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    bool destroyed() const { return !token_->alive; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Re-parent (nullptr: a root of this object's scene). The world pose is kept.
    void SetParent(GameObject* parent, bool keepWorldPose = true);
    // A new child object, created in this object's scene.
    GameObject& CreateChild(std::string name);

    Scene* scene() const { return scene_; }
    Runtime& rt() const { return rt_; }

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c), OverriddenPasses<T>(), OverriddenHandlers<T>());
        return ref;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (c->token_->alive)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->token_->alive)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* ch : children_)
            if (!ch->destroyed())
                if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>())
            out.push_back(t);
        for (auto* ch : children_)
            if (!ch->destroyed()) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    const std::shared_ptr<LifeToken>& LifeTokenPtr() const { return token_; }

  private:
    friend class Runtime;
    friend class Transform;
    friend class Scene;
    friend class Physics;
    void Attach(std::unique_ptr<Component> c, unsigned char passes, unsigned char handlers);
    void SetSceneRecursive(Scene* s);

    Runtime& rt_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    // The overlap callbacks any of its components ever had (HandlerBit): none, no delivery.
    unsigned char handlers_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when its scene opens
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    bool finalized_ = false;  // OnDisable/OnDestroy have run
};

template <typename T>
Ref<T>::Ref(T* target) : ptr_(target) {
    if (target) {
        token_ = target->LifeTokenPtr();
        life_ = target->LifeTokenPtr().get();
    }
}

template <typename T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

inline Transform& Component::transform() const {
    return owner_->transform();
}
inline const std::string& Component::name() const {
    return owner_->name();
}

}  // namespace engine
