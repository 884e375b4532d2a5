#include "roulette/Draw.h"

#include <cmath>

qint16 DrawIndex(qint16 first, qint16 last, float r)
{
    const qint16 n = qint16(last - first + 1);
    const double value = double(float(n)) * double(r) + double(float(first));
    return qint16(std::floor(value));
}

qint16 DrawTarget(qint16 first, qint16 last, RandomSource& random,
                  const std::function<bool(qint16)>& isErased)
{
    // The settings screen never lets every picture of the range be erased;
    // should that ever fail, the draw ignores the flags instead of spinning
    // forever.
    bool anyDrawable = false;
    for (qint16 i = first; i <= last && !anyDrawable; ++i)
        anyDrawable = !isErased(i);
    for (;;) {
        random.reseedFromClock();
        const qint16 target = DrawIndex(first, last, random.next());
        if (!anyDrawable || !isErased(target))
            return target;
    }
}
