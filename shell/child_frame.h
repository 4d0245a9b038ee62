// CChildFrame: the window of one machine document inside the main window's MDI
// area. Two columns (CSolidSplitter) of three rows each (CFlexibleSplitter):
// CPU, memory, memory on the left; registers, stack, stack on the right. The
// window is 630 pixels wide, its height and its panes' heights are whole text
// rows, and a new window takes them from the LayoutFile.
//
// The frame does not own its document: the main frame creates the document,
// then the frame, and on Closing ends the document and deletes it once the
// frame is gone.
#pragma once

#include <QMdiSubWindow>
#include <QMetaObject>
#include <QRect>

#include <cstdint>

#include "platform/command_target.h"
#include "shell/layout_file.h"
#include "shell/machine_pane.h"

class COrvelDoc;
class CSolidSplitter;
class CFlexibleSplitter;

class CChildFrame : public QMdiSubWindow, public CommandTarget {
    Q_OBJECT
public:
    static constexpr int kWidth = 630;
    static constexpr int kLeftColumnWidth = 456;

    // Reads the layout file, builds the splitters and the six panes through the
    // pane factory.
    explicit CChildFrame(COrvelDoc* doc, QWidget* parent = nullptr);
    ~CChildFrame() override;

    COrvelDoc* GetDocument() const { return m_doc; }
    // The pane that last took the keyboard focus inside this window; the CPU
    // pane when the window opens. Never null.
    CMachinePane* GetActivePane() const { return m_panes[m_activePane]; }
    // The window became the main window's active machine window, or another did:
    // its active pane is told, so one cursor in the program shows the active colours.
    void OnActivateFrame(bool active) { m_panes[m_activePane]->OnActivateView(active); }
    CMachinePane* GetPane(int index) const;

    // The factory the panes of windows built from now on come from; an empty
    // one restores the default of plain placeholder panes.
    static void SetPaneFactory(PaneFactory factory);

    // Options > Save Layout: this window's row counts become the layout file.
    void OnSaveLayout();
    // F6 and Shift+F6: the next or previous pane of the active pane's column.
    void OnNextPane();
    void OnPrevPane();

    // The five counts this window started from, as changed by its own sizing.
    const LayoutFile::Counts& Layout() const { return m_layout; }
    CSolidSplitter* OuterSplitter() const { return m_outerSplitter; }
    CFlexibleSplitter* LeftSplitter() const { return m_leftSplitter; }
    CFlexibleSplitter* RightSplitter() const { return m_rightSplitter; }

signals:
    // The window is closing, by the user or the program.
    void Closing(CChildFrame* frame);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildPanes();
    void SnapRows();
    // Keeps the height whole rows while the top or the bottom edge is dragged.
    void SnapDraggedEdge();
    // The fewest rows the window's own height may have.
    int LeastRows() const;
    void OnFocusChanged(QWidget* now);
    void ActivatePane(int index);
    void FocusPaneInColumn(int step);

    COrvelDoc* m_doc;
    CSolidSplitter* m_outerSplitter = nullptr;
    CFlexibleSplitter* m_leftSplitter = nullptr;
    CFlexibleSplitter* m_rightSplitter = nullptr;
    LayoutFile::Counts m_layout;
    CMachinePane* m_panes[kPaneCount] = {};
    int m_activePane = kPaneCpu;
    QRect m_lastGeometry;
    bool m_ownGeometryChange = false;
    bool m_shown = false;
    bool m_closing = false;
    QMetaObject::Connection m_focusConnection;
};
