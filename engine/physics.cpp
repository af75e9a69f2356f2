#include "engine/physics.h"

#include <algorithm>
#include <tuple>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/bullet_world.h"
#include "engine/rigid_body.h"
#include "engine/runtime.h"

namespace engine {

namespace {

float Abs(float v) {
    return std::fabs(v);
}
float Comp(Vector3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
float LengthSq(Vector3 v) {
    return Vector3::Dot(v, v);
}

int LayerIndex(int layer) {
    return layer >= 0 && layer < Physics::kLayers ? layer : 0;
}

// Enabled, on a live object that is active in the hierarchy.
bool Live(const Component& c) {
    const GameObject& go = c.gameObject();
    return !c.destroyed() && c.enabled() && !go.destroyed() && go.activeInHierarchy();
}

// True when the boxes' projections on axis l are apart or only touch.
bool SeparatedOn(const WorldBox& a, const WorldBox& b, Vector3 l) {
    float dist = Abs(Vector3::Dot(b.center - a.center, l));
    float ra = 0, rb = 0;
    for (int k = 0; k < 3; ++k) {
        ra += Comp(a.half, k) * Abs(Vector3::Dot(a.axis[k], l));
        rb += Comp(b.half, k) * Abs(Vector3::Dot(b.axis[k], l));
    }
    return dist >= ra + rb;
}

// The box-local coordinates of a world point.
Vector3 ToLocal(const WorldBox& b, Vector3 p) {
    Vector3 d = p - b.center;
    return {Vector3::Dot(d, b.axis[0]), Vector3::Dot(d, b.axis[1]), Vector3::Dot(d, b.axis[2])};
}

Vector3 ClosestOnBox(const WorldBox& b, Vector3 p) {
    Vector3 local = ToLocal(b, p);
    Vector3 q = b.center;
    for (int i = 0; i < 3; ++i) {
        float h = Comp(b.half, i);
        q += b.axis[i] * std::clamp(Comp(local, i), -h, h);
    }
    return q;
}

// By Physics::Event: Enter, Stay, Exit.
using TriggerCall = void (Component::*)(Collider&);
using CollisionCall = void (Component::*)(const Collision&);
constexpr TriggerCall kTriggerCalls[] = {&Component::OnTriggerEnter, &Component::OnTriggerStay,
                                         &Component::OnTriggerExit};
constexpr CollisionCall kCollisionCalls[] = {
    &Component::OnCollisionEnter, &Component::OnCollisionStay, &Component::OnCollisionExit};

}  // namespace

// ---- shape tests

namespace {

// The centre of a well inside b (clear of rounding): no axis can part them.
bool CentreInside(const WorldBox& a, const WorldBox& b) {
    const Vector3 local = ToLocal(b, a.center);
    auto inside = [](float v, float h) { return Abs(v) < h * 0.999f - 1e-3f; };
    return inside(local.x, b.half.x) && inside(local.y, b.half.y) && inside(local.z, b.half.z);
}

}  // namespace

bool BoxesOverlap(const WorldBox& a, const WorldBox& b) {
    if (CentreInside(a, b) || CentreInside(b, a)) return true;
    for (int i = 0; i < 3; ++i) {
        if (SeparatedOn(a, b, a.axis[i])) return false;
        if (SeparatedOn(a, b, b.axis[i])) return false;
    }
    // Edge against edge. Parallel edges give no axis; the face axes cover them.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Vector3 l = Vector3::Cross(a.axis[i], b.axis[j]);
            if (LengthSq(l) < 1e-6f) continue;
            if (SeparatedOn(a, b, l)) return false;
        }
    return true;
}

bool SpheresOverlap(const WorldSphere& a, const WorldSphere& b) {
    float r = a.radius + b.radius;
    return LengthSq(a.center - b.center) < r * r;
}

bool SphereBoxOverlap(const WorldSphere& s, const WorldBox& b) {
    Vector3 local = ToLocal(b, s.center);
    if (Abs(local.x) < b.half.x && Abs(local.y) < b.half.y && Abs(local.z) < b.half.z)
        return true;  // centre inside: overlaps whatever the radius
    return LengthSq(ClosestOnBox(b, s.center) - s.center) < s.radius * s.radius;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    if (a.kind == ShapeKind::Sphere)
        return b.kind == ShapeKind::Sphere ? SpheresOverlap(a.sphere, b.sphere)
                                           : SphereBoxOverlap(a.sphere, b.box);
    return b.kind == ShapeKind::Sphere ? SphereBoxOverlap(b.sphere, a.box)
                                       : BoxesOverlap(a.box, b.box);
}

Aabb BoundsOf(const WorldBox& b) {
    Vector3 e;
    e.x = Abs(b.axis[0].x) * b.half.x + Abs(b.axis[1].x) * b.half.y + Abs(b.axis[2].x) * b.half.z;
    e.y = Abs(b.axis[0].y) * b.half.x + Abs(b.axis[1].y) * b.half.y + Abs(b.axis[2].y) * b.half.z;
    e.z = Abs(b.axis[0].z) * b.half.x + Abs(b.axis[1].z) * b.half.y + Abs(b.axis[2].z) * b.half.z;
    return {b.center - e, b.center + e};
}

Aabb BoundsOf(const WorldSphere& s) {
    Vector3 e{s.radius, s.radius, s.radius};
    return {s.center - e, s.center + e};
}

Aabb BoundsOf(const WorldShape& s) {
    return s.kind == ShapeKind::Sphere ? BoundsOf(s.sphere) : BoundsOf(s.box);
}

// ---- colliders

void Collider::OnEnable() {
    rt().Get<Physics>().Register(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

void Collider::OnDestroy() {
    if (physics_) physics_->Unregister(*this);
}


void Collider::Touched() {
    if (physics_) physics_->Touch(seq_);
}

void Collider::SetTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    if (physics_) physics_->TriggerChanged(*this);
}

void BoxCollider::SetCenter(Vector3 c) {
    if (AssignChanged(center_, c)) Touched();
}

void BoxCollider::SetSize(Vector3 v) {
    if (AssignChanged(size_, v)) Touched();
}

void SphereCollider::SetCenter(Vector3 c) {
    if (AssignChanged(center_, c)) Touched();
}

void SphereCollider::SetRadius(float r) {
    if (AssignChanged(radius_, r)) Touched();
}

WorldShape Collider::worldShape() const {
    const Transform& t = transform();
    return ShapeAt(t.TransformPoint(localCentre()), t.rotation(), t.lossyScale());
}

Vector3 BoxCollider::localCentre() const {
    return center_;
}

WorldBox BoxCollider::worldBox() const {
    const Transform& t = transform();
    return WorldBoxAt(t.TransformPoint(center_), t.rotation(), t.lossyScale());
}

WorldBox BoxCollider::WorldBoxAt(const Vector3& c, const Quaternion& r, const Vector3& s) const {
    WorldBox b;
    b.center = c;
    b.axis[0] = r * Vector3{1, 0, 0};
    b.axis[1] = r * Vector3{0, 1, 0};
    b.axis[2] = r * Vector3{0, 0, 1};
    b.half = {Abs(size_.x * s.x) * 0.5f, Abs(size_.y * s.y) * 0.5f, Abs(size_.z * s.z) * 0.5f};
    return b;
}

Vector3 BoxCollider::ClosestPoint(Vector3 p) const {
    return ClosestOnBox(worldBox(), p);
}

bool BoxCollider::Raycast(Vector3 origin, Vector3 dir, float maxDist, RaycastHit& hit) const {
    WorldBox b = worldBox();
    Vector3 o = ToLocal(b, origin);
    if (Abs(o.x) < b.half.x && Abs(o.y) < b.half.y && Abs(o.z) < b.half.z) return false;
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    Vector3 normal{};
    for (int i = 0; i < 3; ++i) {
        float oi = Comp(o, i), hi = Comp(b.half, i);
        float di = Vector3::Dot(dir, b.axis[i]);
        if (Abs(di) < 1e-9f) {
            if (Abs(oi) > hi) return false;  // parallel to this slab and outside it
            continue;
        }
        float t1 = (-hi - oi) / di, t2 = (hi - oi) / di;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
            tmin = t1;
            normal = b.axis[i] * (di > 0 ? -1.0f : 1.0f);
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (tmin < 0 || tmin > maxDist) return false;
    hit.collider = const_cast<BoxCollider*>(this);
    hit.distance = tmin;
    hit.point = origin + dir * tmin;
    hit.normal = normal;
    return true;
}

WorldSphere SphereCollider::worldSphere() const {
    const Transform& t = transform();
    return WorldSphereAt(t.TransformPoint(center_), t.lossyScale());
}

WorldSphere SphereCollider::WorldSphereAt(const Vector3& c, const Vector3& s) const {
    float scale = std::max({Abs(s.x), Abs(s.y), Abs(s.z)});
    return {c, Abs(radius_) * scale};
}

Vector3 SphereCollider::ClosestPoint(Vector3 p) const {
    WorldSphere s = worldSphere();
    Vector3 d = p - s.center;
    float len = d.Magnitude();
    if (len <= s.radius) return p;
    return s.center + d * (s.radius / len);
}

bool SphereCollider::Raycast(Vector3 origin, Vector3 dir, float maxDist, RaycastHit& hit) const {
    WorldSphere s = worldSphere();
    Vector3 m = origin - s.center;
    float b = Vector3::Dot(m, dir);
    float c = LengthSq(m) - s.radius * s.radius;
    if (c <= 0 || b > 0) return false;  // starts inside, or points away
    float disc = b * b - c;
    if (disc < 0) return false;
    float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDist) return false;
    hit.collider = const_cast<SphereCollider*>(this);
    hit.distance = t;
    hit.point = origin + dir * t;
    hit.normal = s.radius > 0 ? (hit.point - s.center) / s.radius : -dir;
    return true;
}

RigidBody* Collider::attachedRigidbody() const {
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* rb = o->GetComponent<RigidBody>()) return rb;
    return nullptr;
}

// ---- mesh collider

namespace {

// Local bounds of a vertex list.
void LocalBounds(const std::vector<Vector3>& v, Vector3& lo, Vector3& hi) {
    lo = hi = v.empty() ? Vector3{} : v[0];
    for (const Vector3& p : v) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
}

// Ray against one triangle; the distance along dir, or a negative value for none.
float RayTriangle(Vector3 o, Vector3 d, Vector3 a, Vector3 b, Vector3 c, Vector3& normal) {
    Vector3 e1 = b - a, e2 = c - a;
    Vector3 p = Vector3::Cross(d, e2);
    float det = Vector3::Dot(e1, p);
    if (Abs(det) < 1e-12f) return -1;
    float inv = 1.0f / det;
    Vector3 t = o - a;
    float u = Vector3::Dot(t, p) * inv;
    if (u < 0 || u > 1) return -1;
    Vector3 q = Vector3::Cross(t, e1);
    float v = Vector3::Dot(d, q) * inv;
    if (v < 0 || u + v > 1) return -1;
    float dist = Vector3::Dot(e2, q) * inv;
    normal = Vector3::Cross(e1, e2).Normalized();
    if (Vector3::Dot(normal, d) > 0) normal = -normal;
    return dist;
}

}  // namespace

Vector3 MeshCollider::localCentre() const {
    Vector3 lo, hi;
    LocalBounds(vertices, lo, hi);
    return (lo + hi) * 0.5f;
}

WorldBox MeshCollider::worldBox() const {
    const Transform& t = transform();
    return WorldBoxAt(t.TransformPoint(localCentre()), t.rotation(), t.lossyScale());
}

WorldBox MeshCollider::WorldBoxAt(const Vector3& c, const Quaternion& r, const Vector3& s) const {
    Vector3 lo, hi;
    LocalBounds(vertices, lo, hi);
    WorldBox b;
    b.center = c;
    b.axis[0] = r * Vector3{1, 0, 0};
    b.axis[1] = r * Vector3{0, 1, 0};
    b.axis[2] = r * Vector3{0, 0, 1};
    Vector3 size = hi - lo;
    b.half = {Abs(size.x * s.x) * 0.5f, Abs(size.y * s.y) * 0.5f, Abs(size.z * s.z) * 0.5f};
    return b;
}

Vector3 MeshCollider::ClosestPoint(Vector3 p) const {
    return ClosestOnBox(worldBox(), p);
}

bool MeshCollider::Raycast(Vector3 origin, Vector3 dir, float maxDist, RaycastHit& hit) const {
    const Transform& t = transform();
    float best = -1;
    Vector3 bestNormal{};
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        auto at = [&](size_t k) {
            int idx = triangles[i + k];
            return idx >= 0 && static_cast<size_t>(idx) < vertices.size()
                       ? t.TransformPoint(vertices[static_cast<size_t>(idx)])
                       : Vector3{};
        };
        Vector3 n;
        float d = RayTriangle(origin, dir, at(0), at(1), at(2), n);
        if (d >= 0 && d <= maxDist && (best < 0 || d < best)) {
            best = d;
            bestNormal = n;
        }
    }
    if (best < 0) return false;
    hit.collider = const_cast<MeshCollider*>(this);
    hit.distance = best;
    hit.point = origin + dir * best;
    hit.normal = bestNormal;
    return true;
}

// ---- the Bullet world

namespace {

constexpr int kStaticTag = 1, kBodyTag = 2;
// Static boxes with a half size above this (m) go to Bullet as triangles.
constexpr float kLargeBox = 50;

void* SeqPtr(std::uint64_t seq) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(seq));
}
std::uint64_t PtrSeq(const void* p) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
}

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

namespace {

// Frees the pairs of a sweep about to be dropped, with what Bullet made for them.
void DropPairs(bt32BitAxisSweep3& sweep, btDispatcher& dispatcher) {
    btOverlappingPairCache* cache = sweep.getOverlappingPairCache();
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    for (int k = 0; k < pairs.size(); ++k) cache->cleanOverlappingPair(pairs[k], &dispatcher);
}

}  // namespace

bool Physics::World::RoomInBroadphase() {
    if (static_cast<unsigned>(broadphase->getNumHandles()) < broadphaseRoom) return true;
    if (broadphaseRoom >= kMaxObjects) return false;
    broadphaseRoom = std::min(2 * broadphaseRoom, kMaxObjects);
    auto larger = MakeSweep(broadphaseRoom);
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

// ---- the service

Physics::Physics(Runtime& rt) : rt_(rt), world_(std::make_unique<World>()) {
    world_->dynamics.setGravity(ToBt(gravity_));
    // Static objects get their boxes updated when they move (SyncBullet), not every step.
    world_->dynamics.setForceUpdateAllAabbs(false);
    rt_.OnFixedStep([this] { Step(); });
    rt_.OnComponentGone([this](Component& c) {
        if (auto* col = dynamic_cast<Collider*>(&c)) Unregister(*col);
        if (auto* rb = dynamic_cast<RigidBody*>(&c)) Unregister(*rb);
    });
}

Physics::~Physics() {
    // Colliders and bodies that outlive the service must not call back into it.
    for (auto& e : entries_)
        if (e.registered && !e.ref.Token().expired()) {
            e.collider->physics_ = nullptr;
            e.collider->seq_ = 0;
        }
    for (auto& [seq, b] : world_->bodies)
        if (b.component && bodyTokens_.count(seq) && !bodyTokens_[seq].expired()) {
            b.component->physics_ = nullptr;
            b.component->record_ = nullptr;
            b.component->seq_ = 0;
        }
    for (auto& e : entries_)
        if (e.proxy)
            world_->overlap->destroyProxy(static_cast<btBroadphaseProxy*>(e.proxy),
                                         &world_->dispatcher);
    for (auto& [c, p] : parked_)
        world_->overlap->destroyProxy(static_cast<btBroadphaseProxy*>(p.proxy), &world_->dispatcher);
    while (!world_->actions.empty())
        world_->RemoveAction(world_->actions.begin()->first);
    while (!world_->bodies.empty())
        world_->RemoveBody(world_->bodies.begin()->first);
    while (!world_->statics.empty())
        world_->RemoveStatic(world_->statics.begin()->first);
}

void Physics::SetGravity(Vector3 g) {
    gravity_ = g;
    world_->dynamics.setGravity(ToBt(g));
    for (auto& [seq, b] : world_->bodies)
        if (b.body && b.gravity) b.body->setGravity(ToBt(g));
}

size_t Physics::bodyCount() const {
    return world_->bodies.size();
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return;
    ++matrixVersion_;
    if (ignore) {
        ignore_[a] |= 1u << b;
        ignore_[b] |= 1u << a;
    } else {
        ignore_[a] &= ~(1u << b);
        ignore_[b] &= ~(1u << a);
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return false;
    return (ignore_[a] >> b) & 1u;
}

bool Physics::LayersCollide(int a, int b) const {
    return !((ignore_[LayerIndex(a)] >> LayerIndex(b)) & 1u);
}

void Physics::Register(Collider& c) {
    if (c.physics_) c.physics_->Unregister(c);
    c.physics_ = this;
    c.seq_ = nextSeq_++;
    ++shapeEpoch_;
    Entry e{&c, Ref<Collider>(&c), c.seq_, true};
    e.mesh = dynamic_cast<MeshCollider*>(&c) != nullptr;
    e.boxCollider = dynamic_cast<const BoxCollider*>(&c);
    if (auto it = parked_.find(&c); it != parked_.end()) {
        if (it->second.ref.get() == &c) {
            auto* proxy = static_cast<btBroadphaseProxy*>(it->second.proxy);
            proxy->m_clientObject = SeqPtr(c.seq_);
            e.proxy = proxy;
            e.proxyLayer = it->second.layer;
            e.proxyMatrix = it->second.matrix;
            e.sweptBox = it->second.box;
        } else {
            world_->overlap->destroyProxy(static_cast<btBroadphaseProxy*>(it->second.proxy),
                                         &world_->dispatcher);
        }
        parked_.erase(it);
    }
    entries_.push_back(std::move(e));
    seqs_.push_back(c.seq_);
    Touch(c.seq_);
}

void Physics::TriggerChanged(Collider& c) {
    // Which colliders make up a body and which are static changes: whole passes.
    ++shapeEpoch_;
    ++bodyEpoch_;
    Touch(c.seq_);
}

void Physics::Touch(std::uint64_t seq) {
    TouchAt(IndexOf(seq));
}

size_t Physics::Locate(const Place& p) const {
    return p.at < seqs_.size() && seqs_[p.at] == p.seq ? p.at : IndexOf(p.seq);
}

bool Physics::MovesBodyOnly(const Entry& e, const Transform* moved) const {
    // The body it names is good only while the epochs it was found in hold.
    if (!e.onBody || !e.body || e.bodyTree != rt_.hierarchyEpoch() ||
        e.bodyShapes != shapeEpoch_ || e.chainTree != rt_.hierarchyEpoch())
        return false;
    const Transform* bodyAt = &e.body->transform();
    bool atOrAbove = false;
    for (const Transform* t : e.chain) {
        atOrAbove = atOrAbove || t == bodyAt;
        if (t == moved) return atOrAbove;
    }
    return false;
}

void Physics::TouchBelow(GameObject& o) {
    for (auto& c : o.components())
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->physics_ == this)
            Touch(col->seq_);
    for (GameObject* child : o.children())
        TouchBelow(*child);
}

void Physics::TouchAt(size_t i, bool shape) {
    if (i >= entries_.size() || !entries_[i].registered) return;
    Entry& e = entries_[i];
    const Place here{e.seq, static_cast<std::uint32_t>(i)};
    // Its body, if it has one, looks at its pose (and its shape) again.
    e.collider->touched_ = ++touches_;
    if (shape) e.collider->shapeTouched_ = touches_;
    if (!e.inSync) {
        e.inSync = true;
        syncList_.push_back(here);
    }
    if (!e.inPose) {
        e.inPose = true;
        poseList_.push_back(here);
    }
}

template <typename F>
void Physics::WorkList(std::vector<Place>& list, bool Entry::*listed, F&& work) {
    listScratch_.swap(list);
    list.clear();
    for (const Place& p : listScratch_) {
        const size_t i = Locate(p);
        if (i >= entries_.size()) continue;
        Entry& e = entries_[i];
        e.*listed = false;
        if (!work(e)) retry_.push_back({e.seq, static_cast<std::uint32_t>(i)});
    }
}

void Physics::AddDependent(const Transform& ct, const Place& p) {
    Transform& t = const_cast<Transform&>(ct);
    if (t.dependentsGen_ != depGen_) {
        if (depUsed_ == depLists_.size()) depLists_.emplace_back();
        depLists_[depUsed_].clear();
        t.dependents_ = static_cast<std::uint32_t>(depUsed_++);
        t.dependentsGen_ = depGen_;
    }
    depLists_[t.dependents_].push_back(p);
}

void Physics::Drain() {
    rt_.TakeMovedTransforms(moved_);
    for (const Transform* t : moved_)
        if (depGen_ != 0 && t->dependentsGen_ == depGen_)
            for (const Place& p : depLists_[t->dependents_]) {
                const size_t i = Locate(p);
                TouchAt(i, i < entries_.size() && !MovesBodyOnly(entries_[i], t));
            }
}

void Physics::Unregister(Collider& c) {
    if (c.physics_ != this) return;
    std::uint64_t seq = c.seq_;
    ++shapeEpoch_;
    ++unregisters_;
    c.physics_ = nullptr;
    c.seq_ = 0;
    size_t i = IndexOf(seq);
    if (i < entries_.size()) {
        Entry& e = entries_[i];
        e.registered = false;
        ++unregistered_;
        if (e.proxy && !c.destroyed()) {
            // Switched off: its box keeps its place in the sweep (and its pairs there) for
            // when it comes back; the sweep's inserts cost as many steps as it holds boxes.
            auto* proxy = static_cast<btBroadphaseProxy*>(e.proxy);
            proxy->m_clientObject = SeqPtr(0);
            parked_[&c] = {Ref<Collider>(&c), proxy, e.proxyLayer, e.proxyMatrix, e.sweptBox};
            e.proxy = nullptr;
        } else if (e.proxy) {
            world_->overlap->destroyProxy(static_cast<btBroadphaseProxy*>(e.proxy),
                                         &world_->dispatcher);
            e.proxy = nullptr;
        }
    }
    world_->RemoveStatic(seq);
    std::erase_if(pairs_, [seq](const Pair& p) { return p.a == seq || p.b == seq; });
}

void Physics::Register(RigidBody& b) {
    if (b.physics_) b.physics_->Unregister(b);
    b.physics_ = this;
    b.seq_ = nextSeq_++;
    ++shapeEpoch_;
    bodiesChanged_.push_back(Ref<GameObject>(&b.gameObject()));
    bodyTokens_[b.seq_] = b.LifeTokenPtr();
    auto& rec = world_->bodies[b.seq_];
    rec.component = &b;
    b.record_ = &rec;  // map records stay put until erased, which only Unregister does live
    ++world_->bodiesVersion;
}

void Physics::Unregister(RigidBody& b) {
    if (b.physics_ != this) return;
    std::uint64_t seq = b.seq_;
    ++shapeEpoch_;
    bodiesChanged_.push_back(Ref<GameObject>(&b.gameObject()));
    // What the body was doing is kept for when it comes back.
    if (btRigidBody* body = world_->BodyOf(b)) {
        b.velocity_ = FromBt(body->getLinearVelocity());
        b.angularVelocity_ = FromBt(body->getAngularVelocity());
        // Asleep, it comes back asleep (the props of a zone shown again stay as they lay).
        b.sleepWanted_ = !body->isActive();
    }
    b.physics_ = nullptr;
    b.seq_ = 0;
    b.record_ = nullptr;
    world_->RemoveBody(seq);
    bodyTokens_.erase(seq);
}

size_t Physics::IndexOf(std::uint64_t seq) const {
    // The numbers alone, packed: the search touches a few cache lines, not the entries.
    auto it = std::lower_bound(seqs_.begin(), seqs_.end(), seq);
    return it != seqs_.end() && *it == seq ? static_cast<size_t>(it - seqs_.begin())
                                           : entries_.size();
}

Collider* Physics::Current(std::uint32_t index, std::uint64_t seq) const {
    if (index >= entries_.size()) return nullptr;
    const Entry& e = entries_[index];
    return e.registered && e.seq == seq && Live(*e.collider) ? e.collider : nullptr;
}

size_t Physics::colliderCount() const {
    size_t n = 0;
    for (auto& e : entries_)
        if (e.registered && e.ref.get()) ++n;
    return n;
}

void Physics::Compact() {
    // Entries whose collider was freed without unregistering are dropped here too (objects
    // are freed only after the tree changed). After this every entry's collider stays in
    // memory until the frame ends.
    if (compactTree_ != rt_.hierarchyEpoch()) {
        compactTree_ = rt_.hierarchyEpoch();
        // Boxes kept for colliders that will not come back.
        for (auto it = parked_.begin(); it != parked_.end();) {
            Collider* c = it->second.ref.get();
            if (c && !c->destroyed()) {
                ++it;
                continue;
            }
            world_->overlap->destroyProxy(static_cast<btBroadphaseProxy*>(it->second.proxy),
                                         &world_->dispatcher);
            it = parked_.erase(it);
        }
        for (auto& e : entries_)
            if (e.registered && e.ref.Token().expired()) {
                if (e.proxy)
                    world_->overlap->destroyProxy(static_cast<btBroadphaseProxy*>(e.proxy),
                                                 &world_->dispatcher);
                e.proxy = nullptr;
                world_->RemoveStatic(e.seq);
                e.registered = false;
                ++unregistered_;
            }
    }
    if (unregistered_) {
        std::erase_if(entries_, [](const Entry& e) { return !e.registered; });
        seqs_.clear();
        for (const Entry& e : entries_)
            seqs_.push_back(e.seq);
        ++placesGen_;
        unregistered_ = 0;
    }
    for (auto it = bodyTokens_.begin(); it != bodyTokens_.end();) {
        if (it->second.expired()) {
            world_->RemoveBody(it->first);
            it = bodyTokens_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

constexpr std::size_t kPoseFloats = 10;
static_assert(sizeof(Vector3) == 3 * sizeof(float) && sizeof(Quaternion) == 4 * sizeof(float),
              "a local pose is compared as ten floats");

// The local pose of one object of a collider's chain, as its key has it.
std::array<float, kPoseFloats> LocalPose(const Transform& t) {
    const Vector3 &p = t.localPosition(), &s = t.localScale();
    const Quaternion& r = t.localRotation();
    return {p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z};
}

}  // namespace

void Physics::PrefetchPose(std::size_t i) const {
    // The loops over the colliders wait mostly on memory: the chains and transforms ahead.
    if (i + 8 < entries_.size()) __builtin_prefetch(entries_[i + 8].chain.data());
    if (i + 4 < entries_.size()) {
        const Entry& a = entries_[i + 4];
        if (!a.chain.empty()) __builtin_prefetch(&a.chain.front()->localPosition());
        __builtin_prefetch(a.poseKey.data());
    }
}

bool Physics::Repose(Entry& e, bool touched) {
    e.reposedStep = stepNo_;
    const std::uint64_t tree = rt_.hierarchyEpoch();
    if (e.chainTree != tree) {
        // The lists of dependents start again with each hierarchy epoch.
        if (depTree_ != tree) {
            ++depGen_;
            depUsed_ = 0;
            depTree_ = tree;
        }
        e.chain.clear();
        for (const GameObject* o = &e.collider->gameObject(); o; o = o->parent()) {
            e.chain.push_back(&o->transform());
            AddDependent(o->transform(),
                         Place{e.seq, static_cast<std::uint32_t>(&e - entries_.data())});
        }
        e.chainTree = tree;
    }
    if (touched && e.posed) {
        // Touched: something it hangs on changed. Worked out again without comparing; the
        // key is made again at the next whole pass.
        e.keyValid = false;
        Rework(e);
        return true;
    }
    std::vector<float>& key = keyScratch_;
    key.clear();
    // Compared in place first, bit for bit: a value written again as it was is no move.
    bool same = e.posed && e.keyValid;
    std::size_t own = 0;
    if (const BoxCollider* box = e.boxCollider; box && same) {
        own = 6;
        same = e.poseKey.size() >= own &&
               std::memcmp(&box->center(), e.poseKey.data(), sizeof(Vector3)) == 0 &&
               std::memcmp(&box->size(), e.poseKey.data() + 3, sizeof(Vector3)) == 0;
    } else {
        e.collider->AppendShapeKey(key);
        own = key.size();
        same = same && e.poseKey.size() >= own &&
               std::memcmp(key.data(), e.poseKey.data(), own * sizeof(float)) == 0;
    }
    same = same && e.poseKey.size() == own + kPoseFloats * e.chain.size();
    const float* at = e.poseKey.data() + own;
    for (const Transform* const* t = e.chain.data(), *const* end = t + e.chain.size();
         same && t != end; ++t, at += kPoseFloats)
        same = std::memcmp(&(*t)->localPosition(), at, sizeof(Vector3)) == 0 &&
               std::memcmp(&(*t)->localRotation(), at + 3, sizeof(Quaternion)) == 0 &&
               std::memcmp(&(*t)->localScale(), at + 7, sizeof(Vector3)) == 0;
    if (same) return false;
    if (key.empty()) e.collider->AppendShapeKey(key);
    for (const Transform* t : e.chain) {
        const auto pose = LocalPose(*t);
        key.insert(key.end(), pose.begin(), pose.end());
    }
    e.poseKey.assign(key.begin(), key.end());
    e.keyValid = true;
    Rework(e);
    return true;
}

void Physics::Rework(Entry& e) {
    e.movedStep = stepNo_;
    e.reworkedAt = ++reworks_;
    // One walk up the chain for the position, rotation, lossy scale and the shape's centre,
    // each step as Transform works it out.
    const Transform& own = *e.chain.front();
    const Vector3 local = e.collider->localCentre();
    Vector3 p = own.localPosition(), s = own.localScale();
    Quaternion q = own.localRotation();
    Vector3 c = own.localRotation() * Vector3::Scale(own.localScale(), local) + own.localPosition();
    for (size_t k = 1; k < e.chain.size(); ++k) {
        const Transform& a = *e.chain[k];
        p = a.localRotation() * Vector3::Scale(a.localScale(), p) + a.localPosition();
        q = a.localRotation() * q;
        s = Vector3::Scale(a.localScale(), s);
        c = a.localRotation() * Vector3::Scale(a.localScale(), c) + a.localPosition();
    }
    e.position = p;
    e.rotation = q;
    e.scale = s;
    e.shape = e.collider->ShapeAt(c, q, s);
    e.box = BoundsOf(e.shape);
    e.posed = true;
}

RigidBody* Physics::BodyOf(Entry& e) {
    const std::uint64_t tree = rt_.hierarchyEpoch();
    if (e.bodyTree != tree || e.bodyShapes != shapeEpoch_) {
        e.body = e.collider->attachedRigidbody();
        e.bodyTree = tree;
        e.bodyShapes = shapeEpoch_;
    }
    return e.body;
}

namespace {

constexpr float kSweepMargin = 1.0f;  // m, around the box of a collider that moves

bool Contains(const Aabb& outer, const Aabb& inner) {
    return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y &&
           outer.min.z <= inner.min.z && inner.max.x <= outer.max.x &&
           inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}

}  // namespace

bool Physics::PoseOne(Entry& e, bool touched) {
    if (!e.registered || !Live(*e.collider)) {
        e.swept = false;
        return true;
    }
    // A static solid was brought up to date before the Bullet step, which moved nothing
    // but bodies.
    const bool freshThisStep = stepping_ && e.posed && e.reposedStep == stepNo_ && !e.onBody &&
                               e.chainTree == rt_.hierarchyEpoch();
    const bool moved = freshThisStep ? e.movedStep == stepNo_ : Repose(e, touched);
    const int layer = LayerIndex(e.collider->layer());
    if (e.proxy && (e.proxyLayer != layer || e.proxyMatrix != matrixVersion_)) {
        world_->overlap->destroyProxy(static_cast<btBroadphaseProxy*>(e.proxy),
                                     &world_->dispatcher);
        e.proxy = nullptr;
    }
    const btVector3 lo = ToBt(e.box.min), hi = ToBt(e.box.max);
    bool placed = true;
    if (!e.proxy) {
        if (RoomInOverlap()) {
            // The sweep pairs only boxes whose layers meet.
            const int group = static_cast<int>(1u << layer);
            const int mask = static_cast<int>(~ignore_[layer]);
            e.proxy = world_->overlap->createProxy(lo, hi, 0, SeqPtr(e.seq), group, mask,
                                                  &world_->dispatcher);
            e.proxyLayer = layer;
            e.proxyMatrix = matrixVersion_;
            e.sweptBox = e.box;
        } else {
            placed = false;
        }
    } else if (moved && !Contains(e.sweptBox, e.box)) {
        // One that moves is held in the sweep by a box a little larger than its own, moved
        // only when it leaves that box: the pairs are then tested on their own boxes.
        const Vector3 margin{kSweepMargin, kSweepMargin, kSweepMargin};
        e.sweptBox = {e.box.min - margin, e.box.max + margin};
        world_->overlap->setAabb(static_cast<btBroadphaseProxy*>(e.proxy),
                                ToBt(e.sweptBox.min), ToBt(e.sweptBox.max),
                                &world_->dispatcher);
    }
    e.swept = true;
    return placed;
}

void Physics::PoseColliders() {
    Drain();
    const std::uint64_t tree = rt_.hierarchyEpoch();
    const bool full =
        poseTree_ != tree || poseMatrix_ != matrixVersion_ || poseLayers_ != rt_.layerEpoch();
    poseTree_ = tree;
    poseMatrix_ = matrixVersion_;
    poseLayers_ = rt_.layerEpoch();
    retry_.clear();
    if (full) {
        poseList_.clear();
        for (size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            PrefetchPose(i);
            e.inPose = false;
            if (!PoseOne(e, false)) retry_.push_back({e.seq, static_cast<std::uint32_t>(i)});
        }
    } else {
        // Only the colliders that may have moved: below a moved transform, touched or new.
        WorkList(poseList_, &Entry::inPose, [&](Entry& e) { return PoseOne(e, true); });
    }
    for (const Place& p : retry_)
        TouchAt(Locate(p));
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

btRigidBody* SyncBodyState(Physics::World& w, RigidBody& b, Physics::World::Body& rec,
                           bool rebuilt, const BodyPose* pose) {
    const float dt = b.rt().time().fixedDeltaTime;
    btRigidBody* body = rec.body.get();
    if (b.isKinematic != rec.kinematic || (!b.isKinematic && b.mass != rec.mass)) {
        // Mass or kind changed: Bullet takes it only outside the world.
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
    if (b.drag != rec.drag || b.angularDrag != rec.angularDrag) {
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

}  // namespace



// Brings the Bullet body of b up to date with its component: shape, mass, flags and a pose a
// script has set. Returns the Bullet body (null when b is not registered here).
btRigidBody* BulletBody(RigidBody& b) {
    if (!b.physics_ || !b.record_) return nullptr;
    Physics::World& w = b.physics_->world();
    Physics::World::Body& rec = *static_cast<Physics::World::Body*>(b.record_);
    // Moves since the last step mark the bodies they reach.
    b.physics_->Drain();

    // The colliders that make up the body, gathered again only when the object tree or the
    // registered colliders changed since the last time.
    const std::uint64_t tree = b.rt().hierarchyEpoch(), shapes = b.physics_->shapeEpoch();
    bool regathered = false;
    if (!rec.gathered || rec.gatheredTree != tree || rec.gatheredShapes != shapes) {
        regathered = true;
        std::vector<Collider*> found;
        GatherBodyColliders(b.gameObject(), b, found);
        std::erase_if(found, [&](Collider* c) { return c->physics_ != b.physics_; });
        // Children by registration number, so a contact's child index names its collider.
        std::sort(found.begin(), found.end(),
                  [](Collider* x, Collider* y) { return x->seq_ < y->seq_; });
        rec.gatheredColliders = std::move(found);
        rec.gatheredTree = tree;
        rec.gatheredShapes = shapes;
        rec.gathered = true;
    }
    const std::vector<Collider*>& cols = rec.gatheredColliders;
    // Its pose is looked at again only after one of its colliders, or a transform they hang
    // on, changed; its shape only after a change below the body's object, of its scale or of
    // the centre of mass (a move of the object or above it changes only the pose). The lists
    // of what hangs on a transform are good only for the hierarchy they were made in.
    Physics& physics = *b.physics_;
    bool shapeCheck = regathered || !rec.body || cols.empty() ||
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
    if (!poseCheck) return SyncBodyState(w, b, rec, false, nullptr);
    const Transform& t = b.transform();
    const Vector3 scale = t.lossyScale();
    shapeCheck = shapeCheck || std::memcmp(&scale, &rec.bodyScale, sizeof(Vector3)) != 0;
    bool rebuild = false;
    if (shapeCheck) {
        rec.centerOfMass = b.centerOfMass;
        rec.bodyScale = scale;
        std::vector<std::uint64_t>& wanted = w.wantedScratch;
        wanted.clear();
        std::vector<float>& key = w.keyScratch;
        key.clear();
        for (Collider* c : cols) {
            wanted.push_back(c->seq_);
            AddShapeKey(*c, b.gameObject(), key);
        }
        rebuild = !rec.body || wanted != rec.colliders || key != rec.shapeKey;
        if (rebuild) rec.shapeKey = key;
    }

    Vector3 pos = t.position();
    Quaternion rot = t.rotation();
    btTransform objPose = Pose(pos, rot);
    btTransform com = objPose * btTransform(btQuaternion::getIdentity(), ToBt(b.centerOfMass));

    if (rebuild) {
        Vector3 v = b.velocity_, av = b.angularVelocity_;
        bool hadBody = rec.body != nullptr;
        if (hadBody) {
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
    const BodyPose pose{pos, rot, com};
    return SyncBodyState(w, b, rec, rebuild, &pose);
}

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
    const Entry& p = e;
    Vector3 pos = e.position, scale = e.scale;
    Quaternion rot = e.rotation;
    bool mesh = e.mesh;
    bool same = s.object && scale == s.scale &&
                (mesh || (p.shape.kind == s.posed.kind &&
                          (p.shape.kind == ShapeKind::Sphere
                               ? p.shape.sphere.radius == s.posed.sphere.radius
                               : p.shape.box.half == s.posed.box.half)));
    if (same) {
        // Moved by its transform or by its centre: the shape's offset turns with it.
        auto centre = [](const WorldShape& ws) {
            return ws.kind == ShapeKind::Sphere ? ws.sphere.center : ws.box.center;
        };
        Vector3 c = centre(p.shape);
        if (pos != s.position || rot != s.rotation || (!mesh && c != centre(s.posed))) {
            s.object->setWorldTransform(mesh ? Pose(pos, rot) : Pose(c, rot));
            w.dynamics.updateSingleAabb(s.object.get());
            w.rayGrid.Invalidate();
            s.posed = p.shape;
            s.position = pos;
            s.rotation = rot;
        }
        return true;
    }
    if (s.object) w.dynamics.removeCollisionObject(s.object.get());
    s.object = std::make_unique<btCollisionObject>();
    s.rayShape.reset();
    if (auto* m = dynamic_cast<MeshCollider*>(e.collider)) {
        s.points.clear();
        for (const Vector3& v : m->vertices)
            s.points.push_back(ToBt(Vector3::Scale(v, scale)));
        s.indices.clear();
        for (int idx : m->triangles)
            s.indices.push_back(idx >= 0 && static_cast<size_t>(idx) < m->vertices.size() ? idx
                                                                                          : 0);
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
        s.object->setWorldTransform(Pose(pos, rot));
    } else if (p.shape.kind == ShapeKind::Sphere) {
        s.shape = std::make_unique<btSphereShape>(p.shape.sphere.radius);
        s.object->setWorldTransform(Pose(p.shape.sphere.center, rot));
    } else if (std::max({p.shape.box.half.x, p.shape.box.half.y, p.shape.box.half.z}) >
               kLargeBox) {
        // A large box (ground): solid for the contacts, which Bullet works out exactly box
        // against box (its huge triangles would let a sliding body sink through, and into a
        // hollow), and its twelve triangles for the wheels' rays, which stay exact on them.
        s.shape = std::make_unique<btBoxShape>(ToBt(p.shape.box.half));
        const Vector3 hf = p.shape.box.half;
        s.points.clear();
        for (int k = 0; k < 8; ++k)
            s.points.push_back(ToBt({k & 1 ? hf.x : -hf.x, k & 2 ? hf.y : -hf.y,
                                     k & 4 ? hf.z : -hf.z}));
        s.indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                     2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
        s.mesh = std::make_unique<btTriangleIndexVertexArray>(
            12, s.indices.data(), 3 * sizeof(int), 8, &s.points[0][0], sizeof(btVector3));
        s.rayShape = std::make_unique<btBvhTriangleMeshShape>(s.mesh.get(), true);
        s.object->setWorldTransform(Pose(p.shape.box.center, rot));
    } else {
        s.shape = std::make_unique<btBoxShape>(ToBt(p.shape.box.half));
        s.object->setWorldTransform(Pose(p.shape.box.center, rot));
    }
    s.object->setCollisionShape(s.shape.get());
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
    w.dynamics.addCollisionObject(s.object.get());
    w.rayGrid.Invalidate();
    s.posed = p.shape;
    s.scale = scale;
    s.position = pos;
    s.rotation = rot;
    return true;
}

// Solid colliders without a body become static objects; bodies get their forces.
void Physics::SyncBullet() {
    Drain();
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

    for (World::Body* r : w.BodyList()) {
        RigidBody* rb = r->component;
        if (!rb || !Live(*rb)) continue;
        btRigidBody* body = BulletBody(*rb);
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

// Solid pairs with a body, from the contact manifolds of the step just taken.
void Physics::CollectContacts(std::vector<Pair>& out) {
    out.clear();
    World& w = *world_;
    auto colliderOf = [&](const btCollisionObject* o, int index) -> std::uint64_t {
        if (o->getUserIndex() == kStaticTag) return PtrSeq(o->getUserPointer());
        if (o->getUserIndex() != kBodyTag) return 0;
        const auto& cols = static_cast<const World::Body*>(o->getUserPointer())->colliders;
        if (cols.empty()) return 0;
        // The compound's child index; shape order follows the sorted collider list.
        size_t k = index >= 0 && static_cast<size_t>(index) < cols.size()
                       ? static_cast<size_t>(index)
                       : 0;
        return cols[k];
    };
    const int n = w.dispatcher.getNumManifolds();
    for (int m = 0; m < n; ++m) {
        btPersistentManifold* man = w.dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* oa = man->getBody0();
        const btCollisionObject* ob = man->getBody1();
        for (int k = 0; k < man->getNumContacts(); ++k) {
            const btManifoldPoint& pt = man->getContactPoint(k);
            if (pt.getDistance() > 0.001f) continue;
            std::uint64_t sa = colliderOf(oa, pt.m_index0);
            std::uint64_t sb = colliderOf(ob, pt.m_index1);
            if (!sa || !sb || sa == sb) continue;
            // The impulse on body 0 is along the normal on body 1.
            Vector3 imp = FromBt(pt.m_normalWorldOnB) * pt.getAppliedImpulse();
            Pair p{std::min(sa, sb), std::max(sa, sb), false};
            p.impulse = sa < sb ? imp : -imp;
            p.contacts = 1;
            out.push_back(p);
        }
    }
    std::sort(out.begin(), out.end());
    // One pair per collider pair: impulses and contacts summed.
    size_t keep = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (keep > 0 && out[keep - 1].a == out[i].a && out[keep - 1].b == out[i].b) {
            out[keep - 1].impulse += out[i].impulse;
            out[keep - 1].contacts += out[i].contacts;
        } else {
            out[keep++] = out[i];
        }
    }
    out.resize(keep);
    // Only pairs of live colliders on allowed layers, with their places in entries_.
    std::erase_if(out, [&](Pair& p) {
        p.ia = static_cast<std::uint32_t>(IndexOf(p.a));
        p.ib = static_cast<std::uint32_t>(IndexOf(p.b));
        Collider* a = Current(p.ia, p.a);
        Collider* b = Current(p.ib, p.b);
        if (!a || !b || &a->gameObject() == &b->gameObject()) return true;
        return !LayersCollide(a->layer(), b->layer());
    });
}

bool Physics::RoomInOverlap() {
    World& w = *world_;
    if (static_cast<unsigned>(w.overlap->getNumHandles()) < w.overlapRoom) return true;
    if (w.overlapRoom >= World::kMaxObjects) return false;
    w.overlapRoom = std::min(2 * w.overlapRoom, World::kMaxObjects);
    auto larger = World::MakeSweep(w.overlapRoom);
    // Each box as the sweep holds it: its own, or the larger one of a collider that moves.
    auto move = [&](void*& proxy, const Aabb& box) {
        auto* old = static_cast<btBroadphaseProxy*>(proxy);
        proxy = larger->createProxy(ToBt(box.min), ToBt(box.max), 0, old->m_clientObject,
                                    old->m_collisionFilterGroup, old->m_collisionFilterMask,
                                    &w.dispatcher);
    };
    for (auto& e : entries_)
        if (e.proxy) move(e.proxy, e.sweptBox);
    // The kept boxes of colliders switched off, in an order of their own.
    std::vector<Parked*> parked;
    for (auto& [c, p] : parked_) parked.push_back(&p);
    std::sort(parked.begin(), parked.end(), [](const Parked* a, const Parked* b) {
        const Vector3 &p = a->box.min, &q = b->box.min;
        return std::tie(p.x, p.y, p.z, a->layer) < std::tie(q.x, q.y, q.z, b->layer);
    });
    for (Parked* p : parked) move(p->proxy, p->box);
    DropPairs(*w.overlap, w.dispatcher);
    w.overlap = std::move(larger);
    return true;
}

void Physics::FindPairs(std::vector<Pair>& out) {
    out.clear();
    World& w = *world_;
    w.overlap->calculateOverlappingPairs(&w.dispatcher);
    btOverlappingPairCache* cache = w.overlap->getOverlappingPairCache();
    btBroadphasePairArray& arr = cache->getOverlappingPairArray();
    static_assert(World::kMaxObjects <= 0x10000, "a pair keeps its two places in 16 bits each");
    // A pair whose two sides were not worked out again since the last step overlaps as it
    // did then, while the tree, the layers and the layer matrix are as they were.
    const bool reuse = pairsTree_ == rt_.hierarchyEpoch() && pairsMatrix_ == matrixVersion_ &&
                       pairsLayers_ == rt_.layerEpoch() && pairsAt_ != 0;
    for (int k = 0; k < arr.size(); ++k) {
        btBroadphasePair& bp = arr[k];
        const std::uint64_t s0 = PtrSeq(bp.m_pProxy0->m_clientObject);
        const std::uint64_t s1 = PtrSeq(bp.m_pProxy1->m_clientObject);
        if (s0 == 0 || s1 == 0) continue;  // a box kept for a collider switched off
        // The pair keeps the places of its two entries as of the last time the list was
        // compacted (the sweep leaves this field alone); looked up again after that.
        const auto kept = reinterpret_cast<std::uintptr_t>(bp.m_internalInfo1);
        size_t i = kept & 0xFFFF, j = (kept >> 16) & 0xFFFF;
        const std::uint64_t gen = placesGen_ & 0xFFFFFFFFu;
        if ((kept >> 32) != gen || i >= entries_.size() || j >= entries_.size() ||
            seqs_[i] != s0 || seqs_[j] != s1) {
            i = IndexOf(s0);
            j = IndexOf(s1);
            if (i >= entries_.size() || j >= entries_.size()) continue;
            bp.m_internalInfo1 = reinterpret_cast<void*>(
                static_cast<std::uintptr_t>(i | (j << 16) | (gen << 32)));
        }
        if (!entries_[i].swept || !entries_[j].swept) continue;
        if (i > j) std::swap(i, j);
        Entry& ea = entries_[i];
        Entry& eb = entries_[j];
        Collider& a = *ea.collider;
        Collider& b = *eb.collider;
        bool trigger = a.isTrigger() || b.isTrigger();
        // Solid pairs with a body come from Bullet's contacts.
        if (!trigger && (ea.onBody || eb.onBody)) continue;
        const Pair found{ea.seq, eb.seq, trigger, static_cast<std::uint32_t>(i),
                         static_cast<std::uint32_t>(j)};
        if (reuse && ea.reworkedAt <= pairsAt_ && eb.reworkedAt <= pairsAt_) {
            if (std::binary_search(pairs_.begin(), pairs_.end(), found)) out.push_back(found);
            continue;
        }
        if (!ea.box.Intersects(eb.box)) continue;
        if (&a.gameObject() == &b.gameObject()) continue;
        // One body's colliders are one thing: they never meet each other.
        if (RigidBody* body = BodyOf(ea); body && body == BodyOf(eb)) continue;
        if (!LayersCollide(a.layer(), b.layer())) continue;
        if (!ShapesOverlap(ea.shape, eb.shape)) continue;
        out.push_back(found);
    }
    std::sort(out.begin(), out.end());
    pairsAt_ = reworks_;
    pairsTree_ = rt_.hierarchyEpoch();
    pairsMatrix_ = matrixVersion_;
    pairsLayers_ = rt_.layerEpoch();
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
    const float dt = rt_.time().fixedDeltaTime;
    World& w = *world_;
    if (!w.bodies.empty()) {
        SyncBullet();
        w.bodyObjects.clear();
        for (World::Body* r : w.BodyList())
            if (r->body && r->body->getBroadphaseHandle()) w.bodyObjects.push_back(r->body.get());
        ++w.step;
        w.dynamics.stepSimulation(dt, 0, dt);
        // Bodies move their transforms.
        for (World::Body* r : w.BodyList()) {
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
        CollectContacts(contacts_);
    } else {
        contacts_.clear();
        for (auto& e : entries_)
            e.onBody = false;
        if (!w.statics.empty()) {
            for (auto& [seq, s] : w.statics)
                if (s.object) w.dynamics.removeCollisionObject(s.object.get());
            w.statics.clear();
            ++w.staticsErased;
            w.rayGrid.Invalidate();
        }
    }
    PoseColliders();
    FindPairs(scratch_);
    if (!contacts_.empty()) {
        scratch_.insert(scratch_.end(), contacts_.begin(), contacts_.end());
        std::sort(scratch_.begin(), scratch_.end());
    }

    exits_.clear();
    enters_.clear();
    stays_.clear();
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < scratch_.size()) {
        if (j == scratch_.size() || (i < pairs_.size() && pairs_[i] < scratch_[j])) {
            // Over. An Exit only when both sides are still there.
            Pair p = pairs_[i++];
            p.ia = static_cast<std::uint32_t>(IndexOf(p.a));
            p.ib = static_cast<std::uint32_t>(IndexOf(p.b));
            p.impulse = {};
            p.contacts = 0;
            if (Current(p.ia, p.a) && Current(p.ib, p.b)) exits_.push_back(p);
        } else if (i == pairs_.size() || scratch_[j] < pairs_[i]) {
            enters_.push_back(scratch_[j++]);
        } else {
            stays_.push_back(scratch_[j++]);
            ++i;
        }
    }
    pairs_.swap(scratch_);

    for (const Pair& p : exits_)
        Deliver(Event::Exit, p);
    for (const Pair& p : enters_)
        Deliver(Event::Enter, p);
    for (const Pair& p : stays_)
        Deliver(Event::Stay, p);
}

void Physics::Deliver(Event ev, const Pair& p) {
    // Only to objects with a component whose class overrides the callback: the default does
    // nothing.
    const unsigned char bit =
        static_cast<unsigned char>(1u << (static_cast<int>(ev) + (p.trigger ? 0 : 3)));
    for (bool first : {true, false}) {
        Collider* me = Current(first ? p.ia : p.ib, first ? p.a : p.b);
        if (me && (me->gameObject().handlers_ & bit)) DeliverSide(ev, p, first, bit);
    }
}

namespace {

// The velocity of a collider's body, or zero.
Vector3 BodyVelocity(Collider& c) {
    RigidBody* rb = c.attachedRigidbody();
    return rb && rb->isActiveAndEnabled() ? rb->velocity() : Vector3{};
}

}  // namespace

void Physics::DeliverSide(Event ev, const Pair& p, bool first, unsigned char bit) {
    const std::uint32_t self = first ? p.ia : p.ib, other = first ? p.ib : p.ia;
    const std::uint64_t selfSeq = first ? p.a : p.b, otherSeq = first ? p.b : p.a;
    Collider* me = Current(self, selfSeq);
    Collider* them = Current(other, otherSeq);
    if (!me || !them) return;
    // Callbacks may add components; walk the list as it was. Nothing is freed mid-step.
    targets_.clear();
    for (auto& c : me->gameObject().components())
        if (c->handlers_ & bit) targets_.push_back(c.get());

    // A side can go away in a callback only with a collider leaving or the tree changing.
    std::uint64_t tree = rt_.structureEpoch(), gone = unregisters_;
    for (size_t k = 0; k < targets_.size(); ++k) {
        if (tree != rt_.structureEpoch() || gone != unregisters_) {
            them = Current(other, otherSeq);
            if (!them || !Current(self, selfSeq)) return;  // a side went away in a callback
            tree = rt_.structureEpoch();
            gone = unregisters_;
        }
        Component* c = targets_[k];
        if (!Live(*c)) continue;
        if (p.trigger) {
            (c->*kTriggerCalls[static_cast<int>(ev)])(*them);
        } else {
            Collision col{them, &them->gameObject(), {}, first ? p.impulse : -p.impulse,
                          p.contacts};
            if (p.contacts > 0) col.relativeVelocity = BodyVelocity(*them) - BodyVelocity(*me);
            (c->*kCollisionCalls[static_cast<int>(ev)])(col);
        }
    }
}

// ---- queries

// The entry's collider when a scene query may return it.
Collider* Physics::Queryable(const Entry& e, std::uint32_t layerMask, bool includeTriggers) const {
    if (!e.registered) return nullptr;
    Collider* c = e.ref.get();
    if (!c || !Live(*c)) return nullptr;
    if (c->isTrigger() && !includeTriggers) return nullptr;
    if (!((layerMask >> LayerIndex(c->layer())) & 1u)) return nullptr;
    return c;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, std::uint32_t layerMask,
                                              bool includeTriggers) const {
    std::vector<Collider*> out;
    if (!(radius >= 0)) return out;
    auto& self = const_cast<Physics&>(*this);
    if (!stepping_) self.PoseColliders();
    const Vector3 e{radius, radius, radius};
    const Aabb query{center - e, center + e};
    WorldShape s{ShapeKind::Sphere, {}, {center, radius}};
    // The colliders posed at the last pass, by their boxes first.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].swept) continue;
        const Aabb& b = entries_[i].box;
        if (b.min.x > query.max.x || query.min.x > b.max.x || b.min.y > query.max.y ||
            query.min.y > b.max.y || b.min.z > query.max.z || query.min.z > b.max.z)
            continue;
        Collider* c = Queryable(entries_[i], layerMask, includeTriggers);
        if (c && ShapesOverlap(s, c->worldShape())) out.push_back(c);
    }
    return out;
}

bool Physics::Raycast(Vector3 origin, Vector3 dir, float maxDist, RaycastHit* hit,
                      std::uint32_t layerMask, bool includeTriggers) const {
    Vector3 d = dir.Normalized();
    if (d == Vector3{} || !(maxDist >= 0)) return false;
    auto& self = const_cast<Physics&>(*this);
    if (!stepping_) self.PoseColliders();
    // Long rays are cut to a far but finite end for the box test.
    const float len = std::min(maxDist, 1e6f);
    const btVector3 from = ToBt(origin), dirBt = ToBt(d);
    btVector3 inverse;
    unsigned int signs[3];
    for (int k = 0; k < 3; ++k) {
        inverse[k] = dirBt[k] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dirBt[k];
        signs[k] = inverse[k] < 0;
    }
    RaycastHit best;
    bool found = false;
    // The colliders posed at the last pass whose boxes the ray crosses, in registration order.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].swept) continue;
        const btVector3 bounds[2] = {ToBt(entries_[i].box.min), ToBt(entries_[i].box.max)};
        btScalar tmin = 1;
        if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0, len)) continue;
        Collider* c = Queryable(entries_[i], layerMask, includeTriggers);
        if (!c) continue;
        RaycastHit h;
        if (c->Raycast(origin, d, found ? best.distance : maxDist, h) &&
            (!found || h.distance < best.distance)) {
            best = h;
            found = true;
        }
    }
    if (found && hit) *hit = best;
    return found;
}

bool Physics::GroundBelow(Vector3 point, RaycastHit* hit, std::uint32_t layerMask) const {
    return Raycast(point, {0, -1, 0}, point.y + World::kReach, hit, layerMask);
}

}  // namespace engine
