// The Bullet bridge: the world's bodies, static colliders and vehicles' actions, and the step.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/bullet_world.h"
#include "engine/physics_parts.h"
#include "engine/rigid_body.h"
#include "engine/runtime.h"

namespace engine {

using namespace physics_parts;

// ---- the Bullet world

namespace {

// Static boxes with a half size above this (m) go to Bullet as triangles.
constexpr float kLargeBox = 50;

btTransform Pose(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q), ToBt(p));
}

// Bullet's damping that gives v *= 1 / (1 + drag dt) per step of dt.
float Damping(float drag, float dt) {
    if (!(drag > 0) || !(dt > 0)) return 0;
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

// Bullet's flags for a body of mass 0 or more: a massless body is kinematic here, never static
// (a static one would not follow its motion state). Set before the body joins the world.
void SetKind(btRigidBody& body, bool kinematic) {
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
}

// A Bullet shape for a collider, relative to the frame `frame` (world): the child's local
// pose comes back in local.
std::unique_ptr<btCollisionShape> ShapeFor(const Collider& c, const btTransform& frame,
                                           btTransform& local) {
    const Transform& t = c.transform();
    btTransform inv = frame.inverse();
    if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vector3& v : mesh->vertices)
            hull->addPoint(inv * ToBt(t.TransformPoint(v)), false);
        hull->recalcLocalAabb();
        local.setIdentity();
        return hull;
    }
    WorldShape s = c.worldShape();
    if (s.kind == ShapeKind::Sphere) {
        local = inv * Pose(s.sphere.center, Quaternion{});
        local.setRotation(btQuaternion::getIdentity());
        return std::make_unique<btSphereShape>(s.sphere.radius);
    }
    local = inv * Pose(s.box.center, t.rotation());
    return std::make_unique<btBoxShape>(ToBt(s.box.half));
}

}  // namespace

btRigidBody* Physics::World::BodyOf(const RigidBody& b) {
    auto it = bodies.find(b.seq_);
    return it == bodies.end() ? nullptr : it->second.body.get();
}

void Physics::World::RemoveBody(std::uint64_t seq) {
    auto it = bodies.find(seq);
    if (it == bodies.end()) return;
    for (auto a = actions.begin(); a != actions.end();) {
        if (a->second.body == seq) {
            dynamics.removeAction(a->second.action.get());
            a = actions.erase(a);
        } else {
            ++a;
        }
    }
    if (it->second.body) dynamics.removeRigidBody(it->second.body.get());
    bodies.erase(it);
    ++bodiesVersion;
}

void Physics::World::RemoveStatic(std::uint64_t seq) {
    auto it = statics.find(seq);
    if (it == statics.end()) return;
    if (it->second.object) dynamics.removeCollisionObject(it->second.object.get());
    statics.erase(it);
    ++staticsErased;
    rayGrid.Invalidate();
}

void Physics::World::RebuildGrid() {
    std::vector<btCollisionObject*> still;
    std::vector<const btCollisionShape*> rayShapes;
    still.reserve(statics.size());
    rayShapes.reserve(statics.size());
    for (auto& [seq, s] : statics)
        if (s.object) {
            still.push_back(s.object.get());
            rayShapes.push_back(s.rayShape.get());
        }
    rayGrid.Rebuild(still, rayShapes);
}

void Physics::World::RayTest(const btVector3& from, const btVector3& to,
                             btCollisionWorld::RayResultCallback& cb) {
    Grid().RayTest(from, to, bodyObjects, step, cb);
}

void Physics::World::RayTestStill(const btVector3& from, const btVector3& to,
                                  btCollisionWorld::RayResultCallback& cb) {
    Grid().RayTestStill(from, to, cb);
}

void SweptDynamicsWorld::integrateTransforms(btScalar timeStep) {
    starts_.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* b = m_nonStaticRigidBodies[i];
        if (b->getCcdSquareMotionThreshold() > 0 && !b->getCollisionShape()->isConvex() &&
            b->isActive() && !b->isStaticOrKinematicObject())
            starts_.emplace_back(b, b->getWorldTransform().getOrigin());
    }
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    for (const auto& [b, from] : starts_) {
        const btVector3 move = b->getWorldTransform().getOrigin() - from;
        const btScalar len2 = move.length2();
        if (!(len2 > b->getCcdSquareMotionThreshold())) continue;
        const btScalar len = std::sqrt(len2), r = b->getCcdSweptSphereRadius();
        const btVector3 dir = move / len;
        const btVector3 to = from + dir * (len + r);
        btCollisionWorld::ClosestRayResultCallback hit(from, to);
        world_.RayTestStill(from, to, hit);
        if (!hit.hasHit()) continue;
        // The sphere stops r from the surface, measured square to it.
        const btVector3 n = hit.m_hitNormalWorld.normalized();
        const btScalar facing = -dir.dot(n);
        if (!(facing > btScalar(0.05))) continue;
        const btScalar stop =
            std::max(btScalar(0), hit.m_closestHitFraction * (len + r) - r / facing);
        if (stop >= len) continue;
        btTransform at = b->getWorldTransform();
        at.setOrigin(from + dir * stop);
        b->proceedToTransform(at);
        const btVector3 v = b->getLinearVelocity();
        const btScalar into = v.dot(n);
        if (into < 0) b->setLinearVelocity(v - n * into);
    }
}

void SweptDynamicsWorld::updateAabbs() {
    if (getForceUpdateAllAabbs()) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    active_.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (m_nonStaticRigidBodies[i]->isActive()) active_.push_back(m_nonStaticRigidBodies[i]);
    // The bodies' own list is mostly in the world's order already.
    for (size_t i = 1; i < active_.size(); ++i) {
        btRigidBody* b = active_[i];
        size_t j = i;
        for (; j > 0 && active_[j - 1]->getWorldArrayIndex() > b->getWorldArrayIndex(); --j)
            active_[j] = active_[j - 1];
        active_[j] = b;
    }
    for (btRigidBody* b : active_)
        updateSingleAabb(b);
}

void SweptDynamicsWorld::saveKinematicState(btScalar timeStep) {
    // Each on its own: the order does not matter.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* b = m_nonStaticRigidBodies[i];
        if (b->getActivationState() != ISLAND_SLEEPING && b->isKinematicObject())
            b->saveKinematicState(timeStep);
    }
}

std::uint64_t Physics::World::AddAction(std::uint64_t bodySeq, std::unique_ptr<btActionInterface> a,
                                        std::unique_ptr<btVehicleRaycaster> r) {
    std::uint64_t id = nextAction++;
    dynamics.addAction(a.get());
    actions[id] = {bodySeq, std::move(a), std::move(r)};
    return id;
}

void Physics::World::RemoveAction(std::uint64_t id) {
    auto it = actions.find(id);
    if (it == actions.end()) return;
    dynamics.removeAction(it->second.action.get());
    actions.erase(it);
}


bool Physics::World::RoomInBroadphase() {
    if (static_cast<unsigned>(broadphase->getNumHandles()) < broadphaseRoom) return true;
    if (broadphaseRoom >= kMaxObjects) return false;
    broadphaseRoom = std::min(2 * broadphaseRoom, kMaxObjects);
    broadphase->Flush();
    auto larger = MakeSweep(broadphaseRoom, true);
    btCollisionObjectArray& objects = dynamics.getCollisionObjectArray();
    for (int k = 0; k < objects.size(); ++k) {
        btCollisionObject* o = objects[k];
        btBroadphaseProxy* old = o->getBroadphaseHandle();
        if (!old) continue;
        // The box the sweep holds (a proxy's own box fields are set only by moves).
        btVector3 lo, hi;
        broadphase->unQuantize(old, lo, hi);
        o->setBroadphaseHandle(larger->createProxy(lo, hi,
                                                   o->getCollisionShape()->getShapeType(), o,
                                                   old->m_collisionFilterGroup,
                                                   old->m_collisionFilterMask, &dispatcher));
    }
    DropPairs(*broadphase, dispatcher);
    dynamics.setBroadphase(larger.get());
    broadphase = std::move(larger);
    return true;
}

btActionInterface* Physics::World::ActionOf(std::uint64_t id) {
    auto it = actions.find(id);
    return it == actions.end() ? nullptr : it->second.action.get();
}


namespace {

// The colliders that make up a body: solid, live, below it and not under another body.
void GatherBodyColliders(GameObject& o, RigidBody& body, std::vector<Collider*>& out) {
    if (!o.activeInHierarchy()) return;
    for (auto& c : o.components()) {
        auto* col = dynamic_cast<Collider*>(c.get());
        if (col && !col->isTrigger() && Live(*col)) out.push_back(col);
        if (auto* other = dynamic_cast<RigidBody*>(c.get()); other && other != &body) return;
    }
    for (GameObject* ch : o.children())
        if (!ch->destroyed() && !ch->GetComponent<RigidBody>())
            GatherBodyColliders(*ch, body, out);
}

// What a body's child shape is made of: the collider's own numbers and its place under the
// body's object, all as set (never worked out from the moving pose).
void AddShapeKey(const Collider& c, const GameObject& bodyObject, std::vector<float>& key) {
    c.AppendShapeKey(key);
    for (const GameObject* o = &c.gameObject(); o && o != &bodyObject; o = o->parent()) {
        const auto pose = LocalPose(o->transform());
        key.insert(key.end(), pose.begin(), pose.end());
    }
    const Vector3 scale = bodyObject.transform().lossyScale();
    key.insert(key.end(), {scale.x, scale.y, scale.z});
}

}  // namespace

namespace {

// The body's mass, kind, damping, gravity and sleep as its component has them; and, when its
// pose was looked at, a kinematic body follows its transform and a dynamic one moved by a
// script is put there.
struct BodyPose {
    Vector3 position;
    Quaternion rotation;
    btTransform com;
};

// Mass or kind changed: Bullet takes it only outside the world.
void ChangeKind(Physics::World& w, RigidBody& b, Physics::World::Body& rec) {
    btRigidBody* body = rec.body.get();
    w.dynamics.removeRigidBody(body);
    float mass = b.isKinematic ? 0.0f : std::max(b.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0 && rec.compound->getNumChildShapes() > 0)
        rec.compound->calculateLocalInertia(mass, inertia);
    else if (mass > 0)
        inertia = btVector3(mass, mass, mass);
    body->setMassProps(mass, inertia);
    body->updateInertiaTensor();
    SetKind(*body, b.isKinematic);
    w.dynamics.addRigidBody(body);
    rec.mass = b.mass;
    rec.kinematic = b.isKinematic;
    rec.canSleep = !b.canSleep || b.isKinematic;
}

// Inline: every body passes here every step, mostly with nothing changed.
inline btRigidBody* SyncBodyState(Physics::World& w, RigidBody& b, Physics::World::Body& rec,
                                  bool rebuilt, const BodyPose* pose) {
    btRigidBody* body = rec.body.get();
    if (b.isKinematic != rec.kinematic || (!b.isKinematic && b.mass != rec.mass))
        ChangeKind(w, b, rec);
    if (b.drag != rec.drag || b.angularDrag != rec.angularDrag) {
        const float dt = b.rt().time().fixedDeltaTime;
        body->setDamping(Damping(b.drag, dt), Damping(b.angularDrag, dt));
        rec.drag = b.drag;
        rec.angularDrag = b.angularDrag;
    }
    if (b.useGravity != rec.gravity) {
        body->setGravity(b.useGravity ? w.dynamics.getGravity() : btVector3(0, 0, 0));
        rec.gravity = b.useGravity;
    }
    bool noSleep = !b.canSleep || b.isKinematic;
    if (noSleep != !rec.canSleep) {
        body->forceActivationState(noSleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        rec.canSleep = !noSleep;
    }
    if (!pose) return body;
    // A kinematic body follows its transform; a dynamic one moved by a script is put there.
    if (b.isKinematic) {
        rec.motion->setWorldTransform(pose->com);
        rec.position = pose->position;
        rec.rotation = pose->rotation;
    } else if (!rebuilt && (pose->position != rec.position || pose->rotation != rec.rotation)) {
        body->setWorldTransform(pose->com);
        body->setInterpolationWorldTransform(pose->com);
        rec.motion->setWorldTransform(pose->com);
        body->activate(true);
        rec.position = pose->position;
        rec.rotation = pose->rotation;
    }
    return body;
}

// The pose of the body's centre of mass, its object standing at pos, rot.
btTransform BodyCom(const RigidBody& b, Vector3 pos, Quaternion rot) {
    return Pose(pos, rot) * btTransform(btQuaternion::getIdentity(), ToBt(b.centerOfMass));
}

}  // namespace

inline bool Physics::GatherBody(RigidBody& b) {
    const World::Body& rec = *static_cast<World::Body*>(b.record_);
    if (rec.gathered && rec.gatheredTree == b.rt().hierarchyEpoch() &&
        rec.gatheredChanges == rec.colliderChanges)
        return false;
    RegatherBody(b);
    return true;
}

void Physics::RegatherBody(RigidBody& b) {
    World::Body& rec = *static_cast<World::Body*>(b.record_);
    const std::uint64_t tree = b.rt().hierarchyEpoch();
    std::vector<Collider*> found;
    GatherBodyColliders(b.gameObject(), b, found);
    std::erase_if(found, [&](Collider* c) { return c->physics_ != b.physics_; });
    // Children by registration number, so a contact's child index names its collider.
    std::sort(found.begin(), found.end(),
              [](Collider* x, Collider* y) { return x->seq_ < y->seq_; });
    rec.gatheredColliders = std::move(found);
    rec.gatheredTree = tree;
    rec.gatheredChanges = rec.colliderChanges;
    rec.gathered = true;
}

inline bool Physics::BodyPoseChanged(RigidBody& b, bool regathered, bool& shapeCheck) {
    World::Body& rec = *static_cast<World::Body*>(b.record_);
    const std::vector<Collider*>& cols = rec.gatheredColliders;
    // Its pose is looked at again only after one of its colliders, or a transform they hang
    // on, changed; its shape only after a change below the body's object, of its scale or of
    // the centre of mass (a move of the object or above it changes only the pose). The lists
    // of what hangs on a transform are good only for the hierarchy they were made in.
    Physics& physics = *b.physics_;
    shapeCheck = regathered || !rec.body || cols.empty() ||
                 physics.depTree_ != b.rt().hierarchyEpoch() ||
                 std::memcmp(&b.centerOfMass, &rec.centerOfMass, sizeof(Vector3)) != 0;
    bool poseCheck = false;
    for (size_t k = 0; !shapeCheck && k < cols.size(); ++k) {
        shapeCheck = cols[k]->shapeTouched_ > rec.lookedAt;
        poseCheck = poseCheck || cols[k]->touched_ > rec.lookedAt;
    }
    poseCheck = poseCheck || shapeCheck;
    rec.lookedAt = physics.touches_;
    // Moved only by the step's own write of its pose: it stands where Bullet has it.
    if (poseCheck && !shapeCheck && rec.written != 0 && b.transform().chainVersion() == rec.written)
        poseCheck = false;
    return poseCheck;
}

bool Physics::BodyShapeChanged(RigidBody& b, Vector3 scale) {
    World::Body& rec = *static_cast<World::Body*>(b.record_);
    World& w = b.physics_->world();
    rec.centerOfMass = b.centerOfMass;
    rec.bodyScale = scale;
    std::vector<std::uint64_t>& wanted = w.wantedScratch;
    wanted.clear();
    std::vector<float>& key = w.keyScratch;
    key.clear();
    for (Collider* c : rec.gatheredColliders) {
        wanted.push_back(c->seq_);
        AddShapeKey(*c, b.gameObject(), key);
    }
    const bool rebuild = !rec.body || wanted != rec.colliders || key != rec.shapeKey;
    if (rebuild) rec.shapeKey = key;
    return rebuild;
}

void Physics::RebuildBody(RigidBody& b, Vector3 pos, Quaternion rot) {
    World::Body& rec = *static_cast<World::Body*>(b.record_);
    World& w = b.physics_->world();
    const btTransform com = BodyCom(b, pos, rot);
    Vector3 v = b.velocity_, av = b.angularVelocity_;
    if (rec.body) {
        v = FromBt(rec.body->getLinearVelocity());
        av = FromBt(rec.body->getAngularVelocity());
        w.dynamics.removeRigidBody(rec.body.get());
        // Actions hold the body: they are rebuilt by their owners.
        for (auto a = w.actions.begin(); a != w.actions.end();) {
            if (a->second.body == b.seq_) {
                w.dynamics.removeAction(a->second.action.get());
                a = w.actions.erase(a);
            } else {
                ++a;
            }
        }
    }
    rec.body.reset();
    rec.children.clear();
    const std::vector<Collider*>& cols = rec.gatheredColliders;
    rec.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(cols.size()));
    rec.colliders.clear();
    for (Collider* c : cols) {
        if (c->physics_ != b.physics_) continue;
        btTransform local;
        auto shape = ShapeFor(*c, com, local);
        rec.compound->addChildShape(local, shape.get());
        rec.children.push_back(std::move(shape));
        rec.colliders.push_back(c->seq_);
    }
    // colliders are sorted the same way as wanted for the comparison above
    rec.motion = std::make_unique<btDefaultMotionState>(com);
    btVector3 inertia(0, 0, 0);
    float mass = b.isKinematic ? 0.0f : std::max(b.mass, 1e-4f);
    if (mass > 0) {
        if (rec.compound->getNumChildShapes() > 0)
            rec.compound->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(mass, mass, mass);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, rec.motion.get(), rec.compound.get(),
                                                  inertia);
    rec.body = std::make_unique<btRigidBody>(info);
    rec.body->setUserIndex(kBodyTag);
    rec.body->setUserPointer(&rec);  // the record outlives its Bullet body
    SetKind(*rec.body, b.isKinematic);
    w.RoomInBroadphase();
    w.dynamics.addRigidBody(rec.body.get());
    rec.body->setLinearVelocity(ToBt(v));
    rec.body->setAngularVelocity(ToBt(av));
    rec.mass = b.mass;
    rec.kinematic = b.isKinematic;
    rec.drag = rec.angularDrag = -1;
    rec.gravity = !b.useGravity;  // forces the flags below
    rec.canSleep = !b.canSleep || b.isKinematic;
    rec.position = pos;
    rec.rotation = rot;
}

// Brings the Bullet body of b up to date with its component: shape, mass, flags and a pose a
// script has set. Returns the Bullet body (null when b is not registered here). In this order:
// the moves noted since the last step, its colliders, its pose, its shape, its state.
btRigidBody* BulletBody(RigidBody& b) {
    if (!b.physics_ || !b.record_) return nullptr;
    // Moves since the last step mark the bodies they reach.
    b.physics_->Drain();
    return Physics::SyncBody(b);
}

btRigidBody* Physics::SyncBody(RigidBody& b) {
    Physics::World& w = b.physics_->world();
    Physics::World::Body& rec = *static_cast<Physics::World::Body*>(b.record_);
    // The colliders that make up the body, gathered again only when the object tree or the
    // registered colliders changed since the last time.
    const bool regathered = Physics::GatherBody(b);
    bool shapeCheck = false;
    if (!Physics::BodyPoseChanged(b, regathered, shapeCheck))
        return SyncBodyState(w, b, rec, false, nullptr);
    const Transform& t = b.transform();
    const Vector3 scale = t.lossyScale();
    shapeCheck = shapeCheck || std::memcmp(&scale, &rec.bodyScale, sizeof(Vector3)) != 0;
    const bool rebuild = shapeCheck && Physics::BodyShapeChanged(b, scale);
    const Vector3 pos = t.position();
    const Quaternion rot = t.rotation();
    if (rebuild) Physics::RebuildBody(b, pos, rot);
    const BodyPose pose{pos, rot, BodyCom(b, pos, rot)};
    return SyncBodyState(w, b, rec, rebuild, &pose);
}

namespace {

// The centre of a collider's world shape.
Vector3 ShapeCentre(const WorldShape& ws) {
    return ws.kind == ShapeKind::Sphere ? ws.sphere.center : ws.box.center;
}

// A static object whose shape is as it was made is only moved (by its transform or its
// centre: the shape's offset turns with it). False when its shape must be made again.
bool MoveStatic(Physics::World& w, Physics::World::Static& s, const WorldShape& shape, bool mesh,
                Vector3 pos, Quaternion rot, Vector3 scale) {
    const bool same = s.object && scale == s.scale &&
                      (mesh || (shape.kind == s.posed.kind &&
                                (shape.kind == ShapeKind::Sphere
                                     ? shape.sphere.radius == s.posed.sphere.radius
                                     : shape.box.half == s.posed.box.half)));
    if (!same) return false;
    Vector3 c = ShapeCentre(shape);
    if (pos != s.position || rot != s.rotation || (!mesh && c != ShapeCentre(s.posed))) {
        s.object->setWorldTransform(mesh ? Pose(pos, rot) : Pose(c, rot));
        w.dynamics.updateSingleAabb(s.object.get());
        w.rayGrid.Invalidate();
        s.posed = shape;
        s.position = pos;
        s.rotation = rot;
    }
    return true;
}

// A mesh collider's triangles, scaled, as a static shape.
void MakeStaticMesh(Physics::World::Static& s, const MeshCollider& m, Vector3 scale) {
    s.points.clear();
    for (const Vector3& v : m.vertices)
        s.points.push_back(ToBt(Vector3::Scale(v, scale)));
    s.indices.clear();
    for (int idx : m.triangles)
        s.indices.push_back(idx >= 0 && static_cast<size_t>(idx) < m.vertices.size() ? idx : 0);
    while (s.indices.size() % 3)
        s.indices.pop_back();
    if (s.indices.empty() || s.points.empty()) {
        s.shape = std::make_unique<btSphereShape>(0.0f);
    } else {
        s.mesh = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(s.indices.size() / 3), s.indices.data(), 3 * sizeof(int),
            static_cast<int>(s.points.size()), &s.points[0][0], sizeof(btVector3));
        s.shape = std::make_unique<btBvhTriangleMeshShape>(s.mesh.get(), true);
    }
}

// A large box (ground): solid for the contacts, which Bullet works out exactly box against
// box (its huge triangles would let a sliding body sink through, and into a hollow), and its
// twelve triangles for the wheels' rays, which stay exact on them.
void MakeLargeBox(Physics::World::Static& s, Vector3 hf) {
    s.shape = std::make_unique<btBoxShape>(ToBt(hf));
    s.points.clear();
    for (int k = 0; k < 8; ++k)
        s.points.push_back(
            ToBt({k & 1 ? hf.x : -hf.x, k & 2 ? hf.y : -hf.y, k & 4 ? hf.z : -hf.z}));
    s.indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    s.mesh = std::make_unique<btTriangleIndexVertexArray>(12, s.indices.data(), 3 * sizeof(int),
                                                          8, &s.points[0][0], sizeof(btVector3));
    s.rayShape = std::make_unique<btBvhTriangleMeshShape>(s.mesh.get(), true);
}

// A new static object for the collider, posed where it is (not yet in the world).
void MakeStaticObject(Physics::World::Static& s, const Collider& c, const WorldShape& shape,
                      Vector3 pos, Quaternion rot, Vector3 scale) {
    s.object = std::make_unique<btCollisionObject>();
    s.rayShape.reset();
    if (auto* m = dynamic_cast<const MeshCollider*>(&c)) {
        MakeStaticMesh(s, *m, scale);
        s.object->setWorldTransform(Pose(pos, rot));
    } else if (shape.kind == ShapeKind::Sphere) {
        s.shape = std::make_unique<btSphereShape>(shape.sphere.radius);
        s.object->setWorldTransform(Pose(shape.sphere.center, rot));
    } else if (std::max({shape.box.half.x, shape.box.half.y, shape.box.half.z}) > kLargeBox) {
        MakeLargeBox(s, shape.box.half);
        s.object->setWorldTransform(Pose(shape.box.center, rot));
    } else {
        s.shape = std::make_unique<btBoxShape>(ToBt(shape.box.half));
        s.object->setWorldTransform(Pose(shape.box.center, rot));
    }
    s.object->setCollisionShape(s.shape.get());
}

}  // namespace

// Solid colliders without a body become static objects; bodies get their forces.
bool Physics::SyncStatic(Entry& e, bool touched) {
    World& w = *world_;
    Repose(e, touched);
    if (!e.staticRec || e.staticErased != w.staticsErased) {
        e.staticRec = &w.statics[e.seq];
        e.staticErased = w.staticsErased;
        e.staticMoved = 0;
    }
    World::Static& s = *static_cast<World::Static*>(e.staticRec);
    s.seenStep = stepNo_;
    // Its static object was made or moved from the pose it still has.
    if (s.object && e.staticMoved == e.movedStep) return true;
    e.staticMoved = e.movedStep;
    if (MoveStatic(w, s, e.shape, e.mesh, e.position, e.rotation, e.scale)) return true;
    if (s.object) w.dynamics.removeCollisionObject(s.object.get());
    MakeStaticObject(s, *e.collider, e.shape, e.position, e.rotation, e.scale);
    s.object->setUserIndex(kStaticTag);
    s.object->setUserPointer(SeqPtr(e.seq));
    // Asleep, as Bullet keeps its static bodies: its box is refreshed only when it moves
    // (above).
    s.object->setActivationState(ISLAND_SLEEPING);
    if (!w.RoomInBroadphase()) {
        // The world is full: it stays out and is tried again at the next step.
        s.object.reset();
        e.staticMoved = 0;
        return false;
    }
    // Filed as Bullet files its own statics: they pair with neither each other nor the
    // kinematic bodies (filed with them), as neither side moves the other.
    w.dynamics.addCollisionObject(s.object.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    w.rayGrid.Invalidate();
    s.posed = e.shape;
    s.scale = e.scale;
    s.position = e.position;
    s.rotation = e.rotation;
    return true;
}

void Physics::SyncStatics() {
    World& w = *world_;
    const std::uint64_t tree = rt_.hierarchyEpoch();
    // Which colliders are static changes only with the tree and the bodies.
    const bool full = syncTree_ != tree || syncBodies_ != bodyEpoch_;
    syncTree_ = tree;
    syncBodies_ = bodyEpoch_;
    retry_.clear();
    std::size_t seen = 0;
    // A body that came or went changes only the colliders on its object and below it: part
    // of it, or static.
    if (!full) {
        for (const Ref<GameObject>& r : bodiesChanged_)
            if (GameObject* o = r.get()) TouchBelow(*o);
    }
    bodiesChanged_.clear();
    if (full) {
        syncList_.clear();
        for (size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            e.onBody = false;
            e.inSync = false;
            PrefetchPose(i);
            if (!e.registered || !Live(*e.collider) || e.collider->isTrigger()) continue;
            RigidBody* rb = BodyOf(e);
            if (rb && rb->physics_ == this && Live(*rb)) {
                e.onBody = true;
                continue;
            }
            ++seen;
            if (!SyncStatic(e, false)) retry_.push_back({e.seq, static_cast<std::uint32_t>(i)});
        }
    } else {
        // Only the statics that may have moved.
        WorkList(syncList_, &Entry::inSync, [&](Entry& e) {
            if (!e.registered || !Live(*e.collider) || e.collider->isTrigger()) return true;
            // Switched on, new, or under a body that came or went: part of a body, or static.
            RigidBody* rb = BodyOf(e);
            const bool was = e.onBody;
            e.onBody = rb && rb->physics_ == this && Live(*rb);
            if (e.onBody && !was) world_->RemoveStatic(e.seq);
            return e.onBody || SyncStatic(e, true);
        });
    }
    for (const Place& p : retry_)
        TouchAt(Locate(p));
    // After a whole pass: statics whose collider is no longer solid and static, when there
    // are any.
    for (auto it = w.statics.begin(); full && seen != w.statics.size() && it != w.statics.end();) {
        if (it->second.seenStep != stepNo_) {
            if (it->second.object) w.dynamics.removeCollisionObject(it->second.object.get());
            it = w.statics.erase(it);
            ++w.staticsErased;
            w.rayGrid.Invalidate();
        } else {
            ++it;
        }
    }
}

void Physics::SyncBodies() {
    // The moves were drained before the statics; nothing here moves a transform.
    for (World::Body* r : world_->BodyList()) {
        RigidBody* rb = r->component;
        if (!rb || !Live(*rb) || !rb->physics_ || !rb->record_) continue;
        btRigidBody* body = SyncBody(*rb);
        if (!body) continue;
        if (!rb->isKinematic) {
            if (rb->force_ != Vector3{} || rb->torque_ != Vector3{} || rb->impulse_ != Vector3{} ||
                rb->angularImpulse_ != Vector3{})
                body->activate(true);
            body->applyCentralForce(ToBt(rb->force_));
            body->applyTorque(ToBt(rb->torque_));
            body->applyCentralImpulse(ToBt(rb->impulse_));
            body->applyTorqueImpulse(ToBt(rb->angularImpulse_));
        }
        rb->force_ = rb->torque_ = rb->impulse_ = rb->angularImpulse_ = {};
        if (rb->sleepWanted_) {
            body->setActivationState(ISLAND_SLEEPING);
            rb->sleepWanted_ = false;
        }
    }
}

// Solid colliders without a body become static objects; bodies get their forces.
void Physics::SyncBullet() {
    Drain();
    SyncStatics();
    SyncBodies();
}

void Physics::StepBullet() {
    const float dt = rt_.time().fixedDeltaTime;
    World& w = *world_;
    SyncBullet();
    w.bodyObjects.clear();
    for (World::Body* r : w.BodyList())
        if (r->body && r->body->getBroadphaseHandle()) w.bodyObjects.push_back(r->body.get());
    ++w.step;
    w.dynamics.stepSimulation(dt, 0, dt);
    WriteBodyPoses();
    CollectContacts(contacts_);
}

void Physics::WriteBodyPoses() {
    for (World::Body* r : world_->BodyList()) {
        World::Body& rec = *r;
        RigidBody* rb = rec.component;
        if (!rec.body || !rb || rb->isKinematic || !Live(*rb)) continue;
        const btTransform& com = rec.body->getWorldTransform();
        Quaternion rot = FromBt(com.getRotation());
        Vector3 pos = FromBt(com.getOrigin()) - rot * rb->centerOfMass;
        if (pos != rec.position || rot != rec.rotation) {
            Transform& t = rb->transform();
            t.SetPosition(pos);
            t.SetRotation(rot);
            // What the transform holds now (a parent's scale may round it).
            rec.position = t.position();
            rec.rotation = t.rotation();
            rec.written = t.chainVersion();
        }
    }
}

void Physics::ClearBullet() {
    World& w = *world_;
    contacts_.clear();
    for (auto& e : entries_)
        e.onBody = false;
    if (w.statics.empty()) return;
    for (auto& [seq, s] : w.statics)
        if (s.object) w.dynamics.removeCollisionObject(s.object.get());
    w.statics.clear();
    ++w.staticsErased;
    w.rayGrid.Invalidate();
}

void Physics::Step() {
    if (stepping_) return;
    stepping_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{stepping_};

    ++stepNo_;
    Compact();
    // In the frame's order: the Bullet step with the bodies' poses written to their
    // transforms, then the pairs and their callbacks.
    if (!world_->bodies.empty())
        StepBullet();
    else
        ClearBullet();
    PoseColliders();
    FindPairs(scratch_);
    if (!contacts_.empty()) {
        scratch_.insert(scratch_.end(), contacts_.begin(), contacts_.end());
        std::sort(scratch_.begin(), scratch_.end());
    }
    DiffPairs();
    DeliverPairs();
}

}  // namespace engine
