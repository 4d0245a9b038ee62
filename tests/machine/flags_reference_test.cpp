// The documented flags of the arithmetic and logic instructions, for every
// operand and carry, against a reference built here from the 8085 manual's
// definitions: a bit-by-bit ripple-carry adder gives the carries, subtraction
// is the adder on the operand's complement with the carry out read as NOT
// borrow, parity counts the one bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "devices/device_tables.h"
#include "machine/machine.h"

namespace {

struct AdderResult {
    uint8_t sum;
    bool carryFromBit3;  // the auxiliary carry
    bool carryFromBit7;
};

// Eight one-bit full adders in a row.
AdderResult RippleAdd(uint8_t x, uint8_t y, bool carryIn) {
    AdderResult r{0, false, false};
    bool carry = carryIn;
    for (int bit = 0; bit < 8; ++bit) {
        const bool a = (x >> bit) & 1;
        const bool b = (y >> bit) & 1;
        const bool s = a ^ b ^ carry;
        carry = (a && b) || (a && carry) || (b && carry);
        if (s) r.sum = static_cast<uint8_t>(r.sum | 1 << bit);
        if (bit == 3) r.carryFromBit3 = carry;
    }
    r.carryFromBit7 = carry;
    return r;
}

bool EvenParity(unsigned v) {
    int ones = 0;
    for (; v; v >>= 1) ones += v & 1;
    return ones % 2 == 0;
}

// S, Z, P of a result byte, plus the given AC and CY.
uint8_t Flags(uint8_t result, bool ac, bool cy) {
    uint8_t f = 0;
    if (result & 0x80) f |= FLAG_S;
    if (result == 0) f |= FLAG_Z;
    if (EvenParity(result)) f |= FLAG_P;
    if (ac) f |= FLAG_AC;
    if (cy) f |= FLAG_CY;
    return f;
}

constexpr uint8_t kDocumented = FLAG_S | FLAG_Z | FLAG_AC | FLAG_P | FLAG_CY;
constexpr uint8_t kUndocumented = static_cast<uint8_t>(~kDocumented);

enum AluOp { ADD, ADC, SUB, SBB, ANA, XRA, ORA, CMP };
const char* const kAluNames[8] = {"ADD", "ADC", "SUB", "SBB", "ANA", "XRA", "ORA", "CMP"};

struct Expected {
    uint8_t a;
    uint8_t flags;  // documented bits only
};

Expected Reference(AluOp op, uint8_t a, uint8_t s, bool cy) {
    switch (op) {
        case ADD:
        case ADC: {
            const AdderResult r = RippleAdd(a, s, op == ADC && cy);
            return {r.sum, Flags(r.sum, r.carryFromBit3, r.carryFromBit7)};
        }
        case SUB:
        case SBB:
        case CMP: {
            // a - s - borrow computed as a + NOT s + NOT borrow.
            const bool borrowIn = op == SBB && cy;
            const AdderResult r = RippleAdd(a, static_cast<uint8_t>(~s), !borrowIn);
            const uint8_t f = Flags(r.sum, r.carryFromBit3, !r.carryFromBit7);
            return {op == CMP ? a : r.sum, f};
        }
        case ANA: {
            const uint8_t v = static_cast<uint8_t>(a & s);
            return {v, Flags(v, true, false)};  // the 8085 sets AC after AND
        }
        case XRA: {
            const uint8_t v = static_cast<uint8_t>(a ^ s);
            return {v, Flags(v, false, false)};
        }
        case ORA: {
            const uint8_t v = static_cast<uint8_t>(a | s);
            return {v, Flags(v, false, false)};
        }
    }
    return {};
}

class FlagsReferenceTest : public testing::Test {
protected:
    void SetUp() override { ResetDeviceTables(); }

    // The bits a documented-flag instruction must leave alone alternate
    // between all clear and all set, so a stray write to them shows.
    static uint8_t StartFlags(unsigned variant, bool cy, bool ac) {
        uint8_t f = (variant & 1) ? kUndocumented : 0;
        if (variant & 2) f |= FLAG_S | FLAG_Z | FLAG_P;
        if (cy) f |= FLAG_CY;
        if (ac) f |= FLAG_AC;
        return f;
    }

    CMachine m_machine;
};

// Every ALU operation in its three addressing forms (register B, memory M and
// immediate), for every A, operand and carry.
TEST_F(FlagsReferenceTest, AluOperationsForEveryOperandAndCarry) {
    enum Form { kRegister, kMemory, kImmediate };
    for (int op = 0; op < 8; ++op) {
        for (Form form : {kRegister, kMemory, kImmediate}) {
            int failures = 0;
            for (unsigned a = 0; a < 256 && failures < 5; ++a) {
                for (unsigned s = 0; s < 256; ++s) {
                    for (int cy = 0; cy < 2; ++cy) {
                        const uint8_t f0 = StartFlags(a + s + cy, cy, (a ^ s) & 1);
                        m_machine.m_A = static_cast<uint8_t>(a);
                        m_machine.m_F = f0;
                        m_machine.m_PC = 0x2000;
                        m_machine.m_HL = 0x3000;
                        uint8_t opcode;
                        if (form == kRegister) {
                            m_machine.m_BC = static_cast<uint16_t>(s << 8);
                            opcode = static_cast<uint8_t>(0x80 | op << 3 | 0);
                        } else if (form == kMemory) {
                            m_machine.m_memory.PokeByte(0x3000, static_cast<uint8_t>(s));
                            opcode = static_cast<uint8_t>(0x80 | op << 3 | 6);
                        } else {
                            opcode = static_cast<uint8_t>(0xC6 | op << 3);
                        }
                        m_machine.Execute(opcode, static_cast<uint8_t>(s), 0);

                        const Expected e = Reference(static_cast<AluOp>(op), static_cast<uint8_t>(a),
                                                     static_cast<uint8_t>(s), cy);
                        const uint8_t f = m_machine.m_F;
                        if (m_machine.m_A != e.a || (f & kDocumented) != e.flags ||
                            (f & kUndocumented) != (f0 & kUndocumented)) {
                            ADD_FAILURE() << kAluNames[op] << " form " << form << " A=" << a
                                          << " s=" << s << " CY=" << cy << ": A " << int(m_machine.m_A)
                                          << " expected " << int(e.a) << ", F " << int(f)
                                          << " expected documented " << int(e.flags) << " kept "
                                          << int(f0 & kUndocumented);
                            if (++failures >= 5) break;
                        }
                    }
                }
            }
        }
    }
}

// With A as its own operand (the 0x87 column).
TEST_F(FlagsReferenceTest, AluOperationsWithTheAccumulatorAsOperand) {
    for (int op = 0; op < 8; ++op) {
        for (unsigned a = 0; a < 256; ++a) {
            for (int cy = 0; cy < 2; ++cy) {
                m_machine.m_A = static_cast<uint8_t>(a);
                m_machine.m_F = cy ? FLAG_CY : 0;
                m_machine.Execute(static_cast<uint8_t>(0x87 | op << 3), 0, 0);
                const Expected e = Reference(static_cast<AluOp>(op), static_cast<uint8_t>(a),
                                             static_cast<uint8_t>(a), cy);
                ASSERT_EQ(m_machine.m_A, e.a) << kAluNames[op] << " A, A=" << a << " CY=" << cy;
                ASSERT_EQ(m_machine.m_F, e.flags) << kAluNames[op] << " A, A=" << a << " CY=" << cy;
            }
        }
    }
}

// INR and DCR on every register and M, every value: AC is the adder's carry
// out of bit 3 (DCR adds the two's complement of 1), CY is never touched.
TEST_F(FlagsReferenceTest, IncrementAndDecrementEveryValue) {
    for (int r = 0; r < 8; ++r) {
        for (int decrement = 0; decrement < 2; ++decrement) {
            const uint8_t opcode = static_cast<uint8_t>(0x04 | r << 3 | decrement);
            for (unsigned v = 0; v < 256; ++v) {
                for (unsigned variant = 0; variant < 4; ++variant) {
                    const uint8_t f0 = StartFlags(variant, variant & 1, variant & 2);
                    m_machine.m_F = f0;
                    m_machine.m_HL = 0x3000;
                    m_machine.m_BC = m_machine.m_DE = 0;
                    m_machine.m_A = 0;
                    switch (r) {
                        case 0: m_machine.m_BC = static_cast<uint16_t>(v << 8); break;
                        case 1: m_machine.m_BC = static_cast<uint16_t>(v); break;
                        case 2: m_machine.m_DE = static_cast<uint16_t>(v << 8); break;
                        case 3: m_machine.m_DE = static_cast<uint16_t>(v); break;
                        case 4: m_machine.m_HL = static_cast<uint16_t>(v << 8 | 0x00); break;
                        case 5: m_machine.m_HL = static_cast<uint16_t>(0x3000 | v); break;
                        case 6: m_machine.m_memory.PokeByte(0x3000, static_cast<uint8_t>(v)); break;
                        case 7: m_machine.m_A = static_cast<uint8_t>(v); break;
                    }
                    m_machine.Execute(opcode, 0, 0);
                    uint8_t got = 0;
                    switch (r) {
                        case 0: got = static_cast<uint8_t>(m_machine.m_BC >> 8); break;
                        case 1: got = static_cast<uint8_t>(m_machine.m_BC); break;
                        case 2: got = static_cast<uint8_t>(m_machine.m_DE >> 8); break;
                        case 3: got = static_cast<uint8_t>(m_machine.m_DE); break;
                        case 4: got = static_cast<uint8_t>(m_machine.m_HL >> 8); break;
                        case 5: got = static_cast<uint8_t>(m_machine.m_HL); break;
                        case 6: got = m_machine.m_memory.ReadByte(0x3000); break;
                        case 7: got = m_machine.m_A; break;
                    }
                    const AdderResult sum =
                        RippleAdd(static_cast<uint8_t>(v), decrement ? 0xFF : 0x01, false);
                    const uint8_t expected =
                        static_cast<uint8_t>(Flags(sum.sum, sum.carryFromBit3, false) | (f0 & FLAG_CY));
                    ASSERT_EQ(got, sum.sum) << "opcode " << int(opcode) << " on " << v;
                    ASSERT_EQ(m_machine.m_F & (kDocumented), expected) << "opcode " << int(opcode) << " on " << v;
                    ASSERT_EQ(m_machine.m_F & kUndocumented, f0 & kUndocumented) << "opcode " << int(opcode);
                }
            }
        }
    }
}

// DAA as the manual defines it: add 6 when the low digit is above 9 or AC is
// set; then add 6 to the high digit when it is now above 9 or CY is set. AC
// is the carry out of bit 3 of the first step; CY is set by a carry out of
// bit 7 (of either step) and never cleared. X5, V and bit 3 follow the
// machine's own rules for DAA.
TEST_F(FlagsReferenceTest, DecimalAdjustEveryValueAndCarry) {
    for (unsigned a = 0; a < 256; ++a) {
        for (int cy = 0; cy < 2; ++cy) {
            for (int ac = 0; ac < 2; ++ac) {
                unsigned t = a;
                bool newAc = false;
                bool newCy = cy;
                if ((t & 0x0F) > 9 || ac) {
                    newAc = (t & 0x0F) + 6 > 0x0F;
                    t += 6;
                    if (t > 0xFF) newCy = true;
                }
                if (((t >> 4) & 0x1F) > 9 || cy) {
                    t += 0x60;
                    if (t > 0xFF) newCy = true;
                }
                const uint8_t result = static_cast<uint8_t>(t);
                const bool x5 = (a & 0x80) && (result & 0x80);
                const bool v = (result & 0x80) && (newCy || newAc) && !x5;
                const uint8_t expectedF = static_cast<uint8_t>(Flags(result, newAc, newCy) |
                                                               (x5 ? FLAG_X5 : 0) | (v ? FLAG_V : 0));

                m_machine.m_A = static_cast<uint8_t>(a);
                m_machine.m_F = static_cast<uint8_t>((cy ? FLAG_CY : 0) | (ac ? FLAG_AC : 0) |
                                                     ((a & 1) ? (FLAG_X5 | 0x08 | FLAG_V) : 0));
                m_machine.Execute(0x27, 0, 0);
                ASSERT_EQ(m_machine.m_A, result) << "A=" << a << " CY=" << cy << " AC=" << ac;
                ASSERT_EQ(m_machine.m_F, expectedF) << "A=" << a << " CY=" << cy << " AC=" << ac;
            }
        }
    }
}

// DAD: CY is the carry out of bit 15, nothing else changes. Every HL against
// operands that exercise each carry chain.
TEST_F(FlagsReferenceTest, DoubleAddCarryForEveryHl) {
    const uint16_t operands[] = {0x0000, 0x0001, 0x00FF, 0x0100, 0x0FFF, 0x7FFF,
                                 0x8000, 0x8001, 0xF000, 0xFF00, 0xFFFF, 0x1234};
    for (uint16_t operand : operands) {
        for (unsigned hl = 0; hl < 0x10000; ++hl) {
            const uint8_t f0 = static_cast<uint8_t>(hl & 1 ? 0xFE : 0x00);
            m_machine.m_F = f0;
            m_machine.m_HL = static_cast<uint16_t>(hl);
            m_machine.m_DE = operand;
            m_machine.Execute(0x19, 0, 0);  // DAD D
            // Two 8-bit adders chained through their carry.
            const AdderResult low = RippleAdd(static_cast<uint8_t>(hl), static_cast<uint8_t>(operand), false);
            const AdderResult high =
                RippleAdd(static_cast<uint8_t>(hl >> 8), static_cast<uint8_t>(operand >> 8), low.carryFromBit7);
            ASSERT_EQ(m_machine.m_HL, high.sum << 8 | low.sum) << "HL=" << hl << " DE=" << operand;
            ASSERT_EQ(m_machine.m_F, (f0 & ~FLAG_CY) | (high.carryFromBit7 ? FLAG_CY : 0))
                << "HL=" << hl << " DE=" << operand;
        }
    }
    // DAD H doubles HL.
    m_machine.m_HL = 0x8000;
    m_machine.m_F = FLAG_Z | FLAG_S | FLAG_P | FLAG_AC;
    m_machine.Execute(0x29, 0, 0);
    EXPECT_EQ(m_machine.m_HL, 0x0000);
    EXPECT_EQ(m_machine.m_F, FLAG_Z | FLAG_S | FLAG_P | FLAG_AC | FLAG_CY);
}

// The worked examples, each a known result.
struct WorkedCase {
    const char* name;
    uint8_t opcode;
    uint8_t a;
    uint8_t operand;  // in B
    uint8_t f;
    uint8_t expectedA;
    uint8_t expectedF;
};

class WorkedExampleTest : public testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedExampleTest, GivesTheKnownResult) {
    ResetDeviceTables();
    const WorkedCase& c = GetParam();
    CMachine machine;
    machine.m_A = c.a;
    machine.m_BC = static_cast<uint16_t>(c.operand << 8);
    machine.m_F = c.f;
    machine.Execute(c.opcode, 0, 0);
    EXPECT_EQ(machine.m_A, c.expectedA);
    EXPECT_EQ(machine.m_F, c.expectedF);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, WorkedExampleTest,
    testing::Values(
        WorkedCase{"AddToZero", 0x80, 0x3A, 0xC6, 0x00, 0x00, 0x55},
        WorkedCase{"SubBorrows", 0x90, 0x05, 0x10, 0x00, 0xF5, FLAG_S | FLAG_AC | FLAG_P | FLAG_CY},
        WorkedCase{"CmpAWithItself", 0xBF, 0x42, 0, FLAG_S | FLAG_CY, 0x42, FLAG_Z | FLAG_P | FLAG_AC},
        WorkedCase{"SbbAWithoutCarry", 0x9F, 0x42, 0, 0x00, 0x00, FLAG_Z | FLAG_P | FLAG_AC},
        WorkedCase{"SbbAWithCarry", 0x9F, 0x42, 0, FLAG_CY, 0xFF, FLAG_S | FLAG_P | FLAG_CY},
        WorkedCase{"DaaAfterNineteenPlusOne", 0x27, 0x9A, 0, 0x00, 0x00,
                   FLAG_Z | FLAG_P | FLAG_AC | FLAG_CY},
        WorkedCase{"DaaHighAboveNine", 0x27, 0xFA, 0, 0x00, 0x60, FLAG_CY | FLAG_AC | FLAG_P},
        WorkedCase{"DaaWithCarrySetsX5", 0x27, 0x99, 0, FLAG_CY, 0xF9, FLAG_S | FLAG_X5 | FLAG_P | FLAG_CY},
        WorkedCase{"DaaLowDigitAfterAuxCarry", 0x27, 0x15, 0, FLAG_AC, 0x1B, FLAG_P},
        WorkedCase{"DaaClearsBit3", 0x27, 0x12, 0, 0x08, 0x12, FLAG_P},
        WorkedCase{"InrAWraps", 0x3C, 0xFF, 0, 0x00, 0x00, FLAG_Z | FLAG_P | FLAG_AC},
        WorkedCase{"DcrAWraps", 0x3D, 0x00, 0, FLAG_CY, 0xFF, FLAG_S | FLAG_P | FLAG_CY},
        WorkedCase{"DcrAAcrossANibble", 0x3D, 0x10, 0, 0x00, 0x0F, FLAG_P},
        WorkedCase{"AnaSetsAuxCarry", 0xA0, 0xF0, 0x0F, FLAG_CY, 0x00, FLAG_Z | FLAG_P | FLAG_AC},
        WorkedCase{"XraKeepsUndocumentedBits", 0xA8, 0x0F, 0x01, FLAG_X5 | FLAG_V | 0x08 | FLAG_AC,
                   0x0E, FLAG_X5 | FLAG_V | 0x08}),
    [](const testing::TestParamInfo<WorkedCase>& info) { return std::string(info.param.name); });

}  // namespace
