// The Devices window and its list, driven by the mouse and the keyboard.
#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include "devices/devices_dlg.h"
#include "devices/my_list_ctrl.h"
#include "tests/devices/device_folder_fixture.h"

namespace {
// Centre of the row's rectangle in viewport coordinates; mouse events sent to the viewport must
// land here to hit that row.
QPoint RowCentre(CMyListCtrl* list, int row) {
    return list->visualItemRect(list->topLevelItem(row)).center();
}

// Texts of all four columns of one row, so a row can be compared whole against one list.
QStringList RowTexts(CMyListCtrl* list, int row) {
    QStringList texts;
    for (int c = 0; c < 4; ++c) texts << list->topLevelItem(row)->text(c);
    return texts;
}
}  // namespace

// Opens a fresh Devices window for each test on top of the folder fixture, and keeps its list
// control for the tests to drive directly.
class DevicesDlgTest : public DeviceFolderTest {
protected:
    void SetUp() override {
        DeviceFolderTest::SetUp();
        m_dlg = std::make_unique<CDevicesDlg>();
        m_dlg->show();
        // Waits until the window is exposed, so row rectangles and focus are real before any mouse
        // or key event is sent.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
        m_list = m_dlg->m_list;
    }
    void TearDown() override {
        // The dialog is destroyed first, so the window is gone before the fixture's own teardown
        // runs.
        m_dlg.reset();
        DeviceFolderTest::TearDown();
    }
    std::unique_ptr<CDevicesDlg> m_dlg;
    CMyListCtrl* m_list = nullptr;
};

TEST_F(DevicesDlgTest, ToolWindowWithFourColumnsFillingItsClientArea) {
    EXPECT_EQ(m_dlg->windowTitle(), "Devices");
    EXPECT_TRUE(m_dlg->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(m_list->headerItem()->text(0), "Device Name");
    EXPECT_EQ(m_list->headerItem()->text(1), "Status");
    EXPECT_EQ(m_list->headerItem()->text(2), "I/O Ports");
    EXPECT_EQ(m_list->headerItem()->text(3), "IRQs");
    EXPECT_EQ(m_list->columnWidth(0), 114);
    EXPECT_EQ(m_list->columnWidth(1), 54);
    EXPECT_EQ(m_list->columnWidth(2), 100);
    EXPECT_EQ(m_list->columnWidth(3), 70);
    EXPECT_EQ(m_list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(m_list->selectionMode(), QAbstractItemView::SingleSelection);

    m_dlg->resize(500, 300);
    // The list follows the window's size. After a resize it must come to cover the whole client
    // rectangle, which is polled because the new geometry reaches the list through the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_list->geometry() == m_dlg->rect(); }, 2000));
}

// The two plug-ins' rows, in the dialog's own 8-point font: no column cuts
// its heading or a text, none is narrower than its standard width, and the
// window is wide enough for all four, so no scroll bar shows.
TEST_F(DevicesDlgTest, ColumnsShowTheirHeadingsAndThePluginTextsWhole) {
    Copy(BuiltVartine(), "Vartine.d85");
    Copy(std::string(ORVEL_DEVICES_DIR) + "/Nabrolet.d85", "Nabrolet.d85");
    // Before any load the rows hold only file names, one row per copied file.
    m_list->RefreshDeviceList();
    ASSERT_EQ(m_list->topLevelItemCount(), 2);
    // Loaded once, each writes its configuration file: its name and ports.
    for (int slot = 0; slot < 2; ++slot) ASSERT_TRUE(LoadDevice(slot));
    // A second refresh reads the configuration files the loads just wrote, so the rows now carry
    // device names, ports and IRQs.
    m_list->RefreshDeviceList();
    QStringList names;
    for (int row = 0; row < 2; ++row) names << m_list->topLevelItem(row)->text(0);
    ASSERT_TRUE(names.contains("Seiko G1216B1N000")) << names.join(", ").toStdString();

    EXPECT_EQ(m_list->font().pointSize(), 8);
    EXPECT_EQ(m_list->font(), m_dlg->font());
    const QFontMetrics metrics(m_list->font());
    // The item view leaves this much on each side of a cell's text.
    const int margin = m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1;
    const int standard[] = {114, 54, 100, 70};
    int total = 0;
    for (int c = 0; c < 4; ++c) {
        const int width = m_list->columnWidth(c);
        total += width;
        EXPECT_GE(width, standard[c]) << c;
        // Each column must also be at least as wide as its header needs to show the heading.
        EXPECT_GE(width, m_list->header()->sectionSizeHint(c)) << m_list->headerItem()->text(c).toStdString();
        for (int row = 0; row < 2; ++row) {
            const QString text = m_list->topLevelItem(row)->text(c);
            // A text fits when eliding it to the cell's inner width (the column width minus the
            // margin on both sides) gives it back unchanged.
            EXPECT_EQ(metrics.elidedText(text, Qt::ElideRight, width - 2 * margin).toStdString(), text.toStdString());
        }
    }
    // Polled until layout settles: the viewport must be at least as wide as the four columns
    // together, which is what keeps the horizontal scroll bar hidden.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_list->viewport()->width() >= total; }, 10000))
        << m_list->viewport()->width() << " for columns of " << total;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_list->horizontalScrollBar()->isVisible(); }, 10000));
}

TEST_F(DevicesDlgTest, FocusRefreshesTheRows) {
    m_dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dlg.get()));
    // Focus is taken away first, so that giving it back below is a real focus change; until then
    // the copied file must not show.
    m_list->clearFocus();
    Copy(BuiltVartine(), "Vartine.d85");
    EXPECT_EQ(m_list->topLevelItemCount(), 0);
    m_list->setFocus();
    ASSERT_TRUE(m_list->hasFocus());
    // Gaining focus alone refreshed the list: the new file appears as a row without any explicit
    // refresh call.
    ASSERT_EQ(m_list->topLevelItemCount(), 1);
    EXPECT_EQ(RowTexts(m_list, 0), (QStringList{"Vartine.d85", "Waiting", "-", "-"}));
}

TEST_F(DevicesDlgTest, DoubleClickLoadsClickShowsDoubleClickUnloads) {
    Copy(BuiltVartine(), "Vartine.d85");
    m_list->RefreshDeviceList();

    QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, RowCentre(m_list, 0));
    ASSERT_EQ(DeviceTable[0].loaded.load(), 1);
    EXPECT_EQ(RowTexts(m_list, 0), (QStringList{"Basic I/O", "Loaded", "20h", "TRAP,RST7.5,RST6.5,RST5.5,INTR"}));
    EXPECT_EQ(m_list->SelectedRow(), -1);  // the refresh cleared the selection
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->isVisible());

    Panel()->hide();
    // A single click on a loaded row shows its hidden panel again.
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, RowCentre(m_list, 0));
    EXPECT_TRUE(Panel()->isVisible());

    // A second double click on the now loaded row unloads it, closes its panel and leaves no
    // message.
    QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, RowCentre(m_list, 0));
    EXPECT_EQ(DeviceTable[0].loaded.load(), 0);
    EXPECT_EQ(m_list->topLevelItem(0)->text(1), "Waiting");
    EXPECT_TRUE(Panels().empty());
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(DevicesDlgTest, RightClickOnAWaitingRowConfiguresByAShortLoad) {
    Copy(BuiltVartine(), "Vartine.d85");
    m_list->RefreshDeviceList();
    const QPoint at = RowCentre(m_list, 0);
    // Press and release select the row first; the context menu event then acts on that selected
    // row.
    QTest::mousePress(m_list->viewport(), Qt::RightButton, {}, at);  // selects the row
    QTest::mouseRelease(m_list->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, m_list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(m_list->viewport(), &menu);

    // The short load fills in the row's ports and IRQs, yet it leaves the status Waiting, the slot
    // unloaded and no panel open.
    EXPECT_EQ(RowTexts(m_list, 0), (QStringList{"Basic I/O", "Waiting", "20h", "TRAP,RST7.5,RST6.5,RST5.5,INTR"}));
    EXPECT_EQ(DeviceTable[0].loaded.load(), 0);
    EXPECT_TRUE(Panels().empty());
}

TEST_F(DevicesDlgTest, WithoutASelectedRowTheMouseDoesNothing) {
    Copy(BuiltVartine(), "Vartine.d85");
    m_list->RefreshDeviceList();
    // A point near the bottom of the viewport, below the only row, so the double click hits no row
    // and selects nothing.
    const QPoint below(10, m_list->viewport()->height() - 3);
    QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, below);
    // The handlers, called directly with nothing selected, must neither load the device nor write
    // its configuration file.
    m_list->OnClick();
    m_list->OnDblClk();
    m_list->OnRClick();
    EXPECT_EQ(DeviceTable[0].loaded.load(), 0);
    EXPECT_FALSE(std::filesystem::exists(InFolder("Vartine.cfg")));
}

TEST_F(DevicesDlgTest, RowBeyondTheHundredthCannotBeLoaded) {
    // Names sort from d1000 to d1100, so the 101st row, d1100.d85, is the one past the hundredth.
    for (int i = 0; i < 101; ++i) WriteBytes(QString("d%1.d85").arg(1000 + i).toStdString(), "x");
    m_list->RefreshDeviceList();
    ASSERT_EQ(m_list->topLevelItemCount(), 101);
    EXPECT_EQ(RowTexts(m_list, 100), (QStringList{"d1100.d85", "No slot", "-", "-"}));
    m_list->topLevelItem(100)->setSelected(true);
    m_list->OnDblClk();
    m_list->OnRClick();
    EXPECT_TRUE(m_messages.isEmpty());  // not even tried
}

TEST_F(DevicesDlgTest, EnterAndEscHideTheWindow) {
    // Each key goes to the list, not the dialog. The window is shown again before each key, so
    // both are tested from a visible window.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        m_dlg->show();
        QTest::keyClick(m_list, key);
        EXPECT_FALSE(m_dlg->isVisible()) << key;
    }
}

// Saves a picture of the window when ORVEL_SCREENSHOT_DIR names a folder.
TEST_F(DevicesDlgTest, Picture) {
    const QString dir = qEnvironmentVariable("ORVEL_SCREENSHOT_DIR");
    // Skips rather than fails when no folder is named, so ordinary runs write no file.
    if (dir.isEmpty()) GTEST_SKIP() << "set ORVEL_SCREENSHOT_DIR to save the window's picture";
    Copy(BuiltVartine(), "Vartine.d85");
    Copy(BuiltVartine(), "Second.d85");
    WriteBytes("lcd.d85", "x");
    m_list->RefreshDeviceList();
    // Loads the row at index 1 so that the picture shows a loaded row among waiting ones.
    ASSERT_TRUE(LoadDevice(1));
    m_list->RefreshDeviceList();
    EXPECT_TRUE(m_dlg->grab().save(QDir(dir).filePath("devices_dialog.png")));
}
