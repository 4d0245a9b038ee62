#include "lcd/lcd_module.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr uint8_t kLeftOff = 0x01;   // m_chipSelect: the left half is not selected
constexpr uint8_t kRightOff = 0x02;  // the right half is not selected
constexpr int kColumnsPerHalf = 64;

uint8_t NextColumn(uint8_t column) { return static_cast<uint8_t>((column + 1) % kColumnsPerHalf); }
}  // namespace

CLcdModule::CLcdModule() {
    for (uint8_t& byte : m_ram) byte = static_cast<uint8_t>(std::rand());
    Reset();
}

void CLcdModule::Reset() {
    {
        std::lock_guard lock(m_lock);
        m_chipSelect = 0;
        m_pageLeft = m_pageRight = 0;
        m_columnLeft = m_columnRight = 0;
        m_bDummyRead = 0;
    }
    m_bDirty.store(1, std::memory_order_release);
}

// Bit i of the value is the dot in row 8 * page + i (bit 0 on top).
void CLcdModule::WriteColumn(uint8_t page, int column, uint8_t value) {
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (column & 7));
    uint8_t* byte = m_ram + page * 8 * kBytesPerRow + column / 8;
    for (int i = 0; i < 8; ++i, byte += kBytesPerRow) {
        if (value & (1 << i)) *byte = static_cast<uint8_t>(*byte | mask);
        else *byte = static_cast<uint8_t>(*byte & ~mask);
    }
}

uint8_t CLcdModule::ReadColumn(uint8_t page, int column) const {
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (column & 7));
    const uint8_t* byte = m_ram + page * 8 * kBytesPerRow + column / 8;
    uint8_t value = 0;
    for (int i = 0; i < 8; ++i, byte += kBytesPerRow)
        if (*byte & mask) value = static_cast<uint8_t>(value | (1 << i));
    return value;
}

void CLcdModule::Instruction(uint8_t value) {
    // Set column (01cccccc) and set page (10111ppp) reach each selected half;
    // display on/off and the start line change nothing: the display is
    // always on and always starts at row 0.
    const bool setColumn = (value & 0xC0) == 0x40;
    const bool setPage = (value & 0xF8) == 0xB8;
    if (!setColumn && !setPage) return;
    for (const uint8_t half : {kLeftOff, kRightOff}) {
        if (m_chipSelect & half) continue;
        uint8_t& page = half == kLeftOff ? m_pageLeft : m_pageRight;
        uint8_t& column = half == kLeftOff ? m_columnLeft : m_columnRight;
        if (setColumn) {
            column = value & 0x3F;
            m_bDummyRead = 1;
        } else {
            page = value & 0x07;
        }
    }
}

void CLcdModule::WritePort(int port, int value) {
    const auto p = static_cast<uint8_t>(port);
    const auto v = static_cast<uint8_t>(value);
    bool drawn = false;
    {
        std::lock_guard lock(m_lock);
        if (p == m_dataPort) {
            if (!(m_chipSelect & kLeftOff)) {
                WriteColumn(m_pageLeft, m_columnLeft, v);
                m_columnLeft = NextColumn(m_columnLeft);
                drawn = true;
            }
            if (!(m_chipSelect & kRightOff)) {
                WriteColumn(m_pageRight, kColumnsPerHalf + m_columnRight, v);
                m_columnRight = NextColumn(m_columnRight);
                drawn = true;
            }
        } else if (p == m_instrPort) {
            Instruction(v);
        } else if (p == m_csPort) {
            m_chipSelect = v & 0x03;
        }
    }
    // After the memory: a paint that sees the flag sees the write.
    if (drawn) m_bDirty.store(1, std::memory_order_release);
}

uint8_t CLcdModule::ReadPort(int port) {
    const auto p = static_cast<uint8_t>(port);
    std::lock_guard lock(m_lock);
    if (p == m_instrPort) return 0;  // status: never busy, display on, not in reset
    if (p != m_dataPort) return p;
    if (m_bDummyRead) {
        m_bDummyRead = 0;
        return 0;
    }
    if (!(m_chipSelect & kLeftOff)) {
        const uint8_t value = ReadColumn(m_pageLeft, m_columnLeft);
        m_columnLeft = NextColumn(m_columnLeft);
        return value;
    }
    if (!(m_chipSelect & kRightOff)) {
        const uint8_t value = ReadColumn(m_pageRight, kColumnsPerHalf + m_columnRight);
        m_columnRight = NextColumn(m_columnRight);
        return value;
    }
    return p;
}

CLcdModule::Ports CLcdModule::GetPorts() const {
    std::lock_guard lock(m_lock);
    return Ports{m_instrPort, m_dataPort, m_csPort};
}

void CLcdModule::SetPorts(const Ports& ports) {
    std::lock_guard lock(m_lock);
    m_instrPort = ports.instr;
    m_dataPort = ports.data;
    m_csPort = ports.cs;
}

void CLcdModule::TakePicture(uint8_t* into) {
    // Cleared before the copy: a write after this point raises it again.
    m_bDirty.exchange(0, std::memory_order_acq_rel);
    std::lock_guard lock(m_lock);
    std::memcpy(into, m_ram, sizeof m_ram);
}

CLcdModule::State CLcdModule::GetState() const {
    std::lock_guard lock(m_lock);
    return State{m_bDummyRead, m_chipSelect, m_pageLeft, m_pageRight, m_columnLeft, m_columnRight};
}
