// The process-wide interrupt block and port routing shared by machines on
// several threads and by device code: no countdown lost, a latch taken once,
// a device's store never overwritten, device calls announced in the calling
// machine's own word, and the host's wait for them. Also run under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "devices/device_tables.h"
#include "machine/machine.h"

namespace {

class SharedLinesTest : public testing::Test {
protected:
    void SetUp() override { ResetDeviceTables(); }
    void TearDown() override { ResetDeviceTables(); }
};

// Two machines count the same hold time down at once: every instruction's
// T-states come off, none is lost to the other machine's write. Both start
// together so that their countdowns overlap for the whole run.
TEST_F(SharedLinesTest, ConcurrentCountdownsLoseNothing) {
    constexpr int kSteps = 200000;
    constexpr int32_t kRest = 1000000;
    StoreInterruptWord(Rst65, kRest + 2 * 4 * kSteps);
    std::atomic<int> ready{0};
    auto run = [&] {
        auto machine = std::make_unique<CMachine>(0);  // all NOPs, interrupts disabled
        ready.fetch_add(1);
        while (ready.load() < 2) std::this_thread::yield();
        for (int i = 0; i < kSteps; ++i) machine->Step();
    };
    std::thread a(run), b(run);
    a.join();
    b.join();
    EXPECT_EQ(LoadInterruptWord(Rst65), kRest);
}

// A device raises TRAP again and again; two running machines between them
// take each request exactly once.
TEST_F(SharedLinesTest, EachTrapRequestIsTakenByExactlyOneMachine) {
    constexpr int kRequests = 2000;
    std::atomic<bool> stop{false};
    std::atomic<int> taken{0};
    auto run = [&] {
        auto machine = std::make_unique<CMachine>(0);
        const uint8_t loop[] = {0xC3, 0x00, 0x20};  // 2000h: JMP 2000h
        for (int i = 0; i < 3; ++i) machine->m_memory.PokeByte(static_cast<uint16_t>(0x2000 + i), loop[i]);
        machine->m_memory.PokeByte(0x0024, 0xC9);  // TRAP routine: RET
        machine->m_PC = 0x2000;
        machine->m_SP = 0x8000;
        while (!stop.load()) {
            machine->Step();
            if (machine->m_PC == 0x0024) taken.fetch_add(1);
        }
    };
    std::thread a(run), b(run);
    for (int i = 0; i < kRequests; ++i) {
        while (LoadInterruptWord(Trap) != 0) std::this_thread::yield();
        StoreInterruptWord(Trap, 1);
    }
    while (LoadInterruptWord(Trap) != 0) std::this_thread::yield();
    stop.store(true);
    a.join();
    b.join();
    EXPECT_EQ(taken.load(), kRequests);
}

// A device stores new hold times while a machine is counting the old ones
// down: each new value stands, reduced only by the instructions that ran
// after it (at most the one in flight, plus those that started later). The
// two values lie far apart, so a store overwritten by the machine's write of
// the old count shows at once; many stores give the race many chances.
TEST_F(SharedLinesTest, DeviceStoreDuringCountdownIsKept) {
    constexpr int kStores = 20000;
    const int32_t kValues[2] = {1 << 30, 1 << 20};
    StoreInterruptWord(Rst55, kValues[1]);
    std::atomic<bool> stop{false};
    std::atomic<long> steps{0};
    std::thread cpu([&] {
        auto machine = std::make_unique<CMachine>(0);  // NOPs, 4 T-states each
        while (!stop.load()) {
            machine->Step();
            steps.fetch_add(1);
        }
    });
    while (steps.load() < 1000) std::this_thread::yield();
    int lost = 0;
    for (int i = 0; i < kStores && lost < 5; ++i) {
        const int32_t fresh = kValues[i & 1];
        const long stepsBefore = steps.load();
        StoreInterruptWord(Rst55, fresh);
        // Let the instruction in flight finish before looking.
        while (steps.load() < stepsBefore + 2) std::this_thread::yield();
        const int32_t value = LoadInterruptWord(Rst55);  // before counting the steps
        const long stepsSince = steps.load() - stepsBefore;
        if (value > fresh || value < fresh - 4 * static_cast<int32_t>(stepsSince + 1)) {
            ++lost;
            ADD_FAILURE() << "store " << i << " of " << fresh << " reads back " << value;
        }
    }
    stop.store(true);
    cpu.join();
}

// A device call seen from inside the device and from the host.
std::atomic<const CMachine*> g_caller{nullptr};
DeviceCall g_seenInside;

int ReadAndLookAtTheWord(int) {
    g_seenInside = g_caller.load()->CurrentDeviceCall();
    return 0x42;
}
void WriteAndLookAtTheWord(int, int) { g_seenInside = g_caller.load()->CurrentDeviceCall(); }

TEST_F(SharedLinesTest, ADeviceIsCalledWhileItsMachineNamesTheCall) {
    DeviceTable[3].gRead.store(&ReadAndLookAtTheWord);
    DeviceTable[3].gWrite.store(&WriteAndLookAtTheWord);
    InPortMap[0x10].store(3);
    OutPortMap[0x11].store(3);
    auto machine = std::make_unique<CMachine>(0);
    g_caller.store(machine.get());
    const uint8_t program[] = {0xDB, 0x10, 0xD3, 0x11};  // IN 10h; OUT 11h
    for (int i = 0; i < 4; ++i) machine->m_memory.PokeByte(static_cast<uint16_t>(i), program[i]);
    struct Expected {
        bool out;
        int port;
    };
    for (const Expected e : {Expected{false, 0x10}, Expected{true, 0x11}}) {
        g_seenInside = {};
        machine->Step();
        EXPECT_TRUE(g_seenInside.inside) << e.port;
        EXPECT_EQ(g_seenInside.slot, 3);
        EXPECT_EQ(g_seenInside.port, e.port);
        EXPECT_EQ(g_seenInside.out, e.out);
        EXPECT_FALSE(machine->CurrentDeviceCall().inside) << "after the call";
    }
    EXPECT_EQ(machine->m_A, 0x42);
    DeviceTable[3].gRead.store(nullptr);
    DeviceTable[3].gWrite.store(nullptr);
}

// A device that holds its IN until it is let go.
struct Gate {
    void WaitUntilEntered() {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return entered; });
    }
    void Open() {
        {
            std::lock_guard lock(m);
            open = true;
        }
        cv.notify_all();
    }
    std::mutex m;
    std::condition_variable cv;
    bool entered = false;
    bool open = false;
    bool returned = false;
};
Gate* g_gate = nullptr;

// `held` runs IN port on a thread of its own until the gate's device has it.
std::thread HoldInside(CMachine& held, uint8_t port, Gate& gate) {
    held.m_memory.PokeByte(0x0000, 0xDB);
    held.m_memory.PokeByte(0x0001, port);
    std::thread stuck([&held] { held.Step(); });
    gate.WaitUntilEntered();
    return stuck;
}

int ReadUntilLetGo(int) {
    std::unique_lock lock(g_gate->m);
    g_gate->entered = true;
    g_gate->cv.notify_all();
    g_gate->cv.wait(lock, [] { return g_gate->open; });
    g_gate->returned = true;
    return 0x42;
}
int ReadAtOnce(int) { return 0x24; }

// While the host waits for a call into one slot, machines on other slots and
// on unrouted ports go on; the wait ends only after that call has returned.
TEST_F(SharedLinesTest, TheHostWaitsForCallsIntoItsSlotOnly) {
    Gate gate;
    g_gate = &gate;
    DeviceTable[3].gRead.store(&ReadUntilLetGo);
    DeviceTable[4].gRead.store(&ReadAtOnce);
    InPortMap[0x10].store(3);
    InPortMap[0x12].store(4);
    CMachine held(0);
    std::thread stuck = HoldInside(held, 0x10, gate);
    // Made before the host waits: a machine's creation waits for the host.
    CMachine other(0);
    const uint8_t program[] = {0xDB, 0x12, 0xDB, 0x11, 0xD3, 0x11, 0xDB, 0x10};  // IN 12h; IN 11h; OUT 11h; IN 10h
    for (int i = 0; i < 8; ++i) other.m_memory.PokeByte(static_cast<uint16_t>(i), program[i]);
    InPortMap[0x10].store(-1);  // the host's change, then its wait
    bool waited = false;
    bool returnedFirst = false;
    std::thread host([&] {
        DeviceSlotSet slots;
        slots.set(3);
        waited = WaitForDeviceCallsToLeave(slots, std::chrono::seconds(60));
        std::lock_guard lock(gate.m);
        returnedFirst = gate.returned;
    });

    other.m_A = 0;
    for (int i = 0; i < 4; ++i) other.Step();
    EXPECT_EQ(other.m_PC, 0x0008);
    EXPECT_EQ(other.m_A, 0x24) << "slot 4 answered; the unrouted ports and the unrouted 10h left A alone";

    gate.Open();
    stuck.join();
    host.join();
    EXPECT_TRUE(waited);
    EXPECT_TRUE(returnedFirst);
    EXPECT_EQ(held.m_A, 0x42);
    DeviceTable[3].gRead.store(nullptr);
    DeviceTable[4].gRead.store(nullptr);
}

// A call that does not come back within the bound: the wait gives up and says
// which machine call it was.
TEST_F(SharedLinesTest, AWaitForACallThatDoesNotReturnEndsAndNamesIt) {
    Gate gate;
    g_gate = &gate;
    DeviceTable[5].gRead.store(&ReadUntilLetGo);
    InPortMap[0x33].store(5);
    CMachine held(0);
    std::thread stuck = HoldInside(held, 0x33, gate);
    InPortMap[0x33].store(-1);
    DeviceSlotSet slots;
    slots.set(5);
    DeviceCall left;
    EXPECT_FALSE(WaitForDeviceCallsToLeave(slots, std::chrono::milliseconds(30), &left));
    EXPECT_TRUE(left.inside);
    EXPECT_EQ(left.slot, 5);
    EXPECT_EQ(left.port, 0x33);
    EXPECT_FALSE(left.out);
    gate.Open();
    stuck.join();
    EXPECT_TRUE(WaitForDeviceCallsToLeave(slots, std::chrono::seconds(60)));
    DeviceTable[5].gRead.store(nullptr);
}

}  // namespace
