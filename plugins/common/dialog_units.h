// Window layouts are given in dialog units of an 8-point dialog font: 1.5
// pixels per horizontal unit, 1.625 per vertical unit.
#pragma once

#include <QFont>
#include <QRect>

inline int DluX(int units) { return (units * 3 + 1) / 2; }
inline int DluY(int units) { return (units * 13 + 4) / 8; }
inline QRect DluRect(int x, int y, int w, int h) { return QRect(DluX(x), DluY(y), DluX(w), DluY(h)); }

// The dialog font those units are measured in: about 6 pixels a character
// across and 13 down, so the texts fit the fields they were laid out for.
inline QFont DialogFont(QFont font) {
    font.setPixelSize(11);
    font.setStretch(QFont::Condensed);  // where the family has such a face
    return font;
}
