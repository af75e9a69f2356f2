#pragma once
// The Bullet side of the Physics service, for engine components that reach Bullet (the car
// controller). Bullet's headers are seen only by the sources that include this one.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/bulk_sweep.h"
#include "engine/math.h"
#include "engine/physics.h"
#include "engine/rigid_body.h"
#include "engine/static_ray_grid.h"

namespace engine {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// Bullet's world, which clamps only bodies of a convex shape; bodies here are compounds. A
// body with a motion threshold (the cars) that moves further than it in a step is clamped the
// same way: a sphere of its swept radius, swept from where its centre of mass was along the
// step's move, stops where it meets a still object, and the body keeps none of its velocity
// into that surface. The sphere is swept as the ray of its leading point, through the grid.
//
// Its only objects are the bodies and the statics, which sleep from the moment they are made
// and which nothing wakes (a static object ignores activate): the per-step loops that look for
// active or kinematic objects walk the bodies alone, not the world's many statics.
class SweptDynamicsWorld : public btDiscreteDynamicsWorld {
  public:
    SweptDynamicsWorld(Physics::World& world, btDispatcher* d, btBroadphaseInterface* b,
                       btConstraintSolver* s, btCollisionConfiguration* c)
        : btDiscreteDynamicsWorld(d, b, s, c), world_(world) {}

    // The boxes of the active bodies, in the order of the world's list as Bullet's own loop
    // takes them (its pair cache, which the solver sees, keeps that order).
    void updateAabbs() override;

  protected:
    void integrateTransforms(btScalar timeStep) override;
    void saveKinematicState(btScalar timeStep) override;

  private:
    Physics::World& world_;
    std::vector<std::pair<btRigidBody*, btVector3>> starts_;
    std::vector<btRigidBody*> active_;
};

struct Physics::World {
    // Bullet's pools of contact manifolds and collision algorithms, sized for a scene's few
    // touching pairs (Bullet's default is 4096 of each, several megabytes made at start);
    // beyond them it allocates from the heap.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    // Sweep and prune: the world's long overlapping statics cost a moving body nothing but
    // the few ends it passes (a tree would be walked through all of them). No ray accelerator:
    // the wheels' rays use the grid below.
    static constexpr float kReach = 100000;  // m from the origin on each axis
    // Each of the two sweeps starts with room for kFirstObjects (the overlap test's for its
    // first step's boxes, if more) and doubles when it is full, up to kMaxObjects; more stay
    // out of it.
    static constexpr unsigned kFirstObjects = 2048;
    static constexpr unsigned kMaxObjects = 32768;
    // Each takes boxes in bulk (engine/bulk_sweep.h); the world's keeps the order of its
    // pairs as single insertions give it, which its solver sees.
    static std::unique_ptr<BulkSweep> MakeSweep(unsigned objects, bool keepOrder) {
        return std::make_unique<BulkSweep>(btVector3(-kReach, -kReach, -kReach),
                                           btVector3(kReach, kReach, kReach), objects, keepOrder);
    }
    std::unique_ptr<BulkSweep> broadphase = MakeSweep(kFirstObjects, true);
    unsigned broadphaseRoom = kFirstObjects;
    btSequentialImpulseConstraintSolver solver;
    SweptDynamicsWorld dynamics{*this, &dispatcher, broadphase.get(), &solver, &config};
    // The overlap test's sweep: every enabled collider's world box. Made at the first step,
    // with room for the boxes that step brings (kFirstObjects at least).
    std::unique_ptr<BulkSweep> overlap;
    unsigned overlapRoom = 0;
    // Room in the Bullet world for one more object: the sweep is built again twice as large
    // when it is full (every object keeps its box, filter and place in the world's list).
    // False when it holds kMaxObjects.
    bool RoomInBroadphase();

    // A solid collider without a body: a static object of its own.
    struct Static {
        std::unique_ptr<btCollisionShape> shape;
        // The shape the wheels' rays meet in its place (a large box's triangles), or null.
        std::unique_ptr<btCollisionShape> rayShape;
        std::unique_ptr<btTriangleIndexVertexArray> mesh;
        std::vector<btVector3> points;
        std::vector<int> indices;
        std::unique_ptr<btCollisionObject> object;
        WorldShape posed;  // what the shape was made from
        Vector3 scale{};
        Vector3 position{};
        Quaternion rotation{};
        std::uint64_t seenStep = 0;  // the last step that found its collider solid and static
    };
    std::uint64_t staticsErased = 0;  // counts erasures from statics (node pointers go stale)
    struct Body {
        RigidBody* component = nullptr;
        std::unique_ptr<btCompoundShape> compound;
        std::vector<std::unique_ptr<btCollisionShape>> children;
        std::vector<std::uint64_t> colliders;  // collider seqs, by child index
        std::vector<float> shapeKey;           // what the children were made from
        std::unique_ptr<btDefaultMotionState> motion;
        std::unique_ptr<btRigidBody> body;
        // The pose last written to the transform; a different one was moved by a script.
        Vector3 position{};
        Quaternion rotation{};
        // Its transform's chain version just after the step wrote its pose; 0: none.
        std::uint64_t written = 0;
        Vector3 centerOfMass{};     // as at the last look at the shape
        Vector3 bodyScale{};        // the body object's lossy scale then
        std::uint64_t lookedAt = 0;  // the touch count then
        float mass = -1, drag = -1, angularDrag = -1;
        bool kinematic = false, gravity = true, canSleep = true;
        bool seen = false;
        std::vector<std::uint64_t> wanted;  // colliders found this step
        // The body's colliders as last gathered, and the tree and the count of its colliders'
        // changes then. A collider on its object or below that registers, leaves or turns
        // trigger counts as a change.
        std::vector<Collider*> gatheredColliders;
        std::uint64_t gatheredTree = 0, gatheredChanges = 0, colliderChanges = 0;
        bool gathered = false;
    };
    std::map<std::uint64_t, Static> statics;  // by collider seq
    std::map<std::uint64_t, Body> bodies;     // by body seq
    std::uint64_t bodiesVersion = 1;          // changes whenever bodies gains or loses one
    // The bodies in seq order, packed for the loops of each step.
    const std::vector<Body*>& BodyList() {
        if (bodyListVersion != bodiesVersion) {
            bodyList.clear();
            for (auto& [seq, rec] : bodies)
                bodyList.push_back(&rec);
            bodyListVersion = bodiesVersion;
        }
        return bodyList;
    }
    std::vector<Body*> bodyList;
    std::uint64_t bodyListVersion = 0;
    // The wheels' rays: the statics in a grid, the bodies in the world as of this step.
    StaticRayGrid rayGrid;
    std::vector<btCollisionObject*> bodyObjects;
    std::uint64_t step = 0;  // counts Bullet steps
    // Scratch for the bodies' shape keys.
    std::vector<float> keyScratch;
    std::vector<std::uint64_t> wantedScratch;
    void RayTest(const btVector3& from, const btVector3& to,
                 btCollisionWorld::RayResultCallback& cb);
    // The same against the statics alone.
    void RayTestStill(const btVector3& from, const btVector3& to,
                      btCollisionWorld::RayResultCallback& cb);
    // The grid, rebuilt first when the statics changed.
    StaticRayGrid& Grid() {
        if (rayGrid.stale()) RebuildGrid();
        return rayGrid;
    }
    void RebuildGrid();

    // Actions stepped with the world (vehicles), by owner id; removed with their body.
    struct Action {
        std::uint64_t body;
        std::unique_ptr<btActionInterface> action;
        std::unique_ptr<btVehicleRaycaster> raycaster;
    };
    std::map<std::uint64_t, Action> actions;
    std::uint64_t nextAction = 1;

    // Collider seq of each Bullet object and child, for the contacts.
    btRigidBody* BodyOf(const RigidBody& b);
    void RemoveBody(std::uint64_t seq);
    void RemoveStatic(std::uint64_t seq);
    std::uint64_t AddAction(std::uint64_t bodySeq, std::unique_ptr<btActionInterface> a,
                            std::unique_ptr<btVehicleRaycaster> r);
    void RemoveAction(std::uint64_t id);
    btActionInterface* ActionOf(std::uint64_t id);
};

// The Bullet body of a component, made now when it has none yet (null when the body is not
// registered: switched off or destroyed).
btRigidBody* BulletBody(RigidBody& b);

}  // namespace engine
