// The Seiko G1216B1N000 graphic LCD module as the 8085 program sees it through
// three ports: its 128 x 64 display memory and its two controller halves (the
// left one drives columns 0-63, the right one 64-127). Standard library only;
// it touches no window.
//
// Threads: WritePort and ReadPort run on whichever thread steps a machine
// (run workers, several at once when several documents run, or the GUI thread
// when tracing); Reset, SetPorts and TakePicture run on the GUI thread. One
// short lock serialises them; the GUI side holds it only for a 1 KiB copy.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

class CLcdModule {
public:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 64;
    static constexpr int kBytesPerRow = kWidth / 8;
    static constexpr int kRamSize = kBytesPerRow * kHeight;  // 1024

    // Display memory from rand (unseeded), so the screen shows random dots
    // after loading; then Reset.
    CLcdModule();
    virtual ~CLcdModule() = default;
    CLcdModule(const CLcdModule&) = delete;
    CLcdModule& operator=(const CLcdModule&) = delete;

    // Both halves selected, pages and columns 0, no dummy read pending, the
    // picture marked changed. The display memory and the ports stay.
    void Reset();

    // OUT and IN; port and value count by their low 8 bits. Neither allocates
    // nor calls anything outside the model.
    void WritePort(int port, int value);
    uint8_t ReadPort(int port);

    struct Ports {
        uint8_t instr = 0x80;
        uint8_t data = 0x81;
        uint8_t cs = 0x82;
    };
    Ports GetPorts() const;
    void SetPorts(const Ports& ports);

    // Clears m_bDirty, then copies the display memory (64 rows of 16 bytes,
    // bit 0x80 leftmost, 1 = dot on) into `into`. A data write that lands
    // after the clear raises the flag again, so the next tick repaints it.
    void TakePicture(uint8_t* into);

    // The controller's registers at this moment.
    struct State {
        int32_t bDummyRead;
        uint8_t chipSelect;
        uint8_t pageLeft, pageRight;
        uint8_t columnLeft, columnRight;
    };
    State GetState() const;

    // 1 when the picture may have changed since it was last taken: set by a
    // data write that reaches a selected half and by Reset.
    std::atomic<int32_t> m_bDirty{0};

private:
    // A data write or read at one half's page and column.
    void WriteColumn(uint8_t page, int column, uint8_t value);
    uint8_t ReadColumn(uint8_t page, int column) const;
    void Instruction(uint8_t value);

    mutable std::mutex m_lock;  // guards everything below
    uint8_t m_csPort = 0x82;
    uint8_t m_dataPort = 0x81;
    uint8_t m_instrPort = 0x80;
    uint8_t m_ram[kRamSize];
    int32_t m_bDummyRead = 0;
    uint8_t m_chipSelect = 0;  // bit 0: left half not selected, bit 1: right half not selected
    uint8_t m_pageLeft = 0;
    uint8_t m_pageRight = 0;
    uint8_t m_columnLeft = 0;
    uint8_t m_columnRight = 0;
};
