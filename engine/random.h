#pragma once
// The shared random generator of a run. Seeded with a fixed value at program start, so a run
// repeats itself; InitState reseeds it. The same seed gives the same numbers on every machine.
#include <array>
#include <cstdint>

namespace engine {

class Random {
  public:
    static constexpr std::uint32_t kDefaultSeed = 0x5EED1234u;

    Random() { InitState(kDefaultSeed); }
    void InitState(std::uint32_t seed);

    // 0..1, both ends included.
    float value();
    // min..max, both ends included; the ends may come in either order.
    float Range(float min, float max);
    // min..max-1; min when max <= min.
    int Range(int min, int max);

  private:
    std::uint32_t Next();
    std::array<std::uint32_t, 4> s_{};
};

}  // namespace engine
