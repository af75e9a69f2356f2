#pragma once
// What the sources of the Physics service share: the live test, layer and registration-number
// helpers, a collider's local pose key and the tags of Bullet's objects.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/bullet_world.h"
#include "engine/physics.h"

namespace engine::physics_parts {

// Tags of the Bullet world's objects: a static collider, a body.
constexpr int kStaticTag = 1, kBodyTag = 2;

inline int LayerIndex(int layer) {
    return layer >= 0 && layer < Physics::kLayers ? layer : 0;
}

// Enabled, on a live object that is active in the hierarchy.
inline bool Live(const Component& c) {
    const GameObject& go = c.gameObject();
    return !c.destroyed() && c.enabled() && !go.destroyed() && go.activeInHierarchy();
}

inline void* SeqPtr(std::uint64_t seq) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(seq));
}
inline std::uint64_t PtrSeq(const void* p) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
}

// Frees the pairs of a sweep about to be dropped, with what Bullet made for them.
inline void DropPairs(bt32BitAxisSweep3& sweep, btDispatcher& dispatcher) {
    btOverlappingPairCache* cache = sweep.getOverlappingPairCache();
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    for (int k = 0; k < pairs.size(); ++k) cache->cleanOverlappingPair(pairs[k], &dispatcher);
}

constexpr std::size_t kPoseFloats = 10;
static_assert(sizeof(Vector3) == 3 * sizeof(float) && sizeof(Quaternion) == 4 * sizeof(float),
              "a local pose is compared as ten floats");

// The local pose of one object of a collider's chain, as its key has it.
inline std::array<float, kPoseFloats> LocalPose(const Transform& t) {
    const Vector3 &p = t.localPosition(), &s = t.localScale();
    const Quaternion& r = t.localRotation();
    return {p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z};
}

}  // namespace engine::physics_parts

namespace engine {

// Inline: the diff and the deliveries ask it for both sides of every pair of every step.
inline Collider* Physics::Current(std::uint32_t index, std::uint64_t seq) const {
    // The packed numbers first (seqs_ holds entries_[i].seq).
    if (index >= seqs_.size() || seqs_[index] != seq) return nullptr;
    const Entry& e = entries_[index];
    return e.registered && physics_parts::Live(*e.collider) ? e.collider : nullptr;
}

template <typename F>
void Physics::WorkList(std::vector<Place>& list, bool Entry::*listed, F&& work) {
    listScratch_.swap(list);
    list.clear();
    for (const Place& p : listScratch_) {
        const size_t i = Locate(p);
        if (i >= entries_.size()) continue;
        Entry& e = entries_[i];
        e.*listed = false;
        if (!work(e)) retry_.push_back({e.seq, static_cast<std::uint32_t>(i)});
    }
}

}  // namespace engine
