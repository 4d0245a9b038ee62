// CCpuView: the disassembly pane. One instruction a row, decoded forwards
// from m_topAddress: region, address, "->" at PC, the bytes and the
// disassembly text; ROM/RAM and breakpoint colours and a cursor row. It follows
// PC after trace, reset and go to cursor, brings PC into sight after a stop at
// a breakpoint, stores its cursor row's address in the document for Go to
// cursor, and takes the breakpoint commands and the line-assembler letters.
#pragma once

#include <cstdint>
#include <string>

#include "views/machine_view.h"

class CCpuView : public CMachineView {
    Q_OBJECT
public:
    // The row-address table's size: a taller view shows 256 rows.
    static constexpr int kMaxRows = 256;

    CCpuView(COrvelDoc& doc, QWidget* parent);

    void OnActivateView(bool active) override;
    void OnUpdate(DocumentView* sender) override;

    // Lays the rows out from the live machine (follow: bring PC into sight and
    // put the cursor on its row), stores the cursor address in the document,
    // sets the bar and schedules the paint. Nothing while the view is hidden.
    void DrawLines(int follow);
    // m_topAddress = the start of the instruction before `address` that a
    // decoding from 40 bytes before it finds; returns it.
    uint16_t FindPrevInstruction(uint16_t address);

    void OnCursorUp() override;
    void OnCursorDown() override;
    void OnCursorLeft() override;
    void OnCursorRight() override;
    void OnPageUp() override;
    void OnPageDown() override;
    void OnScrollUp() override;
    void OnScrollDown() override;
    void OnBlockUp() override;
    void OnBlockDown() override;
    void OnGoTop() override;
    void OnGoBottom() override;

    // Breakpoints at the cursor row, at a typed address, and all of them.
    void OnToggleBreakpoint();
    void OnDisableBreakpoint();
    void OnBreakpointAt();
    void OnDeleteAllBreakpoints();
    // The letter key's line: prompts with `letter` typed and assembles the
    // line at the cursor row; on success the cursor goes one row down.
    void AssembleAtCursor(char letter);

    uint16_t TopAddress() const { return m_topAddress; }
    uint16_t CursorRow() const { return m_cursorRow; }
    uint16_t RowAddress(int row) const { return m_rowAddress[row]; }
    uint16_t LastRowAddress() const { return m_lastRowAddress; }
    uint16_t CursorAddress() const { return m_rowAddress[m_cursorRow]; }
    // Tests place the view directly.
    void SetPosition(uint16_t topAddress, uint16_t cursorRow);

protected:
    void Draw(CTextPainter& painter) override;
    int ScrollMaximum() const override { return 32768 - m_nRows / 2; }
    void OnThumbTrack(int position) override;
    void OnRowsChanged() override;

private:
    struct Row {
        std::string text;
        ColorRef back;
        ColorRef fore;
    };
    // Rows the table holds (at most kMaxRows), and the count the keys move
    // within: a view without rows moves like a one-row view, so the cursor
    // row and its address stay defined.
    int TableRows() const;
    int KeyRows() const;
    // The drawing's layout; `rows` (may be null) receives the texts.
    void Layout(int follow, Row* rows);
    uint16_t LengthAt(uint16_t address);
    void StepTop();  // m_topAddress += the length of the instruction there
    // m_topAddress that many instructions on (positive) or back (negative).
    void MoveTop(int instructions);
    // The cursor one row down; on the last row the rows scroll by one
    // instruction instead.
    void CursorRowDown();

    uint16_t m_topAddress = 0;
    uint16_t m_rowAddress[kMaxRows] = {};
    uint16_t m_lastRowAddress = 0;
    uint16_t m_cursorRow = 0;
};
