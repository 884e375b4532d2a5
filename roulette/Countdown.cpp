/*
 * Index steps for the countdown over a range that wraps from last back to first.
 */
#include "roulette/Countdown.h"

qint16 LandingStart(qint16 first, qint16 last, qint16 steps, qint16 target)
{
    const qint16 n = qint16(last - first + 1);
    qint16 k = steps;
    // Whole laps drop out: with 1..10, 13 steps and target 4, k becomes 3 and the start is 2.
    while (n > 0 && n < k)
        k = qint16(k - n);
    qint16 index = qint16(target - k + 1);
    if (index < first)
        index = qint16(last - (first - index - 1));
    return index;
}

qint16 NextInRange(qint16 index, qint16 first, qint16 last)
{
    ++index;
    if (index == last + 1)
        index = first;
    return index;
}
