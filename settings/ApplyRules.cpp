#include "settings/ApplyRules.h"

#include "settings/TextValue.h"

namespace {

// An accepted text is stored as its whole-number value. A text that passes
// its check on a leading number ("3a", an empty first box) is stored as the
// whole-number value of that leading number, which the check has bounded.
qint16 stored(const QString& text)
{
    return WholeNumberValue(text).value_or(0);
}

} // namespace

AppliedSettings CheckSettings(const TypedSettings& typed)
{
    AppliedSettings out;

    // At least two pictures of the folder: first from 0, last up to the last index.
    const int lastIndex = Module1::PicturesPerFolder - 1;
    const double x = NumericValue(typed.first);
    const double y = NumericValue(typed.last);
    if (x >= 0 && x <= lastIndex - 1 && y >= 1 && y <= lastIndex && y > x) {
        out.rangeAccepted = true;
        out.rangeFirst = stored(typed.first);
        out.rangeLast = stored(typed.last);
    }

    const double steps = NumericValue(typed.countdown);
    if (steps >= 2 && steps <= 5) {
        out.countdownAccepted = true;
        out.countdownSteps = stored(typed.countdown);
    }

    const double folder = NumericValue(typed.topRow);
    if (folder >= 1 && folder <= Module1::PictureFolders) {
        out.topRowAccepted = true;
        out.topRowFolderNo = stored(typed.topRow);
        out.topRowName = ShortestDecimal(folder);
    }
    return out;
}
