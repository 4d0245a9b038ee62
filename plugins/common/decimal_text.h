// The number that a field's decimal text stands for.
#pragma once

#include <QString>

// The value of a text of the digits "0" to "9" when it is at most `max`
// (below 10^17); -1 for an empty text, any other character, or a larger
// number. Leading zeros count for nothing.
inline qint64 DecimalValue(const QString& text, qint64 max) {
    if (text.isEmpty()) return -1;
    qint64 value = 0;
    for (QChar c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c.unicode() - '0');
        if (value > max) return -1;  // stops long before an overflow
    }
    return value;
}
