// Scene queries: raycasts, overlap spheres and the ground search.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/bullet_world.h"
#include "engine/physics_parts.h"
#include "engine/rigid_body.h"
#include "engine/runtime.h"

namespace engine {

using namespace physics_parts;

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
