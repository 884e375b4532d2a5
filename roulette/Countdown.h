#pragma once
#include <QtGlobal>

// Index shown by the first countdown tick, chosen so that the last of
// `steps` ticks shows `target` (the range wraps from last to first).
qint16 LandingStart(qint16 first, qint16 last, qint16 steps, qint16 target);

// The index after `index` within first..last.
qint16 NextInRange(qint16 index, qint16 first, qint16 last);
