// The cells every machine view's text stands in: 8 pixels wide and 15 high,
// row r at y = 2 + 15*r, column c at x = 3 + 8*c. Standard library only, so
// the registers panel's layout uses the same grid as the painter.
#pragma once

inline constexpr int kCellWidth = 8;
inline constexpr int kLineHeight = 15;
inline constexpr int kTextLeft = 3;
inline constexpr int kTextTop = 2;

// Pixel position of a text row and column.
constexpr int RowY(int row) { return kTextTop + kLineHeight * row; }
constexpr int ColumnX(int column) { return kTextLeft + kCellWidth * column; }
// Rows that fit a view of `height` pixels: (height - 2) / 15, none below 17.
constexpr int RowsForHeight(int height) { return height < kTextTop ? 0 : (height - kTextTop) / kLineHeight; }
