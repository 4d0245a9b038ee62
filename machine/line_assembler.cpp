// One typed line to one instruction: the stem picks the opcode, the rest of
// the line is its number operand, if it takes one.
#include <cstddef>
#include <string>
#include <string_view>

#include "machine/machine.h"
#include "machine/number_text.h"

namespace {

// The line begins with the stem, or is the stem without its final blank
// ("jmp", "rz", "in"), which the caller then rejects or takes as it is.
bool Matches(std::string_view line, std::string_view stem) {
    if (line.substr(0, stem.size()) == stem) return true;
    return !stem.empty() && stem.back() == ' ' && line == stem.substr(0, stem.size() - 1);
}

}  // namespace

int CMachine::Assemble(std::string line, uint16_t address) {
    line = TrimWhiteSpace(line);
    for (char& c : line)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (line.size() < 2) return -1;

    int opcode = -1;
    for (int op = 0; op < 256; ++op)
        if (Matches(line, m_asmStem[op])) opcode = op;  // the stems are prefix-free
    if (opcode < 0) return -1;

    const std::size_t stemLength = m_asmStem[opcode].size();
    const std::string operand = line.size() > stemLength ? line.substr(stemLength) : std::string();
    const uint8_t length = m_length[opcode];
    uint32_t value = 0;
    if (length > 1) {
        if (operand.empty()) return -1;
        int ok = 0;
        const int32_t number = ParseNumber(operand, &ok);
        // ParseNumber can give a negative value (FFFFFFFFH is -1): out of range
        // like any other, never stored by its low bits.
        const int32_t limit = length == 2 ? 0xFF : 0xFFFF;
        if (!ok || number < 0 || number > limit) return -1;
        value = static_cast<uint32_t>(number);
    }

    m_memory.PokeByte(address, static_cast<uint8_t>(opcode));
    if (length >= 2) m_memory.PokeByte(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value));
    if (length == 3)
        m_memory.PokeByte(static_cast<uint16_t>(address + 2), static_cast<uint8_t>(value >> 8));
    return 0;
}
