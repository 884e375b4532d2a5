/*
 * Maps decoration numbers to resource paths; numbers out of range give an empty string.
 */
#include "Decorations.h"

QString decorationResource(int n)
{
    if (n < 1 || n > kDecorationCount)
        return {};
    return QStringLiteral(":/decorations/d%1.gif").arg(n);
}
