// Fuzzes how the settings screen reads its edit boxes: NumericValue,
// WholeNumberValue, BoundValue and the apply checks, on any text.
#include "settings/ApplyRules.h"
#include "settings/TextValue.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void require(bool ok, const char* what, const QString& text)
{
    if (ok)
        return;
    std::fprintf(stderr, "broken: %s\ntext (UTF-16 code units):", what);
    for (QChar c : text)
        std::fprintf(stderr, " %04x", c.unicode());
    std::fprintf(stderr, "\n");
    std::abort();
}

bool sameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool isIgnored(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

void checkText(const QString& text)
{
    const double value = NumericValue(text);
    require(!std::isnan(value), "NumericValue is never NaN", text);

    // Whole-number value: the rounded number when it fits in 16 bits, else none.
    const double rounded = std::nearbyint(value);
    const std::optional<qint16> whole = WholeNumberValue(text);
    const bool fits = rounded >= -32768.0 && rounded <= 32767.0;
    require(whole.has_value() == fits, "WholeNumberValue present exactly when it fits 16 bits", text);
    if (whole)
        require(double(*whole) == rounded, "WholeNumberValue is the rounded number", text);

    // Bound value: the whole number, pinned to the 16-bit ends otherwise.
    const qint16 bound = BoundValue(text);
    if (whole)
        require(bound == *whole, "BoundValue equals WholeNumberValue when present", text);
    else
        require(bound == (value < 0 ? -32768 : 32767), "BoundValue pinned to the nearer end", text);

    // Blanks, tabs and line ends are ignored wherever they stand.
    QString squeezed;
    for (QChar c : text)
        if (!isIgnored(c))
            squeezed += c;
    require(sameDouble(NumericValue(squeezed), value), "ignored characters change nothing", text);

    // A letter after the text never changes its value: the number already ended.
    require(sameDouble(NumericValue(text + QLatin1Char('x')), value), "a trailing letter changes nothing", text);

    // The digits of the text alone read as their decimal number.
    QString digits;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    if (!digits.isEmpty()) {
        const QByteArray latin = digits.toLatin1();
        const double expected = std::strtod(latin.constData(), nullptr);
        require(sameDouble(NumericValue(digits), expected), "plain digits read as their number", digits);
    }
}

void checkApply(const TypedSettings& typed)
{
    const AppliedSettings a = CheckSettings(typed);
    const QString all = typed.first + u'|' + typed.last + u'|' + typed.countdown + u'|' + typed.topRow;
    if (a.rangeAccepted) {
        require(a.rangeFirst >= 0 && a.rangeFirst <= 8, "accepted first within 0..8", all);
        require(a.rangeLast >= 1 && a.rangeLast <= 9, "accepted last within 1..9", all);
        require(a.rangeFirst <= a.rangeLast, "accepted first not after last", all);
    } else {
        require(a.rangeFirst == 0 && a.rangeLast == 9, "refused range falls back to 0..9", all);
    }
    if (a.countdownAccepted)
        require(a.countdownSteps >= 2 && a.countdownSteps <= 5, "accepted countdown within 2..5", all);
    else
        require(a.countdownSteps == 5, "refused countdown falls back to 5", all);
    require(a.topRowFolderNo >= 1 && a.topRowFolderNo <= 3, "top-row folder within 1..3", all);
    // The folder's name stays one plain decimal: no separator, no "..".
    static const QRegularExpression plainDecimal(QStringLiteral("^[1-3](\\.[0-9]+)?$"));
    require(plainDecimal.match(a.topRowName).hasMatch(), "top-row folder name is a plain decimal in 1..3", all);
    if (!a.topRowAccepted)
        require(a.topRowName == QLatin1String("2"), "refused top row falls back to 2", all);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const auto* chars = reinterpret_cast<const char*>(data);
    // The same bytes read as UTF-8 (what is typed) and as raw UTF-16 code
    // units (any character, full-width digits and lone surrogates included).
    const QString utf8 = QString::fromUtf8(chars, qsizetype(size));
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    const QString utf16 = QString::fromStdU16String(units);
    checkText(utf8);
    checkText(utf16);

    // Four boxes, separated by '|'.
    const QStringList parts = utf8.split(QLatin1Char('|'));
    TypedSettings typed;
    typed.first = parts.value(0);
    typed.last = parts.value(1);
    typed.countdown = parts.value(2);
    typed.topRow = parts.value(3);
    checkApply(typed);
    checkApply({utf8, utf8, utf8, utf8});
    return 0;
}
