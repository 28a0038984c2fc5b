// Seedable random numbers for the game (random next nodes, random sound picks, jitter).
// A context service. The mapping from the 64-bit generator to ranges is our own, so one seed
// gives the same numbers with every compiler and standard library. The default seed is fixed,
// so runs repeat; the game's main sets it from --seed or the time. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>

namespace velmora::engine {

class Random {
  public:
    static constexpr uint64_t kDefaultSeed = 0x5eed'7e11'0a0b'c0deULL;

    Random() : engine_(kDefaultSeed) {}
    static Random& Ins();  // the generator of the current context

    void Seed(uint64_t seed);
    uint64_t CurrentSeed() const { return seed_; }  // the seed last set

    // Uniform in [min, max); both answer min when max <= min.
    int Range(int minInclusive, int maxExclusive);
    // A steering hook for headless searches: asked first by every integer Range; a value it
    // answers (kept inside the range) is used without drawing. Empty: none.
    using RangeHook = std::function<std::optional<int>(int minInclusive, int maxExclusive)>;
    void SetRangeHook(RangeHook hook) { rangeHook_ = std::move(hook); }
    float Range(float minInclusive, float maxExclusive);
    double Value01();                      // uniform in [0, 1)
    uint64_t Next() { return engine_(); }  // the raw 64-bit output

  private:
    std::mt19937_64 engine_;
    uint64_t seed_ = kDefaultSeed;
    RangeHook rangeHook_;
};

}  // namespace velmora::engine
