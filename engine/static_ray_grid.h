#pragma once
// Short rays (the wheels') against the Bullet world without walking the broadphase tree.
//
// The world's still objects are long, wide and overlapping (ground, roads), so every node of
// the broadphase tree near a point tends to contain it and a ray walks much of the tree. The
// grid lists each still object in the flat cells its broadphase box covers (objects that
// cover very many cells are kept in a short list of their own); bodies are few and are
// tested one by one. A ray takes the same leaf boxes the tree would give it, nearest first,
// and stops at the first box that starts beyond its closest hit: it finds the same hit.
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

    // The ray from `from` to `to` against the listed still objects and the given bodies,
    // as btCollisionWorld::rayTest does it.
    void RayTest(const btVector3& from, const btVector3& to,
                 const std::vector<btCollisionObject*>& bodies,
                 btCollisionWorld::RayResultCallback& cb);

  private:
    struct Candidate {
        float t;  // where the ray enters its box (m)
        btCollisionObject* object;
    };
    std::vector<Candidate> hits_;
    static constexpr float kCell = 16;       // m
    static constexpr long kBigCells = 1024;  // objects covering more go to big_
    bool stale_ = true;
    std::vector<btCollisionObject*> objects_;
    std::vector<std::uint32_t> stamp_;  // by object: the last ray that tested it
    std::uint32_t ray_ = 0;
    std::vector<std::uint32_t> big_;     // object indices
    std::vector<std::uint32_t> offsets_;  // by cell, into entries_ (cells + 1)
    std::vector<std::uint32_t> entries_;  // object indices
    float minX_ = 0, minZ_ = 0;
    int nx_ = 0, nz_ = 0;
};

}  // namespace engine
