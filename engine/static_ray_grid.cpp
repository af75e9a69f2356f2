#include "engine/static_ray_grid.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// The same three numbers, to the bit.
bool Same(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a.x(), &b.x(), 3 * sizeof(btScalar)) == 0;
}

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

// Boxes carry Bullet's margins; this covers rounding on top of them (m).
constexpr float kSlack = 1e-3f;

// A mesh of a few triangles (a box, a ramp) is tried triangle by triangle instead of through
// its tree, as the tree would try every triangle the ray's box reaches.
constexpr int kFewTriangles = 16;

// The triangles of such a mesh, each with its box widened by the reach Bullet's edge
// tolerance gives a hit (a ten-thousandth of its longest edge). False for other shapes.
bool FewTriangles(const btCollisionObject* o, const btCollisionShape* shape,
                  std::vector<StaticRayGrid::Triangle>& out) {
    const size_t first = out.size();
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
        // As processTriangle works them out.
        const btVector3 v10 = t.corners[1] - t.corners[0], v20 = t.corners[2] - t.corners[0];
        t.normal = v10.cross(v20);
        t.dist = t.corners[0].dot(t.normal);
        t.edgeTolerance = t.normal.length2();
        t.edgeTolerance *= btScalar(-0.0001);
        // What a hit reports, in the world of the object, which keeps its place till the grid
        // is rebuilt.
        btVector3 unit = t.normal;
        unit.normalize();
        t.frontNormal = o->getWorldTransform().getBasis() * unit;
        t.backNormal = o->getWorldTransform().getBasis() * -unit;
        // Turned so that the longest edge is tried first (the edges are tried in turn, and
        // which goes first changes nothing but how soon a point beside the triangle is told):
        // a point in a quad beside one of its triangles is beside the diagonal.
        int longest = 0;
        for (int k = 1; k < 3; ++k)
            if ((t.corners[(k + 1) % 3] - t.corners[k]).length2() >
                (t.corners[(longest + 1) % 3] - t.corners[longest]).length2())
                longest = k;
        std::rotate(t.corners, t.corners + longest, t.corners + 3);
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
    // A triangle with the box and plane of the one before it (the other half of a box's side)
    // runs on from it: the ray meets that plane once.
    for (size_t k = out.size(); k-- > first + 1;) {
        const StaticRayGrid::Triangle& t = out[k];
        StaticRayGrid::Triangle& before = out[k - 1];
        if (Same(t.lo, before.lo) && Same(t.hi, before.hi) && Same(t.normal, before.normal) &&
            std::memcmp(&t.dist, &before.dist, sizeof(btScalar)) == 0)
            before.run = t.run + 1;
    }
    return fits;
}

// A ray against the triangles of a mesh as btTriangleRaycastCallback::processTriangle
// (Bullet 3.24) tests each: its expressions in its order, from the normal and plane distance
// it works out first, so that it reports the same hits to the bit (neither is built to fuse
// multiplies into adds).
struct MeshRay {
    btVector3 from, to;  // in the mesh's frame
    unsigned int flags;
    btScalar hitFraction;
    btCollisionWorld::RayResultCallback* result;
    const btCollisionObject* object;

    // Where the ray crosses the plane of a run of triangles.
    struct Crossing {
        const StaticRayGrid::Triangle *first, *end;
        btScalar distA, distance;
        btVector3 point;
    };

    // The triangles from first to end, in turn: the planes first (what is worked out there
    // does not hang on the hits), then the triangles in the planes crossed.
    void Test(const StaticRayGrid::Triangle* first, const StaticRayGrid::Triangle* end) {
        Crossing crossings[kFewTriangles];  // no more runs than triangles
        int n = 0;
        btVector3 lo = from, hi = from;
        lo.setMin(to);
        hi.setMax(to);
        for (const StaticRayGrid::Triangle* t = first; t != end; t += t->run) {
            // A triangle apart from the ray's box cannot be crossed.
            if (t->lo.x() > hi.x() || t->hi.x() < lo.x() || t->lo.y() > hi.y() ||
                t->hi.y() < lo.y() || t->lo.z() > hi.z() || t->hi.z() < lo.z())
                continue;
            Crossing& c = crossings[n];
            if (!Crosses(*t, c)) continue;
            c.first = t;
            c.end = t + t->run;
            ++n;
        }
        for (int k = 0; k < n; ++k)
            for (const StaticRayGrid::Triangle* t = crossings[k].first; t != crossings[k].end; ++t)
                Hit(*t, crossings[k]);
    }

    // Whether the ray crosses the triangle's plane in a way that may count.
    bool Crosses(const StaticRayGrid::Triangle& t, Crossing& c) const {
        c.distA = t.normal.dot(from);
        c.distA -= t.dist;
        btScalar distB = t.normal.dot(to);
        distB -= t.dist;
        if (c.distA * distB >= btScalar(0.0)) return false;
        if ((flags & btTriangleRaycastCallback::kF_FilterBackfaces) != 0 &&
            c.distA <= btScalar(0.0))
            return false;
        c.distance = c.distA / (c.distA - distB);
        c.point.setInterpolate3(from, to, c.distance);
        return true;
    }

    // The rest of the test of a triangle in a plane crossed.
    void Hit(const StaticRayGrid::Triangle& t, const Crossing& c) {
        if (!(c.distance < hitFraction)) return;
        // Inside each edge, give or take the tolerance.
        const btVector3 v0p = t.corners[0] - c.point, v1p = t.corners[1] - c.point;
        if (!(v0p.cross(v1p).dot(t.normal) >= t.edgeTolerance)) return;
        const btVector3 v2p = t.corners[2] - c.point;
        if (!(v1p.cross(v2p).dot(t.normal) >= t.edgeTolerance)) return;
        if (!(v2p.cross(v0p).dot(t.normal) >= t.edgeTolerance)) return;
        // Turned towards the ray unless the flags keep it.
        const bool back = (flags & btTriangleRaycastCallback::kF_KeepUnflippedNormal) == 0 &&
                          c.distA <= btScalar(0.0);
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = 0;
        info.m_triangleIndex = t.index;
        btCollisionWorld::LocalRayResult hit(object, &info, back ? t.backNormal : t.frontNormal,
                                             c.distance);
        hitFraction = result->addSingleResult(hit, true);
    }
};

}  // namespace

// What btCollisionWorld::rayTest works out for a ray.
struct StaticRayGrid::Ray {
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

    // Where the ray enters the box (m along the ray), or -1 when it misses it.
    float Entry(const Box& b) const {
        const btVector3 bounds[2] = {b.lo, b.hi};
        btScalar tmin = 1.f;
        if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0.f, lambdaMax)) return -1;
        return std::max(tmin, btScalar(0));
    }
};

// floor((v - lo) / kCell) within [0, n - 1]; not a number goes to the last cell.
inline int StaticRayGrid::CellOf(float v, float lo, int n) {
    const float c = (v - lo) / kCell;
    if (!(c < static_cast<float>(n - 1))) return n - 1;
    return c > 0 ? static_cast<int>(c) : 0;
}

void StaticRayGrid::Rebuild(const std::vector<btCollisionObject*>& objects,
                            const std::vector<const btCollisionShape*>& rayShapes) {
    stale_ = false;
    boxes_.clear();
    triangles_.clear();
    meshes_.clear();
    big_.clear();
    offsets_.clear();
    entries_.clear();
    nx_ = nz_ = 0;
    float lox = 0, loz = 0, hix = 0, hiz = 0;
    bool any = false;
    std::vector<std::uint32_t> gridded;
    for (size_t i = 0; i < objects.size(); ++i) {
        btCollisionObject* o = objects[i];
        Box b = BoxOf(o);
        if (i < rayShapes.size()) b.rays = rayShapes[i];
        const auto first = static_cast<std::uint32_t>(triangles_.size());
        if (FewTriangles(o, b.rays ? b.rays : o->getCollisionShape(), triangles_)) {
            b.mesh = static_cast<int>(meshes_.size());
            meshes_.push_back({o->getWorldTransform().inverse(), first,
                               static_cast<std::uint32_t>(triangles_.size())});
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
// Covers the rounding of a body's box, its centre worked out far from the origin (m).
constexpr float kReachSlack = 0.1f;

void StaticRayGrid::IndexBodies(const std::vector<btCollisionObject*>& bodies) {
    // The boxes carry the margin: another margin makes every reach anew.
    if (bodyMargin_ != gContactBreakingThreshold) {
        bodyMargin_ = gContactBreakingThreshold;
        for (Body& b : bodies_)
            b.shape = nullptr;
    }
    ++indexings_;
    const bool same = bodies_.size() == bodies.size();
    bodies_.resize(bodies.size());
    for (size_t i = 0; i < bodies.size(); ++i) {
        Body& b = bodies_[i];
        btCollisionObject* o = bodies[i];
        if (b.object != o) b = Body{o};
        const btCollisionShape* shape = o->getCollisionShape();
        const int revision = shape->isCompound()
                                 ? static_cast<const btCompoundShape*>(shape)->getUpdateRevision()
                                 : 0;
        const btScalar margin = shape->getMargin();
        if (b.shape != shape || b.revision != revision || b.margin != margin) {
            // The box of the shape turned any way lies within the distance of its own box's
            // centre and the length of its half size (plus the margin the box gets) from
            // where the body stands.
            btVector3 lo, hi;
            shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btScalar r = ((lo + hi) * btScalar(0.5)).length() +
                               ((hi - lo) * btScalar(0.5)).length() + gContactBreakingThreshold;
            b.reach = r + kReachSlack + r * btScalar(1e-3);
            b.shape = shape;
            b.revision = revision;
            b.margin = margin;
        }
        b.origin = o->getWorldTransform().getOrigin();
    }
    // Bodies move little from one step to the next: last step's order is sorted again.
    if (!same || bodyByX_.size() + wideBodies_.size() != bodies_.size()) {
        bodyByX_.clear();
        for (std::uint32_t i = 0; i < bodies_.size(); ++i)
            bodyByX_.push_back(i);
    } else {
        bodyByX_.insert(bodyByX_.end(), wideBodies_.begin(), wideBodies_.end());
    }
    wideBodies_.clear();
    bodyReach_ = 0;
    size_t narrow = 0;
    for (std::uint32_t i : bodyByX_) {
        const Body& b = bodies_[i];
        if (std::isfinite(b.origin.x()) && b.reach <= kWideBody / 2) {
            bodyByX_[narrow++] = i;
            bodyReach_ = std::max(bodyReach_, b.reach);
        } else {
            wideBodies_.push_back(i);  // also a reach that is not a number
        }
    }
    bodyByX_.resize(narrow);
    std::sort(wideBodies_.begin(), wideBodies_.end());
    bodyX_.resize(narrow);
    for (size_t k = 0; k < narrow; ++k) {
        const std::uint32_t i = bodyByX_[k];
        const float x = bodies_[i].origin.x();
        size_t j = k;
        for (; j > 0 && bodyX_[j - 1] > x; --j) {
            bodyX_[j] = bodyX_[j - 1];
            bodyByX_[j] = bodyByX_[j - 1];
        }
        bodyX_[j] = x;
        bodyByX_[j] = i;
    }
    bodyReach_ += 1;  // covers the rounding of the search's start
}

const StaticRayGrid::Box& StaticRayGrid::BodyBox(std::uint32_t i) {
    Body& b = bodies_[i];
    if (b.boxAt != indexings_) {
        b.box = BoxOf(b.object);
        b.boxAt = indexings_;
    }
    return b.box;
}

void StaticRayGrid::PickBodies(const btVector3& lo, const btVector3& hi) {
    // The wheels of a car cast their rays one after another: the bodies near the first ray
    // serve the others.
    if (pickedValid_ && lo.x() >= pickedLo_ && hi.x() <= pickedHi_) return;
    pickedValid_ = true;
    pickedLo_ = lo.x() - kPickedReach;
    pickedHi_ = hi.x() + kPickedReach;
    PickBodies(pickedLo_, pickedHi_);
}

void StaticRayGrid::PickBodies(float lo, float hi) {
    picked_.clear();
    // Far out the rounding of the search's start would outgrow the metre it is given.
    if (!(std::fabs(lo) < 1e5f) || !(std::fabs(hi) < 1e5f)) {
        for (std::uint32_t i = 0; i < bodies_.size(); ++i)
            picked_.push_back(i);
        return;
    }
    // A body standing further left or right of the ray's box than the farthest reach is
    // apart from it.
    const float from = lo - bodyReach_, to = hi + bodyReach_;
    size_t first = 0, count = bodyX_.size();
    while (count > 0) {
        const size_t half = count / 2;
        if (bodyX_[first + half] < from) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    for (size_t k = first; k < bodyX_.size() && bodyX_[k] <= to; ++k) {
        const std::uint32_t i = bodyByX_[k];
        const Body& b = bodies_[i];
        if (!(b.origin.x() + b.reach < lo) && !(b.origin.x() - b.reach > hi)) picked_.push_back(i);
    }
    picked_.insert(picked_.end(), wideBodies_.begin(), wideBodies_.end());
    // In the order the bodies are listed: boxes that start at the same distance along the
    // ray are tried in that order.
    if (picked_.size() > 1) std::sort(picked_.begin(), picked_.end());
}

// A box apart from the ray's own box cannot be crossed.
inline bool StaticRayGrid::Meets(const Box& b, const btVector3& lo, const btVector3& hi) {
    return !(b.lo.x() > hi.x() || b.hi.x() < lo.x() || b.lo.z() > hi.z() || b.hi.z() < lo.z() ||
             b.lo.y() > hi.y() || b.hi.y() < lo.y());
}

inline void StaticRayGrid::Consider(const Box& b, const Ray& ray, const btVector3& lo,
                                    const btVector3& hi, btCollisionWorld::RayResultCallback& cb) {
    if (!Meets(b, lo, hi)) return;
    if (!cb.needsCollision(b.object->getBroadphaseHandle())) return;
    const float t = ray.Entry(b);
    if (t >= 0) hits_.push_back({t, &b});
}

// Inlined into both callers: the wheels' rays pay nothing for the still-only kind.
template <bool kBodies>
[[gnu::always_inline]] inline void StaticRayGrid::Cast(const btVector3& from,
                                                       const btVector3& to,
                                                       btCollisionWorld::RayResultCallback& cb) {
    const Ray ray(from, to);
    hits_.clear();
    const btVector3 lo(std::min(from.x(), to.x()), std::min(from.y(), to.y()),
                       std::min(from.z(), to.z()));
    const btVector3 hi(std::max(from.x(), to.x()), std::max(from.y(), to.y()),
                       std::max(from.z(), to.z()));
    if constexpr (kBodies) {
        PickBodies(lo, hi);
        for (std::uint32_t i : picked_) {
            // The callback first (the car's own body, mostly), then the reach, then its box.
            const Body& b = bodies_[i];
            if (!cb.needsCollision(b.object->getBroadphaseHandle())) continue;
            if (b.origin.x() - b.reach > hi.x() || b.origin.x() + b.reach < lo.x() ||
                b.origin.z() - b.reach > hi.z() || b.origin.z() + b.reach < lo.z() ||
                b.origin.y() - b.reach > hi.y() || b.origin.y() + b.reach < lo.y())
                continue;
            const Box& box = BodyBox(i);
            if (!Meets(box, lo, hi)) continue;
            const float t = ray.Entry(box);
            if (t >= 0) hits_.push_back({t, &box});
        }
    }
    for (std::uint32_t i : big_)
        Consider(boxes_[i], ray, lo, hi, cb);
    if (nx_ > 0) {
        // The cells under the ray's box; a ray outside the grid reaches the border cells,
        // which hold everything that far out.
        const int x0 = CellOf(lo.x(), minX_, nx_), x1 = CellOf(hi.x(), minX_, nx_);
        const int z0 = CellOf(lo.z(), minZ_, nz_), z1 = CellOf(hi.z(), minZ_, nz_);
        auto cell = [&](int x, int z) {
            const size_t c =
                static_cast<size_t>(z) * static_cast<size_t>(nx_) + static_cast<size_t>(x);
            return std::pair(entries_.data() + offsets_[c], entries_.data() + offsets_[c + 1]);
        };
        if (x0 == x1 && z0 == z1) {
            // One cell lists each object once.
            const auto [begin, end] = cell(x0, z0);
            for (const std::uint32_t* e = begin; e != end; ++e)
                Consider(boxes_[*e], ray, lo, hi, cb);
        } else {
            if (++ray_ == 0) {
                std::fill(stamp_.begin(), stamp_.end(), 0);
                ray_ = 1;
            }
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    const auto [begin, end] = cell(x, z);
                    for (const std::uint32_t* e = begin; e != end; ++e) {
                        if (stamp_[*e] == ray_) continue;
                        stamp_[*e] = ray_;
                        Consider(boxes_[*e], ray, lo, hi, cb);
                    }
                }
        }
    }
    // Nearest box first, boxes entered at the same distance in the order found: an object
    // whose box the ray enters beyond the closest hit so far cannot be hit closer.
    for (size_t i = 1; i < hits_.size(); ++i) {
        const Candidate c = hits_[i];
        size_t j = i;
        for (; j > 0 && c.t < hits_[j - 1].t; --j)
            hits_[j] = hits_[j - 1];
        hits_[j] = c;
    }
    for (const Candidate& h : hits_) {
        if (cb.m_closestHitFraction == btScalar(0.f)) return;
        if (h.t > cb.m_closestHitFraction * ray.lambdaMax + kSlack) return;
        btCollisionObject* o = h.box->object;
        if (h.box->mesh < 0) {
            btTransform fromT, toT;
            fromT.setIdentity();
            fromT.setOrigin(from);
            toT.setIdentity();
            toT.setOrigin(to);
            btCollisionWorld::rayTestSingle(fromT, toT, o,
                                            h.box->rays ? h.box->rays : o->getCollisionShape(),
                                            o->getWorldTransform(), cb);
            continue;
        }
        const Mesh& m = meshes_[static_cast<size_t>(h.box->mesh)];
        MeshRay mesh{m.toLocal * from, m.toLocal * to, cb.m_flags, cb.m_closestHitFraction, &cb, o};
        mesh.Test(triangles_.data() + m.first, triangles_.data() + m.end);
    }
}

void StaticRayGrid::RayTest(const btVector3& from, const btVector3& to,
                            const std::vector<btCollisionObject*>& bodies, std::uint64_t step,
                            btCollisionWorld::RayResultCallback& cb) {
    // Bodies are where the step has just moved them, the same for every ray of the step.
    if (step != bodyStep_ || bodies.size() != bodies_.size()) {
        bodyStep_ = step;
        IndexBodies(bodies);
        pickedValid_ = false;
    }
    Cast<true>(from, to, cb);
}

void StaticRayGrid::RayTestStill(const btVector3& from, const btVector3& to,
                                 btCollisionWorld::RayResultCallback& cb) {
    Cast<false>(from, to, cb);
}

}  // namespace engine
