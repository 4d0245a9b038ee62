// The 8085's interrupt inputs as the CPU sees them: RIM and SIM, and the
// end-of-instruction work when a line is not idle (hold-time countdown, then
// at most one interrupt accepted, TRAP first, INTR last).
//
// InterruptLines is shared with device code and with other machines on other
// threads, so every read-modify-write of a word is a compare-and-swap: a
// device's store that lands between our read and our write is never lost, and
// a latch taken by one machine is not taken again by another.
#include <atomic>

#include "devices/device_tables.h"
#include "machine/device_error.h"
#include "machine/machine.h"

namespace {

constexpr uint8_t kOpcodeHlt = 0x76;
constexpr uint8_t kOpcodeEi = 0xFB;
constexpr int32_t kOpcodeCall = 0xCD;

constexpr uint16_t kTrapVector = 0x0024;
constexpr uint16_t kRst75Vector = 0x003C;
constexpr uint16_t kRst65Vector = 0x0034;
constexpr uint16_t kRst55Vector = 0x002C;
constexpr uint32_t kVectorTicks = 5;    // TRAP, RST 7.5, 6.5, 5.5
constexpr uint32_t kIntrRstTicks = 3;   // INTR with RST n
constexpr uint32_t kIntrCallTicks = 12; // INTR with CALL

std::atomic_ref<int32_t> Line(int word) { return std::atomic_ref<int32_t>(InterruptLines[word]); }

// A hold time above 0 runs down by t; one at 0 or below is idle and left alone.
void CountDown(int word, uint32_t t) {
    auto line = Line(word);
    int32_t value = line.load(std::memory_order_relaxed);
    while (value > 0 &&
           !line.compare_exchange_weak(value, value - static_cast<int32_t>(t), std::memory_order_relaxed)) {
    }
}

void CountDownHoldTimes(uint32_t t) {
    CountDown(Rst65, t);
    CountDown(Rst55, t);
    CountDown(Intr, t);
}

// A latch (Trap, Rst75) is taken only by the one who turns its 1 into 0.
bool TakeLatch(int word) {
    int32_t expected = 1;
    return Line(word).compare_exchange_strong(expected, 0, std::memory_order_relaxed);
}

}  // namespace

uint8_t CMachine::ReadInterruptMask() const {
    uint8_t value = static_cast<uint8_t>(m_interruptMask & 7);
    if (m_bInterruptEnable == 1) value |= 0x08;
    if (LoadInterruptWord(Rst55) > 0) value |= 0x10;
    if (LoadInterruptWord(Rst65) > 0) value |= 0x20;
    if (LoadInterruptWord(Rst75) == 1) value |= 0x40;
    return value;  // bit 7, serial input, is always 0
}

void CMachine::SetInterruptMask(uint8_t value) {
    if (value & 0x08) m_interruptMask = static_cast<uint8_t>(value & 7);
    if (value & 0x10) StoreInterruptWord(Rst75, 0);
    // Bits 5-7 (serial output) go nowhere.
}

void CMachine::AcceptVector(uint16_t returnAddress, uint16_t vector, uint32_t ticks) {
    Push(returnAddress);
    m_PC = vector;
    m_bInterruptEnable = 0;
    m_ticks += ticks;
    CountDownHoldTimes(ticks);
}

void CMachine::ServiceInterrupts(uint8_t opcode, uint32_t t) {
    CountDownHoldTimes(t);

    // A halted 8085 leaves its halt state when it takes an interrupt, so the
    // routine returns past the HLT rather than onto it.
    const uint16_t returnAddress = opcode == kOpcodeHlt ? static_cast<uint16_t>(m_PC + 1) : m_PC;
    const bool afterEi = opcode == kOpcodeEi;

    // TRAP ignores the interrupt enable, but not the one instruction after EI.
    if (!afterEi && LoadInterruptWord(Trap) == 1 && TakeLatch(Trap)) {
        AcceptVector(returnAddress, kTrapVector, kVectorTicks);
        return;
    }
    if (m_bInterruptEnable != 1 || afterEi) return;

    if (!(m_interruptMask & MASK_RST75) && LoadInterruptWord(Rst75) == 1 && TakeLatch(Rst75)) {
        AcceptVector(returnAddress, kRst75Vector, kVectorTicks);
        return;
    }
    if (!(m_interruptMask & MASK_RST65) && LoadInterruptWord(Rst65) > 0) {
        AcceptVector(returnAddress, kRst65Vector, kVectorTicks);
        return;
    }
    if (!(m_interruptMask & MASK_RST55) && LoadInterruptWord(Rst55) > 0) {
        AcceptVector(returnAddress, kRst55Vector, kVectorTicks);
        return;
    }
    if (LoadInterruptWord(Intr) <= 0) return;

    // INTR: the device puts an instruction on the bus. Only RST n and CALL
    // can be taken; for anything else the device is at fault: say so, and
    // leave the stack and the clock alone.
    m_bInterruptEnable = 0;
    const int32_t busOpcode = LoadInterruptWord(IntrOpcode);
    if (IsRestartOpcode(busOpcode)) {
        AcceptVector(returnAddress, RestartVector(busOpcode), kIntrRstTicks);
    } else if (busOpcode == kOpcodeCall) {
        AcceptVector(returnAddress, static_cast<uint16_t>(static_cast<uint32_t>(LoadInterruptWord(IntrAddress))),
                     kIntrCallTicks);
    } else {
        ReportDeviceError(kDeviceErrorText);
    }
}
