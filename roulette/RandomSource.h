#pragma once
// The random source of the draw: re-seeded from the clock before each value.
#include <QtGlobal>
#include <functional>

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void reseedFromClock() = 0;
    // A uniform value in [0, 1) with 24 significant bits.
    virtual float next() = 0;
};

// The program's source. Two re-seeds within one clock reading still give
// fresh values: every re-seed also mixes in how many came before it.
class ClockRandom final : public RandomSource {
public:
    using Clock = std::function<qint64()>; // nanoseconds
    explicit ClockRandom(Clock clock = {});
    void reseedFromClock() override;
    float next() override;

private:
    Clock clock_;
    quint64 reseeds_ = 0;
    quint64 state_ = 0;
};
