#include "settings/TextValue.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

bool isIgnored(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Appends the digits of s that start at `at` to `out` and moves `at` past
// them; returns how many there were.
qsizetype takeDigits(const QString& s, qsizetype& at, QString& out)
{
    const qsizetype from = at;
    while (at < s.size() && isDigit(s[at]))
        out += s[at++];
    return at - from;
}

// The text without the characters that are skipped wherever they stand.
QString squeezed(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text)
        if (!isIgnored(c))
            kept += c;
    return kept;
}

} // namespace

double NumericValue(const QString& text)
{
    const QString s = squeezed(text);
    qsizetype i = 0;
    const qsizetype n = s.size();
    QString number;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        number += s[i++];
    qsizetype digits = takeDigits(s, i, number);
    if (i < n && s[i] == u'.') {
        number += s[i++];
        digits += takeDigits(s, i, number);
    }
    if (digits == 0)
        return 0.0;
    // An exponent counts only when at least one digit follows it.
    if (i < n && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < n && (s[j] == u'+' || s[j] == u'-'))
            exponent += s[j++];
        if (takeDigits(s, j, exponent) > 0)
            number += exponent;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    if (ok)
        return value;
    // Overflow: the C locale reports it as a failure; keep the sign.
    const bool negative = number.startsWith(u'-');
    const bool tiny = number.contains(QStringLiteral("e-"));
    if (tiny)
        return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

std::optional<qint16> WholeNumberValue(const QString& text)
{
    const double rounded = std::nearbyint(NumericValue(text)); // default mode: halfway to even
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        return std::nullopt;
    return qint16(rounded);
}

qint16 BoundValue(const QString& text)
{
    const double rounded = std::nearbyint(NumericValue(text));
    if (rounded < -32768.0)
        return -32768;
    if (rounded > 32767.0)
        return 32767;
    return qint16(rounded);
}

QString ShortestDecimal(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
