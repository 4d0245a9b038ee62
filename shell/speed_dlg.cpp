/*
 * Builds the fixed-size Cpu Speed tool window and ties its two controls to the atomics the run
 * worker reads. The slider stores the T-state budget between two pauses in m_delay, and the
 * checkable No Delay button stores m_bNoDelay. Both are whole stores, so the worker picks up a new
 * value on its next batch. OnInitDialog runs last in the constructor, after the connections, so
 * the slider's first value already passes through OnHScroll.
 */
#include "shell/speed_dlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "platform/dialog_keys.h"
#include "platform/dialog_units.h"
#include "platform/window_place_keeper.h"
#include "shell/resource_ids.h"

CSpeedDlg::CSpeedDlg(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("IDD_SPEED"));
    setProperty("controlId", IDD_SPEED);
    setWindowTitle(QStringLiteral("Cpu Speed"));
    setFont(DialogFont());
    new WindowPlaceKeeper(this);
    setFixedSize(DialogUnitsToPixelsX(207), DialogUnitsToPixelsY(55));

    auto* slower = new QLabel(QStringLiteral("Slower"), this);
    slower->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    slower->setGeometry(DialogRect(3, 3, 35, 10));
    auto* faster = new QLabel(QStringLiteral("Faster"), this);
    faster->setAlignment(Qt::AlignRight | Qt::AlignTop);
    faster->setGeometry(DialogRect(173, 3, 28, 10));

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("IDC_SPEED_SLIDER"));
    m_slider->setProperty("controlId", IDC_SPEED_SLIDER);
    m_slider->setGeometry(DialogRect(5, 14, 197, 20));
    m_slider->setTickPosition(QSlider::TicksAbove);
    m_slider->setFocusPolicy(Qt::StrongFocus);

    m_noDelayButton = new QPushButton(QStringLiteral("No Delay"), this);
    m_noDelayButton->setObjectName(QStringLiteral("IDC_NO_DELAY"));
    m_noDelayButton->setProperty("controlId", IDC_NO_DELAY);
    m_noDelayButton->setGeometry(DialogRect(75, 39, 57, 13));
    m_noDelayButton->setCheckable(true);
    // A dialog's push buttons take Enter by default; this one must not.
    m_noDelayButton->setAutoDefault(false);
    m_noDelayButton->setDefault(false);
    m_noDelayButton->setFocusPolicy(Qt::StrongFocus);

    connect(m_slider, &QSlider::valueChanged, this, &CSpeedDlg::OnHScroll);
    connect(m_noDelayButton, &QPushButton::clicked, this, &CSpeedDlg::OnNoDelay);
    OnInitDialog();
}

void CSpeedDlg::OnInitDialog() {
    m_delay.store(16000);
    m_bNoDelay.store(0);
    // The range is set before the value: under QSlider's default range of 0 to 99, the 16000 would
    // be clamped to 99, and OnHScroll would store 99 in m_delay.
    m_slider->setRange(0, 50000);
    m_slider->setPageStep(5000);
    m_slider->setSingleStep(1);
    m_slider->setValue(m_delay.load());
}

// Right is faster: a larger delay lets the worker run more T-states between two 1-ms pauses.
void CSpeedDlg::OnHScroll(int position) { m_delay.store(position); }

void CSpeedDlg::OnNoDelay() { m_bNoDelay.store(m_noDelayButton->isChecked() ? 1 : 0); }

void CSpeedDlg::keyPressEvent(QKeyEvent* event) {
    // Other keys keep QDialog's own handling.
    if (!HideOnEnterOrEscape(this, event)) QDialog::keyPressEvent(event);
}
