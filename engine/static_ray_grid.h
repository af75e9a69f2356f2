#pragma once
// Short rays (the wheels') against the Bullet world through a flat grid of its still objects.
//
// The world's still objects are long, wide and overlapping (ground, roads), so a tree of
// their boxes would be walked through much of its depth by every ray. The grid lists each still
// object in the flat cells its box covers (objects that cover very many cells are kept in a
// short list of their own); bodies are few and are tested one by one, in their boxes of the
// step. A ray takes every object whose box it crosses, nearest box first, and stops at the
// first box that starts beyond its closest hit: it finds the hit the whole world would give.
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
    // The boxes of the bodies of the step, in bodyBoxes_.
    void BoxBodies(const std::vector<btCollisionObject*>& bodies);
    void IndexBodies();
    // Into picked_, the indices into bodyBoxes_ of the bodies the ray's box may meet (and
    // maybe some more), in ascending order.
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
    std::vector<Box> bodyBoxes_;
    // What each box in bodyBoxes_ was worked out from: the same shape in the same pose has
    // the same box.
    struct BodyPose {
        const btCollisionShape* shape = nullptr;
        int revision = 0;  // of a compound shape
        btTransform pose = btTransform::getIdentity();
    };
    std::vector<BodyPose> bodyPoses_;
    btScalar bodyMargin_ = 0;
    std::uint64_t bodyStep_ = 0;
    // The bodies of the step by the low x of their boxes; those with boxes too wide or not
    // finite are always looked at.
    std::vector<float> bodyLoX_;
    std::vector<std::uint32_t> bodyByX_, wideBodies_, picked_;
    // picked_ holds the bodies that may reach over x from pickedLo_ to pickedHi_.
    static constexpr float kPickedReach = 4;  // m
    bool pickedValid_ = false;
    float pickedLo_ = 0, pickedHi_ = 0;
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
