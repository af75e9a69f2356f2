// Colliders, their shape tests, and the service's registry of them.
#include "engine/physics.h"

#include <algorithm>
#include <tuple>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/bullet_world.h"
#include "engine/physics_parts.h"
#include "engine/rigid_body.h"
#include "engine/runtime.h"

namespace engine {

using namespace physics_parts;

namespace {

float Abs(float v) {
    return std::fabs(v);
}
// An index other than 0 or 1 reads z, so callers keep i within 0 to 2.
float Comp(Vector3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
float LengthSq(Vector3 v) {
    return Vector3::Dot(v, v);
}

// True when the boxes' projections on axis l are apart or only touch.
bool SeparatedOn(const WorldBox& a, const WorldBox& b, Vector3 l) {
    // The axis need not be unit length: a longer l scales dist, ra and rb alike, so the comparison
    // comes out the same.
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
    // Plain dot products are enough because the box axes are perpendicular and of unit length;
    // scale lives in half, not in the axes.
    Vector3 d = p - b.center;
    return {Vector3::Dot(d, b.axis[0]), Vector3::Dot(d, b.axis[1]), Vector3::Dot(d, b.axis[2])};
}

// Clamps each local coordinate to the box and rebuilds the world point from the centre. With a
// half extent of 1, a local 3 becomes 1 and a local 0.4 stays, so a point inside comes back as
// itself, give or take rounding.
Vector3 ClosestOnBox(const WorldBox& b, Vector3 p) {
    Vector3 local = ToLocal(b, p);
    Vector3 q = b.center;
    for (int i = 0; i < 3; ++i) {
        float h = Comp(b.half, i);
        q += b.axis[i] * std::clamp(Comp(local, i), -h, h);
    }
    return q;
}

}  // namespace

// ---- shape tests

namespace {

// The centre of a well inside b (clear of rounding): no axis can part them.
bool CentreInside(const WorldBox& a, const WorldBox& b) {
    const Vector3 local = ToLocal(b, a.center);
    // For h = 1 the limit is 0.998. A half extent of about 0.001 or less gives a limit that no
    // value passes, so very thin boxes always go on to the full axis tests.
    auto inside = [](float v, float h) { return Abs(v) < h * 0.999f - 1e-3f; };
    return inside(local.x, b.half.x) && inside(local.y, b.half.y) && inside(local.z, b.half.z);
}

}  // namespace

// Separating axis test: two boxes are apart exactly when one of the 3 + 3 face normals or 9 edge
// cross products parts them. The first such axis ends the search, and the cheap centre test skips
// it all for deep overlaps.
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
            // For unit axes the squared length is the squared sine of the angle between them, so
            // edges within about 0.06 degrees count as parallel. Their cross product would be
            // mostly rounding noise and could part boxes that overlap.
            if (LengthSq(l) < 1e-6f) continue;
            if (SeparatedOn(a, b, l)) return false;
        }
    return true;
}

bool SpheresOverlap(const WorldSphere& a, const WorldSphere& b) {
    float r = a.radius + b.radius;
    // Comparing squares saves a root. The strict test makes spheres that just touch not overlap,
    // as SeparatedOn does for boxes: radii 1 and 2 with centres 3 apart give 9 < 9, false.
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
    // Each box axis adds its half extent times its share along the world axis. A box of half
    // extents 1 turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x.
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
    // Unregister clears physics_, so being disabled and then destroyed takes the collider out
    // once; the second call finds null.
    if (physics_) physics_->Unregister(*this);
}

void Collider::OnDestroy() {
    if (physics_) physics_->Unregister(*this);
}


void Collider::Touched() {
    if (physics_) physics_->Touch(seq_);
}

void Collider::SetTrigger(bool on) {
    // Setting the same value again must stop here, since TriggerChanged moves epochs on that make
    // cached results stale.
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
    // The centre goes through the whole transform, so parent scale and rotation shift it; rotation
    // and scale are then handed on separately to size and turn the shape.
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
    // Abs keeps the half extents non-negative under a mirroring scale: size 2 with scale -3 gives
    // 3. The slab and overlap tests rely on that.
    b.half = {Abs(size_.x * s.x) * 0.5f, Abs(size_.y * s.y) * 0.5f, Abs(size_.z * s.z) * 0.5f};
    return b;
}

Vector3 BoxCollider::ClosestPoint(Vector3 p) const {
    return ClosestOnBox(worldBox(), p);
}

// Slab test in the box's own axes: the ray is inside the box where its spans between the three
// pairs of faces overlap, so the hit is the latest entry, provided it comes before the earliest
// exit. A ray that starts inside reports no hit.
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
        // Dividing by so small a di would give infinities or NaN. A ray running along the slab
        // puts no limit on the distance; it either stays within the slab or misses the box.
        if (Abs(di) < 1e-9f) {
            if (Abs(oi) > hi) return false;  // parallel to this slab and outside it
            continue;
        }
        // With oi = -5, hi = 1 and di = 1 the ray enters at 4 and leaves at 6. A negative di
        // yields them in reverse, hence the swap.
        float t1 = (-hi - oi) / di, t2 = (hi - oi) / di;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
            tmin = t1;
            // The face entered last is the one hit, and its normal points against the ray's travel
            // along that axis.
            normal = b.axis[i] * (di > 0 ? -1.0f : 1.0f);
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // A negative entry lies behind the origin. A zero direction ends here too, as tmin is still
    // minus infinity.
    if (tmin < 0 || tmin > maxDist) return false;
    hit.collider = const_cast<BoxCollider*>(this);
    // The distance counts lengths of dir, so it is a world distance, comparable with other hits,
    // when dir is a unit vector.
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
    // The largest axis scale is used so that the shape stays a sphere: radius 0.5 under scale (1,
    // 2, -3) becomes 1.5.
    float scale = std::max({Abs(s.x), Abs(s.y), Abs(s.z)});
    return {c, Abs(radius_) * scale};
}

Vector3 SphereCollider::ClosestPoint(Vector3 p) const {
    WorldSphere s = worldSphere();
    Vector3 d = p - s.center;
    float len = d.Magnitude();
    // A point inside is its own closest point. This also catches p at the centre, where len is 0
    // and the division below would fail.
    if (len <= s.radius) return p;
    return s.center + d * (s.radius / len);
}

bool SphereCollider::Raycast(Vector3 origin, Vector3 dir, float maxDist, RaycastHit& hit) const {
    WorldSphere s = worldSphere();
    Vector3 m = origin - s.center;
    // Solves t*t + 2*b*t + c = 0, which holds only for a unit dir. From 5 units away, straight at
    // a sphere of radius 1: b = -5, c = 24, disc = 1, so t = 5 - 1 = 4. The smaller root is the
    // near side.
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
    // A sphere of radius zero has no surface direction, so the normal faces back along the ray
    // instead of dividing by zero.
    hit.normal = s.radius > 0 ? (hit.point - s.center) / s.radius : -dir;
    return true;
}

RigidBody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object and walks up, so the nearest body wins over one further
    // up.
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* rb = o->GetComponent<RigidBody>()) return rb;
    return nullptr;
}

// ---- mesh collider

namespace {

// Local bounds of a vertex list.
void LocalBounds(const std::vector<Vector3>& v, Vector3& lo, Vector3& hi) {
    // Starting from a real vertex keeps the origin out of the bounds of a mesh that lies away from
    // it. An empty list gives a zero-size box at the origin.
    lo = hi = v.empty() ? Vector3{} : v[0];
    for (const Vector3& p : v) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
}

// Ray against one triangle; the distance along dir, or a negative value for none.
float RayTriangle(Vector3 o, Vector3 d, Vector3 a, Vector3 b, Vector3 c, Vector3& normal) {
    // Möller-Trumbore test: u and v are the hit's weights along e1 and e2, and the point is in the
    // triangle when both are at least 0 and their sum is at most 1.
    Vector3 e1 = b - a, e2 = c - a;
    Vector3 p = Vector3::Cross(d, e2);
    float det = Vector3::Dot(e1, p);
    // A determinant near zero means that the ray runs along the triangle's plane or the triangle
    // has no area.
    if (Abs(det) < 1e-12f) return -1;
    float inv = 1.0f / det;
    Vector3 t = o - a;
    float u = Vector3::Dot(t, p) * inv;
    if (u < 0 || u > 1) return -1;
    Vector3 q = Vector3::Cross(t, e1);
    float v = Vector3::Dot(d, q) * inv;
    if (v < 0 || u + v > 1) return -1;
    // May be negative for a triangle behind the origin; the caller drops those as it drops the -1
    // of a miss.
    float dist = Vector3::Dot(e2, q) * inv;
    normal = Vector3::Cross(e1, e2).Normalized();
    // Triangles are hit from both sides, so the normal is turned to face the ray whatever the
    // winding.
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

// The oriented box around the mesh stands in for it in ClosestPoint; Raycast tests the actual
// triangles. The caller passes c as the transformed middle of the local bounds, which need not be
// the object's own position.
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
    // Leftover indices that do not fill a triple are ignored: 7 indices make 2 triangles.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        auto at = [&](size_t k) {
            int idx = triangles[i + k];
            // An index outside the vertex list yields the world origin, which keeps the read
            // within bounds.
            return idx >= 0 && static_cast<size_t>(idx) < vertices.size()
                       ? t.TransformPoint(vertices[static_cast<size_t>(idx)])
                       : Vector3{};
        };
        Vector3 n;
        float d = RayTriangle(origin, dir, at(0), at(1), at(2), n);
        // A negative best means nothing was hit so far. Of two triangles at the same distance the
        // earlier one is kept.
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

// ---- the service

Physics::Physics(Runtime& rt) : rt_(rt), world_(std::make_unique<World>()) {
    world_->dynamics.setGravity(ToBt(gravity_));
    // Static objects get their boxes updated when they move (SyncBullet), not every step.
    world_->dynamics.setForceUpdateAllAabbs(false);
    rt_.OnFixedStep([this] { Step(); });
    // Catches components that go without passing through their own disable path. For one already
    // unregistered the call returns at once, as its physics_ is no longer this service.
    rt_.OnComponentGone([this](Component& c) {
        if (auto* col = dynamic_cast<Collider*>(&c)) Unregister(*col);
        if (auto* rb = dynamic_cast<RigidBody*>(&c)) Unregister(*rb);
    });
}

Physics::~Physics() {
    // Colliders and bodies that outlive the service must not call back into it.
    for (auto& e : entries_)
        if (e.registered && !e.ref.Token().expired()) {
            // An expired token means that the collider's memory is gone, so only living ones are
            // written to. With physics_ null their later OnDisable and OnDestroy do nothing.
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
    // Parked boxes belong to no entry, so the loop above does not reach them.
    for (auto& [c, p] : parked_)
        world_->overlap->destroyProxy(static_cast<btBroadphaseProxy*>(p.proxy), &world_->dispatcher);
    // Actions go before the bodies they may refer to. Each round reads begin() afresh because the
    // removal changes the map.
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
    // Bullet's world setter passes over sleeping bodies, so each body that uses gravity is told
    // directly.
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
        // Both rows are kept in step so that the order of the layers never matters: ignoring 3 and
        // 5 sets bit 5 in row 3 and bit 3 in row 5.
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
    // Numbers only grow and are not handed out twice, so appending keeps seqs_ sorted for the
    // binary search in IndexOf, and an old number cannot find a newer collider.
    c.seq_ = nextSeq_++;
    ++shapeEpoch_;
    Entry e{&c, Ref<Collider>(&c), c.seq_, true};
    e.mesh = dynamic_cast<MeshCollider*>(&c) != nullptr;
    e.boxCollider = dynamic_cast<const BoxCollider*>(&c);
    if (auto it = parked_.find(&c); it != parked_.end()) {
        // parked_ is keyed by address, which a new collider may occupy after the old one was
        // freed. The ref tells them apart: only the same collider takes its box back, otherwise
        // the stale box is destroyed.
        if (it->second.ref.get() == &c) {
            auto* proxy = static_cast<btBroadphaseProxy*>(it->second.proxy);
            // The box carries the registration number, which is new each time; Unregister had set
            // it to 0 while parked.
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
    // entries_ and seqs_ run in parallel, index for index, and must grow together. Touch below
    // looks the collider up in them, so it comes after both.
    seqs_.push_back(c.seq_);
    Touch(c.seq_);
    BodiesAbove(c);
}

// Counts a change on every registered body from the collider's object up to the root, not just the
// nearest, so each can notice that its set of colliders may differ.
void Physics::BodiesAbove(const Collider& c) {
    // A collider destroyed, or on an object destroyed, changes the tree, which they see.
    if (c.destroyed() || c.gameObject().destroyed()) return;
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get());
                rb && rb->physics_ == this && rb->record_)
                ++static_cast<World::Body*>(rb->record_)->colliderChanges;
}

void Physics::TriggerChanged(Collider& c) {
    // Which colliders make up a body and which are static changes: whole passes.
    ++shapeEpoch_;
    ++bodyEpoch_;
    Touch(c.seq_);
    BodiesAbove(c);
}

void Physics::Touch(std::uint64_t seq) {
    // An unknown number gives an index of entries_.size(), which TouchAt ignores.
    TouchAt(IndexOf(seq));
}

size_t Physics::Locate(const Place& p) const {
    // The remembered index is a hint: Compact may have shifted entries, so it counts only if the
    // number there still matches, and the search is the fallback.
    return p.at < seqs_.size() && seqs_[p.at] == p.seq ? p.at : IndexOf(p.seq);
}

bool Physics::MovesBodyOnly(const Entry& e, const Transform* moved) const {
    // The body it names is good only while the epochs it was found in hold.
    if (!e.onBody || !e.body || e.bodyTree != rt_.hierarchyEpoch() ||
        e.bodyShapes != shapeEpoch_ || e.chainTree != rt_.hierarchyEpoch())
        return false;
    const Transform* bodyAt = &e.body->transform();
    bool atOrAbove = false;
    // The chain runs from the collider upwards. For collider, arm, body, root, a move of the arm
    // comes before the body and changes the shape relative to it, giving false; a move of the body
    // or root carries both along, giving true.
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
    // The flags keep an entry from being queued twice, however often it is touched before the
    // lists are worked off.
    if (!e.inSync) {
        e.inSync = true;
        syncList_.push_back(here);
    }
    if (!e.inPose) {
        e.inPose = true;
        poseList_.push_back(here);
    }
}

void Physics::AddDependent(const Transform& ct, const Place& p) {
    Transform& t = const_cast<Transform&>(ct);
    // A stamp from an older generation means that the transform's list index is stale, so it takes
    // the next list from the pool. Clearing a list keeps its memory for reuse, and no transform
    // needs resetting between generations.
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
                // A move that carries the whole body leaves the collider's shape within it
                // unchanged, so just the pose is marked. The bounds check comes first because
                // Locate returns entries_.size() for a collider that has left.
                TouchAt(i, i < entries_.size() && !MovesBodyOnly(entries_[i], t));
            }
}

void Physics::Unregister(Collider& c) {
    if (c.physics_ != this) return;
    // Taken before seq_ is cleared, since the entry, the static object and the pairs are all found
    // by it.
    std::uint64_t seq = c.seq_;
    ++shapeEpoch_;
    ++unregisters_;
    c.physics_ = nullptr;
    c.seq_ = 0;
    size_t i = IndexOf(seq);
    if (i < entries_.size()) {
        Entry& e = entries_[i];
        // The entry is only marked here; Compact erases it later, so indices held in the meantime
        // do not shift.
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
    BodiesAbove(c);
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
    // The raw pointer requires a map whose elements do not move when others are added.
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
        // Velocities and sleep state are read before RemoveBody below, as the Bullet body is not
        // to be used after that.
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

size_t Physics::colliderCount() const {
    size_t n = 0;
    // Counted rather than taken from the size, because entries that have left stay in the list
    // until Compact runs.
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
                // Cleared so that nothing destroys the same box again before the entry is erased.
                e.proxy = nullptr;
                world_->RemoveStatic(e.seq);
                e.registered = false;
                ++unregistered_;
            }
    }
    if (unregistered_) {
        // The order of the remaining entries is kept, so the numbers rebuilt below are still
        // sorted. Indices do shift: if the entry at 1 of 3 goes, the one at 2 moves to 1, and
        // placesGen_ records that places changed.
        std::erase_if(entries_, [](const Entry& e) { return !e.registered; });
        seqs_.clear();
        for (const Entry& e : entries_)
            seqs_.push_back(e.seq);
        ++placesGen_;
        unregistered_ = 0;
    }
    // Bodies freed without leaving, too, go only after the tree changed.
    if (tokensTree_ == rt_.hierarchyEpoch()) return;
    tokensTree_ = rt_.hierarchyEpoch();
    // The component is gone and cannot be asked, so its token tells and its number finds the
    // Bullet body to remove. Erasing returns the next position, which keeps the loop valid.
    for (auto it = bodyTokens_.begin(); it != bodyTokens_.end();) {
        if (it->second.expired()) {
            world_->RemoveBody(it->first);
            it = bodyTokens_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
