#include "machine/machine.h"

// Placeholder until the instruction set lands.
int CMachine::Step() {
    return Execute(m_memory.ReadByte(m_PC), m_memory.ReadByte(static_cast<uint16_t>(m_PC + 1)),
                   m_memory.ReadByte(static_cast<uint16_t>(m_PC + 2)));
}

int CMachine::Execute(uint8_t opcode, uint8_t, uint8_t) {
    m_PC = static_cast<uint16_t>(m_PC + 1);
    return opcode == 0x31 ? 1 : -1;
}
