// What the registers view shows, as positioned texts: built from a copy of the
// machine's registers and interrupt words taken under the machine lock, so the
// panel's layout and colour rules are tested without a window. Standard
// library only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devices/device_tables.h"
#include "views/text_grid.h"

class CMachine;

struct RegisterState {
    uint8_t a = 0;
    uint8_t f = 0;
    uint16_t bc = 0;
    uint16_t de = 0;
    uint16_t hl = 0;
    uint16_t sp = 0;
    uint16_t pc = 0;
    uint32_t ticks = 0;
    uint8_t interruptMask = 0;
    int32_t interruptEnable = 0;
    int32_t lines[kInterruptWordCount] = {};
};

// The machine's registers and the process-wide interrupt words. Hold the
// document's machine lock around the call.
RegisterState ReadRegisterState(const CMachine& machine);

enum class RegisterColor { Text, Highlight };

struct RegisterItem {
    int x;  // pixels, the left edge of the first character
    int y;  // pixels, the top of the text row
    std::string text;
    RegisterColor color;
};

// The items in drawing order; clockText is the rate of the last clock period.
std::vector<RegisterItem> BuildRegisterItems(const RegisterState& state, const std::string& clockText);

// T-states of one clock period in millions, "%.4f" cut to six characters. The
// difference is unsigned, so a count that wrapped past 2^32 still gives the rate.
std::string ClockText(uint32_t ticks, uint32_t lastTicks);

// The three horizontal rules, from x = 0 to x = kRegisterRuleEnd.
inline constexpr int kRegisterRuleY[3] = {39, 129, 189};
inline constexpr int kRegisterRuleEnd = 144;
// The clock's two rows as pixel tops.
inline constexpr int kClockRowY = RowY(13);
inline constexpr int kTicksRowY = RowY(14);
