// The sweeps take boxes in bulk: what they hold afterwards (edges, pairs, the pair cache's
// order where it is kept) is what single insertions leave.
#include "engine/bulk_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/bullet_world.h"
#include "engine/physics.h"
#include "engine/runtime.h"

namespace {

using engine::BulkSweep;

class Lcg {
  public:
    float Next(float lo, float hi) {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 24);
    }

  private:
    std::uint64_t state_ = 99;
};

struct Box {
    btVector3 lo, hi;
    int group, mask;
};

// n boxes about one overlap each; some share a face or a corner with the one before (equal
// edges), some are long (a road), and one in eight is a body among statics, as Bullet
// filters them. Centred: the area's middle is the world's origin, so the boxes' quantized
// edges differ in every byte.
std::vector<Box> Boxes(int n, bool centred = false) {
    Lcg rng;
    const float side = 3.0f * std::sqrt(static_cast<float>(n));
    const btVector3 shift = centred ? btVector3(-side / 2, 0, -side / 2) : btVector3(0, 0, 0);
    std::vector<Box> out;
    for (int i = 0; i < n; ++i) {
        const btVector3 c(rng.Next(0, side), rng.Next(0, 2), rng.Next(0, side));
        const btVector3 h(rng.Next(0.2f, 1.5f), rng.Next(0.2f, 1), i % 17 == 0 ? side / 2 : rng.Next(0.2f, 1.5f));
        Box b{c - h, c + h, 2, ~2};
        if (i % 8 == 3) b.group = 1, b.mask = -1;
        // Starts where the one before ends, or level with it.
        if (i % 5 == 1 && !out.empty()) b.lo.setX(std::min(out.back().hi.x(), b.hi.x()));
        if (i % 7 == 2 && !out.empty()) b.lo.setZ(std::min(out.back().lo.z(), b.hi.z()));
        b.lo += shift;
        b.hi += shift;
        out.push_back(b);
    }
    return out;
}

struct Sweeps {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    const btVector3 reach{100000, 100000, 100000};
    bt32BitAxisSweep3 single{-reach, reach, 8192, nullptr, true};
    std::unique_ptr<BulkSweep> bulk;
    std::vector<btBroadphaseProxy*> a, b;
    explicit Sweeps(bool keepOrder) : bulk(std::make_unique<BulkSweep>(-reach, reach, 8192, keepOrder)) {}
    void Add(const Box& x) {
        a.push_back(single.createProxy(x.lo, x.hi, 0, nullptr, x.group, x.mask, &dispatcher));
        b.push_back(bulk->createProxy(x.lo, x.hi, 0, nullptr, x.group, x.mask, &dispatcher));
    }
    void Update() {
        single.calculateOverlappingPairs(&dispatcher);
        bulk->calculateOverlappingPairs(&dispatcher);
    }
};

using Pairs = std::vector<std::pair<int, int>>;
Pairs PairsOf(btOverlappingPairCache& cache) {
    Pairs out;
    btBroadphasePairArray& arr = cache.getOverlappingPairArray();
    for (int k = 0; k < arr.size(); ++k)
        out.emplace_back(arr[k].m_pProxy0->m_uniqueId, arr[k].m_pProxy1->m_uniqueId);
    return out;
}

// The edge places and quantized boxes of every handle.
void ExpectSameEdges(Sweeps& s) {
    s.bulk->Flush();
    for (size_t k = 0; k < s.a.size(); ++k) {
        auto* x = static_cast<bt32BitAxisSweep3::Handle*>(s.a[k]);
        auto* y = static_cast<bt32BitAxisSweep3::Handle*>(s.b[k]);
        ASSERT_EQ(x->m_uniqueId, y->m_uniqueId);
        for (int axis = 0; axis < 3; ++axis) {
            ASSERT_EQ(x->m_minEdges[axis], y->m_minEdges[axis]) << "box " << k;
            ASSERT_EQ(x->m_maxEdges[axis], y->m_maxEdges[axis]) << "box " << k;
        }
    }
}

struct BulkCase {
    const char* name;
    int before;  // boxes already in, one at a time
    int added;   // boxes then added in one go
    bool centred = false;  // around the world's origin
};

class BulkInsert : public ::testing::TestWithParam<std::tuple<BulkCase, bool>> {};

TEST_P(BulkInsert, LeavesTheEdgesAndPairsOfSingleInsertions) {
    const auto [c, keepOrder] = GetParam();
    Sweeps s(keepOrder);
    const std::vector<Box> boxes = Boxes(c.before + c.added, c.centred);
    for (int i = 0; i < c.before; ++i) {
        s.Add(boxes[static_cast<size_t>(i)]);
        s.bulk->Flush();
    }
    for (int i = c.before; i < c.before + c.added; ++i)
        s.Add(boxes[static_cast<size_t>(i)]);
    EXPECT_EQ(s.bulk->heldBack(), static_cast<size_t>(c.added));
    ExpectSameEdges(s);
    Pairs one = PairsOf(*s.single.getOverlappingPairCache());
    Pairs many = PairsOf(*s.bulk->getOverlappingPairCache());
    if (c.before + c.added > 100) EXPECT_GT(one.size(), 0u);
    if (!keepOrder) {
        std::sort(one.begin(), one.end());
        std::sort(many.begin(), many.end());
    }
    EXPECT_EQ(one, many);
    // Afterwards they move and go as single insertions' do.
    Lcg rng;
    for (size_t k = 0; k < s.a.size(); k += 3) {
        const btVector3 d(rng.Next(-2, 2), 0, rng.Next(-2, 2));
        btVector3 lo, hi;
        s.single.unQuantize(s.a[k], lo, hi);
        s.single.setAabb(s.a[k], lo + d, hi + d, &s.dispatcher);
        s.bulk->setAabb(s.b[k], lo + d, hi + d, &s.dispatcher);
    }
    s.single.destroyProxy(s.a.back(), &s.dispatcher);
    s.bulk->destroyProxy(s.b.back(), &s.dispatcher);
    s.a.pop_back();
    s.b.pop_back();
    s.Update();
    ExpectSameEdges(s);
    one = PairsOf(*s.single.getOverlappingPairCache());
    many = PairsOf(*s.bulk->getOverlappingPairCache());
    if (!keepOrder) {
        std::sort(one.begin(), one.end());
        std::sort(many.begin(), many.end());
    }
    EXPECT_EQ(one, many);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BulkInsert,
    ::testing::Combine(::testing::Values(BulkCase{"One", 0, 1}, BulkCase{"OneIntoMany", 300, 1}, BulkCase{"FewIntoMany", 600, 5},
                                         BulkCase{"ManyIntoFew", 5, 600},
                                         BulkCase{"ThousandsAtOnce", 0, 4000},
                                         BulkCase{"ThousandsAroundTheOrigin", 300, 1500, true},
                                         BulkCase{"ThousandsIntoThousands", 2500, 2500}),
                       ::testing::Bool()),
    [](const auto& i) {
        return std::string(std::get<0>(i.param).name) +
               (std::get<1>(i.param) ? "KeepingOrder" : "");
    });

// A scene: n colliders over a track-sized area, one in ten a trigger, and a body; perStep
// of them are added before each step (0: all before one).
std::vector<engine::GameObject*> Scene(engine::Runtime& rt, int n, int perStep) {
    Lcg rng;
    const float side = 3.0f * std::sqrt(static_cast<float>(n));
    auto& physics = rt.Get<engine::Physics>();
    engine::GameObject& crate = rt.CreateObject("Crate");
    crate.transform().SetLocalPosition({side / 2, 4, side / 2});
    crate.AddComponent<engine::BoxCollider>();
    // Held where it is (kinematic): the solid colliders go to the Bullet world as statics.
    crate.AddComponent<engine::RigidBody>().isKinematic = true;
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < n; ++i) {
        engine::GameObject& o = rt.CreateObject("C" + std::to_string(i));
        o.transform().SetLocalPosition({rng.Next(0, side), rng.Next(0, 2), rng.Next(0, side)});
        engine::Collider* c;
        if (i % 2 == 0) {
            auto& b = o.AddComponent<engine::BoxCollider>();
            b.SetSize({rng.Next(0.5f, 3), 1, rng.Next(0.5f, 3)});
            c = &b;
        } else {
            auto& s = o.AddComponent<engine::SphereCollider>();
            s.SetRadius(rng.Next(0.3f, 1.5f));
            c = &s;
        }
        c->SetTrigger(i % 10 == 0);
        out.push_back(&o);
        if (perStep > 0 && (i + 1) % perStep == 0) physics.Step();
    }
    physics.Step();
    return out;
}

// The overlap sweep's pairs and the Bullet world's, by the colliders' names.
std::vector<std::pair<std::uint64_t, std::uint64_t>> SweepPairs(bt32BitAxisSweep3& sweep) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
    btBroadphasePairArray& arr = sweep.getOverlappingPairCache()->getOverlappingPairArray();
    for (int k = 0; k < arr.size(); ++k) {
        auto id = [](const btBroadphaseProxy* p) {
            return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p->m_clientObject));
        };
        out.emplace_back(std::min(id(arr[k].m_pProxy0), id(arr[k].m_pProxy1)),
                         std::max(id(arr[k].m_pProxy0), id(arr[k].m_pProxy1)));
    }
    std::sort(out.begin(), out.end());
    return out;
}

class SceneLoad : public ::testing::TestWithParam<int> {};

TEST_P(SceneLoad, ThousandsAtOncePairAsOneByOne) {
    const int n = GetParam();
    engine::Runtime atOnce, oneByOne;
    Scene(atOnce, n, 0);
    Scene(oneByOne, n, 1);
    auto& p = atOnce.Get<engine::Physics>();
    auto& q = oneByOne.Get<engine::Physics>();
    EXPECT_EQ(p.pairCount(), q.pairCount());
    EXPECT_GT(p.pairCount(), 0u);
    EXPECT_EQ(SweepPairs(*p.world().overlap), SweepPairs(*q.world().overlap));
    EXPECT_EQ(p.world().broadphase->getNumHandles(), q.world().broadphase->getNumHandles());
}

// Below the sweeps' first room, and above it.
INSTANTIATE_TEST_SUITE_P(Sizes, SceneLoad, ::testing::Values(50, 2500));

}  // namespace
