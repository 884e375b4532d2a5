#pragma once
// A random source that gives the values it is told, in turn (0 when out),
// and counts its re-seeds.
#include "roulette/RandomSource.h"

#include <QList>

struct ScriptedRandom final : RandomSource {
    QList<float> values;
    int reseeds = 0;
    void reseedFromClock() override { ++reseeds; }
    float next() override { return values.isEmpty() ? 0.0f : values.takeFirst(); }
};
