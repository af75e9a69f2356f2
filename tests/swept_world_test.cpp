// The Bullet world walks only its bodies where Bullet's own step walks every object (the
// boxes of the active ones, the kinematic bodies' velocities): it must leave every body, and
// the order of the pair cache the solver sees, as a plain Bullet world does.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/bullet_world.h"

namespace {

using World = engine::Physics::World;

// A plain Bullet world of the same make, but for its class.
struct PlainWorld {
    btDefaultCollisionConfiguration config{World::PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    std::unique_ptr<engine::BulkSweep> broadphase = World::MakeSweep(World::kFirstObjects, true);
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, broadphase.get(), &solver, &config};
};

// Statics before and after a row of boxes that lands on the ground as one pile, a crate in the
// way of a kinematic pusher, and a body taken out and one put in while they move.
class Scene {
  public:
    explicit Scene(btDiscreteDynamicsWorld& world) : world_(world) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.setForceUpdateAllAabbs(false);
        Static({20, 0.5f, 20}, {0, -0.5f, 0});
        Static({0.5f, 0.5f, 0.5f}, {-6, 0.5f, -6});
        Body({0.5f, 0.5f, 0.5f}, {-6, 0.5f, 0}, btQuaternion::getIdentity(), 1);  // taken out
        Body({0.5f, 0.5f, 0.5f}, {2, 0.5f, 4}, btQuaternion::getIdentity(), 1);   // the crate
        pusher_ = Body({0.5f, 0.5f, 1}, {-2, 0.6f, 4}, btQuaternion::getIdentity(), 0);
        for (int i = 0; i < 6; ++i) {
            // Side by side, each turned a little: they meet the ground in the same step.
            const btQuaternion turn(btVector3(0, 1, 0), 0.01f * static_cast<float>(i));
            Body({0.5f, 0.5f, 0.5f}, {static_cast<float>(i) * 1.0f, 5, 0}, turn, 1);
        }
        Static({0.5f, 0.5f, 0.5f}, {6, 0.5f, -6});
        Static({0.5f, 0.5f, 0.5f}, {-6, 0.5f, 6});
    }
    ~Scene() {
        for (auto& b : bodies_)
            if (b) world_.removeRigidBody(b.get());
        for (auto& s : statics_)
            world_.removeCollisionObject(s.get());
    }

    void Step(int n) {
        // The pusher crosses the crate's place at 2 m/s, turning as it goes.
        btTransform at;
        pusher_->getMotionState()->getWorldTransform(at);
        at.setOrigin(at.getOrigin() + btVector3(0.04f, 0, 0));
        at.setRotation(btQuaternion(btVector3(0, 1, 0), 0.002f * static_cast<float>(n)));
        pusher_->getMotionState()->setWorldTransform(at);
        if (n == 10) {
            // The first body goes: the world's list and the bodies' own list part ways (the
            // world moves its last object, a static, into its place; the bodies' list its
            // last body, one of the row, which has yet to land).
            world_.removeRigidBody(bodies_.front().get());
            bodies_.front().reset();
        }
        if (n == 20) Body({0.5f, 0.5f, 0.5f}, {2.5f, 3, 0}, btQuaternion::getIdentity(), 1);
        world_.stepSimulation(0.02f, 0, 0.02f);
    }

    // Every body's pose and velocities, as bytes, and the pair cache's pairs in its order.
    std::string State() const {
        std::string out;
        auto add = [&](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
        // x, y and z: Bullet leaves a vector's fourth float as it happens to be.
        auto vec = [&](const btVector3& v) { add(&v.x(), 3 * sizeof(btScalar)); };
        for (const auto& b : bodies_) {
            if (!b) continue;
            const btTransform& t = b->getWorldTransform();
            for (int r = 0; r < 3; ++r)
                vec(t.getBasis()[r]);
            vec(t.getOrigin());
            vec(b->getLinearVelocity());
            vec(b->getAngularVelocity());
        }
        const auto& pairs =
            world_.getBroadphase()->getOverlappingPairCache()->getOverlappingPairArray();
        for (int k = 0; k < pairs.size(); ++k)
            for (const btBroadphaseProxy* p : {pairs[k].m_pProxy0, pairs[k].m_pProxy1}) {
                const int id = static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex();
                add(&id, sizeof(id));
            }
        return out;
    }

  private:
    void Static(btVector3 half, btVector3 at) {
        shapes_.push_back(std::make_unique<btBoxShape>(half));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes_.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        o->setActivationState(ISLAND_SLEEPING);  // as the Physics service makes its statics
        o->setUserIndex(next_++);
        world_.addCollisionObject(o.get());
        statics_.push_back(std::move(o));
    }
    btRigidBody* Body(btVector3 half, btVector3 at, btQuaternion turn, float mass) {
        shapes_.push_back(std::make_unique<btBoxShape>(half));
        motions_.push_back(std::make_unique<btDefaultMotionState>(btTransform(turn, at)));
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shapes_.back()->calculateLocalInertia(mass, inertia);
        auto b = std::make_unique<btRigidBody>(mass, motions_.back().get(), shapes_.back().get(),
                                               inertia);
        if (mass == 0) {
            // Kinematic, never static, as the Physics service makes its massless bodies.
            b->setCollisionFlags((b->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
            b->setActivationState(DISABLE_DEACTIVATION);
        }
        b->setUserIndex(next_++);
        world_.addRigidBody(b.get());
        bodies_.push_back(std::move(b));
        return bodies_.back().get();
    }

    btDiscreteDynamicsWorld& world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    btRigidBody* pusher_ = nullptr;
    int next_ = 1;
};

TEST(SweptWorld, StepsAsAPlainBulletWorldToTheBit) {
    World ours;
    PlainWorld plain;
    Scene a(ours.dynamics), b(plain.dynamics);
    for (int n = 0; n < 150; ++n) {
        a.Step(n);
        b.Step(n);
        ASSERT_EQ(a.State(), b.State()) << "step " << n;
    }
}

}  // namespace
