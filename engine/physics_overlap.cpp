// The overlap sweep: the colliders' world poses and boxes, and the pairs whose boxes meet.
#include <algorithm>
#include <cstring>
#include <tuple>

#include "engine/bullet_world.h"
#include "engine/physics_parts.h"
#include "engine/rigid_body.h"
#include "engine/runtime.h"

namespace engine {

using namespace physics_parts;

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
        // Room for every box the pass may bring, made at once.
        unsigned unswept = 0;
        for (const Entry& e : entries_)
            unswept += e.proxy == nullptr;
        RoomInOverlap(unswept);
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

bool Physics::RoomInOverlap(unsigned more) {
    World& w = *world_;
    const unsigned held = w.overlap ? static_cast<unsigned>(w.overlap->getNumHandles()) : 0;
    if (w.overlap && held + more <= w.overlapRoom) return true;
    unsigned room = w.overlap ? w.overlapRoom : World::kFirstObjects;
    while (room < held + more && room < World::kMaxObjects)
        room = std::min(2 * room, World::kMaxObjects);
    if (!w.overlap) {
        w.overlap = World::MakeSweep(room, false);
        w.overlapRoom = room;
        return more <= room;
    }
    if (room == w.overlapRoom) return held < room;
    w.overlapRoom = room;
    // The boxes still held back go to the larger sweep as they are: each is made again from
    // the box kept here, never read back from the sweep.
    auto larger = World::MakeSweep(w.overlapRoom, false);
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
    if (!w.overlap) RoomInOverlap(0);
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

}  // namespace engine
