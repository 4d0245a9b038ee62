// The process-wide interrupt block and port routing shared by machines on
// several threads and by device code: no countdown lost, a latch taken once,
// a device's store never overwritten, device calls made under the routing
// lock and unrouted ports free of it. Also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <shared_mutex>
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

std::atomic<int> g_exclusiveAvailableDuringRead{-1};

int ReadWhileCheckingTheLock(int) {
    // From another thread: the routing lock must be held shared right now.
    std::thread probe([] {
        const bool got = DeviceRoutingLock.try_lock();
        if (got) DeviceRoutingLock.unlock();
        g_exclusiveAvailableDuringRead.store(got ? 1 : 0);
    });
    probe.join();
    return 0x42;
}

TEST_F(SharedLinesTest, RoutedInCallsTheDeviceUnderTheRoutingLock) {
    DeviceTable[3].gRead.store(&ReadWhileCheckingTheLock);
    InPortMap[0x10].store(3);
    auto machine = std::make_unique<CMachine>(0);
    machine->m_memory.PokeByte(0x0000, 0xDB);
    machine->m_memory.PokeByte(0x0001, 0x10);
    machine->Step();
    EXPECT_EQ(machine->m_A, 0x42);
    EXPECT_EQ(g_exclusiveAvailableDuringRead.load(), 0);
    DeviceTable[3].gRead.store(nullptr);
}

// While the host holds the routing lock exclusively (unloading a library,
// say), IN and OUT on unrouted ports go on without waiting for it.
TEST_F(SharedLinesTest, UnroutedPortsDoNotWaitForTheRoutingLock) {
    std::mutex m;
    std::condition_variable cv;
    bool held = false;
    bool done = false;
    bool holderTimedOut = false;
    std::thread holder([&] {
        std::unique_lock routing(DeviceRoutingLock);
        std::unique_lock lock(m);
        held = true;
        cv.notify_all();
        holderTimedOut = !cv.wait_for(lock, std::chrono::seconds(20), [&] { return done; });
    });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return held; });
    }
    auto machine = std::make_unique<CMachine>(0);
    const uint8_t program[] = {0xDB, 0x10, 0xD3, 0x11};  // IN 10h; OUT 11h
    for (int i = 0; i < 4; ++i) machine->m_memory.PokeByte(static_cast<uint16_t>(i), program[i]);
    machine->Step();
    machine->Step();
    EXPECT_EQ(machine->m_PC, 0x0004);
    {
        std::lock_guard lock(m);
        done = true;
    }
    cv.notify_all();
    holder.join();
    EXPECT_FALSE(holderTimedOut);
}

}  // namespace
