// One emulated Intel 8085: registers, T-state counter, interrupt state, the
// per-opcode tables and its 64 KiB memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "devices/device_call_word.h"
#include "devices/device_tables.h"
#include "machine/instruction_set.h"
#include "machine/memory.h"
#include "machine/timing_table.h"

// Interrupt mask bits (1 = masked), the low three bits of SIM and RIM.
inline constexpr uint8_t MASK_RST55 = 0x01;
inline constexpr uint8_t MASK_RST65 = 0x02;
inline constexpr uint8_t MASK_RST75 = 0x04;

class CMachine {
public:
    // romBlocks as for CMemory: the program uses the default, CPU test
    // programs an all-RAM machine (0).
    explicit CMachine(int romBlocks = CMemory::kDefaultRomBlocks);
    virtual ~CMachine() = default;
    CMachine(const CMachine&) = delete;
    CMachine& operator=(const CMachine&) = delete;
    CMachine(CMachine&&) = delete;
    CMachine& operator=(CMachine&&) = delete;

    // Execution. Step returns 1 after LXI SP, -1 after any other instruction.
    // Defined below, so a caller's loop has it inline.
    int Step();
    int Execute(uint8_t opcode, uint8_t byte2, uint8_t byte3);
    void Reset();

    // A run's batch of steps: Step's work, with PC and the clock kept in
    // locals between instructions. After each instruction the
    // state of the new PC in `breakpointStates` is read: 0 passes, any other
    // value adds 1 to `hitCounts` at PC, and kBreakpointStop ends the batch
    // there. The batch also ends once more than `tickBudget` T-states have
    // passed since the call, or `keepRunning` is 0 after an instruction, or
    // right after a device call that returns while the yield word (see
    // SetBatchYieldWord) is not 0. With stepFirst false, PC is tested before
    // the first step.
    enum class BatchEnd { TicksSpent, Breakpoint, StopRequested };
    static constexpr uint8_t kBreakpointStop = 1;
    BatchEnd RunBatch(uint32_t tickBudget, bool stepFirst, const uint8_t* breakpointStates, uint32_t* hitCounts,
                      const std::atomic<int32_t>& keepRunning);

    int TestFlag(uint8_t mask) const { return (m_F & mask) ? 1 : 0; }
    void SetFlag(uint8_t mask, int value) {
        if (value == 1) m_F = static_cast<uint8_t>(m_F | mask);
        else m_F = static_cast<uint8_t>(m_F & ~mask);
    }

    // Text services (disassembly.cpp).
    std::string DisassembleLine(uint8_t opcode, uint8_t byte2, uint8_t byte3) const;  // 32 chars
    std::string GetMemoryLine(uint16_t address) const;   // 54 chars
    std::string GetMemoryBytes(uint16_t address) const;  // 52 chars, 17 bytes
    std::string GetStackLine(uint16_t address) const;    // 15 chars
    static std::string FormatDecimal(int value);

    // Line assembler (line_assembler.cpp): 0 stored, -1 rejected.
    int Assemble(std::string line, uint16_t address);

    CMemory m_memory;
    uint8_t m_A = 0;
    uint8_t m_F = 0;
    uint16_t m_BC = 0;   // B high, C low
    uint16_t m_DE = 0;   // D high, E low
    uint16_t m_HL = 0;   // H high, L low
    uint16_t m_SP = 0;
    uint16_t m_PC = 0;
    uint32_t m_ticks = 0;            // T-states since Reset; wraps modulo 2^32
    int32_t m_bInterruptEnable = 0;  // 1 enabled
    uint8_t m_interruptMask = 7;     // MASK_* bits, 1 = masked
    uint8_t m_length[256] = {};
    std::string m_mnemonic[256];     // display texts
    std::string m_asmStem[256];      // assembler stems
    TimingWord m_timing[256] = {};
    int32_t m_lastInstrTicks = 0;    // T-states of the instruction just executed
    uint8_t m_parity[256] = {};      // 1 = even number of 1 bits

    // The plug-in call this machine is inside, if any: readable from any
    // thread without the machine's lock.
    DeviceCall CurrentDeviceCall() const { return m_deviceCall.Current(); }

    // A word that, when not 0 as a device call returns, ends the batch after
    // that instruction: someone waits for the machine, and a slow device
    // could otherwise hold it for thousands of calls. Read only on the
    // thread that steps the machine; the word itself is set from any thread.
    void SetBatchYieldWord(const std::atomic<int>* word) { m_batchYield = word; }

private:
    const std::atomic<int>* m_batchYield = nullptr;
    // RunBatch's arguments, kept here rather than in host registers, which
    // the loop needs more. A yield sets the budget to 0.
    struct BatchControl {
        uint32_t start = 0;
        uint32_t budget = 0;
        const uint8_t* breakpointStates = nullptr;
        uint32_t* hitCounts = nullptr;
        const std::atomic<int32_t>* keepRunning = nullptr;
    };
    BatchControl m_batch;

    void BuildTextTables();    // m_length, m_mnemonic, m_asmStem (opcode_tables.cpp)
    void BuildTimingTable();   // m_timing (timing_table.cpp)

    // --- execution internals (execute.cpp, interrupts.cpp) below this line ---

    // Where an instruction is, and its second and third bytes: those after
    // it in memory, or given. pc is below 10000h; held in 32 bits, it needs
    // no widening on its way to the next PC.
    struct OperandsAtPc {
        const CMemory& memory;
        uint32_t pc;
        uint8_t Byte2() const { return memory.ReadByte(static_cast<uint16_t>(pc + 1)); }
        uint16_t Word() const { return memory.ReadWord(static_cast<uint16_t>(pc + 1)); }
    };
    struct OperandsGiven {
        uint32_t pc;
        uint8_t byte2;
        uint8_t byte3;
        uint8_t Byte2() const { return byte2; }
        uint16_t Word() const { return static_cast<uint16_t>(byte3 << 8 | byte2); }
    };

    // What an instruction leaves its caller to do: PC is stored or kept, and
    // the T-states charged. The two fields sit in two eightbytes, so a handler
    // returns them in two host registers; packed into one, PC would take two
    // more operations on its way to the next fetch.
    struct Outcome {
        uint32_t pc;            // the next instruction's address, modulo 2^16
        alignas(8) uint32_t t;  // T-states
    };
    // The instruction kOpcode, body and registers only.
    template <int kOpcode, class Operands> Outcome Instruction(Operands operands);
    // One switch over the opcodes, for Execute, which is given its bytes.
    template <class Operands> Outcome Dispatch(uint8_t opcode, Operands operands);
    // Step and RunBatch call an instruction through this table of 256 small
    // functions: it keeps Step small enough to inline into a caller's loop,
    // where it measured faster than the switch. A handler takes PC from its
    // caller, which has just read it for the fetch.
    using InstructionHandler = Outcome (*)(CMachine& machine, uint32_t pc);
    template <int kOpcode> static Outcome Handler(CMachine& machine, uint32_t pc);
    static const InstructionHandler kInstructionTable[256];
    static bool InterruptLinesBusy();
    void Charge(uint32_t t) {
        m_lastInstrTicks = static_cast<int32_t>(t);
        m_ticks += t;  // unsigned: wraps modulo 2^32
    }
    // The end-of-instruction check: interrupt lines, hold times, acceptance.
    int EndInstruction(uint8_t opcode);

    // Registers by their 3-bit opcode field (B C D E H L M A), by shifts and
    // masks on the pairs, so nothing depends on the host's byte order.
    template <int r> uint8_t GetReg() const;
    template <int r> void SetReg(uint8_t value);
    template <int op> void Alu(uint8_t operand);  // op: ADD ADC SUB SBB ANA XRA ORA CMP
    template <int r> void Inr();
    template <int r> void Dcr();
    template <int cc> bool Condition() const;     // cc: NZ Z NC C PO PE P M
    // Stack: high byte at SP - 1, low byte at SP - 2, through the CPU's stores.
    [[gnu::always_inline]] void Push(uint16_t value) {
        const uint16_t sp = static_cast<uint16_t>(m_SP - 2);
        m_memory.WriteWord(sp, value);
        m_SP = sp;
    }
    [[gnu::always_inline]] uint16_t Pop() {
        const uint16_t sp = m_SP;
        m_SP = static_cast<uint16_t>(sp + 2);
        return m_memory.ReadWord(sp);
    }
    void Daa();

    // IN and OUT through the port maps (port_io.cpp).
    void PortIn(uint8_t port);
    void PortOut(uint8_t port);
    void YieldIfWaitedFor();
    DeviceCallWord m_deviceCall;
    // RIM and SIM (interrupts.cpp).
    uint8_t ReadInterruptMask() const;
    void SetInterruptMask(uint8_t value);

    // End-of-instruction work when some interrupt line is not idle: the
    // hold-time countdown and the acceptance of at most one interrupt
    // (interrupts.cpp). t is the instruction's T-states.
    [[gnu::noinline]] void ServiceInterrupts(uint8_t opcode, uint32_t t);
    // Push the return address, jump, disable interrupts and charge the
    // acceptance's T-states, which also run down the hold times.
    void AcceptVector(uint16_t returnAddress, uint16_t vector, uint32_t ticks);
};

// Step and what it runs after every instruction, here so that every caller
// can inline them.

// True when some interrupt line may ask for the slow path: a latch at 1 or a
// hold time above 0. Plug-ins store into the block through a plain int* at any
// moment, so no summary word is kept by every writer; instead the five words,
// which share one cache line, are read after every instruction. At rest all
// five are 0, which one OR tells. Otherwise a word w is idle when w - 1 is
// negative, so all five are idle together when the sign bit survives the AND
// of the five w - 1 (a hold time run down below 0 stays there). A latch above
// 1 and INT32_MIN take the slow path, which then finds them idle.
[[gnu::always_inline]] inline bool CMachine::InterruptLinesBusy() {
    const uint32_t trap = static_cast<uint32_t>(LoadInterruptWord(Trap));
    const uint32_t rst75 = static_cast<uint32_t>(LoadInterruptWord(Rst75));
    const uint32_t rst65 = static_cast<uint32_t>(LoadInterruptWord(Rst65));
    const uint32_t rst55 = static_cast<uint32_t>(LoadInterruptWord(Rst55));
    const uint32_t intr = static_cast<uint32_t>(LoadInterruptWord(Intr));
    if ((trap | rst75 | rst65 | rst55 | intr) == 0) [[likely]]
        return false;
    return (((trap - 1) & (rst75 - 1) & (rst65 - 1) & (rst55 - 1) & (intr - 1)) >> 31) == 0;
}

[[gnu::always_inline]] inline int CMachine::EndInstruction(uint8_t opcode) {
    if (InterruptLinesBusy()) [[unlikely]]
        ServiceInterrupts(opcode, static_cast<uint32_t>(m_lastInstrTicks));
    return opcode == 0x31 ? 1 : -1;
}

inline int CMachine::Step() {
    const uint16_t pc = m_PC;
    const uint8_t opcode = m_memory.ReadByte(pc);
    const Outcome outcome = kInstructionTable[opcode](*this, pc);
    m_PC = static_cast<uint16_t>(outcome.pc);
    Charge(outcome.t);
    return EndInstruction(opcode);
}
