/*
 * Checks the dialog-unit to pixel scaling, which differs by axis: 4 units give 6 pixels across and
 * 7 down.
 */
#include "platform/dialog_units.h"

#include <gtest/gtest.h>

TEST(DialogUnits, ScaleAndRoundToTheNearestPixel) {
    struct Case {
        int units, x, y;
    } cases[] = {{0, 0, 0}, {1, 2, 2}, {2, 3, 3}, {4, 6, 7}, {8, 12, 13}, {99, 149, 161}, {120, 180, 195}, {207, 311, 336}};
    for (const Case& c : cases) {
        EXPECT_EQ(DialogUnitsToPixelsX(c.units), c.x) << c.units;
        EXPECT_EQ(DialogUnitsToPixelsY(c.units), c.y) << c.units;
    }
}

// Rectangles are mapped by their corners, so adjacent ones meet with no gap.
TEST(DialogUnits, ARectangleMapsItsCornersSoNeighboursMeet) {
    const QRect upper = DialogRect(134, 9, 38, 14);
    const QRect lower = DialogRect(134, 23, 38, 14);
    EXPECT_EQ(upper.x(), 201);
    EXPECT_EQ(upper.y(), 15);
    // Upper ends at 9 + 14 = 23 units, exactly where lower starts.
    EXPECT_EQ(upper.y() + upper.height(), lower.y());
}
