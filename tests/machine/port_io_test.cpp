// IN and OUT through the port maps and the device slots' entry points.
#include <gtest/gtest.h>

#include <vector>

#include "devices/device_tables.h"
#include "machine/machine.h"

namespace {

// One recorded OUT: the port and the value the entry point received. The defaulted == lets whole
// vectors be compared.
struct Call {
    int port;
    int value;
    bool operator==(const Call&) const = default;
};

// These are globals because the entry points are plain functions taking only a port and a value,
// with no context argument; SetUp empties them before each test.
std::vector<Call> g_writes;
std::vector<int> g_reads;
// This is what AnswerRead returns for the next IN; tests set it per case.
int g_readResult = 0;

void RecordWrite(int port, int value) { g_writes.push_back({port, value}); }
int AnswerRead(int port) {
    g_reads.push_back(port);
    return g_readResult;
}

// The tests install their entry points in this slot, and slot kSlot+1 is left without any.
constexpr int kSlot = 7;

class PortIoTest : public testing::Test {
protected:
    // SetUp clears the routing, then fills only kSlot's entry points; no port maps to that slot
    // until a test stores one.
    void SetUp() override {
        ResetDeviceTables();
        g_writes.clear();
        g_reads.clear();
        DeviceTable[kSlot].gRead.store(&AnswerRead);
        DeviceTable[kSlot].gWrite.store(&RecordWrite);
        m_machine.m_PC = 0x2000;
    }
    void TearDown() override {
        DeviceTable[kSlot].gRead.store(nullptr);
        DeviceTable[kSlot].gWrite.store(nullptr);
        ResetDeviceTables();
    }
    // Runs one two-byte IN or OUT at 2000h and requires PC to advance by 2 and the instruction to
    // cost 10 T-states, whether the port is routed or not.
    void Run(uint8_t opcode, uint8_t port) {
        m_machine.m_memory.PokeByte(0x2000, opcode);
        m_machine.m_memory.PokeByte(0x2001, port);
        m_machine.m_PC = 0x2000;
        m_machine.m_ticks = 0;
        m_machine.Step();
        EXPECT_EQ(m_machine.m_PC, 0x2002);
        EXPECT_EQ(m_machine.m_ticks, 10u);
    }

    CMachine m_machine;
};

TEST_F(PortIoTest, UnroutedPortsLeaveAUnchangedAndCallNobody) {
    m_machine.m_A = 0x5C;
    m_machine.m_F = 0xD7;
    for (int port : {0x00, 0x20, 0xFF}) {
        // With no map entry, IN leaves A and the flags as they were, and no entry point runs.
        Run(0xDB, static_cast<uint8_t>(port));  // IN
        Run(0xD3, static_cast<uint8_t>(port));  // OUT
    }
    EXPECT_EQ(m_machine.m_A, 0x5C);
    EXPECT_EQ(m_machine.m_F, 0xD7);
    EXPECT_TRUE(g_reads.empty());
    EXPECT_TRUE(g_writes.empty());
}

TEST_F(PortIoTest, InTakesTheLowByteOfTheDevicesAnswer) {
    InPortMap[0x81].store(kSlot);
    const struct {
        int answer;
        uint8_t a;
    } cases[] = {{0x1234, 0x34}, {0x00, 0x00}, {0xFF, 0xFF}, {-1, 0xFF}, {0x100, 0x00}};
    for (const auto& c : cases) {
        g_readResult = c.answer;
        m_machine.m_A = 0x77;
        Run(0xDB, 0x81);
        EXPECT_EQ(m_machine.m_A, c.a) << c.answer;
    }
    // Each of the five INs passed its own port number, 81h.
    EXPECT_EQ(g_reads, std::vector<int>(5, 0x81));
    EXPECT_TRUE(g_writes.empty());
}

TEST_F(PortIoTest, OutHandsPortAndAccumulatorToTheDevice) {
    OutPortMap[0x20].store(kSlot);
    OutPortMap[0xFF].store(kSlot);
    m_machine.m_A = 0xA5;
    Run(0xD3, 0x20);
    m_machine.m_A = 0x00;
    Run(0xD3, 0xFF);
    Run(0xD3, 0x21);  // not routed
    // OUT passes the port number and A, and port 21h has no route, so it adds nothing.
    EXPECT_EQ(g_writes, (std::vector<Call>{{0x20, 0xA5}, {0xFF, 0x00}}));
    EXPECT_TRUE(g_reads.empty());
}

// In and out of one port can go to different devices; a map entry that
// names no usable slot, or a slot without the entry point, calls nothing.
TEST_F(PortIoTest, InAndOutAreRoutedSeparately) {
    InPortMap[0x40].store(kSlot);
    OutPortMap[0x40].store(kSlot + 1);  // slot without entry points
    g_readResult = 0x3C;
    Run(0xDB, 0x40);
    EXPECT_EQ(m_machine.m_A, 0x3C);
    Run(0xD3, 0x40);
    EXPECT_TRUE(g_writes.empty());

    // A slot index equal to the count, far past it, or negative selects no slot: A stays 11h and
    // nothing is recorded.
    for (int32_t bad : {kDeviceSlotCount, 1000, -2}) {
        InPortMap[0x41].store(bad);
        OutPortMap[0x41].store(bad);
        m_machine.m_A = 0x11;
        Run(0xDB, 0x41);
        Run(0xD3, 0x41);
        EXPECT_EQ(m_machine.m_A, 0x11) << bad;
    }
    // The single read is the routed IN at 40h earlier in this test.
    EXPECT_EQ(g_reads.size(), 1u);
    EXPECT_TRUE(g_writes.empty());
}

}  // namespace
