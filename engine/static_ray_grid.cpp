#include "engine/static_ray_grid.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The box the broadphase tree keeps for the object (a leaf's may be larger than its own).
bool LeafBox(const btCollisionObject* o, btVector3& lo, btVector3& hi) {
    const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
    if (!proxy || !proxy->leaf) return false;
    lo = proxy->leaf->volume.Mins();
    hi = proxy->leaf->volume.Maxs();
    return true;
}

// What btCollisionWorld::rayTest hands the tree for a ray.
struct Ray {
    btVector3 from, to, inverse;
    unsigned int signs[3];
    btScalar lambdaMax;
    btTransform fromT, toT;
    Ray(const btVector3& f, const btVector3& t) : from(f), to(t) {
        btVector3 dir = (t - f);
        dir.normalize();
        for (int k = 0; k < 3; ++k) {
            inverse[k] = dir[k] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[k];
            signs[k] = inverse[k] < 0.0;
        }
        lambdaMax = dir.dot(t - f);
        fromT.setIdentity();
        fromT.setOrigin(f);
        toT.setIdentity();
        toT.setOrigin(t);
    }
};

// Boxes carry Bullet's margins; this covers rounding on top of them (m).
constexpr float kSlack = 1e-3f;

// Where the ray enters the object's leaf box (m along the ray), or -1 when it misses it: the
// test the broadphase tree makes.
float Entry(const Ray& ray, const btCollisionObject* o) {
    btVector3 bounds[2];
    if (!LeafBox(o, bounds[0], bounds[1])) return -1;
    btScalar tmin = 1.f;
    if (!btRayAabb2(ray.from, ray.inverse, ray.signs, bounds, tmin, 0.f, ray.lambdaMax)) return -1;
    return std::max(tmin, btScalar(0));
}

// btCollisionWorld's answer for a triangle of a mesh hit by the ray.
struct TriangleHit : btTriangleRaycastCallback {
    btCollisionWorld::RayResultCallback* result;
    const btCollisionObject* object;
    btTransform pose;
    TriangleHit(const btVector3& from, const btVector3& to, unsigned int flags,
                btCollisionWorld::RayResultCallback* r, const btCollisionObject* o,
                const btTransform& t)
        : btTriangleRaycastCallback(from, to, flags), result(r), object(o), pose(t) {}
    btScalar reportHit(const btVector3& normalLocal, btScalar fraction, int partId,
                       int triangleIndex) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = partId;
        info.m_triangleIndex = triangleIndex;
        btCollisionWorld::LocalRayResult hit(object, &info, pose.getBasis() * normalLocal,
                                             fraction);
        return result->addSingleResult(hit, true);
    }
};

// A mesh of a few triangles (a box, a ramp) against the ray without its tree: every triangle
// is tried, as the tree would try every triangle the ray's box reaches. False when the mesh
// is not such a mesh.
constexpr int kFewTriangles = 16;
bool RayAgainstFewTriangles(const btTransform& fromT, const btTransform& toT,
                            const btCollisionObject* o, btCollisionWorld::RayResultCallback& cb) {
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return false;
    const auto* mesh = static_cast<const btBvhTriangleMeshShape*>(shape);
    const btStridingMeshInterface* data = mesh->getMeshInterface();
    if (!data || data->getNumSubParts() != 1 || mesh->getLocalScaling() != btVector3(1, 1, 1) ||
        data->getScaling() != btVector3(1, 1, 1))
        return false;
    const unsigned char* vertices = nullptr;
    const unsigned char* indices = nullptr;
    int vertexCount = 0, vertexStride = 0, indexStride = 0, faces = 0;
    PHY_ScalarType vertexType, indexType;
    data->getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, vertexStride,
                                           &indices, indexStride, faces, indexType, 0);
    const bool fits = faces <= kFewTriangles && vertexType == PHY_FLOAT &&
                      indexType == PHY_INTEGER;
    if (fits) {
        const btTransform& pose = o->getWorldTransform();
        const btTransform toLocal = pose.inverse();
        TriangleHit hit(toLocal * fromT.getOrigin(), toLocal * toT.getOrigin(), cb.m_flags, &cb,
                        o, pose);
        hit.m_hitFraction = cb.m_closestHitFraction;
        for (int f = 0; f < faces; ++f) {
            const int* tri = reinterpret_cast<const int*>(indices + f * indexStride);
            btVector3 corners[3];
            bool valid = true;
            for (int k = 0; k < 3; ++k) {
                valid = valid && tri[k] >= 0 && tri[k] < vertexCount;
                if (!valid) break;
                const float* v = reinterpret_cast<const float*>(vertices + tri[k] * vertexStride);
                corners[k] = btVector3(v[0], v[1], v[2]);
            }
            if (valid) hit.processTriangle(corners, 0, f);
        }
    }
    data->unLockReadOnlyVertexBase(0);
    return fits;
}

}  // namespace

void StaticRayGrid::Rebuild(const std::vector<btCollisionObject*>& objects) {
    stale_ = false;
    objects_.clear();
    big_.clear();
    offsets_.clear();
    entries_.clear();
    nx_ = nz_ = 0;
    struct Span {
        std::uint32_t index;
        int x0, z0, x1, z1;
    };
    std::vector<Span> spans;
    float lox = 0, loz = 0, hix = 0, hiz = 0;
    bool any = false;
    std::vector<std::pair<btVector3, btVector3>> boxes;
    for (btCollisionObject* o : objects) {
        btVector3 lo, hi;
        if (!LeafBox(o, lo, hi)) continue;
        const auto index = static_cast<std::uint32_t>(objects_.size());
        objects_.push_back(o);
        const double cells = std::ceil((hi.x() - lo.x()) / kCell + 1) *
                             std::ceil((hi.z() - lo.z()) / kCell + 1);
        if (!(cells <= static_cast<double>(kBigCells))) {
            big_.push_back(index);  // also boxes that are not finite
            continue;
        }
        boxes.push_back({lo, hi});
        spans.push_back({index, 0, 0, 0, 0});
        if (!any) {
            lox = lo.x(), loz = lo.z(), hix = hi.x(), hiz = hi.z();
            any = true;
        }
        lox = std::min(lox, lo.x());
        loz = std::min(loz, lo.z());
        hix = std::max(hix, hi.x());
        hiz = std::max(hiz, hi.z());
    }
    stamp_.assign(objects_.size(), 0);
    ray_ = 0;
    if (!any) return;
    minX_ = lox;
    minZ_ = loz;
    nx_ = static_cast<int>((hix - lox) / kCell) + 1;
    nz_ = static_cast<int>((hiz - loz) / kCell) + 1;
    auto cellX = [&](float x) { return std::clamp(static_cast<int>((x - minX_) / kCell), 0, nx_ - 1); };
    auto cellZ = [&](float z) { return std::clamp(static_cast<int>((z - minZ_) / kCell), 0, nz_ - 1); };
    offsets_.assign(static_cast<size_t>(nx_) * static_cast<size_t>(nz_) + 1, 0);
    for (size_t k = 0; k < spans.size(); ++k) {
        Span& s = spans[k];
        s.x0 = cellX(boxes[k].first.x());
        s.x1 = cellX(boxes[k].second.x());
        s.z0 = cellZ(boxes[k].first.z());
        s.z1 = cellZ(boxes[k].second.z());
        for (int z = s.z0; z <= s.z1; ++z)
            for (int x = s.x0; x <= s.x1; ++x)
                ++offsets_[static_cast<size_t>(z) * static_cast<size_t>(nx_) + static_cast<size_t>(x) + 1];
    }
    for (size_t c = 1; c < offsets_.size(); ++c)
        offsets_[c] += offsets_[c - 1];
    entries_.resize(offsets_.back());
    std::vector<std::uint32_t> fill(offsets_.begin(), offsets_.end() - 1);
    for (const Span& s : spans)
        for (int z = s.z0; z <= s.z1; ++z)
            for (int x = s.x0; x <= s.x1; ++x)
                entries_[fill[static_cast<size_t>(z) * static_cast<size_t>(nx_) + static_cast<size_t>(x)]++] = s.index;
}

void StaticRayGrid::RayTest(const btVector3& from, const btVector3& to,
                            const std::vector<btCollisionObject*>& bodies,
                            btCollisionWorld::RayResultCallback& cb) {
    const Ray ray(from, to);
    hits_.clear();
    auto consider = [&](btCollisionObject* o) {
        const float t = Entry(ray, o);
        if (t >= 0) hits_.push_back({t, o});
    };
    for (btCollisionObject* o : bodies)
        consider(o);
    for (std::uint32_t i : big_)
        consider(objects_[i]);
    if (nx_ > 0) {
        if (++ray_ == 0) {
            std::fill(stamp_.begin(), stamp_.end(), 0);
            ray_ = 1;
        }
        // The cells under the ray's box; a ray outside the grid reaches the border cells,
        // which hold everything that far out.
        auto cell = [](float v, float lo, int n) {
            if (!std::isfinite(v)) return v < 0 ? 0 : n - 1;
            return std::clamp(static_cast<int>(std::floor((v - lo) / kCell)), 0, n - 1);
        };
        const int x0 = cell(std::min(from.x(), to.x()), minX_, nx_);
        const int x1 = cell(std::max(from.x(), to.x()), minX_, nx_);
        const int z0 = cell(std::min(from.z(), to.z()), minZ_, nz_);
        const int z1 = cell(std::max(from.z(), to.z()), minZ_, nz_);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const size_t c =
                    static_cast<size_t>(z) * static_cast<size_t>(nx_) + static_cast<size_t>(x);
                for (std::uint32_t k = offsets_[c]; k < offsets_[c + 1]; ++k) {
                    const std::uint32_t i = entries_[k];
                    if (stamp_[i] == ray_) continue;
                    stamp_[i] = ray_;
                    consider(objects_[i]);
                }
            }
    }
    // Nearest box first: an object whose box the ray enters beyond the closest hit so far
    // cannot be hit closer.
    std::sort(hits_.begin(), hits_.end(),
              [](const Candidate& a, const Candidate& b) { return a.t < b.t; });
    for (const Candidate& h : hits_) {
        if (cb.m_closestHitFraction == btScalar(0.f)) return;
        if (h.t > cb.m_closestHitFraction * ray.lambdaMax + kSlack) return;
        if (!cb.needsCollision(h.object->getBroadphaseHandle())) continue;
        if (RayAgainstFewTriangles(ray.fromT, ray.toT, h.object, cb)) continue;
        btCollisionWorld::rayTestSingle(ray.fromT, ray.toT, h.object,
                                        h.object->getCollisionShape(),
                                        h.object->getWorldTransform(), cb);
    }
}

}  // namespace engine
