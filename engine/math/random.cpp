// xoshiro256** seeded through splitmix64: fast, portable, identical on every platform.
#include "engine/math/random.hpp"

namespace engine {
namespace {
// Spreads one 64-bit seed over the four state words, which nextU64 then advances on each draw.
// Both range functions take their bits from nextU64, so the order of calls decides every later
// value. The shared generator starts from the default seed until reseed is called.
uint64_t splitmix(uint64_t& s) {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::reseed(uint64_t seed) {
    uint64_t s = seed;
    for (auto& v : state_) v = splitmix(s);
}

uint64_t Random::nextU64() {
    uint64_t* s = state_;
    uint64_t result = rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

int Random::range(int min, int max) {
    // An empty range returns without a draw, leaving the sequence where it was.
    if (max <= min) return min;
    // Widened first, as max - min can exceed int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(nextU64() % span));
}

float Random::range(float min, float max) {
    // 24 random bits over 2^24 - 1 steps, so both ends can come out.
    double u = static_cast<double>(nextU64() >> 40) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

Random& random() {
    static Random r;
    return r;
}

}  // namespace engine
