#include "engine/static_ray_grid.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The object's box where it is now, widened as the broadphase widens it.
StaticRayGrid::Box BoxOf(const btCollisionObject* o) {
    StaticRayGrid::Box b;
    b.object = const_cast<btCollisionObject*>(o);
    o->getCollisionShape()->getAabb(o->getWorldTransform(), b.lo, b.hi);
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold,
                           gContactBreakingThreshold);
    b.lo -= margin;
    b.hi += margin;
    return b;
}

// What btCollisionWorld::rayTest works out for a ray.
struct Ray {
    btVector3 from, to, inverse;
    unsigned int signs[3];
    btScalar lambdaMax;
    Ray(const btVector3& f, const btVector3& t) : from(f), to(t) {
        btVector3 dir = (t - f);
        dir.normalize();
        for (int k = 0; k < 3; ++k) {
            inverse[k] = dir[k] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[k];
            signs[k] = inverse[k] < 0.0;
        }
        lambdaMax = dir.dot(t - f);
    }
};

// Boxes carry Bullet's margins; this covers rounding on top of them (m).
constexpr float kSlack = 1e-3f;

// Where the ray enters the box (m along the ray), or -1 when it misses it.
float Entry(const Ray& ray, const StaticRayGrid::Box& b) {
    const btVector3 bounds[2] = {b.lo, b.hi};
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

// A mesh of a few triangles (a box, a ramp) is tried triangle by triangle instead of through
// its tree, as the tree would try every triangle the ray's box reaches.
constexpr int kFewTriangles = 16;

// The triangles of such a mesh, each with its box widened by the reach Bullet's edge
// tolerance gives a hit (a ten-thousandth of its longest edge). False for other shapes.
bool FewTriangles(const btCollisionObject* o, std::vector<StaticRayGrid::Triangle>& out) {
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
    for (int f = 0; fits && f < faces; ++f) {
        const int* tri = reinterpret_cast<const int*>(indices + f * indexStride);
        StaticRayGrid::Triangle t;
        t.index = f;
        bool valid = true;
        for (int k = 0; k < 3 && valid; ++k) {
            valid = tri[k] >= 0 && tri[k] < vertexCount;
            if (!valid) break;
            const float* v = reinterpret_cast<const float*>(vertices + tri[k] * vertexStride);
            t.corners[k] = btVector3(v[0], v[1], v[2]);
        }
        if (!valid) continue;
        t.lo = t.hi = t.corners[0];
        for (int k = 1; k < 3; ++k) {
            t.lo.setMin(t.corners[k]);
            t.hi.setMax(t.corners[k]);
        }
        const btVector3 size = t.hi - t.lo;
        const btScalar reach = (size.x() + size.y() + size.z()) * btScalar(2e-4) + btScalar(1e-3);
        t.lo -= btVector3(reach, reach, reach);
        t.hi += btVector3(reach, reach, reach);
        out.push_back(t);
    }
    data->unLockReadOnlyVertexBase(0);
    return fits;
}

}  // namespace

inline int StaticRayGrid::CellOf(float v, float lo, int n) {
    if (!std::isfinite(v)) return v < 0 ? 0 : n - 1;
    return std::clamp(static_cast<int>(std::floor((v - lo) / kCell)), 0, n - 1);
}

void StaticRayGrid::Rebuild(const std::vector<btCollisionObject*>& objects) {
    stale_ = false;
    boxes_.clear();
    triangles_.clear();
    big_.clear();
    offsets_.clear();
    entries_.clear();
    nx_ = nz_ = 0;
    float lox = 0, loz = 0, hix = 0, hiz = 0;
    bool any = false;
    std::vector<std::uint32_t> gridded;
    for (btCollisionObject* o : objects) {
        Box b = BoxOf(o);
        const size_t first = triangles_.size();
        if (FewTriangles(o, triangles_)) {
            b.firstTriangle = static_cast<int>(first);
            b.triangles = static_cast<int>(triangles_.size() - first);
        }
        const auto index = static_cast<std::uint32_t>(boxes_.size());
        boxes_.push_back(b);
        const double cells = std::ceil((b.hi.x() - b.lo.x()) / kCell + 1) *
                             std::ceil((b.hi.z() - b.lo.z()) / kCell + 1);
        if (!(cells <= static_cast<double>(kBigCells))) {
            big_.push_back(index);  // also boxes that are not finite
            continue;
        }
        gridded.push_back(index);
        if (!any) {
            lox = b.lo.x(), loz = b.lo.z(), hix = b.hi.x(), hiz = b.hi.z();
            any = true;
        }
        lox = std::min(lox, b.lo.x());
        loz = std::min(loz, b.lo.z());
        hix = std::max(hix, b.hi.x());
        hiz = std::max(hiz, b.hi.z());
    }
    stamp_.assign(boxes_.size(), 0);
    ray_ = 0;
    if (!any) return;
    minX_ = lox;
    minZ_ = loz;
    nx_ = static_cast<int>((hix - lox) / kCell) + 1;
    nz_ = static_cast<int>((hiz - loz) / kCell) + 1;
    offsets_.assign(static_cast<size_t>(nx_) * static_cast<size_t>(nz_) + 1, 0);
    // Twice over the cells each box covers: counting, then filling.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            for (size_t c = 1; c < offsets_.size(); ++c)
                offsets_[c] += offsets_[c - 1];
            entries_.resize(offsets_.back());
        }
        std::vector<std::uint32_t> fill(offsets_.begin(), offsets_.end() - 1);
        for (std::uint32_t i : gridded) {
            const Box& b = boxes_[i];
            const int x0 = CellOf(b.lo.x(), minX_, nx_), x1 = CellOf(b.hi.x(), minX_, nx_);
            const int z0 = CellOf(b.lo.z(), minZ_, nz_), z1 = CellOf(b.hi.z(), minZ_, nz_);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    const size_t c = static_cast<size_t>(z) * static_cast<size_t>(nx_) +
                                     static_cast<size_t>(x);
                    if (pass == 0)
                        ++offsets_[c + 1];
                    else
                        entries_[fill[c]++] = i;
                }
        }
    }
}

// Bodies wider than this (m) are looked at by every ray.
constexpr float kWideBody = 64;

void StaticRayGrid::IndexBodies() {
    // Bodies move little from one step to the next: last step's order is sorted again.
    if (bodyByX_.size() + wideBodies_.size() != bodyBoxes_.size()) {
        bodyByX_.clear();
        for (std::uint32_t i = 0; i < bodyBoxes_.size(); ++i)
            bodyByX_.push_back(i);
    } else {
        bodyByX_.insert(bodyByX_.end(), wideBodies_.begin(), wideBodies_.end());
    }
    wideBodies_.clear();
    bodyReach_ = 0;
    size_t narrow = 0;
    for (std::uint32_t i : bodyByX_) {
        const Box& b = bodyBoxes_[i];
        const float width = b.hi.x() - b.lo.x();
        if (std::isfinite(b.lo.x()) && std::isfinite(b.hi.x()) && width <= kWideBody) {
            bodyByX_[narrow++] = i;
            bodyReach_ = std::max(bodyReach_, width);
        } else {
            wideBodies_.push_back(i);
        }
    }
    bodyByX_.resize(narrow);
    std::sort(wideBodies_.begin(), wideBodies_.end());
    bodyLoX_.resize(narrow);
    for (size_t k = 0; k < narrow; ++k) {
        const std::uint32_t i = bodyByX_[k];
        const float x = bodyBoxes_[i].lo.x();
        size_t j = k;
        for (; j > 0 && bodyLoX_[j - 1] > x; --j) {
            bodyLoX_[j] = bodyLoX_[j - 1];
            bodyByX_[j] = bodyByX_[j - 1];
        }
        bodyLoX_[j] = x;
        bodyByX_[j] = i;
    }
    bodyReach_ += 1;  // covers the rounding of the widths and of the search's start
}

void StaticRayGrid::PickBodies(const btVector3& lo, const btVector3& hi) {
    picked_.clear();
    // Far out the rounding of the search's start would outgrow the metre it is given.
    if (!(std::fabs(lo.x()) < 1e5f) || !(std::fabs(hi.x()) < 1e5f)) {
        for (std::uint32_t i = 0; i < bodyBoxes_.size(); ++i)
            picked_.push_back(i);
        return;
    }
    // A box whose low x is right of the ray's box, or further left than the widest box
    // reaches, is apart from it.
    const float from = lo.x() - bodyReach_;
    size_t first = 0, count = bodyLoX_.size();
    while (count > 0) {
        const size_t half = count / 2;
        if (bodyLoX_[first + half] < from) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    for (size_t k = first; k < bodyLoX_.size() && bodyLoX_[k] <= hi.x(); ++k) {
        const std::uint32_t i = bodyByX_[k];
        if (!(bodyBoxes_[i].hi.x() < lo.x())) picked_.push_back(i);
    }
    picked_.insert(picked_.end(), wideBodies_.begin(), wideBodies_.end());
    // In the order the bodies are listed: boxes that start at the same distance along the
    // ray are tried in that order.
    if (picked_.size() > 1) std::sort(picked_.begin(), picked_.end());
}

void StaticRayGrid::RayTest(const btVector3& from, const btVector3& to,
                            const std::vector<btCollisionObject*>& bodies, std::uint64_t step,
                            btCollisionWorld::RayResultCallback& cb) {
    // Bodies are where the step has just moved them, the same for every ray of the step.
    if (step != bodyStep_ || bodies.size() != bodyBoxes_.size()) {
        bodyStep_ = step;
        bodyBoxes_.clear();
        for (btCollisionObject* o : bodies)
            bodyBoxes_.push_back(BoxOf(o));
        IndexBodies();
    }
    const Ray ray(from, to);
    hits_.clear();
    const btVector3 lo(std::min(from.x(), to.x()), std::min(from.y(), to.y()),
                       std::min(from.z(), to.z()));
    const btVector3 hi(std::max(from.x(), to.x()), std::max(from.y(), to.y()),
                       std::max(from.z(), to.z()));
    auto consider = [&](const Box& b) {
        // A box apart from the ray's own box cannot be crossed.
        if (b.lo.x() > hi.x() || b.hi.x() < lo.x() || b.lo.z() > hi.z() || b.hi.z() < lo.z() ||
            b.lo.y() > hi.y() || b.hi.y() < lo.y())
            return;
        const float t = Entry(ray, b);
        if (t >= 0) hits_.push_back({t, &b});
    };
    PickBodies(lo, hi);
    for (std::uint32_t i : picked_)
        consider(bodyBoxes_[i]);
    for (std::uint32_t i : big_)
        consider(boxes_[i]);
    if (nx_ > 0) {
        if (++ray_ == 0) {
            std::fill(stamp_.begin(), stamp_.end(), 0);
            ray_ = 1;
        }
        // The cells under the ray's box; a ray outside the grid reaches the border cells,
        // which hold everything that far out.
        const int x0 = CellOf(std::min(from.x(), to.x()), minX_, nx_);
        const int x1 = CellOf(std::max(from.x(), to.x()), minX_, nx_);
        const int z0 = CellOf(std::min(from.z(), to.z()), minZ_, nz_);
        const int z1 = CellOf(std::max(from.z(), to.z()), minZ_, nz_);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const size_t c =
                    static_cast<size_t>(z) * static_cast<size_t>(nx_) + static_cast<size_t>(x);
                for (std::uint32_t k = offsets_[c]; k < offsets_[c + 1]; ++k) {
                    const std::uint32_t i = entries_[k];
                    if (stamp_[i] == ray_) continue;
                    stamp_[i] = ray_;
                    consider(boxes_[i]);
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
        btCollisionObject* o = h.box->object;
        if (!cb.needsCollision(o->getBroadphaseHandle())) continue;
        if (h.box->triangles < 0) {
            btTransform fromT, toT;
            fromT.setIdentity();
            fromT.setOrigin(from);
            toT.setIdentity();
            toT.setOrigin(to);
            btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(),
                                            o->getWorldTransform(), cb);
            continue;
        }
        const btTransform& pose = o->getWorldTransform();
        const btTransform toLocal = pose.inverse();
        const btVector3 a = toLocal * from, b = toLocal * to;
        btVector3 rlo = a, rhi = a;
        rlo.setMin(b);
        rhi.setMax(b);
        TriangleHit hit(a, b, cb.m_flags, &cb, o, pose);
        hit.m_hitFraction = cb.m_closestHitFraction;
        for (int k = 0; k < h.box->triangles; ++k) {
            Triangle& t = triangles_[static_cast<size_t>(h.box->firstTriangle + k)];
            // A triangle apart from the ray's box cannot be crossed.
            if (t.lo.x() > rhi.x() || t.hi.x() < rlo.x() || t.lo.y() > rhi.y() ||
                t.hi.y() < rlo.y() || t.lo.z() > rhi.z() || t.hi.z() < rlo.z())
                continue;
            hit.processTriangle(t.corners, 0, t.index);
        }
    }
}

}  // namespace engine
