#pragma once
// Short rays (the wheels') against the Bullet world through a flat grid of its still objects.
//
// The world's still objects are long, wide and overlapping (ground, roads), so a tree of
// their boxes would be walked through much of its depth by every ray. The grid lists each still
// object in the flat cells its box covers (objects that cover very many cells are kept in a
// short list of their own); bodies are few and are tested one by one, in their boxes of the
// step. A body's box is worked out only when a ray comes within the reach its shape has from
// where it stands, whatever its turn (mostly no ray but its own car's does). A ray takes every
// object whose box it crosses, nearest box first, and stops at the first box that starts
// beyond its closest hit: it finds the hit the whole world would give.
// The triangles of small meshes (boxes, ramps) are tried as Bullet's triangle test tries them,
// with what that test works out of their corners kept from the rebuild.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace engine {

class StaticRayGrid {
  public:
    // The still objects changed (added, removed or moved): rebuilt at the next ray.
    void Invalidate() { stale_ = true; }
    bool stale() const { return stale_; }
    // rayShapes[i], where given and not null, is the shape the rays meet in place of object
    // i's own (in the object's frame).
    void Rebuild(const std::vector<btCollisionObject*>& objects,
                 const std::vector<const btCollisionShape*>& rayShapes = {});

    // The ray from `from` to `to` against the listed still objects and the given bodies (as
    // they stand in Bullet step `step`), as btCollisionWorld::rayTest does it.
    void RayTest(const btVector3& from, const btVector3& to,
                 const std::vector<btCollisionObject*>& bodies, std::uint64_t step,
                 btCollisionWorld::RayResultCallback& cb);
    // The same against the still objects alone.
    void RayTestStill(const btVector3& from, const btVector3& to,
                      btCollisionWorld::RayResultCallback& cb);

    struct Box {
        btVector3 lo, hi;
        btCollisionObject* object = nullptr;
        int mesh = -1;  // into meshes_, or -1: a shape Bullet tests itself
        const btCollisionShape* rays = nullptr;  // the shape rays meet, if not the object's
    };
    // A mesh triangle in its object's frame, with the box a ray must meet to hit it and what
    // Bullet's ray test works out of its corners first.
    struct Triangle {
        btVector3 corners[3];  // in their turn round it, not always from the first
        btVector3 lo, hi;
        btVector3 normal;  // not normalized
        btScalar dist = 0, edgeTolerance = 0;
        // The normal a hit reports, a unit in the world's frame, from the front and behind.
        btVector3 frontNormal, backNormal;
        int index = 0;
        // This and the triangles after it in its mesh that have its box, normal and plane
        // distance.
        std::uint32_t run = 1;
    };

  private:
    static int CellOf(float v, float lo, int n);
    // The bodies of the step in bodies_, where they stand and how far their boxes may reach,
    // sorted by x.
    void IndexBodies(const std::vector<btCollisionObject*>& bodies);
    // A body's box of the step, worked out the first time a ray asks.
    const Box& BodyBox(std::uint32_t i);
    // Into picked_, the indices into bodies_ of the bodies the ray's box may meet (and maybe
    // some more), in ascending order.
    void PickBodies(const btVector3& lo, const btVector3& hi);
    // The same for the bodies whose boxes may reach over x from lo to hi.
    void PickBodies(float lo, float hi);
    struct Candidate {
        float t;  // where the ray enters its box (m)
        const Box* box;
    };
    struct Ray;
    // The ray against the still objects, and against the bodies of the step when kBodies.
    template <bool kBodies>
    void Cast(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb);
    static bool Meets(const Box& b, const btVector3& lo, const btVector3& hi);
    // Into hits_ when the ray crosses the box of an object the callback wants.
    void Consider(const Box& b, const Ray& ray, const btVector3& lo, const btVector3& hi,
                  btCollisionWorld::RayResultCallback& cb);
    std::vector<Candidate> hits_;
    static constexpr float kCell = 16;       // m
    static constexpr long kBigCells = 1024;  // objects covering more go to big_
    bool stale_ = true;
    std::vector<Box> boxes_;  // the still objects
    std::vector<Triangle> triangles_;
    // A mesh whose triangles are tried one by one: triangles_ from first to end.
    struct Mesh {
        btTransform toLocal;  // the inverse of its pose
        std::uint32_t first, end;
    };
    std::vector<Mesh> meshes_;
    struct Body {
        btCollisionObject* object = nullptr;
        btVector3 origin;  // where it stands this step
        // No point of its box is further than this from origin along any axis, however it
        // is turned (m); and what that was worked out from.
        float reach = 0;
        const btCollisionShape* shape = nullptr;
        int revision = 0;  // of a compound shape
        btScalar margin = 0;
        std::uint64_t boxAt = 0;  // the indexing box was worked out at; 0: none
        Box box;
    };
    std::vector<Body> bodies_;
    std::uint64_t indexings_ = 0;  // counts IndexBodies
    btScalar bodyMargin_ = 0;
    std::uint64_t bodyStep_ = 0;
    // The bodies of the step by the x they stand at; those that reach too far or stand
    // nowhere finite are always looked at.
    std::vector<float> bodyX_;
    std::vector<std::uint32_t> bodyByX_, wideBodies_, picked_;
    // picked_ holds the bodies that may reach over x from pickedLo_ to pickedHi_.
    static constexpr float kPickedReach = 4;  // m
    bool pickedValid_ = false;
    float pickedLo_ = 0, pickedHi_ = 0;
    float bodyReach_ = 0;  // m: no body in bodyByX_ reaches further
    std::vector<std::uint32_t> stamp_;  // by object: the last ray that tested it
    std::uint32_t ray_ = 0;
    std::vector<std::uint32_t> big_;      // indices into boxes_
    std::vector<std::uint32_t> offsets_;  // by cell, into entries_ (cells + 1)
    std::vector<std::uint32_t> entries_;  // indices into boxes_
    float minX_ = 0, minZ_ = 0;
    int nx_ = 0, nz_ = 0;
};

}  // namespace engine
