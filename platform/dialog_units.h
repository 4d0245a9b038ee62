// Dialog layouts are given in dialog units of an 8-point sans-serif font:
// 1.5 pixels per horizontal unit and 1.625 per vertical unit, rounded to the
// nearest pixel.
#pragma once

#include <QFont>
#include <QRect>

inline int DialogUnitsToPixelsX(int units) { return (units * 3 + (units >= 0 ? 1 : -1)) / 2; }
inline int DialogUnitsToPixelsY(int units) { return (units * 13 + (units >= 0 ? 4 : -4)) / 8; }

// Left, top, width and height in dialog units to a rectangle in pixels.
inline QRect DialogRect(int left, int top, int width, int height) {
    const int x = DialogUnitsToPixelsX(left);
    const int y = DialogUnitsToPixelsY(top);
    return QRect(x, y, DialogUnitsToPixelsX(left + width) - x, DialogUnitsToPixelsY(top + height) - y);
}

// The 8-point sans-serif font the dialog layouts are measured in.
inline QFont DialogFont() {
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
