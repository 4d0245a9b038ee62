// The twelve colours the machine views draw with, as 0x00BBGGRR values (red in
// the low byte). Convert with ToQColor where they are drawn.
#pragma once

#include <QColor>

#include <cstdint>

using ColorRef = uint32_t;

inline constexpr ColorRef MakeColorRef(int red, int green, int blue) {
    return static_cast<ColorRef>(red) | (static_cast<ColorRef>(green) << 8) | (static_cast<ColorRef>(blue) << 16);
}
inline QColor ToQColor(ColorRef color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}
inline ColorRef ToColorRef(const QColor& color) { return MakeColorRef(color.red(), color.green(), color.blue()); }

struct ColorScheme {
    ColorRef crBackground;          // the button-face colour; each view stores it when first updated
    ColorRef crText;
    ColorRef crHighlight;
    ColorRef crRomText;
    ColorRef crCursorBack;
    ColorRef crCursorText;
    ColorRef crInactiveCursorBack;
    ColorRef crInactiveCursorText;
    ColorRef crBreakpointBack;
    ColorRef crBreakpointText;
    ColorRef crDisabledBack;
    ColorRef crDisabledText;
};
