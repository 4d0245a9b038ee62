// The shared instruction-set facts against the data sheet's own statements:
// which words are RST opcodes and where they go, and each condition mask
// meaning the same condition as its opcode field.
#include <gtest/gtest.h>

#include <cstdint>

#include "machine/instruction_set.h"

namespace {

TEST(InstructionSet, RestartOpcodesAreExactlyTheEightRstN) {
    int found = 0;
    for (int32_t word : {0x00, 0xC6, 0xC7, 0xCD, 0xCF, 0xD7, 0xDF, 0xE7, 0xEF, 0xF7, 0xFF, 0x1C7, 0x100, -1,
                         static_cast<int32_t>(0xFFFFFFC7u)}) {
        const bool rst = word >= 0xC7 && word <= 0xFF && (word & 7) == 7;
        EXPECT_EQ(IsRestartOpcode(word), rst) << word;
        if (rst) {
            EXPECT_EQ(RestartVector(word), (word - 0xC7)) << word;
            ++found;
        }
    }
    EXPECT_EQ(found, 8);
}

TEST(InstructionSet, EachMaskHoldsExactlyWhenItsConditionFieldDoes) {
    // Condition field order NZ Z NC C PO PE P M, with the masks the data
    // sheet's timing words carry.
    const uint8_t masks[8] = {0x10, 0x01, 0x20, 0x02, 0x40, 0x04, 0x80, 0x08};
    const uint8_t flags[8] = {0x40, 0x40, 0x01, 0x01, 0x04, 0x04, 0x80, 0x80};
    for (int cc = 0; cc < 8; ++cc) {
        for (int f = 0; f < 256; ++f) {
            const bool set = (f & flags[cc]) != 0;
            const bool holds = (cc & 1) ? set : !set;
            EXPECT_EQ(ConditionHolds(cc, static_cast<uint8_t>(f)), holds) << cc << " " << f;
            EXPECT_EQ(ConditionMaskHolds(masks[cc], static_cast<uint8_t>(f)), holds) << cc << " " << f;
        }
    }
    EXPECT_FALSE(ConditionMaskHolds(0, 0xFF));
    EXPECT_FALSE(ConditionMaskHolds(0, 0x00));
}

}  // namespace
