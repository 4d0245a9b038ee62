#include "views/registers_view.h"

#include <vector>

#include "shell/document.h"
#include "views/register_items.h"

CRegistersView::CRegistersView(COrvelDoc& doc, QWidget* parent) : CMachineView(doc, parent, Kind::Fixed) {
    setObjectName(QStringLiteral("CRegistersView"));
    {
        MachineLock lock = m_pDoc->LockMachineForPicture();
        if (lock) m_lastTicks = lock.Machine().m_ticks;
        m_tickMissed = !lock;
    }
    // Precise: the rate is T-states per period, so the period must be a second.
    m_clock.setTimerType(Qt::PreciseTimer);
    m_clock.setInterval(kClockPeriodMs);
    connect(&m_clock, &QTimer::timeout, this, &CRegistersView::OnTimer);
    m_clock.start();
}

void CRegistersView::OnTimer() {
    uint32_t ticks = 0;
    {
        MachineLock lock = m_pDoc->LockMachineForPicture();
        if (!lock) {  // the clock keeps its text until a tick gets through
            m_tickMissed = true;
            return;
        }
        ticks = lock.Machine().m_ticks;
    }
    if (m_tickMissed) {
        m_tickMissed = false;
        m_lastTicks = ticks;
        return;
    }
    m_clockText = ::ClockText(ticks, m_lastTicks);
    m_lastTicks = ticks;
    // Only the two clock rows: during a run the rest keeps its last picture.
    update(0, kClockRowY, width(), kTicksRowY + kLineHeight - kClockRowY);
}

void CRegistersView::Draw(CTextPainter& painter) {
    RegisterState state;
    {
        MachineLock lock = m_pDoc->LockMachineForPicture();  // held already by the paint
        if (!lock) return;
        state = ReadRegisterState(lock.Machine());
    }
    const ColorScheme& colors = m_pDoc->m_colors;
    for (const RegisterItem& item : BuildRegisterItems(state, m_clockText))
        painter.TextOut(item.x, item.y, item.text, colors.crBackground,
                        item.color == RegisterColor::Highlight ? colors.crHighlight : colors.crText);
    for (int y : kRegisterRuleY) painter.Line(0, y, kRegisterRuleEnd, y);
}
