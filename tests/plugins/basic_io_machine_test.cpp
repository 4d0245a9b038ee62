// An 8085 program and the Basic I/O panel together: IN reads the panel's IN
// field, OUT shows in its OUT field, and its buttons interrupt the program.
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>

#include "machine/machine.h"
#include "tests/plugins/basic_io_panel_fixture.h"

namespace {
void Poke(CMachine& machine, uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) machine.m_memory.PokeByte(address++, b);
}
}  // namespace

TEST_F(BasicIoPanelTest, ProgramReadsThePanelAddsOneAndWritesItBack) {
    CMachine machine(0);
    Poke(machine, 0x0100, {0xDB, 0x20,    // IN 20h
                           0x3C,          // INR A
                           0xD3, 0x20,    // OUT 20h
                           0x76});        // HLT
    machine.m_PC = 0x0100;
    Field("inField")->setText("41");

    for (int i = 0; i < 4; ++i) machine.Step();

    EXPECT_EQ(machine.m_A, 42);
    EXPECT_EQ(machine.m_PC, 0x0105);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Field("outField")->text() == "42"; }, 2000));
}

TEST_F(BasicIoPanelTest, EachButtonsInterruptIsTakenAtItsVector) {
    struct Case {
        const char* button;
        const char* bus;
        uint16_t vector;
    } cases[] = {
        {"trapButton", nullptr, 0x0024},    {"rst75Button", nullptr, 0x003C},
        {"rst65Button", nullptr, 0x0034},   {"rst55Button", nullptr, 0x002C},
        {"intrButton", "RST 5", 0x0028},    {"intrButton", "CALL 1234", 0x1234},
    };
    for (const Case& c : cases) {
        for (int w = 0; w < kInterruptWordCount; ++w) StoreInterruptWord(w, 0);
        CMachine machine(0);
        Poke(machine, 0x0100, {0x31, 0x00, 0xF0,   // LXI SP,F000h
                               0x3E, 0x08,         // MVI A,08h   (mask set enable, nothing masked)
                               0x30,               // SIM
                               0xFB,               // EI
                               0xC3, 0x07, 0x01}); // loop: JMP loop
        machine.m_PC = 0x0100;
        for (int i = 0; i < 5; ++i) machine.Step();
        ASSERT_EQ(machine.m_PC, 0x0107) << c.button;

        if (c.bus) Field("intrBusField")->setText(c.bus);
        QTest::mouseClick(Button(c.button), Qt::LeftButton);
        machine.Step();

        EXPECT_EQ(machine.m_PC, c.vector) << c.button << " " << (c.bus ? c.bus : "");
        EXPECT_EQ(machine.m_SP, 0xEFFE) << c.button;
        EXPECT_EQ(machine.m_memory.ReadByte(0xEFFE) | machine.m_memory.ReadByte(0xEFFF) << 8, 0x0107) << c.button;
        EXPECT_EQ(machine.m_bInterruptEnable, 0) << c.button;
    }
}
