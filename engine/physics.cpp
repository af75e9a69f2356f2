#include "engine/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

bool BoxesOverlap(const WorldBox& a, const WorldBox& b) {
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

WorldBox BoxCollider::worldBox() const {
    const Transform& t = transform();
    Quaternion r = t.rotation();
    Vector3 s = t.lossyScale();
    WorldBox b;
    b.center = t.TransformPoint(center);
    b.axis[0] = r * Vector3{1, 0, 0};
    b.axis[1] = r * Vector3{0, 1, 0};
    b.axis[2] = r * Vector3{0, 0, 1};
    b.half = {Abs(size.x * s.x) * 0.5f, Abs(size.y * s.y) * 0.5f, Abs(size.z * s.z) * 0.5f};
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
    Vector3 s = t.lossyScale();
    float scale = std::max({Abs(s.x), Abs(s.y), Abs(s.z)});
    return {t.TransformPoint(center), Abs(radius) * scale};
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

// ---- the service

Physics::Physics(Runtime& rt) : rt_(rt) {
    rt_.OnFixedStep([this] { Step(); });
    rt_.OnComponentGone([this](Component& c) {
        if (auto* col = dynamic_cast<Collider*>(&c)) Unregister(*col);
    });
}

Physics::~Physics() {
    // Colliders that outlive the service must not call back into it.
    for (auto& e : entries_)
        if (e.registered && !e.ref.Token().expired()) {
            e.collider->physics_ = nullptr;
            e.collider->seq_ = 0;
        }
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return;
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
    entries_.push_back({&c, Ref<Collider>(&c), c.seq_, true});
}

void Physics::Unregister(Collider& c) {
    if (c.physics_ != this) return;
    std::uint64_t seq = c.seq_;
    c.physics_ = nullptr;
    c.seq_ = 0;
    size_t i = IndexOf(seq);
    if (i < entries_.size()) entries_[i].registered = false;
    std::erase_if(pairs_, [seq](const Pair& p) { return p.a == seq || p.b == seq; });
}

size_t Physics::IndexOf(std::uint64_t seq) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), seq,
                               [](const Entry& e, std::uint64_t s) { return e.seq < s; });
    return it != entries_.end() && it->seq == seq ? static_cast<size_t>(it - entries_.begin())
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
    // Entries whose collider was freed without unregistering are dropped here too. After
    // this every entry's collider stays in memory until the frame ends.
    std::erase_if(entries_,
                  [](const Entry& e) { return !e.registered || e.ref.Token().expired(); });
}

void Physics::FindPairs(std::vector<Pair>& out) {
    out.clear();
    posed_.clear();
    Vector3 sum{}, sumSq{};
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!e.registered || !Live(*e.collider)) continue;
        Posed p;
        p.shape = e.collider->worldShape();
        p.box = BoundsOf(p.shape);
        p.entry = static_cast<std::uint32_t>(i);
        Vector3 mid = p.box.center();
        sum += mid;
        sumSq += Vector3::Scale(mid, mid);
        posed_.push_back(p);
    }
    if (posed_.size() < 2) return;

    // Sweep along the axis where the colliders are spread the most; keep the next one at hand
    // for a quick second cut.
    float n = static_cast<float>(posed_.size());
    Vector3 var = sumSq / n - Vector3::Scale(sum / n, sum / n);
    int order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&](int a, int b) { return Comp(var, a) > Comp(var, b); });
    proxies_.clear();
    for (size_t i = 0; i < posed_.size(); ++i) {
        const Aabb& b = posed_[i].box;
        proxies_.push_back({Comp(b.min, order[0]), Comp(b.max, order[0]), Comp(b.min, order[1]),
                            Comp(b.max, order[1]), static_cast<std::uint32_t>(i)});
    }
    std::sort(proxies_.begin(), proxies_.end(), [](const Proxy& a, const Proxy& b) {
        return a.lo < b.lo || (a.lo == b.lo && a.posed < b.posed);
    });

    const int third = order[2];
    const Proxy* px = proxies_.data();
    const size_t count = proxies_.size();
    for (size_t i = 0; i < count; ++i) {
        const Proxy& p = px[i];
        for (size_t j = i + 1; j < count && px[j].lo <= p.hi; ++j) {
            const Proxy& q = px[j];
            if (p.lo2 > q.hi2 || q.lo2 > p.hi2) continue;
            const Posed& pa = posed_[std::min(p.posed, q.posed)];
            const Posed& pb = posed_[std::max(p.posed, q.posed)];
            if (Comp(pa.box.min, third) > Comp(pb.box.max, third) ||
                Comp(pb.box.min, third) > Comp(pa.box.max, third))
                continue;
            Collider& a = *entries_[pa.entry].collider;
            Collider& b = *entries_[pb.entry].collider;
            if (&a.gameObject() == &b.gameObject()) continue;
            if (!LayersCollide(a.layer(), b.layer())) continue;
            if (!ShapesOverlap(pa.shape, pb.shape)) continue;
            out.push_back({entries_[pa.entry].seq, entries_[pb.entry].seq,
                           a.isTrigger || b.isTrigger, pa.entry, pb.entry});
        }
    }
    std::sort(out.begin(), out.end());
}

void Physics::Step() {
    if (stepping_) return;
    stepping_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{stepping_};

    Compact();
    FindPairs(scratch_);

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
    DeliverSide(ev, p.trigger, p.ia, p.a, p.ib, p.b);
    DeliverSide(ev, p.trigger, p.ib, p.b, p.ia, p.a);
}

void Physics::DeliverSide(Event ev, bool trigger, std::uint32_t self, std::uint64_t selfSeq,
                          std::uint32_t other, std::uint64_t otherSeq) {
    Collider* me = Current(self, selfSeq);
    if (!me || !Current(other, otherSeq)) return;
    // Callbacks may add components; walk the list as it was. Nothing is freed mid-step.
    targets_.clear();
    for (auto& c : me->gameObject().components())
        targets_.push_back(c.get());

    for (size_t k = 0; k < targets_.size(); ++k) {
        Collider* them = Current(other, otherSeq);
        if (!them || !Current(self, selfSeq)) return;  // a side went away in a callback
        Component* c = targets_[k];
        if (!Live(*c)) continue;
        if (trigger) {
            (c->*kTriggerCalls[static_cast<int>(ev)])(*them);
        } else {
            Collision col{them, &them->gameObject(), {}};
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
    if (c->isTrigger && !includeTriggers) return nullptr;
    if (!((layerMask >> LayerIndex(c->layer())) & 1u)) return nullptr;
    return c;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, std::uint32_t layerMask,
                                              bool includeTriggers) const {
    std::vector<Collider*> out;
    if (!(radius >= 0)) return out;
    WorldShape s{ShapeKind::Sphere, {}, {center, radius}};
    for (auto& e : entries_) {
        Collider* c = Queryable(e, layerMask, includeTriggers);
        if (c && ShapesOverlap(s, c->worldShape())) out.push_back(c);
    }
    return out;
}

bool Physics::Raycast(Vector3 origin, Vector3 dir, float maxDist, RaycastHit* hit,
                      std::uint32_t layerMask, bool includeTriggers) const {
    Vector3 d = dir.Normalized();
    if (d == Vector3{} || !(maxDist >= 0)) return false;
    RaycastHit best;
    bool found = false;
    for (auto& e : entries_) {
        Collider* c = Queryable(e, layerMask, includeTriggers);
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

}  // namespace engine
