#pragma once
// Bullet's sweep and prune, taking new boxes in bulk: a box added is held back until the
// sweep is next used, and all those held back then go in at once, each axis sorted once (a
// byte at a time) and merged with the edges already there, and their pairs found in one pass
// over slabs of the world, so loading thousands of colliders costs about as much for each as
// loading a few, not n². Edges, pairs and handles come out as one insertion at a time would
// leave them; the order of the pair cache too when the sweep keeps it (Bullet's solver sees
// that order).
#include <btBulletCollisionCommon.h>

#include <vector>

namespace engine {

class BulkSweep : public bt32BitAxisSweep3 {
  public:
    // keepOrder: the pair cache gets its pairs in the order of single insertions; else
    // only the same pairs.
    BulkSweep(const btVector3& lo, const btVector3& hi, unsigned objects, bool keepOrder);

    btBroadphaseProxy* createProxy(const btVector3& lo, const btVector3& hi, int shapeType,
                                   void* user, int group, int mask, btDispatcher* d) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* d) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi,
                 btDispatcher* d) override;
    void calculateOverlappingPairs(btDispatcher* d) override;
    void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& cb,
                 const btVector3& lo, const btVector3& hi) override;
    void aabbTest(const btVector3& lo, const btVector3& hi, btBroadphaseAabbCallback& cb) override;
    void resetPool(btDispatcher* d) override;

    // Puts the boxes held back in place, with their pairs. Inline: every move of a box asks,
    // and mostly none is held back.
    void Flush() {
        if (!pending_.empty()) FlushHeld();
    }
    std::size_t heldBack() const { return pending_.size(); }

  private:
    void FlushHeld();
    struct Pending {
        unsigned handle;
        unsigned min[3], max[3];
    };
    void MergeAxis(int axis, unsigned before);
    void PairUnordered(const std::vector<char>& fresh);
    void PairInOrder(const std::vector<char>& fresh);

    std::vector<Pending> pending_;
    std::vector<Edge> added_, merged_, scratch_;
    // The pair search's boxes open along the first axis, by slab of the last one.
    struct Open {
        unsigned handle, firstSlab;
    };
    std::vector<std::vector<Open>> slabAll_, slabYoung_;
    std::vector<char> open_;
    bool keepOrder_;
    btDispatcher* dispatcher_ = nullptr;
};

}  // namespace engine
