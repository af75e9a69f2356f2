#pragma once
// Colliders, overlap events and simple scene queries.
//
// Once per fixed step (after every FixedUpdate of that step) the Physics service finds the
// pairs of enabled colliders that overlap and diffs them against the previous step:
//   - a pair with at least one trigger gets OnTriggerEnter/Stay/Exit(Collider& other),
//   - a pair of two solid colliders gets OnCollisionEnter/Stay/Exit(const Collision&),
// sent to every enabled component of both objects.
//
// Overlap is strict: shapes that only touch (zero depth) do not overlap.
// Colliders on the same object never pair with each other.
//
// Delivery order inside one step: first every Exit, then every Enter, then every Stay. In
// each group pairs go by the registration number of their earlier collider, then of the later
// one; the earlier collider's object is called first, its components in the object's order.
// A collider gets a new registration number each time it is enabled, so one that was switched
// off and on again goes to the back of the order and starts with a fresh Enter.
//
// A pair whose collider is disabled, switched off or destroyed is dropped without an Exit,
// also in the middle of a step: nothing more is sent for it. Any other end of an overlap
// (moved apart, layers set to ignore each other, isTrigger changed) sends Exit.
//
// Callbacks may move, switch off or destroy objects and add colliders. Pairs are worked out
// at the start of the step, so moves and new colliders count from the next step.
//
// Rigid bodies (engine/rigid_body.h) are simulated by Bullet. Each step first advances the
// Bullet world by one fixed step (no substeps), writes the bodies' poses to their transforms,
// and then finds the pairs: a solid pair with a rigid body on either side comes from Bullet's
// contact manifolds (with the step's summed contact impulse); every pair with a trigger, and
// solid pairs of colliders that move by their transforms, from the overlap test here. Solid
// colliders without a body are static (or moved by their transforms and centres) in the Bullet
// world too, so bodies rest on them and wheels find them.
//
// The overlap test keeps every enabled collider's world box sorted along the three axes
// (refreshed once per step; one that moves is kept with a margin and moved when it leaves it), so the cost of a step grows with what moves and the boxes it
// passes, not with the number of pairs; the scene queries test the same boxes. The Bullet
// world starts with room for World::kFirstObjects (2048) objects, the overlap test (made at
// the first step) with room for that step's colliders, as many at least; each doubles when
// full, up to World::kMaxObjects (32768); colliders beyond that stay out of them.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

class btRigidBody;

namespace engine {

class Physics;
class RigidBody;
btRigidBody* BulletBody(RigidBody& b);

// World-space axis-aligned box.
struct Aabb {
    Vector3 min{}, max{};
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
    // Strict, as the overlap tests are.
    bool Intersects(const Aabb& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y &&
               min.z < o.max.z && o.min.z < max.z;
    }
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{};
    Vector3 normal{};
    float distance = 0;
};

struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // its object
    Vector3 relativeVelocity{};        // the other side's velocity minus this side's
    Vector3 impulse{};                 // summed contact impulse of the step (N s), on this side
    int contactCount = 0;              // contact points of the step (0: from the overlap test)
};

// A box in world space: centre, three unit axes and the half size along each.
struct WorldBox {
    Vector3 center{};
    Vector3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vector3 half{};
};

struct WorldSphere {
    Vector3 center{};
    float radius = 0;
};

enum class ShapeKind { Box, Sphere };

// A collider's shape in world space; kind says which member holds it.
struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    WorldBox box;
    WorldSphere sphere;
};

// Shape tests used by colliders and queries. All strict.
bool BoxesOverlap(const WorldBox& a, const WorldBox& b);
bool SpheresOverlap(const WorldSphere& a, const WorldSphere& b);
bool SphereBoxOverlap(const WorldSphere& s, const WorldBox& b);
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);
Aabb BoundsOf(const WorldBox& b);
Aabb BoundsOf(const WorldSphere& s);
Aabb BoundsOf(const WorldShape& s);

class Collider : public Component {
  public:
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool on);

    int layer() const { return gameObject().layer(); }
    const std::string& tag() const { return gameObject().tag(); }
    // The object the collider moves with.
    GameObject& attachedObject() const { return gameObject(); }

    // World-space queries, read from the transform at the time of the call.
    WorldShape worldShape() const;
    // The shape's centre in the object's own space, and the world shape with that centre, the
    // object's rotation and its lossy scale already worked out.
    virtual Vector3 localCentre() const = 0;
    virtual WorldShape ShapeAt(const Vector3& centre, const Quaternion& rotation,
                               const Vector3& scale) const = 0;
    Aabb bounds() const { return BoundsOf(worldShape()); }
    // The point of the shape nearest to p (p itself when inside).
    virtual Vector3 ClosestPoint(Vector3 p) const = 0;
    // dir must be unit length. Rays starting inside the shape do not hit it.
    virtual bool Raycast(Vector3 origin, Vector3 dir, float maxDist, RaycastHit& hit) const = 0;
    // Strict shape overlap, ignoring layers, triggers and enabled state.
    bool Overlaps(const Collider& other) const {
        return ShapesOverlap(worldShape(), other.worldShape());
    }

    // The nearest rigid body on this object or above it, or null.
    RigidBody* attachedRigidbody() const;

    // Appends the collider's own numbers its world shape is worked out from (with the local
    // poses of its object and the objects above it).
    virtual void AppendShapeKey(std::vector<float>& key) const = 0;

    // Registration with the Physics service. Subclasses that override these must call them.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    // Tells the physics pass that the collider's own numbers changed.
    void Touched();

  private:
    friend class Physics;
    friend btRigidBody* BulletBody(RigidBody& b);
    bool isTrigger_ = false;
    Physics* physics_ = nullptr;
    std::uint64_t seq_ = 0;  // registration number; 0 while not registered
    std::uint64_t touched_ = 0;  // when it or a transform it hangs on last changed
    std::uint64_t shapeTouched_ = 0;  // the same, for changes of its place in its body
};

class BoxCollider : public Collider {
  public:
    BoxCollider() = default;
    BoxCollider(Vector3 c, Vector3 s) : center_(c), size_(s) {}

    const Vector3& center() const { return center_; }  // local to the transform
    const Vector3& size() const { return size_; }      // local; scaled by lossyScale
    void SetCenter(Vector3 c);
    void SetSize(Vector3 s);

    WorldBox worldBox() const;
    WorldBox WorldBoxAt(const Vector3& centre, const Quaternion& rotation,
                        const Vector3& scale) const;
    Vector3 localCentre() const override;
    WorldShape ShapeAt(const Vector3& c, const Quaternion& r, const Vector3& s) const override {
        return {ShapeKind::Box, WorldBoxAt(c, r, s), {}};
    }
    Vector3 ClosestPoint(Vector3 p) const override;
    bool Raycast(Vector3 origin, Vector3 dir, float maxDist, RaycastHit& hit) const override;
    void AppendShapeKey(std::vector<float>& key) const override {
        const size_t n = key.size();
        key.resize(n + 6);
        float* k = key.data() + n;
        k[0] = center_.x, k[1] = center_.y, k[2] = center_.z;
        k[3] = size_.x, k[4] = size_.y, k[5] = size_.z;
    }

  private:
    Vector3 center_{};
    Vector3 size_ = Vector3::One();
};

class SphereCollider : public Collider {
  public:
    SphereCollider() = default;
    SphereCollider(Vector3 c, float r) : center_(c), radius_(r) {}

    const Vector3& center() const { return center_; }  // local to the transform
    float radius() const { return radius_; }          // times the largest component of lossyScale
    void SetCenter(Vector3 c);
    void SetRadius(float r);

    WorldSphere worldSphere() const;
    WorldSphere WorldSphereAt(const Vector3& centre, const Vector3& scale) const;
    Vector3 localCentre() const override { return center_; }
    WorldShape ShapeAt(const Vector3& c, const Quaternion&, const Vector3& s) const override {
        return {ShapeKind::Sphere, {}, WorldSphereAt(c, s)};
    }
    Vector3 ClosestPoint(Vector3 p) const override;
    bool Raycast(Vector3 origin, Vector3 dir, float maxDist, RaycastHit& hit) const override;
    void AppendShapeKey(std::vector<float>& key) const override {
        const size_t n = key.size();
        key.resize(n + 4);
        float* k = key.data() + n;
        k[0] = center_.x, k[1] = center_.y, k[2] = center_.z, k[3] = radius_;
    }

  private:
    Vector3 center_{};
    float radius_ = 0.5f;
};

// A triangle mesh (ground, roads, ramps): three indices a triangle into the local vertices.
// Solid in the Bullet world; the overlap test and ClosestPoint use its turned local bounds;
// raycasts hit the triangles. Change the mesh only while the collider is switched off.
class MeshCollider : public Collider {
  public:
    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    WorldBox worldBox() const;
    WorldBox WorldBoxAt(const Vector3& centre, const Quaternion& rotation,
                        const Vector3& scale) const;
    Vector3 localCentre() const override;
    WorldShape ShapeAt(const Vector3& c, const Quaternion& r, const Vector3& s) const override {
        return {ShapeKind::Box, WorldBoxAt(c, r, s), {}};
    }
    Vector3 ClosestPoint(Vector3 p) const override;
    bool Raycast(Vector3 origin, Vector3 dir, float maxDist, RaycastHit& hit) const override;
    // The mesh changes only while switched off, so its sizes stand for it.
    void AppendShapeKey(std::vector<float>& key) const override {
        key.insert(key.end(), {static_cast<float>(vertices.size()),
                               static_cast<float>(triangles.size())});
    }
};

// The per-run overlap service: rt.Get<Physics>(). Colliders register with it themselves.
class Physics {
  public:
    static constexpr int kLayers = 32;
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

    explicit Physics(Runtime& rt);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Layers are 0..31; calls with other numbers are ignored. Symmetric.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    // Enabled colliders overlapping the sphere, in registration order.
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius,
                                         std::uint32_t layerMask = kAllLayers,
                                         bool includeTriggers = false) const;
    // The nearest hit along the ray within maxDist; hit may be null.
    bool Raycast(Vector3 origin, Vector3 dir, float maxDist, RaycastHit* hit,
                 std::uint32_t layerMask = kAllLayers, bool includeTriggers = false) const;
    // The nearest solid surface straight below the point, however far down the world reaches;
    // hit may be null.
    bool GroundBelow(Vector3 point, RaycastHit* hit, std::uint32_t layerMask = kAllLayers) const;

    // Changes whenever a collider or a body registers or leaves.
    std::uint64_t shapeEpoch() const { return shapeEpoch_; }

    // Gravity of the Bullet world (m/s^2).
    Vector3 gravity() const { return gravity_; }
    void SetGravity(Vector3 g);

    // One physics step: the Bullet world, then the pairs. The runtime runs it once per fixed
    // step; steps stop while the time scale is 0.
    void Step();

    size_t colliderCount() const;
    size_t pairCount() const { return pairs_.size(); }
    size_t bodyCount() const;

    // The Bullet side (engine/bullet_world.h): bodies, static objects and vehicles.
    struct World;
    World& world() { return *world_; }

  private:
    friend class Collider;
    friend class RigidBody;
    friend btRigidBody* BulletBody(RigidBody& b);
    void TriggerChanged(Collider& c);
    // The bodies that may hold the collider (on its object or above) gather theirs again.
    void BodiesAbove(const Collider& c);

    struct Entry {
        Collider* collider;
        Ref<Collider> ref;
        std::uint64_t seq;
        bool registered;
        void* proxy = nullptr;  // its box in the overlap sweep
        bool onBody = false;    // solid and part of a rigid body at the last step
        bool mesh = false;      // a MeshCollider
        const BoxCollider* boxCollider = nullptr;  // the collider, when it is a box
        // The layer and layer matrix its overlap box was made for.
        int proxyLayer = -1;
        std::uint64_t proxyMatrix = 0;
        std::uint64_t reposedStep = 0;  // the step its pose was last brought up to date in
        std::uint64_t movedStep = 0;    // the step its pose last changed in
        std::uint64_t reworkedAt = 0;   // the count of reworks when it was last worked out
        // The world pose as last worked out, and what it was worked out from: it is worked
        // out again only when one of those numbers changed.
        bool posed = false;
        bool keyValid = false;  // poseKey holds what the pose was last worked out from
        std::vector<float> poseKey;
        // The transforms from the collider's object up to its root, as of a hierarchy epoch.
        std::vector<const Transform*> chain;
        std::uint64_t chainTree = 0;
        // In the lists of colliders the next Bullet pass and the next pose pass look at.
        bool inSync = false, inPose = false;
        bool swept = false;  // posed and in the overlap sweep since it registered
        // The step its pose last changed in when its static object was last brought up to date.
        std::uint64_t staticMoved = 0;
        WorldShape shape{};
        Aabb box{};
        Aabb sweptBox{};  // the box its proxy holds: its own, or larger once it moves
        Vector3 position{}, scale{};
        Quaternion rotation{};
        // Its static object's record in the Bullet world, good while no static was erased.
        void* staticRec = nullptr;
        std::uint64_t staticErased = 0;
        // The body it belongs to, as of these epochs.
        RigidBody* body = nullptr;
        std::uint64_t bodyTree = 0, bodyShapes = 0;
        // The components of its object that take the callback of `takersBit` (0: none
        // looked for), as of a structure epoch.
        std::vector<Component*> takers;
        std::uint64_t takersTree = 0;
        unsigned char takersBit = 0;
    };
    // Brings the entry's world pose up to date; true when it changed.
    // touched: something it hangs on is known to have changed.
    bool Repose(Entry& e, bool touched = false);
    void Rework(Entry& e);  // its world pose, shape and box, worked out again
    void PrefetchPose(std::size_t i) const;
    RigidBody* BodyOf(Entry& e);
    // The colliders below the transforms moved since the last call go into both lists.
    void Drain();
    // An entry by number, with the place it had when noted (looked up again if it moved).
    struct Place {
        std::uint64_t seq;
        std::uint32_t at;
    };
    size_t Locate(const Place& p) const;
    void Touch(std::uint64_t seq);
    // shape: what it is made of may have changed, not only where it is.
    void TouchAt(size_t index, bool shape = true);
    // Touches every collider registered here on o and below it.
    void TouchBelow(GameObject& o);
    // Whether a move of that transform moves the entry only with its body (the body's object
    // or one above it), its place in the body unchanged.
    bool MovesBodyOnly(const Entry& e, const Transform* moved) const;
    void AddDependent(const Transform& t, const Place& p);
    // Takes the entries of a list (clearing their listed flag) to work; those work says must
    // wait go to retry_.
    template <typename F>
    void WorkList(std::vector<Place>& list, bool Entry::*listed, F&& work);
    // A solid collider without a body: its static object in the Bullet world; false when
    // the world is full and it must be tried again.
    bool SyncStatic(Entry& e, bool touched);
    // Its box in the overlap sweep; false when the sweep is full.
    bool PoseOne(Entry& e, bool touched);
    std::vector<float> keyScratch_;
    std::uint64_t stepNo_ = 0;
    std::vector<Transform*> moved_;
    std::vector<Place> syncList_, poseList_, listScratch_, retry_;
    // By transform: the colliders whose chains hold it, for the hierarchy epoch depTree_.
    std::vector<std::vector<Place>> depLists_;
    std::size_t depUsed_ = 0;
    std::uint64_t depGen_ = 0, depTree_ = 0;
    // What the last whole passes were made for; anything else changed means another one.
    std::uint64_t syncTree_ = 0, syncBodies_ = 0;
    std::uint64_t poseTree_ = 0, poseMatrix_ = 0, poseLayers_ = 0;
    std::uint64_t compactTree_ = 0, tokensTree_ = 0;
    std::uint64_t bodyEpoch_ = 1;  // changes whenever a trigger flag does
    std::vector<Ref<GameObject>> bodiesChanged_;  // objects whose body came or went
    std::size_t unregistered_ = 0;
    // The sweep's boxes of colliders switched off, kept for when they come back.
    struct Parked {
        Ref<Collider> ref;
        void* proxy;
        int layer;
        std::uint64_t matrix;
        Aabb box;
    };
    std::unordered_map<const Collider*, Parked> parked_;
    std::uint64_t touches_ = 0;  // counts touches of colliders
    std::uint64_t unregisters_ = 0;  // counts colliders leaving
    std::uint64_t reworks_ = 0;      // counts poses worked out again
    // What the last step's pairs were found with.
    std::uint64_t pairsAt_ = 0, pairsTree_ = 0, pairsMatrix_ = 0, pairsLayers_ = 0;
    Collider* Queryable(const Entry& e, std::uint32_t layerMask, bool includeTriggers) const;
    struct Pair {
        std::uint64_t a, b;  // registration numbers, a < b
        bool trigger;
        // Their places in entries_, good only during the step that found the pair.
        std::uint32_t ia = 0, ib = 0;
        Vector3 impulse{};  // on a, summed over the step's contact points
        int contacts = 0;
        bool operator<(const Pair& o) const {
            return a != o.a ? a < o.a : (b != o.b ? b < o.b : trigger < o.trigger);
        }
    };
    enum class Event { Enter, Stay, Exit };
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(RigidBody& b);
    void Unregister(RigidBody& b);
    // The world boxes of the live colliders that may have moved, into the sweep.
    void PoseColliders();
    // Before the Bullet step: the moves noted, the statics, then the bodies and their forces.
    void SyncBullet();
    void SyncStatics();
    void SyncBodies();
    // The Bullet step with the bodies' poses written back and its contacts; or, with no
    // bodies, the Bullet side emptied.
    void StepBullet();
    void WriteBodyPoses();
    void ClearBullet();
    // BulletBody's steps, in its order: its colliders (true when gathered again), whether
    // its pose must be looked at, whether its shape changed, and its Bullet body made again.
    static bool GatherBody(RigidBody& b);
    static void RegatherBody(RigidBody& b);
    static bool BodyPoseChanged(RigidBody& b, bool regathered, bool& shapeCheck);
    static bool BodyShapeChanged(RigidBody& b, Vector3 scale);
    static void RebuildBody(RigidBody& b, Vector3 pos, Quaternion rot);
    // BulletBody once the moves are drained.
    static btRigidBody* SyncBody(RigidBody& b);
    void CollectContacts(std::vector<Pair>& out);
    // The step's pairs against the last step's: exits_, enters_ and stays_; then delivered.
    void DiffPairs();
    void DeliverPairs();
    size_t IndexOf(std::uint64_t seq) const;  // entries_.size() when not there
    // The collider at entries_[index] if it is still registered under seq and live, else
    // null. Only within a step: nothing is freed before the frame ends.
    Collider* Current(std::uint32_t index, std::uint64_t seq) const;
    bool LayersCollide(int a, int b) const;
    void Compact();
    void FindPairs(std::vector<Pair>& out);
    // Room in the overlap sweep for `more` boxes: made, or built again as many times twice as
    // large as it takes (every box kept), at once; false when it holds World::kMaxObjects.
    bool RoomInOverlap(unsigned more = 1);
    void Deliver(Event ev, const Pair& p);
    // One side's calls: to the components of `me`, about `other`, both current.
    void DeliverSide(Event ev, const Pair& p, bool first, unsigned char bit, Collider& me,
                     Collider& other);

    Runtime& rt_;
    std::unique_ptr<World> world_;
    Vector3 gravity_{0, -9.81f, 0};
    std::uint64_t nextSeq_ = 1;
    std::uint64_t shapeEpoch_ = 1;  // changes whenever a collider or body comes or goes
    std::vector<Entry> entries_;  // sorted by seq
    std::vector<std::uint64_t> seqs_;  // entries_[i].seq, by i
    std::uint64_t placesGen_ = 1;      // changes whenever entries_ loses some, 32 bits used
    std::map<std::uint64_t, std::weak_ptr<LifeToken>> bodyTokens_;
    std::vector<Pair> pairs_;     // last step's overlaps, sorted
    std::vector<Pair> scratch_;
    std::vector<Pair> exits_, enters_, stays_;
    std::vector<Pair> contacts_;
    std::vector<Component*> targets_;
    std::uint32_t ignore_[kLayers] = {};  // bit b of ignore_[a]: layers a and b do not meet
    std::uint64_t matrixVersion_ = 1;     // changes with ignore_
    bool stepping_ = false;
};

}  // namespace engine
