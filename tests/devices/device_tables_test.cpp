/*
 * Checks the shared device tables. At start, and again after ResetDeviceTables, every in and out
 * port maps to -1, every interrupt word is zero and every slot is unloaded, while the reset leaves
 * slot paths alone. The interrupt block is exactly seven ints, and the word StoreInterruptWord
 * writes for IntrAddress is the seventh.
 */
#include "devices/device_tables.h"

#include <gtest/gtest.h>

TEST(DeviceTables, StartWithEveryPortUnassignedAndTheBlockZero) {
    for (int p = 0; p < kPortCount; ++p) {
        EXPECT_EQ(InPortMap[p].load(), -1) << p;
        EXPECT_EQ(OutPortMap[p].load(), -1) << p;
    }
    for (int w = 0; w < kInterruptWordCount; ++w) EXPECT_EQ(LoadInterruptWord(w), 0) << w;
    for (const auto& slot : DeviceTable) EXPECT_EQ(slot.loaded.load(), 0);
}

TEST(DeviceTables, ResetRestoresTheStartUpState) {
    InPortMap[0x20] = 3;
    OutPortMap[0xFF] = 99;
    for (int w = 0; w < kInterruptWordCount; ++w) StoreInterruptWord(w, 100 + w);
    DeviceTable[7].loaded = 1;
    DeviceTable[7].path = "/x/Devices/Keep";

    ResetDeviceTables();

    EXPECT_EQ(InPortMap[0x20].load(), -1);
    EXPECT_EQ(OutPortMap[0xFF].load(), -1);
    for (int w = 0; w < kInterruptWordCount; ++w) EXPECT_EQ(LoadInterruptWord(w), 0) << w;
    EXPECT_EQ(DeviceTable[7].loaded.load(), 0);
    EXPECT_EQ(DeviceTable[7].path, "/x/Devices/Keep");  // paths belong to the listing
    // The path is cleared by hand because the reset keeps it, so later tests find slot 7 with an
    // empty path.
    DeviceTable[7].path.clear();
}

TEST(DeviceTables, InterruptBlockIsSevenPlainIntsForThePlugIns) {
    static_assert(sizeof(InterruptLines) == 7 * sizeof(int));
    int* block = InterruptLines;  // what gInitializeIRQ hands out
    StoreInterruptWord(IntrAddress, 0x12345);
    EXPECT_EQ(block[6], 0x12345);
    StoreInterruptWord(IntrAddress, 0);
}
