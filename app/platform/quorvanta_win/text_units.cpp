/*
 * Shortens UTF-16 text without splitting a pair: "a😀" at 2 gives "a".
 */
#include "text_units.h"

QString cutToUnits(const QString &text, qsizetype units)
{
    if (units <= 0) {
        return {};
    }
    if (text.size() <= units) {
        return text;
    }
    return text.first(text.at(units - 1).isHighSurrogate() ? units - 1 : units);
}
