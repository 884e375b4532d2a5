#pragma once
// The draw of the target picture at the start of a play.
#include "roulette/RandomSource.h"

#include <functional>

// floor(n·r + first) with n and first as floats, product and sum in double,
// so the result stays inside first..last even for r just below 1.
qint16 DrawIndex(qint16 first, qint16 last, float r);

// Re-seeds and draws until the picture is not erased.
qint16 DrawTarget(qint16 first, qint16 last, RandomSource& random,
                  const std::function<bool(qint16)>& isErased);
