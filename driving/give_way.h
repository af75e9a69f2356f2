#pragma once
// Keeping clear of the other cars on a course, as traffic keeps its gap: a car that stands
// (or crawls) in the way is passed on the side the road has room for, and while any car is
// in the way the driver slows to stop short of it. Positions across the course are taken
// from its line: the point the car heads for and the direction of the leg arriving there.
#include <span>

#include "engine/math.h"

namespace brontavel {

// How far (m, up to `upTo`) one can go from `from` along the flat direction `dir` and stay
// on the roads of the world's layout.
float RoadRoom(engine::Vector3 from, engine::Vector3 dir, float upTo);

class GiveWay {
  public:
    static constexpr float kLength = 4.4f, kWidth = 1.9f;  // the cars' size, m

    struct Other {
        engine::Vector3 position{}, velocity{};
    };

    // One step: `me` and `velocity` the car's, `point` the line point it heads for, `dir`
    // the line's flat unit direction there.
    void Step(engine::Vector3 me, engine::Vector3 velocity, engine::Vector3 point,
              engine::Vector3 dir, std::span<const Other> others, float dt);
    // Starts again from where the car stands across the line (a new course, a respawn).
    void Reset() { started_ = false; }

    // Where to aim: this far right of the line (m).
    float offset() const { return offset_; }
    // The speed (km/h) that stops short of the car in the way; a large number when none is.
    float speedLimit() const { return speedLimit_; }
    // Edging out round a standing car: not yet across the line it aims along.
    bool passing() const { return passing_; }
    // While passing: how far ahead along the line (m) to aim at the offset.
    float passAhead() const { return passAhead_; }

  private:
    bool started_ = false;
    float offset_ = 0;
    float speedLimit_ = 1e9f;
    bool passing_ = false;
    float passAhead_ = 0;
};

}  // namespace brontavel
