// The 8085 instruction set. One switch over the opcode describes every
// instruction; it is instantiated once per opcode with the opcode as a
// constant, which folds it to that one case (a NOP is three machine
// instructions). Step and the batch loop call the 256 results through a
// table; Execute has them in one switch. The helpers are forced inline: in a
// function that large the compiler's own size limits would leave them as
// calls. An instruction returns its next PC and its T-states, constants where
// they can be, for its caller to store or keep. The interrupt lines are
// checked after every instruction either way.
// This runs once per emulated instruction, so it allocates nothing and takes
// no lock (a routed IN or OUT aside, in port_io.cpp).
#include "devices/device_tables.h"
#include "machine/machine.h"

namespace {

// S, Z and P of every byte value, so the ALU sets three flags with one load.
struct SzpTable {
    uint8_t bits[256];
};

constexpr SzpTable MakeSzpTable() {
    SzpTable table{};
    for (int v = 0; v < 256; ++v) {
        int ones = 0;
        for (int b = 0; b < 8; ++b) ones += (v >> b) & 1;
        table.bits[v] = static_cast<uint8_t>((v & FLAG_S) | (v == 0 ? FLAG_Z : 0) |
                                             (ones % 2 == 0 ? FLAG_P : 0));
    }
    return table;
}

constexpr SzpTable kSzp = MakeSzpTable();

// X5, V and bit 3 belong to DAA, RDEL and POP PSW; everything else keeps them.
constexpr uint8_t kUndocumentedBits = FLAG_X5 | 0x08 | FLAG_V;

inline uint8_t High(uint16_t pair) { return static_cast<uint8_t>(pair >> 8); }
inline uint8_t Low(uint16_t pair) { return static_cast<uint8_t>(pair); }
inline uint16_t Pair(uint8_t high, uint8_t low) {
    return static_cast<uint16_t>(high << 8 | low);
}
inline uint16_t WithHigh(uint16_t pair, uint8_t high) {
    return static_cast<uint16_t>((pair & 0x00FF) | high << 8);
}
inline uint16_t WithLow(uint16_t pair, uint8_t low) {
    return static_cast<uint16_t>((pair & 0xFF00) | low);
}

}  // namespace

template <int r>
[[gnu::always_inline]] inline uint8_t CMachine::GetReg() const {
    if constexpr (r == 0) return High(m_BC);
    else if constexpr (r == 1) return Low(m_BC);
    else if constexpr (r == 2) return High(m_DE);
    else if constexpr (r == 3) return Low(m_DE);
    else if constexpr (r == 4) return High(m_HL);
    else if constexpr (r == 5) return Low(m_HL);
    else if constexpr (r == 6) return m_memory.ReadByte(m_HL);
    else return m_A;
}

template <int r>
[[gnu::always_inline]] inline void CMachine::SetReg(uint8_t value) {
    if constexpr (r == 0) m_BC = WithHigh(m_BC, value);
    else if constexpr (r == 1) m_BC = WithLow(m_BC, value);
    else if constexpr (r == 2) m_DE = WithHigh(m_DE, value);
    else if constexpr (r == 3) m_DE = WithLow(m_DE, value);
    else if constexpr (r == 4) m_HL = WithHigh(m_HL, value);
    else if constexpr (r == 5) m_HL = WithLow(m_HL, value);
    else if constexpr (r == 6) m_memory.WriteByte(m_HL, value);
    else m_A = value;
}

template <int op>
[[gnu::always_inline]] inline void CMachine::Alu(uint8_t operand) {
    const unsigned a = m_A;
    const unsigned s = operand;
    const unsigned kept = m_F & kUndocumentedBits;
    if constexpr (op == 0 || op == 1) {  // ADD, ADC
        const unsigned carry = op == 1 ? (m_F & FLAG_CY) : 0u;
        const unsigned result = a + s + carry;
        const unsigned ac = ((a & 0x0F) + (s & 0x0F) + carry) & FLAG_AC;
        m_A = static_cast<uint8_t>(result);
        m_F = static_cast<uint8_t>(kept | kSzp.bits[result & 0xFF] | ac | (result >> 8));
    } else if constexpr (op == 2 || op == 3 || op == 7) {  // SUB, SBB, CMP
        const unsigned borrow = op == 3 ? (m_F & FLAG_CY) : 0u;
        const unsigned result = a - s - borrow;  // bit 8 set on a borrow
        const unsigned ac = ((~s & 0x0F) + (a & 0x0F) + 1 - borrow) & FLAG_AC;
        if constexpr (op != 7) m_A = static_cast<uint8_t>(result);
        m_F = static_cast<uint8_t>(kept | kSzp.bits[result & 0xFF] | ac | ((result >> 8) & 1));
    } else if constexpr (op == 4) {  // ANA: the 8085 sets AC
        m_A = static_cast<uint8_t>(a & s);
        m_F = static_cast<uint8_t>(kept | kSzp.bits[m_A] | FLAG_AC);
    } else if constexpr (op == 5) {  // XRA
        m_A = static_cast<uint8_t>(a ^ s);
        m_F = static_cast<uint8_t>(kept | kSzp.bits[m_A]);
    } else {  // ORA
        m_A = static_cast<uint8_t>(a | s);
        m_F = static_cast<uint8_t>(kept | kSzp.bits[m_A]);
    }
}

template <int r>
[[gnu::always_inline]] inline void CMachine::Inr() {
    const uint8_t old = GetReg<r>();
    const uint8_t value = static_cast<uint8_t>(old + 1);
    SetReg<r>(value);
    m_F = static_cast<uint8_t>((m_F & (kUndocumentedBits | FLAG_CY)) | kSzp.bits[value] |
                               ((old & 0x0F) == 0x0F ? FLAG_AC : 0));
}

template <int r>
[[gnu::always_inline]] inline void CMachine::Dcr() {
    const uint8_t old = GetReg<r>();
    const uint8_t value = static_cast<uint8_t>(old - 1);
    SetReg<r>(value);
    m_F = static_cast<uint8_t>((m_F & (kUndocumentedBits | FLAG_CY)) | kSzp.bits[value] |
                               ((old & 0x0F) != 0 ? FLAG_AC : 0));
}

template <int cc>
[[gnu::always_inline]] inline bool CMachine::Condition() const {
    return ConditionHolds(cc, m_F);
}

void CMachine::Daa() {
    const unsigned a = m_A;
    const bool carry = (m_F & FLAG_CY) != 0;
    const bool auxCarry = (m_F & FLAG_AC) != 0;
    unsigned t = a;
    if (auxCarry || (a & 0x0F) > 9) t += 6;
    if (carry || (t & 0xF0) > 0x90 || a > 0xF9) t += 0x60;
    const uint8_t value = static_cast<uint8_t>(t);
    const bool newCarry = carry || a > 0x99;
    const bool newAuxCarry = (a & 0x0F) > 9;
    const bool x5 = (a & 0x80) && (value & 0x80);
    const bool sign = (value & 0x80) != 0;
    const bool overflow = sign && (newCarry || newAuxCarry) && !x5;
    m_A = value;
    m_F = static_cast<uint8_t>(kSzp.bits[value] | (x5 ? FLAG_X5 : 0) | (newAuxCarry ? FLAG_AC : 0) |
                               (overflow ? FLAG_V : 0) | (newCarry ? FLAG_CY : 0));
}

// The instruction kOpcode: registers and memory. Returns the next PC and the
// T-states; PC itself is left to the caller.
template <int kOpcode, class Operands>
[[gnu::always_inline]] inline CMachine::Outcome CMachine::Instruction(Operands operands) {
    constexpr uint8_t opcode = kOpcode;  // the switch below folds to one case
    const uint32_t pc = operands.pc;
    // Fetched here, so an instruction that uses neither byte reads neither.
    const uint8_t byte2 = operands.Byte2();
    const uint16_t w = operands.Word();
    constexpr TimingWord timing = kTimingTable[opcode];
    uint32_t t = timing & 0xFF;
    constexpr uint32_t taken = (timing >> 8) & 0xFF;
    uint32_t next = pc;  // HLT stays on itself

#define NEXT(n) next = pc + (n)
#define MOV(d, s) \
    case 0x40 + 8 * (d) + (s): SetReg<d>(GetReg<s>()); NEXT(1); break;
#define MOV_ROW(d) MOV(d, 0) MOV(d, 1) MOV(d, 2) MOV(d, 3) MOV(d, 4) MOV(d, 5) MOV(d, 6) MOV(d, 7)
#define ALU(op, s) \
    case 0x80 + 8 * (op) + (s): Alu<op>(GetReg<s>()); NEXT(1); break;
#define ALU_ROW(op) ALU(op, 0) ALU(op, 1) ALU(op, 2) ALU(op, 3) ALU(op, 4) ALU(op, 5) ALU(op, 6) ALU(op, 7)
#define ALU_IMMEDIATE(op) \
    case 0xC6 + 8 * (op): Alu<op>(byte2); NEXT(2); break;
#define INR_DCR_MVI(r)                                \
    case 0x04 + 8 * (r): Inr<r>(); NEXT(1); break;    \
    case 0x05 + 8 * (r): Dcr<r>(); NEXT(1); break;    \
    case 0x06 + 8 * (r): SetReg<r>(byte2); NEXT(2); break;
#define RETURN_IF(cc)                                               \
    case 0xC0 + 8 * (cc):                                           \
        if (Condition<cc>()) { next = Pop(); t = taken; } else NEXT(1); \
        break;
#define JUMP_IF(cc)                                              \
    case 0xC2 + 8 * (cc):                                        \
        if (Condition<cc>()) { next = w; t = taken; } else NEXT(3); \
        break;
#define CALL_IF(cc)                                                                        \
    case 0xC4 + 8 * (cc):                                                                  \
        if (Condition<cc>()) { Push(static_cast<uint16_t>(pc + 3)); next = w; t = taken; } \
        else NEXT(3);                                                                      \
        break;
#define RESTART(n) \
    case 0xC7 + 8 * (n): Push(static_cast<uint16_t>(pc + 1)); next = 8 * (n); break;

    switch (opcode) {
        // Register pairs, loads and stores, rotates, DAA and the 0x?8 undocumented row.
        case 0x00: NEXT(1); break;  // NOP
        case 0x01: m_BC = w; NEXT(3); break;
        case 0x11: m_DE = w; NEXT(3); break;
        case 0x21: m_HL = w; NEXT(3); break;
        case 0x31: m_SP = w; NEXT(3); break;
        case 0x02: m_memory.WriteByte(m_BC, m_A); NEXT(1); break;  // STAX B
        case 0x12: m_memory.WriteByte(m_DE, m_A); NEXT(1); break;  // STAX D
        case 0x0A: m_A = m_memory.ReadByte(m_BC); NEXT(1); break;  // LDAX B
        case 0x1A: m_A = m_memory.ReadByte(m_DE); NEXT(1); break;  // LDAX D
        case 0x03: m_BC = static_cast<uint16_t>(m_BC + 1); NEXT(1); break;
        case 0x13: m_DE = static_cast<uint16_t>(m_DE + 1); NEXT(1); break;
        case 0x23: m_HL = static_cast<uint16_t>(m_HL + 1); NEXT(1); break;
        case 0x33: m_SP = static_cast<uint16_t>(m_SP + 1); NEXT(1); break;
        case 0x0B: m_BC = static_cast<uint16_t>(m_BC - 1); NEXT(1); break;
        case 0x1B: m_DE = static_cast<uint16_t>(m_DE - 1); NEXT(1); break;
        case 0x2B: m_HL = static_cast<uint16_t>(m_HL - 1); NEXT(1); break;
        case 0x3B: m_SP = static_cast<uint16_t>(m_SP - 1); NEXT(1); break;
        INR_DCR_MVI(0) INR_DCR_MVI(1) INR_DCR_MVI(2) INR_DCR_MVI(3)
        INR_DCR_MVI(4) INR_DCR_MVI(5) INR_DCR_MVI(6) INR_DCR_MVI(7)
        case 0x09: case 0x19: case 0x29: case 0x39: {  // DAD
            const uint16_t operand = opcode == 0x09 ? m_BC : opcode == 0x19 ? m_DE
                                   : opcode == 0x29 ? m_HL : m_SP;
            const uint32_t sum = uint32_t{m_HL} + operand;
            m_HL = static_cast<uint16_t>(sum);
            m_F = static_cast<uint8_t>((m_F & ~FLAG_CY) | (sum >> 16));
            NEXT(1);
            break;
        }
        case 0x07: {  // RLC
            const uint8_t a = m_A;
            m_A = static_cast<uint8_t>(a << 1 | a >> 7);
            m_F = static_cast<uint8_t>((m_F & ~FLAG_CY) | (a >> 7));
            NEXT(1);
            break;
        }
        case 0x0F: {  // RRC
            const uint8_t a = m_A;
            m_A = static_cast<uint8_t>(a >> 1 | a << 7);
            m_F = static_cast<uint8_t>((m_F & ~FLAG_CY) | (a & 1));
            NEXT(1);
            break;
        }
        case 0x17: {  // RAL
            const uint8_t a = m_A;
            m_A = static_cast<uint8_t>(a << 1 | (m_F & FLAG_CY));
            m_F = static_cast<uint8_t>((m_F & ~FLAG_CY) | (a >> 7));
            NEXT(1);
            break;
        }
        case 0x1F: {  // RAR
            const uint8_t a = m_A;
            m_A = static_cast<uint8_t>(a >> 1 | (m_F & FLAG_CY) << 7);
            m_F = static_cast<uint8_t>((m_F & ~FLAG_CY) | (a & 1));
            NEXT(1);
            break;
        }
        case 0x22:  // SHLD
            m_memory.WriteWord(w, m_HL);
            NEXT(3);
            break;
        case 0x2A:  // LHLD
            m_HL = m_memory.ReadWord(w);
            NEXT(3);
            break;
        case 0x32: m_memory.WriteByte(w, m_A); NEXT(3); break;  // STA
        case 0x3A: m_A = m_memory.ReadByte(w); NEXT(3); break;  // LDA
        case 0x27: Daa(); NEXT(1); break;
        case 0x2F: m_A = static_cast<uint8_t>(~m_A); NEXT(1); break;                 // CMA
        case 0x37: m_F = static_cast<uint8_t>(m_F | FLAG_CY); NEXT(1); break;        // STC
        case 0x3F: m_F = static_cast<uint8_t>(m_F ^ FLAG_CY); NEXT(1); break;        // CMC
        case 0x20: m_A = ReadInterruptMask(); NEXT(1); break;                        // RIM
        case 0x30: SetInterruptMask(m_A); NEXT(1); break;                            // SIM
        case 0x08: {  // DSUB
            const uint16_t hl = m_HL;
            const uint16_t bc = m_BC;
            const uint16_t result = static_cast<uint16_t>(hl - bc);
            const uint8_t parity = kSzp.bits[Low(result) ^ High(result)] & FLAG_P;
            m_HL = result;
            m_F = static_cast<uint8_t>((m_F & (kUndocumentedBits | FLAG_AC)) | (High(result) & FLAG_S) |
                                       (result == 0 ? FLAG_Z : 0) | parity | (bc > hl ? FLAG_CY : 0));
            NEXT(1);
            break;
        }
        case 0x10: {  // ARHL
            const uint16_t hl = m_HL;
            m_HL = static_cast<uint16_t>((hl >> 1) | (hl & 0x8000));
            m_F = static_cast<uint8_t>((m_F & ~FLAG_CY) | (hl & 1));
            NEXT(1);
            break;
        }
        case 0x18: {  // RDEL
            const uint16_t de = m_DE;
            const uint8_t out = static_cast<uint8_t>(de >> 15);
            m_DE = static_cast<uint16_t>(de << 1 | (m_F & FLAG_CY));
            m_F = static_cast<uint8_t>((m_F & ~(FLAG_CY | FLAG_V)) | out | (out ? FLAG_V : 0));
            NEXT(1);
            break;
        }
        case 0x28: m_DE = static_cast<uint16_t>(m_HL + byte2); NEXT(2); break;  // LDHI
        case 0x38: m_DE = static_cast<uint16_t>(m_SP + byte2); NEXT(2); break;  // LDSI

        // MOV, with HLT in the place of MOV M,M.
        MOV_ROW(0) MOV_ROW(1) MOV_ROW(2) MOV_ROW(3) MOV_ROW(4) MOV_ROW(5)
        MOV(6, 0) MOV(6, 1) MOV(6, 2) MOV(6, 3) MOV(6, 4) MOV(6, 5) MOV(6, 7)
        MOV_ROW(7)
        case 0x76: break;  // HLT: PC stays on it until an interrupt is taken

        ALU_ROW(0) ALU_ROW(1) ALU_ROW(2) ALU_ROW(3) ALU_ROW(4) ALU_ROW(5) ALU_ROW(6) ALU_ROW(7)
        ALU_IMMEDIATE(0) ALU_IMMEDIATE(1) ALU_IMMEDIATE(2) ALU_IMMEDIATE(3)
        ALU_IMMEDIATE(4) ALU_IMMEDIATE(5) ALU_IMMEDIATE(6) ALU_IMMEDIATE(7)

        // Branches, stack, ports and the remaining undocumented opcodes.
        RETURN_IF(0) RETURN_IF(1) RETURN_IF(2) RETURN_IF(3)
        RETURN_IF(4) RETURN_IF(5) RETURN_IF(6) RETURN_IF(7)
        JUMP_IF(0) JUMP_IF(1) JUMP_IF(2) JUMP_IF(3) JUMP_IF(4) JUMP_IF(5) JUMP_IF(6) JUMP_IF(7)
        CALL_IF(0) CALL_IF(1) CALL_IF(2) CALL_IF(3) CALL_IF(4) CALL_IF(5) CALL_IF(6) CALL_IF(7)
        RESTART(0) RESTART(1) RESTART(2) RESTART(3) RESTART(4) RESTART(5) RESTART(6) RESTART(7)
        case 0xC3: next = w; break;  // JMP
        case 0xCD: Push(static_cast<uint16_t>(pc + 3)); next = w; break;  // CALL
        case 0xC9: next = Pop(); break;  // RET
        case 0xC1: m_BC = Pop(); NEXT(1); break;
        case 0xD1: m_DE = Pop(); NEXT(1); break;
        case 0xE1: m_HL = Pop(); NEXT(1); break;
        case 0xF1: {  // POP PSW: all eight bits of F
            const uint16_t psw = Pop();
            m_A = High(psw);
            m_F = Low(psw);
            NEXT(1);
            break;
        }
        case 0xC5: Push(m_BC); NEXT(1); break;
        case 0xD5: Push(m_DE); NEXT(1); break;
        case 0xE5: Push(m_HL); NEXT(1); break;
        case 0xF5: Push(Pair(m_A, m_F)); NEXT(1); break;
        case 0xE3: {  // XTHL
            const uint16_t sp = m_SP;
            const uint16_t sp1 = static_cast<uint16_t>(sp + 1);
            const uint16_t hl = m_HL;
            const uint8_t low = m_memory.ReadByte(sp);
            m_memory.WriteByte(sp, Low(hl));
            const uint8_t high = m_memory.ReadByte(sp1);
            m_memory.WriteByte(sp1, High(hl));
            m_HL = Pair(high, low);
            NEXT(1);
            break;
        }
        case 0xE9: next = m_HL; break;           // PCHL
        case 0xF9: m_SP = m_HL; NEXT(1); break;  // SPHL
        case 0xEB: {                             // XCHG
            const uint16_t de = m_DE;
            m_DE = m_HL;
            m_HL = de;
            NEXT(1);
            break;
        }
        case 0xD3: PortOut(byte2); NEXT(2); break;  // OUT
        case 0xDB: PortIn(byte2); NEXT(2); break;   // IN
        case 0xF3: m_bInterruptEnable = 0; NEXT(1); break;  // DI
        case 0xFB: m_bInterruptEnable = 1; NEXT(1); break;  // EI
        case 0xCB:  // RSTV: 6 T-states whether it restarts or not
            if (m_F & FLAG_V) {
                Push(static_cast<uint16_t>(pc + 1));
                next = 0x0040;
            } else {
                NEXT(1);
            }
            break;
        case 0xD9:  // SHLX
            m_memory.WriteWord(m_DE, m_HL);
            NEXT(1);
            break;
        case 0xED:  // LHLX
            m_HL = m_memory.ReadWord(m_DE);
            NEXT(1);
            break;
        case 0xDD:  // JNX5
            if (!(m_F & FLAG_X5)) { next = w; t = kJumpTakenTicks; } else NEXT(3);
            break;
        case 0xFD:  // JX5
            if (m_F & FLAG_X5) { next = w; t = kJumpTakenTicks; } else NEXT(3);
            break;
    }

#undef NEXT
#undef MOV
#undef MOV_ROW
#undef ALU
#undef ALU_ROW
#undef ALU_IMMEDIATE
#undef INR_DCR_MVI
#undef RETURN_IF
#undef JUMP_IF
#undef CALL_IF
#undef RESTART

    return {next, t};
}

template <class Operands>
[[gnu::always_inline]] inline CMachine::Outcome CMachine::Dispatch(uint8_t opcode, Operands operands) {
#define CASE(n) case n: return Instruction<n>(operands);
#define CASE4(n) CASE(n) CASE(n + 1) CASE(n + 2) CASE(n + 3)
#define CASE16(n) CASE4(n) CASE4(n + 4) CASE4(n + 8) CASE4(n + 12)
#define CASE64(n) CASE16(n) CASE16(n + 16) CASE16(n + 32) CASE16(n + 48)
    switch (opcode) {
        CASE64(0) CASE64(64) CASE64(128) CASE64(192)
    }
#undef CASE
#undef CASE4
#undef CASE16
#undef CASE64
    __builtin_unreachable();
}

template <int kOpcode>
CMachine::Outcome CMachine::Handler(CMachine& machine, uint32_t pc) {
    return machine.Instruction<kOpcode>(OperandsAtPc{machine.m_memory, pc});
}

#define CASE(n) &CMachine::Handler<n>,
#define CASE4(n) CASE(n) CASE(n + 1) CASE(n + 2) CASE(n + 3)
#define CASE16(n) CASE4(n) CASE4(n + 4) CASE4(n + 8) CASE4(n + 12)
#define CASE64(n) CASE16(n) CASE16(n + 16) CASE16(n + 32) CASE16(n + 48)
constinit const CMachine::InstructionHandler CMachine::kInstructionTable[256] = {CASE64(0) CASE64(64) CASE64(128) CASE64(192)};
#undef CASE
#undef CASE4
#undef CASE16
#undef CASE64

int CMachine::Execute(uint8_t opcode, uint8_t byte2, uint8_t byte3) {
    const Outcome outcome = Dispatch(opcode, OperandsGiven{m_PC, byte2, byte3});
    m_PC = static_cast<uint16_t>(outcome.pc);
    Charge(outcome.t);
    return EndInstruction(opcode);
}

CMachine::BatchEnd CMachine::RunBatch(uint32_t tickBudget, bool stepFirst, const uint8_t* breakpointStates,
                                      uint32_t* hitCounts, const std::atomic<int32_t>& keepRunning) {
    // PC and the clock live in locals, stored at every exit and before the
    // interrupt service, which reads and moves them: kept in the members, each
    // instruction would wait for the last one's stores.
    uint16_t pc = m_PC;
    uint32_t ticks = m_ticks;
    m_batch = {ticks, tickBudget, breakpointStates, hitCounts, &keepRunning};
    // By value: a lambda taking them by reference would put them in memory.
    const auto store = [this](uint16_t atPc, uint32_t atTicks) {
        m_PC = atPc;
        m_ticks = atTicks;
    };
    for (bool step = stepFirst;; step = true) {
        if (step) {
            const uint8_t opcode = m_memory.ReadByte(pc);
            const Outcome outcome = kInstructionTable[opcode](*this, pc);
            pc = static_cast<uint16_t>(outcome.pc);
            ticks += outcome.t;  // unsigned: wraps modulo 2^32
            m_lastInstrTicks = static_cast<int32_t>(outcome.t);
            if (InterruptLinesBusy()) [[unlikely]] {
                store(pc, ticks);
                ServiceInterrupts(opcode, outcome.t);
                pc = m_PC;
                ticks = m_ticks;
            }
        }
        const uint8_t state = m_batch.breakpointStates[pc];
        if (state != 0) [[unlikely]] {
            ++m_batch.hitCounts[pc];
            if (state == kBreakpointStop) {
                store(pc, ticks);
                return BatchEnd::Breakpoint;
            }
        }
        if (ticks - m_batch.start > m_batch.budget) {
            store(pc, ticks);
            return BatchEnd::TicksSpent;
        }
        if (m_batch.keepRunning->load(std::memory_order_relaxed) == 0) {
            store(pc, ticks);
            return BatchEnd::StopRequested;
        }
    }
}
