// Small helpers for the document tests: programs poked into memory and a view
// that records what each update saw.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "shell/document.h"

// Writes the bytes in sequence under the machine lock. address is a uint16_t, so a run past FFFFh
// wraps to 0000h.
inline void Poke(COrvelDoc& doc, uint16_t address, std::initializer_list<uint8_t> bytes) {
    MachineLock lock = doc.LockMachine();
    for (uint8_t b : bytes) lock.Machine().m_memory.PokeByte(address++, b);
}

struct UpdateSeen {
    int followPc;
    int atBreakpoint;
    int runRequested;
    int listRows;
    uint16_t pc;
};

// Registers itself with the document when built. Each OnUpdate records the flags, the breakpoint
// list's row count and the PC as seen under the machine lock. AtBreakpointUpdates sums
// atBreakpoint over them.
struct RecordingView : DocumentView {
    explicit RecordingView(COrvelDoc& doc) : doc(doc) { doc.AddView(this); }
    void OnUpdate(DocumentView*) override {
        MachineLock lock = doc.LockMachine();
        seen.push_back({doc.m_bFollowPc.load(), doc.m_bAtBreakpoint.load(), doc.m_bRunRequested.load(),
                        doc.m_breakPointsDlg.m_list->topLevelItemCount(), lock.Machine().m_PC});
    }
    int AtBreakpointUpdates() const {
        int n = 0;
        for (const UpdateSeen& s : seen) n += s.atBreakpoint;
        return n;
    }
    COrvelDoc& doc;
    std::vector<UpdateSeen> seen;
};
