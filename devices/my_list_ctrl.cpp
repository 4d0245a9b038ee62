/*
 * Shows one row per entry of ListDevices, row i standing for device slot i, and turns mouse and
 * focus events into slot actions. Each mouse handler lets QTreeWidget update the selection first,
 * then SelectedSlot maps the selected row to a slot, refusing rows not marked as having one. A
 * successful load, a configure and a focus gain rebuild every row through RefreshDeviceList, which
 * also refits the column widths.
 */
#include "devices/my_list_ctrl.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>

#include "devices/device_host.h"
#include "devices/device_tables.h"

namespace {
// Marks rows that have a slot.
constexpr int kHasSlotRole = Qt::UserRole + 1;
// The narrowest each column may be, in pixels.
constexpr int kColumnWidths[] = {114, 54, 100, 70};
}  // namespace

CMyListCtrl::CMyListCtrl(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("deviceList");
    setColumnCount(4);
    setHeaderLabels({"Device Name", "Status", "I/O Ports", "IRQs"});
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setSectionsMovable(false);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);  // whole rows
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    FitColumns();
}

void CMyListCtrl::FitColumns() {
    int total = 0;
    for (int c = 0; c < 4; ++c) {
        // Each column gets the largest of its floor, its heading's hint and its widest text: for
        // column 1, a floor of 54, a 60-pixel heading and 90-pixel texts give 90.
        const int width = std::max({kColumnWidths[c], header()->sectionSizeHint(c), sizeHintForColumn(c)});
        setColumnWidth(c, width);
        total += width;
    }
    // The window grows to show every column whole: no text is cut and no
    // scroll bar takes a row's place.
    setMinimumWidth(total + 2 * frameWidth());
}

void CMyListCtrl::RefreshDeviceList() {
    // clear() deletes all items, so any item pointer held before a refresh is dangling after it.
    clear();
    for (const DeviceListRow& row : ListDevices()) {
        auto* item = new QTreeWidgetItem(
            QStringList{QString::fromStdString(row.name), QString::fromStdString(row.status),
                        QString::fromStdString(row.ports), QString::fromStdString(row.irqs)});
        // Kept on column 0 for SelectedSlot, which refuses rows listing a file that got no slot.
        item->setData(0, kHasSlotRole, row.hasSlot);
        addTopLevelItem(item);
    }
    FitColumns();
}

void CMyListCtrl::LoadDeviceConfig(int slot) { ::LoadDeviceConfig(slot); }

void CMyListCtrl::UnassignDevice(int slot) { ::UnassignDevice(slot); }

int CMyListCtrl::SelectedRow() const {
    for (int row = 0; row < topLevelItemCount(); ++row)
        if (topLevelItem(row)->isSelected()) return row;
    return -1;
}

int CMyListCtrl::SelectedSlot() const {
    const int row = SelectedRow();
    // The row number is the slot number, so a row at or past kDeviceSlotCount has no slot either.
    if (row < 0 || row >= kDeviceSlotCount || !topLevelItem(row)->data(0, kHasSlotRole).toBool()) return -1;
    return row;
}

void CMyListCtrl::OnClick() {
    const int slot = SelectedSlot();
    if (slot >= 0) ShowDevice(slot);
}

void CMyListCtrl::OnDblClk() {
    const int slot = SelectedSlot();
    if (slot < 0) return;
    const int32_t state = DeviceTable[slot].loaded.load();
    // State 0 loads the slot and rebuilds the rows only when the load succeeds; 1 unloads; any
    // other state is left alone.
    if (state == 0) {
        if (LoadDevice(slot)) RefreshDeviceList();
    } else if (state == 1) {
        // Only the status changes; no refresh. The message box of a failed
        // release may have let a refresh rebuild the rows meanwhile, and a
        // slot whose configure is still running stays loaded.
        UnloadDevice(slot);
        QTreeWidgetItem* item = topLevelItem(slot);
        if (item && DeviceTable[slot].loaded.load() == 0) item->setText(1, "Waiting");
    }
}

void CMyListCtrl::OnRClick() {
    const int slot = SelectedSlot();
    if (slot < 0) return;
    ConfigureDevice(slot);
    // Rebuilt after configuring, so the rows show whatever configuring changed.
    RefreshDeviceList();
}

void CMyListCtrl::OnSetFocus() { RefreshDeviceList(); }

void CMyListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    // The base handler runs first, so the click has already moved the selection that OnClick
    // reads.
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) OnClick();
}

void CMyListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) OnDblClk();
}

void CMyListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    OnRClick();
}

void CMyListCtrl::focusInEvent(QFocusEvent* event) {
    QTreeWidget::focusInEvent(event);
    OnSetFocus();
}
