#pragma once
// How the settings screen reads its edit boxes.
#include <QString>
#include <optional>

// The longest leading real number of the text (sign, digits, fraction,
// exponent), with blanks, tabs and line feeds anywhere ignored; 0 when the
// text does not begin with a number. Too large a number gives ±infinity.
double NumericValue(const QString& text);

// The numeric value brought to the nearest whole number, halfway to even;
// no value when that lies outside the 16-bit range.
std::optional<qint16> WholeNumberValue(const QString& text);

// The whole-number value for an index bound: outside the 16-bit range it is
// pinned to the nearest 16-bit end, so a loop over it is still well defined.
qint16 BoundValue(const QString& text);

// The numeric value written as a decimal in its shortest form ("3", "2.5").
QString ShortestDecimal(double value);
