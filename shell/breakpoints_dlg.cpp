/*
 * Builds the breakpoint tool window: a three-column list of address, status and hits that fills
 * the client area. The constructor sizes the window in dialog units, attaches a WindowPlaceKeeper,
 * creates the list and sets its columns through OnInitDialog. resizeEvent keeps the list matching
 * the window once the window is shown. Enter and Esc first go to HideOnEnterOrEscape.
 */
#include "shell/breakpoints_dlg.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "platform/dialog_keys.h"
#include "platform/dialog_units.h"
#include "platform/window_place_keeper.h"
#include "shell/resource_ids.h"

CBreakPointsDlg::CBreakPointsDlg(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("IDD_BREAKPOINTS"));
    setProperty("controlId", IDD_BREAKPOINTS);
    setWindowTitle(QStringLiteral("BreakPoints"));
    setFont(DialogFont());
    new WindowPlaceKeeper(this);
    setSizeGripEnabled(false);
    // resize, not setFixedSize, so the tool window can still be resized.
    resize(DialogUnitsToPixelsX(120), DialogUnitsToPixelsY(99));

    m_list = new CBreakPointsCtrl(this);
    m_list->setObjectName(QStringLiteral("IDC_BREAKPOINT_LIST"));
    m_list->setProperty("controlId", IDC_BREAKPOINT_LIST);
    m_list->setGeometry(DialogRect(0, 0, 120, 100));
    OnInitDialog();
}

void CBreakPointsDlg::OnInitDialog() {
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QStringLiteral("Address"), QStringLiteral("Status"), QStringLiteral("Hits")});
    QTreeWidgetItem* header = m_list->headerItem();
    header->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    header->setTextAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    header->setTextAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);
    // Each column stays 60 pixels wide, and the last one does not stretch to the right edge.
    m_list->header()->setStretchLastSection(false);
    for (int column = 0; column < 3; ++column) m_list->setColumnWidth(column, 60);
}

void CBreakPointsDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // While hidden the list keeps its size; shown, it fills the client area.
    if (isVisible()) m_list->setGeometry(0, 0, event->size().width(), event->size().height());
}

void CBreakPointsDlg::keyPressEvent(QKeyEvent* event) {
    // Keys that HideOnEnterOrEscape does not take go on to QDialog's own handling.
    if (!HideOnEnterOrEscape(this, event)) QDialog::keyPressEvent(event);
}
