#pragma once
// Random choices from a seeded generator, for tests that wander at random: a
// failing run replays from the seed in its row.
#include <random>

class RandomPicks {
protected:
    std::mt19937 rng;
    // A whole number in low..high.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    // True with probability p.
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }
};
