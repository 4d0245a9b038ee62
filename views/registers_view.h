// CRegistersView: the accumulator and flags in three bases, the five flags,
// the register pairs, the interrupt lines and masks, the instruction on the
// INTR data bus, the emulated clock rate and the T-state count. No cursor, no
// scroll bar, no keys. A precise one-second clock rewrites the clock and tick
// lines, also while the machine runs; the rest follows paints and updates.
#pragma once

#include <QTimer>

#include <cstdint>
#include <string>

#include "views/machine_view.h"

class CRegistersView : public CMachineView {
    Q_OBJECT
public:
    static constexpr int kClockPeriodMs = 1000;

    CRegistersView(COrvelDoc& doc, QWidget* parent);

    // One clock period ended: the rate of the T-states since the last one,
    // then the clock and tick lines are repainted. Public so that tests tick
    // the clock themselves.
    void OnTimer();

    const std::string& ClockText() const { return m_clockText; }
    uint32_t LastTicks() const { return m_lastTicks; }
    const QTimer& Clock() const { return m_clock; }

protected:
    void Draw(CTextPainter& painter) override;

private:
    std::string m_clockText;  // at most 6 characters; empty until the first tick
    uint32_t m_lastTicks = 0;
    // A tick that could not reach the machine: the next one only restarts
    // the count, as its difference would span more than one period.
    bool m_tickMissed = false;
    QTimer m_clock;
};
