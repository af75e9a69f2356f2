// The wheels' ray grid tests a mesh's triangles itself: every hit it reports must be the one
// Bullet's own triangle test reports, to the bit, in the same order.
#include "engine/static_ray_grid.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::StaticRayGrid;

// A mesh as the physics makes one for a large box or a collider's mesh.
struct MeshObject {
    std::vector<btVector3> points;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    btCollisionObject object;

    MeshObject(std::vector<btVector3> p, std::vector<int> i, const btTransform& pose)
        : points(std::move(p)), indices(std::move(i)) {
        mesh = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(indices.size() / 3), indices.data(), 3 * sizeof(int),
            static_cast<int>(points.size()), &points[0][0], sizeof(btVector3));
        shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        object.setCollisionShape(shape.get());
        object.setWorldTransform(pose);
    }
};

// A box of half extents h; its corners turned and moved by `shape` in the mesh's own frame.
std::unique_ptr<MeshObject> Slab(const btVector3& h, const btTransform& pose,
                                 const btTransform& shape = btTransform::getIdentity()) {
    std::vector<btVector3> p;
    for (int k = 0; k < 8; ++k)
        p.push_back(shape * btVector3(k & 1 ? h.x() : -h.x(), k & 2 ? h.y() : -h.y(),
                                      k & 4 ? h.z() : -h.z()));
    return std::make_unique<MeshObject>(
        p, std::vector<int>{0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                            2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3},
        pose);
}

// A wedge rising along z: its slope is not square to any axis.
std::unique_ptr<MeshObject> Ramp(const btVector3& h, const btTransform& pose) {
    return std::make_unique<MeshObject>(
        std::vector<btVector3>{{-h.x(), -h.y(), -h.z()},
                               {h.x(), -h.y(), -h.z()},
                               {-h.x(), -h.y(), h.z()},
                               {h.x(), -h.y(), h.z()},
                               {-h.x(), h.y(), h.z()},
                               {h.x(), h.y(), h.z()}},
        std::vector<int>{0, 2, 3, 0, 3, 1, 0, 1, 5, 0, 5, 4, 2, 4, 5, 2, 5, 3, 0, 4, 2, 1, 3, 5},
        pose);
}

// A quad with one corner raised: its two triangles share their box but not their plane.
std::unique_ptr<MeshObject> Twisted(const btVector3& h, const btTransform& pose) {
    return std::make_unique<MeshObject>(
        std::vector<btVector3>{
            {-h.x(), 0, -h.z()}, {h.x(), 0, -h.z()}, {h.x(), h.y(), h.z()}, {-h.x(), 0, h.z()}},
        std::vector<int>{0, 2, 1, 0, 3, 2}, pose);
}

// Sixteen triangles of any shape within the box of half extents h: some thin, some sharing
// corners.
std::unique_ptr<MeshObject> Soup(const btVector3& h, const btTransform& pose) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<btVector3> p;
    std::vector<int> indices;
    for (int k = 0; k < 48; ++k) {
        btVector3 at(h.x() * u(rng), h.y() * u(rng), h.z() * u(rng));
        if (k % 3 == 2 && k % 5 == 0) at = p.back() + btVector3(u(rng), 0, u(rng)) * 1e-3f;
        if (k % 7 == 3) at = p[static_cast<size_t>(k / 2)];
        p.push_back(at);
        indices.push_back(k);
    }
    return std::make_unique<MeshObject>(p, indices, pose);
}

// Every hit a callback is given, as bits.
struct Recorder : btCollisionWorld::ClosestRayResultCallback {
    std::vector<std::string> hits;
    Recorder(const btVector3& from, const btVector3& to, unsigned int flags)
        : ClosestRayResultCallback(from, to) {
        m_flags = flags;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool world) override {
        std::ostringstream s;
        unsigned int bits[4];
        std::memcpy(&bits[0], &r.m_hitFraction, 4);
        std::memcpy(&bits[1], &r.m_hitNormalLocal.x(), 12);
        s << std::hex << bits[0] << " n " << bits[1] << ' ' << bits[2] << ' ' << bits[3] << std::dec
          << " object " << r.m_collisionObject << " triangle "
          << (r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1) << " part "
          << (r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1) << " world " << world;
        hits.push_back(s.str());
        return ClosestRayResultCallback::addSingleResult(r, world);
    }
};

// Bullet's own test of every triangle of the mesh, in the mesh's order, reported as
// btCollisionWorld::rayTest reports a mesh's hits.
struct InOrder : btTriangleRaycastCallback {
    btCollisionWorld::RayResultCallback* result;
    const btCollisionObject* object;
    InOrder(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback* r,
            const btCollisionObject* o)
        : btTriangleRaycastCallback(from, to, r->m_flags), result(r), object(o) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int part, int index) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = part;
        info.m_triangleIndex = index;
        btCollisionWorld::LocalRayResult hit(
            object, &info, object->getWorldTransform().getBasis() * normal, fraction);
        return result->addSingleResult(hit, true);
    }
};

void Expected(const MeshObject& m, const btVector3& from, const btVector3& to, Recorder& cb) {
    const btTransform toLocal = m.object.getWorldTransform().inverse();
    InOrder test(toLocal * from, toLocal * to, &cb, &m.object);
    test.m_hitFraction = cb.m_closestHitFraction;
    for (size_t f = 0; f < m.indices.size() / 3; ++f) {
        btVector3 corners[3];
        for (int k = 0; k < 3; ++k)
            corners[k] = m.points[static_cast<size_t>(m.indices[3 * f + static_cast<size_t>(k)])];
        test.processTriangle(corners, 0, static_cast<int>(f));
    }
}

std::string Describe(const btVector3& from, const btVector3& to, unsigned int flags) {
    std::ostringstream s;
    s.precision(9);
    s << "ray (" << from.x() << ", " << from.y() << ", " << from.z() << ") to (" << to.x() << ", "
      << to.y() << ", " << to.z() << ") flags " << flags;
    return s.str();
}

// The grid against Bullet for one ray: the hits of Bullet's triangle test in the mesh's
// order, and none further than btCollisionWorld::rayTest finds (whose tree may miss a hit the
// triangle test gives just beyond a triangle's edge, or along the mesh's box).
void Compare(StaticRayGrid& grid, btCollisionWorld& world, const MeshObject& m,
             const btVector3& from, const btVector3& to, unsigned int flags) {
    Recorder got(from, to, flags), want(from, to, flags), bullet(from, to, flags);
    grid.RayTest(from, to, {}, 1, got);
    Expected(m, from, to, want);
    world.rayTest(from, to, bullet);
    const std::string ray = Describe(from, to, flags);
    ASSERT_EQ(got.hits, want.hits) << ray;
    if (bullet.hasHit()) {
        ASSERT_TRUE(got.hasHit()) << ray;
        ASSERT_LE(got.m_closestHitFraction, bullet.m_closestHitFraction) << ray;
    }
}

enum class Kind { kSlab, kRamp, kTwisted, kSoup };

struct Case {
    const char* name;
    Kind kind;
    btVector3 half;
    btTransform pose;
    // The slab's corners turned in the mesh's frame: the two triangles of a side may then
    // differ in their normals' last bits.
    btTransform shape = btTransform::getIdentity();
};

class MeshRays : public ::testing::TestWithParam<Case> {};

TEST_P(MeshRays, HitWhatBulletHitsToTheBit) {
    const Case& c = GetParam();
    auto m = c.kind == Kind::kRamp      ? Ramp(c.half, c.pose)
             : c.kind == Kind::kTwisted ? Twisted(c.half, c.pose)
             : c.kind == Kind::kSoup    ? Soup(c.half, c.pose)
                                        : Slab(c.half, c.pose, c.shape);
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    world.addCollisionObject(&m->object);
    StaticRayGrid grid;
    grid.Rebuild({&m->object});
    const btVector3 h = c.half;
    const btTransform pose = c.pose * c.shape;
    const unsigned int flagSets[] = {
        btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest,  // the wheels'
        btTriangleRaycastCallback::kF_FilterBackfaces,
        btTriangleRaycastCallback::kF_KeepUnflippedNormal,
        btTriangleRaycastCallback::kF_FilterBackfaces |
            btTriangleRaycastCallback::kF_KeepUnflippedNormal};
    // In the mesh's frame: down through the top and up through the bottom, ending inside,
    // starting inside, on and beside an edge, through a corner, along the diagonal of the top,
    // along the top's plane and just off it, across the sides, slanted.
    const float e = 1e-4f;
    std::vector<std::pair<btVector3, btVector3>> rays = {
        {{0.3f, h.y() + 1, 0.7f}, {0.3f, -h.y() - 1, 0.7f}},
        {{0.3f, -h.y() - 1, 0.7f}, {0.3f, h.y() + 1, 0.7f}},
        {{-1.1f, h.y() + 0.5f, 0.2f}, {-1.1f, 0, 0.2f}},
        {{-1.1f, 0, 0.2f}, {-1.1f, h.y() + 0.5f, 0.2f}},
        {{h.x(), h.y() + 1, 0}, {h.x(), -h.y() - 1, 0}},
        {{h.x() - e, h.y() + 1, 0}, {h.x() - e, -h.y() - 1, 0}},
        {{h.x() + e, h.y() + 1, 0}, {h.x() + e, -h.y() - 1, 0}},
        {{h.x() + 10 * e, h.y() + 1, 0}, {h.x() + 10 * e, -h.y() - 1, 0}},
        {{h.x(), h.y() + 1, h.z()}, {h.x(), -h.y() - 1, h.z()}},
        {{0.5f * h.x(), h.y() + 1, 0.5f * h.z()}, {0.5f * h.x(), -h.y() - 1, 0.5f * h.z()}},
        {{-0.25f * h.x(), h.y() + 1, -0.25f * h.z()}, {-0.25f * h.x(), -h.y() - 1, -0.25f * h.z()}},
        {{0.5f * h.x(), h.y() + 1, -0.5f * h.z()}, {0.5f * h.x(), -h.y() - 1, -0.5f * h.z()}},
        {{-h.x() - 1, h.y(), 0.1f}, {h.x() + 1, h.y(), 0.1f}},
        {{-h.x() - 1, h.y() + e, 0.1f}, {h.x() + 1, h.y() + e, 0.1f}},
        {{-h.x() - 1, h.y() - e, 0.1f}, {h.x() + 1, h.y() - e, 0.1f}},
        {{-h.x() - 1, 0, 0.1f}, {h.x() + 1, 0, 0.1f}},
        {{0.1f, 0, -h.z() - 1}, {0.1f, 0, h.z() + 1}},
        {{-2, h.y() + 1, -1}, {1, -h.y() - 0.5f, 1.5f}},
        {{h.x() - 0.2f, h.y() + 0.3f, 0}, {h.x() + 0.4f, -h.y(), 0.1f}},
    };
    std::mt19937 rng(20261226);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int k = 0; k < 3000; ++k) {
        // Near the top mostly, now and then right on an edge or the top's diagonal.
        btVector3 at(1.2f * h.x() * u(rng), h.y() * (1 + 0.2f * u(rng)), 1.2f * h.z() * u(rng));
        const int snap = static_cast<int>(rng() % 6);
        if (snap == 0) at.setX(h.x());
        if (snap == 1) at.setZ(-h.z());
        if (snap == 2) at.setZ(at.x() / h.x() * h.z());
        btVector3 dir(0.3f * u(rng), -1, 0.3f * u(rng));
        if (k % 5 == 0) dir = btVector3(u(rng), u(rng), u(rng));
        if (dir.length2() < 1e-6f) continue;
        dir.normalize();
        const float length = 0.5f + 1.5f * (u(rng) + 1) / 2, before = (u(rng) + 1) / 2;
        rays.emplace_back(at - dir * (length * before), at + dir * (length * (1 - before)));
    }
    for (const auto& [a, b] : rays)
        for (unsigned int flags : flagSets) {
            Compare(grid, world, *m, pose * a, pose * b, flags);
            if (HasFatalFailure()) return;
        }
}

btTransform Turned(float yaw, float pitch, float roll, const btVector3& at) {
    btQuaternion q;
    q.setEulerZYX(roll, yaw, pitch);
    return btTransform(q, at);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshRays,
    ::testing::Values(
        Case{"SlabAtTheOrigin", Kind::kSlab, {60, 0.25f, 8}, btTransform::getIdentity()},
        Case{"SlabFarOut",
             Kind::kSlab,
             {60, 0.25f, 8},
             btTransform(btQuaternion::getIdentity(), btVector3(-1236.5f, 3.2f, -310.25f))},
        Case{"SlabTurned",
             Kind::kSlab,
             {60, 0.25f, 8},
             Turned(0.52f, 0.05f, -0.03f, btVector3(-900.75f, 1.5f, -129.125f))},
        Case{"SlabQuarterTurned",
             Kind::kSlab,
             {3, 0.5f, 40},
             Turned(1.5707964f, 0, 0, btVector3(12, -0.5f, 7))},
        Case{"ThinSlabTurned",
             Kind::kSlab,
             {8, 0.1f, 30},
             Turned(-0.3f, 0, 0.01f, btVector3(-700.5f, 0.1f, -250))},
        Case{"SlabTurnedInItsMesh",
             Kind::kSlab,
             {20, 0.3f, 7},
             btTransform::getIdentity(),
             Turned(0.7f, 0.11f, -0.07f, btVector3(3.3f, 0.7f, -1.9f))},
        Case{"SlabTurnedInItsMeshFarOut",
             Kind::kSlab,
             {20, 0.3f, 7},
             Turned(0.2f, 0, 0, btVector3(-1100, 2, -300)),
             Turned(-1.3f, 0.04f, 0.02f, btVector3(1.3f, -0.2f, 0.4f))},
        Case{"RampTurned",
             Kind::kRamp,
             {4, 1, 6},
             Turned(-2.1f, 0.02f, 0, btVector3(-667.5f, 0, -200))},
        Case{"RampAtTheOrigin", Kind::kRamp, {4, 1, 6}, btTransform::getIdentity()},
        Case{"Twisted", Kind::kTwisted, {5, 0.3f, 4}, Turned(0.4f, 0, 0, btVector3(-30, 1, 8))},
        Case{"Soup", Kind::kSoup, {3, 0.6f, 3}, Turned(1, 0.2f, 0.1f, btVector3(-800, 2, -140))}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// Bodies in a Bullet world of their own, as the grid asks the callback about their proxies.
struct BodyWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
};

// One body of one shape, standing at `pose`, and a grid of no still objects.
struct OneBody {
    BodyWorld w;
    btCompoundShape compound;
    btCollisionObject body;
    StaticRayGrid grid;
    std::vector<btCollisionObject*> bodies{&body};
    OneBody(btCollisionShape& shape, const btTransform& pose) {
        compound.addChildShape(btTransform::getIdentity(), &shape);
        body.setCollisionShape(&compound);
        body.setWorldTransform(pose);
        w.world.addCollisionObject(&body);
        grid.Rebuild({});
    }
    // The ray of Bullet step `step`.
    btCollisionWorld::ClosestRayResultCallback Ray(const btVector3& from, const btVector3& to,
                                                   std::uint64_t step) {
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        grid.RayTest(from, to, bodies, step, cb);
        return cb;
    }
};

// A body's box follows it from step to step, also when it only turns.
TEST(RayGridBodies, ABodyTurnedWhereItStandsIsFoundWhereItNowReaches) {
    btBoxShape bar(btVector3(5, 0.2f, 0.2f));
    OneBody one(bar, btTransform::getIdentity());
    const btVector3 from(0.1f, 1, 4), to(0.1f, -1, 4);
    EXPECT_FALSE(one.Ray(from, to, 1).hasHit());
    one.body.setWorldTransform(Turned(1.5707964f, 0, 0, btVector3(0, 0, 0)));
    const auto after = one.Ray(from, to, 2);
    ASSERT_TRUE(after.hasHit());
    EXPECT_EQ(after.m_collisionObject, &one.body);
    EXPECT_NEAR(after.m_hitPointWorld.y(), 0.2f, 1e-3f);
}

// A body's box is worked out only near a ray, within the reach of its shape: a shape that
// grows where the body stands reaches further from the next step on.
TEST(RayGridBodies, ABodyWhoseShapeGrowsWhereItStandsIsFoundWhereItNowReaches) {
    btBoxShape cube(btVector3(0.5f, 0.5f, 0.5f));
    OneBody one(cube, btTransform(btQuaternion::getIdentity(), btVector3(-700, 0, -250)));
    const btVector3 from(-696, 2, -250), to(-696, -2, -250);
    EXPECT_FALSE(one.Ray(from, to, 1).hasHit());
    one.compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(4, 0, 0)), &cube);
    const auto after = one.Ray(from, to, 2);
    ASSERT_TRUE(after.hasHit());
    EXPECT_EQ(after.m_collisionObject, &one.body);
    EXPECT_NEAR(after.m_hitPointWorld.y(), 0.5f, 1e-3f);
}

// Rays of one step far apart each find the bodies near them.
TEST(RayGridBodies, RaysOfOneStepFarApartFindTheirOwnBodies) {
    BodyWorld w;
    btBoxShape box(btVector3(1, 0.5f, 1));
    btCompoundShape compound;
    compound.addChildShape(btTransform::getIdentity(), &box);
    std::vector<btCollisionObject> objects(3);
    std::vector<btCollisionObject*> bodies;
    for (size_t k = 0; k < objects.size(); ++k) {
        objects[k].setCollisionShape(&compound);
        objects[k].setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                                 btVector3(100.0f * static_cast<float>(k), 0, 0)));
        w.world.addCollisionObject(&objects[k]);
        bodies.push_back(&objects[k]);
    }
    StaticRayGrid grid;
    grid.Rebuild({});
    for (int step = 1; step <= 2; ++step)
        for (size_t k : {size_t{2}, size_t{0}, size_t{1}, size_t{1}, size_t{2}}) {
            const float x = 100.0f * static_cast<float>(k) + 0.3f;
            btCollisionWorld::ClosestRayResultCallback cb(btVector3(x, 2, 0), btVector3(x, -2, 0));
            grid.RayTest(cb.m_rayFromWorld, cb.m_rayToWorld, bodies,
                         static_cast<std::uint64_t>(step), cb);
            ASSERT_TRUE(cb.hasHit()) << "body " << k << " step " << step;
            EXPECT_EQ(cb.m_collisionObject, &objects[k]);
        }
}

}  // namespace
