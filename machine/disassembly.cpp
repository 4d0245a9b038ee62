// The fixed-width lines the CPU, memory and stack views draw. The views call
// these on every paint, so each builds its line in place with one allocation.
#include <cstddef>
#include <string>

#include "machine/machine.h"
#include "machine/number_text.h"

namespace {

constexpr std::size_t kTextWidth = 14;
constexpr std::size_t kFigureWidth = 7;
constexpr std::size_t kDisassemblyWidth = kTextWidth + 1 + 9 + 1 + kFigureWidth;  // 32

char PrintableOrDot(uint8_t value) {
    return (value >= 0x20 && value <= 0x7F) ? static_cast<char>(value) : '.';
}

// count bytes from address on, wrapping past FFFFh: their hexadecimal pairs
// from hex on and their characters from chars on. The dump row and the memory
// view's cursor line show a byte alike.
void PutBytes(const CMemory& memory, uint16_t address, int count, char* hex, char* chars) {
    for (int i = 0; i < count; ++i) {
        const uint8_t value = memory.ReadByte(static_cast<uint16_t>(address + i));
        hex = PutHex2(hex, value);
        chars[i] = PrintableOrDot(value);
    }
}

}  // namespace

std::string CMachine::DisassembleLine(uint8_t opcode, uint8_t byte2, uint8_t byte3) const {
    std::string line(kDisassemblyWidth, ' ');
    char* out = line.data();
    const std::string& text = m_mnemonic[opcode];
    const uint8_t length = m_length[opcode];
    // A display text holds at most 9 characters, 13 once its operand is in.
    for (char c : text) {
        if (c == '@' && length == 2) {
            out = PutHex2(out, byte2);
            *out++ = 'h';
        } else if (c == '#' && length == 3) {
            out = PutHex2(PutHex2(out, byte3), byte2);
            *out++ = 'h';
        } else {
            *out++ = c;
        }
    }

    const TimingWord word = m_timing[opcode];
    unsigned figure = word & 0xFF;
    const char* note = "         ";
    if (word > 0xFF) {
        if (ConditionMaskHolds(static_cast<uint8_t>(word >> 16), m_F)) {
            note = "   (Jump)";
            figure = (word >> 8) & 0xFF;
        } else {
            note = "(No Jump)";
        }
    }
    line.replace(kTextWidth + 1, 9, note);

    const std::string digits = FormatDecimal(static_cast<int>(figure));
    line.replace(kDisassemblyWidth - digits.size(), digits.size(), digits);
    return line;
}

std::string CMachine::GetMemoryLine(uint16_t address) const {
    // Address, blank, 16 hexadecimal pairs, blank, 16 characters.
    std::string line(4 + 1 + 32 + 1 + 16, ' ');
    PutHex2(PutHex2(line.data(), static_cast<uint8_t>(address >> 8)), static_cast<uint8_t>(address));
    PutBytes(m_memory, address, 16, line.data() + 5, line.data() + 38);
    return line;
}

std::string CMachine::GetMemoryBytes(uint16_t address) const {
    // 17 bytes, so the characters begin at index 35 where the memory view
    // redraws its cursor cell; the 17th byte is the next row's first.
    std::string line(34 + 1 + 17, ' ');
    PutBytes(m_memory, address, 17, line.data(), line.data() + 35);
    return line;
}

std::string CMachine::GetStackLine(uint16_t address) const {
    return "STACK:" + FormatHex4(address) + " " +
           FormatHex4Bytes(m_memory.ReadByte(static_cast<uint16_t>(address + 1)),
                           m_memory.ReadByte(address));
}

std::string CMachine::FormatDecimal(int value) {
    return std::to_string(static_cast<unsigned>(value) & 0xFFu);
}
