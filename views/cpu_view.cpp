/*
 * Implements the disassembly pane. Layout decodes the live machine's memory forwards from
 * m_topAddress, one instruction a row, filling m_rowAddress and, when given a buffer, the row
 * texts and colours. DrawLines runs Layout without texts to settle the cursor and the document's
 * cursor address, moves the scroll bar and schedules a repaint; Draw then runs Layout again with
 * texts. Keys move m_cursorRow or m_topAddress, stepping forwards by instruction length and
 * backwards through FindPrevInstruction's re-decoding, and each handler ends in DrawLines.
 * Breakpoint commands and the letter keys change the machine under TryLockMachine, then refresh
 * the breakpoint list or all views.
 */
#include "views/cpu_view.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <vector>

#include "machine/number_text.h"
#include "shell/command_ids.h"
#include "shell/document.h"
#include "views/assembly_dlg.h"
#include "views/value_entry.h"

namespace {
constexpr int kBackScan = 40;     // bytes FindPrevInstruction decodes from
constexpr uint16_t kBlock = 4096;  // Ctrl+PgUp and Ctrl+PgDn

// Ties a command id to the letter that pre-fills the assembly prompt.
struct LetterKey {
    int id;
    char letter;
};
// The letters that begin 8085 mnemonics.
constexpr LetterKey kLetterKeys[] = {
    {ID_KEY_A, 'a'}, {ID_KEY_C, 'c'}, {ID_KEY_D, 'd'}, {ID_KEY_E, 'e'}, {ID_KEY_H, 'h'},
    {ID_KEY_I, 'i'}, {ID_KEY_J, 'j'}, {ID_KEY_L, 'l'}, {ID_KEY_M, 'm'}, {ID_KEY_N, 'n'},
    {ID_KEY_O, 'o'}, {ID_KEY_P, 'p'}, {ID_KEY_R, 'r'}, {ID_KEY_S, 's'}, {ID_KEY_X, 'x'},
};
}  // namespace

CCpuView::CCpuView(COrvelDoc& doc, QWidget* parent) : CMachineView(doc, parent, Kind::Scrolling) {
    setObjectName(QStringLiteral("CCpuView"));
    {
        const QSignalBlocker block(ScrollBar());
        // The blocker keeps the range change from emitting the bar's signals while the view is
        // still being built. The bar counts two bytes a step, so 32768 steps span the 64K address
        // space.
        ScrollBar()->setRange(0, ScrollMaximum());
    }
    UseCursorPair(true);
    MapCommand(ID_BREAKPOINT_TOGGLE, [this] { OnToggleBreakpoint(); });
    MapCommand(ID_BREAKPOINT_DISABLE, [this] { OnDisableBreakpoint(); });
    MapCommand(ID_BREAKPOINT_AT, [this] { OnBreakpointAt(); });
    MapCommand(ID_BREAKPOINT_DELETE_ALL, [this] { OnDeleteAllBreakpoints(); });
    for (const LetterKey& key : kLetterKeys) {
        const char letter = key.letter;
        // The letter is captured by value, so each command assembles with its own letter.
        MapCommand(key.id, [this, letter] { AssembleAtCursor(letter); });
    }
}

// For example, m_nRows 300 gives 256 table rows, and m_nRows 0 gives 0 table rows but 1 key row.
int CCpuView::TableRows() const { return std::min(m_nRows, kMaxRows); }

int CCpuView::KeyRows() const { return std::max(TableRows(), 1); }

void CCpuView::SetPosition(uint16_t topAddress, uint16_t cursorRow) {
    m_topAddress = topAddress;
    // The row is clamped to the view: with 20 rows, row 30 becomes 19.
    m_cursorRow = static_cast<uint16_t>(std::min<int>(cursorRow, KeyRows() - 1));
    DrawLines(0);
}

void CCpuView::OnActivateView(bool active) {
    CMachineView::OnActivateView(active);
    DrawLines(0);
}

void CCpuView::OnUpdate(DocumentView*) { DrawLines(m_pDoc->m_bFollowPc.load() == 1 ? 1 : 0); }

void CCpuView::OnRowsChanged() {
    // After a shrink the cursor stays on the last remaining row: row 15 in a view cut to 10 rows
    // becomes 9.
    if (m_cursorRow > KeyRows() - 1) m_cursorRow = static_cast<uint16_t>(KeyRows() - 1);
    DrawLines(0);
}

void CCpuView::DrawLines(int follow) {
    // A hidden view keeps its old addresses until the next DrawLines while it is visible.
    if (!isVisible()) return;
    Layout(follow, nullptr);
    // For example, top 0x1001 puts the bar at 2048.
    SetScrollPos(m_topAddress / 2);
    Redraw();
}

void CCpuView::Layout(int follow, Row* rows) {
    const ColorScheme& colors = m_pDoc->m_colors;
    MachineLock lock = m_pDoc->LockMachineForPicture();
    if (!lock) return;  // the rows stay as they were; a paint holds the lock
    const CMachine& machine = lock.Machine();
    const CMemory& memory = machine.m_memory;
    const uint8_t* states = lock.BreakpointStates();
    const uint16_t pc = machine.m_PC;

    // A stop at a breakpoint and a follow both bring PC to the first row when
    // it is out of sight of the last drawing's rows; the test does not wrap.
    const bool outOfSight = pc < m_topAddress || pc > m_lastRowAddress;
    // For example, rows from 0x0100 whose last row is 0x0130 and PC 0x0200 give top 0x0200 and
    // cursor row 0.
    if ((m_pDoc->m_bAtBreakpoint.load() == 1 || follow == 1) && outOfSight) {
        m_topAddress = pc;
        m_cursorRow = 0;
    }

    const int count = TableRows();
    uint16_t a = m_topAddress;
    for (int r = 0; r < count; ++r) {
        const uint8_t opcode = memory.ReadByte(a);
        const uint8_t byte2 = memory.ReadByte(static_cast<uint16_t>(a + 1));
        const uint8_t byte3 = memory.ReadByte(static_cast<uint16_t>(a + 2));
        // The opcode's length both sets the next row's address and chooses how many byte columns
        // are shown.
        const int length = machine.m_length[opcode];
        m_rowAddress[r] = a;
        // When following, the cursor takes PC's row only if PC is decoded as the start of a row.
        if (follow == 1 && a == pc) m_cursorRow = static_cast<uint16_t>(r);
        if (rows) {
            Row& row = rows[r];
            row.back = colors.crBackground;
            // Colours in rising priority: RAM or ROM text, then breakpoint state, then the cursor.
            row.fore = memory.IsRam(a) ? colors.crText : colors.crRomText;
            if (states[a] == BP_ACTIVE) {
                row.back = colors.crBreakpointBack;
                row.fore = colors.crBreakpointText;
            } else if (states[a] == BP_DISABLED) {
                row.back = colors.crDisabledBack;
                row.fore = colors.crDisabledText;
            }
            // Draw passes follow 0, so a paint marks m_cursorRow and never moves the view.
            const bool cursor = follow == 1 ? a == pc : r == m_cursorRow;
            if (cursor) {
                row.back = m_crCursorBack;
                row.fore = m_crCursorText;
            }
            std::string& text = row.text;
            // The byte columns are padded so the disassembly always starts 12 characters after the
            // address: "->" plus 10 spaces, 2 + 1 + 2 + 7, or 2 + 1 + 2 + 1 + 2 + 4.
            text = memory.GetRegionLabel(a);
            text += FormatHex4(a);
            text += a == pc ? "->" : "  ";
            text += FormatHex2(opcode);
            if (length == 1) {
                text += "          ";
            } else if (length == 2) {
                text += ' ';
                text += FormatHex2(byte2);
                text += "       ";
            } else {
                text += ' ';
                text += FormatHex2(byte2);
                text += ' ';
                text += FormatHex2(byte3);
                text += "    ";
            }
            text += machine.DisassembleLine(opcode, byte2, byte3);
        }
        // The cast wraps the decoding at 0xFFFF back to 0x0000.
        a = static_cast<uint16_t>(a + length);
    }
    if (count == 0) {
        // No row to come from: the cursor stands on the first address.
        m_rowAddress[0] = m_topAddress;
        m_cursorRow = 0;
    }
    if (m_cursorRow >= KeyRows()) m_cursorRow = static_cast<uint16_t>(KeyRows() - 1);
    // With no rows, the last row address is the top address stored just above.
    m_lastRowAddress = m_rowAddress[std::max(count, 1) - 1];
    m_pDoc->m_cursorAddress = m_rowAddress[m_cursorRow];
}

void CCpuView::Draw(CTextPainter& painter) {
    // One buffer per thread, sized for the largest table, is reused by every paint.
    static thread_local std::vector<Row> rows(kMaxRows);
    Layout(0, rows.data());
    for (int r = 0; r < TableRows(); ++r) painter.TextAt(0, r, rows[r].text, rows[r].back, rows[r].fore);
}

uint16_t CCpuView::LengthAt(uint16_t address) {
    MachineLock lock = m_pDoc->LockMachineForPicture();
    // StepTop then adds 0 and leaves the top where it was.
    if (!lock) return 0;  // no move while the machine does not answer
    const CMachine& machine = lock.Machine();
    return machine.m_length[machine.m_memory.ReadByte(address)];
}

void CCpuView::StepTop() { m_topAddress = static_cast<uint16_t>(m_topAddress + LengthAt(m_topAddress)); }

void CCpuView::MoveTop(int instructions) {
    // One hold for all the steps (the gate is recursive): a lock a step would
    // wait for a run batch at every step, and could decode memory that a
    // running program rewrites halfway through the move.
    MachineLock lock = m_pDoc->LockMachineForPicture();
    if (!lock) return;
    for (int i = 0; i < instructions; ++i) StepTop();
    // A negative count steps back one instruction per iteration.
    for (int i = 0; i > instructions; --i) FindPrevInstruction(m_topAddress);
}

uint16_t CCpuView::FindPrevInstruction(uint16_t address) {
    MachineLock lock = m_pDoc->LockMachineForPicture();
    if (!lock) return m_topAddress;
    const CMachine& machine = lock.Machine();
    // Decodes 40 instructions forwards from 40 bytes before the address, wrapping below 0, and
    // keeps the last landing point 1 to 3 bytes before it. With only 1-byte instructions, p
    // reaches address - 3, address - 2 and address - 1, and the result is address - 1. If no
    // landing point fits, the start point is the result.
    uint16_t p = static_cast<uint16_t>(address - kBackScan);
    uint16_t found = p;
    for (int i = 0; i < kBackScan; ++i) {
        p = static_cast<uint16_t>(p + machine.m_length[machine.m_memory.ReadByte(p)]);
        const uint16_t before = static_cast<uint16_t>(address - p);
        if (before >= 1 && before <= 3) found = p;
    }
    m_topAddress = found;
    return found;
}

void CCpuView::OnCursorUp() {
    // On the first row, Up scrolls back one instruction and the cursor stays on row 0.
    if (m_cursorRow > 0)
        --m_cursorRow;
    else
        FindPrevInstruction(m_topAddress);
    DrawLines(0);
}

void CCpuView::CursorRowDown() {
    ++m_cursorRow;
    // With one key row, each Down steps the top by one instruction.
    if (m_cursorRow >= KeyRows()) {
        StepTop();
        m_cursorRow = static_cast<uint16_t>(KeyRows() - 1);
    }
}

void CCpuView::OnCursorDown() {
    CursorRowDown();
    DrawLines(0);
}

void CCpuView::OnScrollUp() {
    FindPrevInstruction(m_topAddress);
    DrawLines(0);
}

void CCpuView::OnScrollDown() {
    StepTop();
    DrawLines(0);
}

void CCpuView::OnCursorLeft() {
    // A one-byte shift, wrapping at either end, starts the decoding on a different byte.
    --m_topAddress;
    DrawLines(0);
}

void CCpuView::OnCursorRight() {
    ++m_topAddress;
    DrawLines(0);
}

void CCpuView::OnPageUp() {
    // The first press only goes to the top row; the next ones move back KeyRows() - 1
    // instructions, so the old top row becomes the last row, 19 instructions for 20 rows.
    if (m_cursorRow != 0) {
        m_cursorRow = 0;
    } else {
        MoveTop(-(KeyRows() - 1));
    }
    DrawLines(0);
}

void CCpuView::OnPageDown() {
    if (m_cursorRow != KeyRows() - 1) {
        m_cursorRow = static_cast<uint16_t>(KeyRows() - 1);
    } else {
        MoveTop(KeyRows() - 1);
    }
    DrawLines(0);
}

void CCpuView::OnBlockUp() {
    // Moves 4096 bytes back, then re-decodes from the instruction found before that address and
    // steps over it, so the top lands on a decoded instruction boundary near the target.
    m_topAddress = static_cast<uint16_t>(m_topAddress - kBlock);
    FindPrevInstruction(m_topAddress);
    StepTop();
    DrawLines(0);
}

void CCpuView::OnBlockDown() {
    m_topAddress = static_cast<uint16_t>(m_topAddress + kBlock);
    FindPrevInstruction(m_topAddress);
    StepTop();
    DrawLines(0);
}

void CCpuView::OnGoTop() {
    m_topAddress = 0;
    m_cursorRow = 0;
    DrawLines(0);
}

void CCpuView::OnGoBottom() {
    m_cursorRow = static_cast<uint16_t>(KeyRows() - 1);
    // Starting at 0xFFFF and stepping back KeyRows() - 1 instructions fills the rows up to the end
    // of memory.
    m_topAddress = 0xFFFF;
    MoveTop(-(KeyRows() - 1));
    DrawLines(0);
}

void CCpuView::OnThumbTrack(int position) {
    // Bar positions are two bytes each: position 0x800 gives 0x1000, which is then moved to the
    // instruction found 1 to 3 bytes before it. Position 0 goes straight to address 0.
    m_topAddress = static_cast<uint16_t>(2 * position);
    if (position != 0) FindPrevInstruction(m_topAddress);
    DrawLines(0);
}

void CCpuView::OnToggleBreakpoint() {
    // The address is taken from the last layout, before the lock is tried.
    const uint16_t a = CursorAddress();
    {
        MachineLock lock = m_pDoc->TryLockMachine();
        if (!lock) return COrvelDoc::TellMachineNotAnswering();
        uint8_t& state = lock.BreakpointStates()[a];
        // Active becomes none and its hit count is cleared; none or disabled becomes active, and a
        // disabled breakpoint keeps its hits.
        if (state == BP_ACTIVE) {
            state = BP_NONE;
            lock.HitCounts()[a] = 0;
        } else {
            state = BP_ACTIVE;  // from none, or from disabled with its hits
        }
    }
    m_pDoc->RefreshBreakpointList();
}

void CCpuView::OnDisableBreakpoint() {
    const uint16_t a = CursorAddress();
    {
        MachineLock lock = m_pDoc->TryLockMachine();
        if (!lock) return COrvelDoc::TellMachineNotAnswering();
        uint8_t& state = lock.BreakpointStates()[a];
        // Only an existing breakpoint changes; an active or disabled one becomes disabled.
        if (state == BP_NONE) return;
        state = BP_DISABLED;
    }
    m_pDoc->RefreshBreakpointList();
}

void CCpuView::OnBreakpointAt() {
    uint32_t value = 0;
    // Cancelling the prompt returns without a change.
    if (!AskValue(QStringLiteral("Breakpoint at..."), QString(), 0x10000, &value)) return;
    {
        MachineLock lock = m_pDoc->TryLockMachine();
        if (!lock) return COrvelDoc::TellMachineNotAnswering();
        lock.BreakpointStates()[value] = BP_ACTIVE;
    }
    m_pDoc->RefreshBreakpointList();
    DrawLines(0);
}

void CCpuView::OnDeleteAllBreakpoints() {
    {
        MachineLock lock = m_pDoc->TryLockMachine();
        if (!lock) return COrvelDoc::TellMachineNotAnswering();
        std::fill(std::begin(lock.BreakpointStates()), std::end(lock.BreakpointStates()), uint8_t{BP_NONE});
        std::fill(std::begin(lock.HitCounts()), std::end(lock.HitCounts()), 0u);
    }
    m_pDoc->RefreshBreakpointList();
    DrawLines(0);
}

void CCpuView::AssembleAtCursor(char letter) {
    // The address the letter was pressed on: a stop at a breakpoint while the
    // prompt is open moves the cursor to PC, and the line must not follow it.
    const uint16_t address = CursorAddress();
    QString line;
    {
        CAssemblyDlg dlg(nullptr);
        // The prompt opens with the lowercase letter, and the caret is placed after it.
        dlg.m_text = QString(QChar::fromLatin1(letter).toLower());
        dlg.DoModal();
        line = dlg.m_text;
    }
    int result = -1;
    {
        MachineLock lock = m_pDoc->TryLockMachine();
        if (!lock) return COrvelDoc::TellMachineNotAnswering();
        result = lock.Machine().Assemble(line.toStdString(), address);
    }
    // A result of 0 moves the cursor one row down; any other result leaves it where it was.
    if (result == 0) CursorRowDown();
    m_pDoc->UpdateAllViews();
}
