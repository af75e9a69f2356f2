#pragma once
// Short rays (the wheels') against the Bullet world through a flat grid of its still objects.
//
// The world's still objects are long, wide and overlapping (ground, roads), so a tree of
// their boxes would be walked through much of its depth by every ray. The grid lists each still
// object in the flat cells its box covers (objects that cover very many cells are kept in a
// short list of their own); bodies are few and are tested one by one, in their boxes of the
// step. A ray takes every object whose box it crosses, nearest box first, and stops at the
// first box that starts beyond its closest hit: it finds the hit the whole world would give.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace engine {

class StaticRayGrid {
  public:
    // The still objects changed (added, removed or moved): rebuilt at the next ray.
    void Invalidate() { stale_ = true; }
    bool stale() const { return stale_; }
    void Rebuild(const std::vector<btCollisionObject*>& objects);

    // The ray from `from` to `to` against the listed still objects and the given bodies (as
    // they stand in Bullet step `step`), as btCollisionWorld::rayTest does it.
    void RayTest(const btVector3& from, const btVector3& to,
                 const std::vector<btCollisionObject*>& bodies, std::uint64_t step,
                 btCollisionWorld::RayResultCallback& cb);

    struct Box {
        btVector3 lo, hi;
        btCollisionObject* object = nullptr;
        // Its mesh's triangles in triangles_, or -1: a shape Bullet tests itself.
        int firstTriangle = 0, triangles = -1;
    };
    // A mesh triangle in its object's frame, with the box a ray must meet to hit it.
    struct Triangle {
        btVector3 corners[3];
        btVector3 lo, hi;
        int index = 0;
    };

  private:
    static int CellOf(float v, float lo, int n);
    void IndexBodies();
    // Indices into bodyBoxes_ of the bodies the ray's box may meet, in ascending order.
    void PickBodies(const btVector3& lo, const btVector3& hi);
    struct Candidate {
        float t;  // where the ray enters its box (m)
        const Box* box;
    };
    std::vector<Candidate> hits_;
    static constexpr float kCell = 16;       // m
    static constexpr long kBigCells = 1024;  // objects covering more go to big_
    bool stale_ = true;
    std::vector<Box> boxes_;  // the still objects
    std::vector<Triangle> triangles_;
    std::vector<Box> bodyBoxes_;
    std::uint64_t bodyStep_ = 0;
    // The bodies of the step by the low x of their boxes; those with boxes too wide or not
    // finite are always looked at.
    std::vector<float> bodyLoX_;
    std::vector<std::uint32_t> bodyByX_, wideBodies_, picked_;
    float bodyReach_ = 0;  // m: no box in bodyByX_ reaches further right of its low x
    std::vector<std::uint32_t> stamp_;  // by object: the last ray that tested it
    std::uint32_t ray_ = 0;
    std::vector<std::uint32_t> big_;      // indices into boxes_
    std::vector<std::uint32_t> offsets_;  // by cell, into entries_ (cells + 1)
    std::vector<std::uint32_t> entries_;  // indices into boxes_
    float minX_ = 0, minZ_ = 0;
    int nx_ = 0, nz_ = 0;
};

}  // namespace engine
