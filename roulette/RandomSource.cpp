#include "roulette/RandomSource.h"

#include <chrono>

namespace {

qint64 systemNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// splitmix64: a well-mixed 64-bit value from any seed.
quint64 mix(quint64& state)
{
    quint64 z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

ClockRandom::ClockRandom(Clock clock)
    : clock_(clock ? std::move(clock) : Clock(systemNanoseconds))
{
}

void ClockRandom::reseedFromClock()
{
    ++reseeds_;
    state_ = quint64(clock_()) ^ (reseeds_ * 0xD1B54A32D192ED03ull);
}

float ClockRandom::next()
{
    // The top 24 bits fill a float's mantissa exactly, so every value is
    // representable and the result stays below 1.
    return float(mix(state_) >> 40) * 0x1p-24f;
}
