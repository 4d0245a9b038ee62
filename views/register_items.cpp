/*
 * Turns a snapshot of the registers and interrupt words into positioned texts. ReadRegisterState
 * makes the copy, ClockText turns two tick counts into a rate, and BuildRegisterItems lays the
 * copy out in rows with a colour for each text. The registers view draws the returned items in
 * order and then adds its rules.
 */
#include "views/register_items.h"

#include <cstdio>

#include "machine/machine.h"
#include "machine/number_text.h"

namespace {
struct FlagItem {
    const char* label;
    uint8_t mask;
};
// S, Z, A(uxiliary carry), P, C down the right-hand column from row 3.
constexpr FlagItem kFlags[] = {{"S:", FLAG_S}, {"Z:", FLAG_Z}, {"A:", FLAG_AC}, {"P:", FLAG_P}, {"C:", FLAG_CY}};

struct LineItem {
    int x;
    const char* label;
    InterruptWord word;
};
constexpr LineItem kLines[] = {
    {3, "TRAP", Trap}, {43, "R7", Rst75}, {67, "R6", Rst65}, {91, "R5", Rst55}, {115, "INT", Intr}};

// The label, then the value in hexadecimal, binary and decimal, joined by colons.
std::string ByteText(const char* label, uint8_t value) {
    return label + FormatHex2(value) + ":" + FormatBin8(value) + ":" + FormatDec3(value);
}

// The instruction an INTR device puts on the data bus, as the panel names it.
std::string BusText(int32_t intr, int32_t intrOpcode, int32_t intrAddress) {
    if (intr != 0) {
        // The digit is the restart vector divided by 8, so a vector of 40 gives " rst 5   ".
        if (IsRestartOpcode(intrOpcode))
            return std::string(" rst ") + static_cast<char>('0' + RestartVector(intrOpcode) / 8) + "   ";
        if (intrOpcode == 0xCD) return "call " + FormatHex4(static_cast<uint32_t>(intrAddress) & 0xFFFF) + "  ";
    }
    return " (no irq)  ";
}
}  // namespace

RegisterState ReadRegisterState(const CMachine& machine) {
    RegisterState state;
    state.a = machine.m_A;
    state.f = machine.m_F;
    state.bc = machine.m_BC;
    state.de = machine.m_DE;
    state.hl = machine.m_HL;
    state.sp = machine.m_SP;
    state.pc = machine.m_PC;
    state.ticks = machine.m_ticks;
    state.interruptMask = machine.m_interruptMask;
    state.interruptEnable = machine.m_bInterruptEnable;
    // The interrupt words are read with LoadInterruptWord rather than taken from the machine.
    for (int word = 0; word < kInterruptWordCount; ++word) state.lines[word] = LoadInterruptWord(word);
    return state;
}

// A difference of 12,345,678 formats as "12.3457" and is cut to "12.345"; one of 2,000,000 gives
// "2.0000".
std::string ClockText(uint32_t ticks, uint32_t lastTicks) {
    const uint32_t difference = ticks - lastTicks;
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(difference) / 1000000.0);
    return std::string(text).substr(0, 6);
}

std::vector<RegisterItem> BuildRegisterItems(const RegisterState& state, const std::string& clockText) {
    std::vector<RegisterItem> items;
    items.reserve(24);
    items.push_back({3, RowY(0), ByteText("A:", state.a), RegisterColor::Text});
    items.push_back({3, RowY(1), ByteText("F:", state.f), RegisterColor::Text});
    int row = 3;
    for (const FlagItem& flag : kFlags) {
        // A flag that is set is drawn in the highlight colour.
        const bool set = (state.f & flag.mask) != 0;
        items.push_back({115, RowY(row++), flag.label + FormatBit(state.f, flag.mask),
                         set ? RegisterColor::Highlight : RegisterColor::Text});
    }
    const std::pair<const char*, uint16_t> pairs[] = {
        {"BC:", state.bc}, {"DE:", state.de}, {"HL:", state.hl}, {"SP:", state.sp}, {"PC:", state.pc}};
    // The row count starts again at 3, so the register pairs share rows 3 to 7 with the flags, on
    // the left at x = 3.
    row = 3;
    for (const auto& [label, value] : pairs)
        items.push_back({3, RowY(row++), label + FormatHex4(value) + ":" + FormatDec5(value), RegisterColor::Text});
    // Signed: a pulse whose countdown ran out below zero no longer lights its label.
    for (const LineItem& line : kLines)
        items.push_back({line.x, RowY(9), line.label,
                         state.lines[line.word] > 0 ? RegisterColor::Highlight : RegisterColor::Text});
    items.push_back({3, RowY(10),
                     "INT Bus:" + BusText(state.lines[Intr], state.lines[IntrOpcode], state.lines[IntrAddress]),
                     RegisterColor::Text});
    // EI is shown only when interruptEnable is exactly 1; any other value shows DI.
    const uint8_t mask = state.interruptMask;
    items.push_back({3, RowY(11),
                     "M7:" + FormatBit(mask, MASK_RST75) + " M6:" + FormatBit(mask, MASK_RST65) +
                         " M5:" + FormatBit(mask, MASK_RST55) + " " + (state.interruptEnable == 1 ? "EI" : "DI"),
                     RegisterColor::Text});
    // The last two, which the clock rewrites every second.
    items.push_back({3, kClockRowY, "Clock: " + clockText + " Mhz     ", RegisterColor::Text});
    items.push_back({3, kTicksRowY, "Ticks: " + FormatDec10(state.ticks), RegisterColor::Text});
    return items;
}
