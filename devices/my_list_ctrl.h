// The Devices list: one row per plug-in file, row i showing slot i. A click
// shows a loaded device's window, a double-click loads or unloads, a
// right-click configures; gaining the focus refreshes the rows.
#pragma once

#include <QTreeWidget>

class CMyListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CMyListCtrl(QWidget* parent = nullptr);

    void RefreshDeviceList();
    void LoadDeviceConfig(int slot);
    void UnassignDevice(int slot);

    // The selected row, or -1.
    int SelectedRow() const;

    void OnClick();
    void OnDblClk();
    void OnRClick();
    void OnSetFocus();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // Widens the columns to their headings and texts, never below their
    // standard widths, and keeps the list as wide as its columns.
    void FitColumns();
    // The row's slot, or -1 for no row or a row without a slot.
    int SelectedSlot() const;
};
