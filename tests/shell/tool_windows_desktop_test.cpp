// The tool windows on a real desktop: the built program under openbox on Xvfb.
// What only a window manager shows: the Devices dialog, each document's
// BreakPoints and speed windows and the plug-ins' windows stacked above the
// main window (at start, after a click on it, after File Open), and a plug-in
// window hidden by Enter or Esc showing again exactly where it was.
#include <algorithm>
#include <gtest/gtest.h>

#include <QFile>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/desktop_session.h"

namespace {

class ToolWindowsDesktopTest : public ::testing::Test {
protected:
    void StartWith(const QStringList& plugins) {
        ASSERT_TRUE(session.StartDesktop()) << session.Error().toStdString();
        ASSERT_TRUE(session.StartOrvel(plugins)) << session.Error().toStdString();
        main = session.MainWindow();
    }

    XWindow WaitForWindow(const QString& titlePattern) {
        XWindow found = 0;
        session.WaitUntil([&] {
            found = session.FindWindow(titlePattern).value_or(0);
            return found != 0;
        });
        return found;
    }

    // Polls until the window is stacked above the main window, then checks it
    // stays there for half a second: a manager still acting on a click or a
    // raise could otherwise pass the first poll with the old stacking.
    bool StaysAboveMain(XWindow window) {
        if (!session.WaitUntil([&] { return session.Above(window, main); })) return false;
        for (int poll = 0; poll < 10; ++poll) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!session.Above(window, main)) return false;
        }
        return true;
    }

    // The window's client area once the manager has placed it: the same
    // twice in a row.
    std::optional<XRect> SettledRect(XWindow window) {
        std::optional<XRect> last;
        bool settled = session.WaitUntil([&] {
            const std::optional<XRect> now = session.ClientRect(window);
            const bool same = now && last && *now == *last;
            last = now;
            return same;
        });
        return settled ? last : std::nullopt;
    }

    // Waits for the window to show again at `place`.
    void ExpectShownAt(const QString& titlePattern, const XRect& place) {
        std::optional<XRect> now;
        EXPECT_TRUE(session.WaitUntil([&] {
            const XWindow window = session.FindWindow(titlePattern).value_or(0);
            now = window ? session.ClientRect(window) : std::nullopt;
            return now && *now == place;
        })) << titlePattern.toStdString() << " was at " << place.x << "," << place.y << ", is at "
            << (now ? now->x : -1) << "," << (now ? now->y : -1);
    }

    // Polls until the Devices dialog's frame has its top-left corner 360
    // pixels left of the main window's frame's right edge and 80 below its
    // top; `where` tells the last places seen.
    bool DevicesBesideMain(XWindow devices, std::string* where) {
        std::optional<XRect> mainFrame, frame;
        const bool placed = session.WaitUntil([&] {
            mainFrame = session.FrameRect(main);
            frame = session.FrameRect(devices);
            // Beside the corner, or at the screen's right edge (1280 pixels
            // wide) when the corner is nearer to it than the dialog is wide.
            return mainFrame && frame &&
                   frame->x == std::min(mainFrame->x + mainFrame->width - 360, 1280 - frame->width) &&
                   frame->y == mainFrame->y + 80;
        });
        *where = QString("main frame at %1,%2 width %3, Devices frame at %4,%5")
                     .arg(mainFrame ? mainFrame->x : -1)
                     .arg(mainFrame ? mainFrame->y : -1)
                     .arg(mainFrame ? mainFrame->width : -1)
                     .arg(frame ? frame->x : -1)
                     .arg(frame ? frame->y : -1)
                     .toStdString();
        return placed;
    }

    // A key pressed with the main window active.
    void KeyOnMain(const QString& keys) {
        ASSERT_TRUE(session.Activate(main));
        ASSERT_TRUE(session.Key(keys));
    }

    // A new machine window with its BreakPoints and speed windows shown.
    void OpenMachineWithToolWindows(XWindow* breakpoints, XWindow* speed) {
        KeyOnMain("ctrl+n");
        ASSERT_TRUE(session.WaitUntil([&] { return session.Title(main).endsWith("Machine1"); }));
        KeyOnMain("ctrl+b");
        *breakpoints = WaitForWindow("^Machine1 BreakPoints$");
        ASSERT_NE(*breakpoints, 0u);
        KeyOnMain("ctrl+t");
        *speed = WaitForWindow("^Machine1 Emulation Speed$");
        ASSERT_NE(*speed, 0u);
        // The keyboard focus goes back to the machine window.
        EXPECT_TRUE(session.WaitUntil([&] { return session.ActiveWindow() == main; }));
    }

    DesktopSession session;
    XWindow main = 0;
};

TEST_F(ToolWindowsDesktopTest, DevicesDialogIsAboveTheMainWindowAtStartBesideItsTopRightCorner) {
    StartWith({"Vartine.d85"});
    const XWindow devices = WaitForWindow("^Devices$");
    ASSERT_NE(devices, 0u);
    EXPECT_TRUE(StaysAboveMain(devices));
    std::string where;
    EXPECT_TRUE(DevicesBesideMain(devices, &where)) << where;
}

TEST_F(ToolWindowsDesktopTest, ToolWindowsStayAboveTheMainWindowWhenItIsClickedOrRaised) {
    StartWith({});
    XWindow breakpoints = 0, speed = 0;
    ASSERT_NO_FATAL_FAILURE(OpenMachineWithToolWindows(&breakpoints, &speed));
    const XWindow devices = WaitForWindow("^Devices$");
    ASSERT_NE(devices, 0u);
    for (XWindow tool : {breakpoints, speed, devices}) EXPECT_TRUE(StaysAboveMain(tool)) << tool;

    // A click on the empty part of the window area at the bottom left, where
    // no tool window lies, then a raise of the whole window.
    const std::optional<XRect> area = session.ClientRect(main);
    ASSERT_TRUE(area);
    // A tool window active first, so the main window's turn below shows the click.
    ASSERT_TRUE(session.Activate(breakpoints));
    ASSERT_TRUE(session.WaitUntil([&] { return session.ActiveWindow() == breakpoints; }));
    ASSERT_TRUE(session.Click(main, 40, area->height - 80));
    // The manager has taken the click once the main window is the active one.
    ASSERT_TRUE(session.WaitUntil([&] { return session.ActiveWindow() == main; }));
    for (XWindow tool : {breakpoints, speed, devices}) EXPECT_TRUE(StaysAboveMain(tool)) << tool;
    ASSERT_TRUE(session.XdoTool({"windowraise", QString::number(main)}));
    for (XWindow tool : {breakpoints, speed, devices}) EXPECT_TRUE(StaysAboveMain(tool)) << tool;
}

TEST_F(ToolWindowsDesktopTest, ToolWindowsStayAboveTheMainWindowAfterFileOpen) {
    StartWith({});
    const QString file = session.Path("demo.bin");
    ASSERT_TRUE(QFile::copy(QString(ORVEL_EXAMPLES_DIR) + "/lcd_demo.bin", file));
    XWindow breakpoints = 0, speed = 0;
    ASSERT_NO_FATAL_FAILURE(OpenMachineWithToolWindows(&breakpoints, &speed));

    KeyOnMain("ctrl+o");
    const XWindow open = WaitForWindow("^Open$");
    ASSERT_NE(open, 0u);
    ASSERT_TRUE(session.Activate(open));
    ASSERT_TRUE(session.XdoTool({"type", "--delay", "20", file}));
    ASSERT_TRUE(session.Key("Return"));
    ASSERT_TRUE(session.WaitUntil([&] { return session.Title(main).endsWith("demo.bin"); }));

    const XWindow devices = WaitForWindow("^Devices$");
    ASSERT_NE(devices, 0u);
    for (XWindow tool : {breakpoints, speed, devices}) EXPECT_TRUE(StaysAboveMain(tool)) << tool;
}

TEST_F(ToolWindowsDesktopTest, DocumentToolWindowsShowAgainWhereTheyWere) {
    StartWith({});
    XWindow breakpoints = 0, speed = 0;
    ASSERT_NO_FATAL_FAILURE(OpenMachineWithToolWindows(&breakpoints, &speed));
    struct {
        XWindow window;
        const char* title;
        const char* command;  // that shows it again
        const char* key;      // that hides it
    } cases[] = {{breakpoints, "^Machine1 BreakPoints$", "ctrl+b", "Escape"},
                 {speed, "^Machine1 Emulation Speed$", "ctrl+t", "Return"}};
    for (const auto& c : cases) {
        const std::optional<XRect> before = SettledRect(c.window);
        ASSERT_TRUE(before) << c.title;
        ASSERT_TRUE(session.Activate(c.window));
        ASSERT_TRUE(session.Key(c.key));
        ASSERT_TRUE(session.WaitUntil([&] { return !session.FindWindow(c.title); })) << c.title;
        KeyOnMain(c.command);
        ExpectShownAt(c.title, *before);
    }
}

// One plug-in in Devices/, so that it is the list's only row.
struct PluginCase {
    const char* file;
    const char* title;  // its window's
    const char* key;    // that hides it
};

void PrintTo(const PluginCase& c, std::ostream* out) { *out << c.file << " hidden with " << c.key; }

class PluginWindowDesktopTest : public ToolWindowsDesktopTest,
                                public ::testing::WithParamInterface<PluginCase> {};

TEST_P(PluginWindowDesktopTest, ComesUpAboveTheMainWindowAndBackWhereItWas) {
    const PluginCase& c = GetParam();
    StartWith({c.file});
    const XWindow devices = WaitForWindow("^Devices$");
    ASSERT_NE(devices, 0u);
    // A click must not land where the dialog was before it took its place.
    std::string where;
    ASSERT_TRUE(DevicesBesideMain(devices, &where)) << where;
    // The first row lies under the list's heading; a double-click loads the
    // device and shows its window.
    const int rowX = 30, rowY = 24;
    ASSERT_TRUE(session.Click(devices, rowX, rowY, 2));
    XWindow window = WaitForWindow(QString("^%1$").arg(c.title));
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(StaysAboveMain(window));
    const std::optional<XRect> before = SettledRect(window);
    ASSERT_TRUE(before);

    ASSERT_TRUE(session.Activate(window));
    ASSERT_TRUE(session.Key(c.key));
    ASSERT_TRUE(session.WaitUntil([&] { return !session.FindWindow(QString("^%1$").arg(c.title)); }));

    // A click on the loaded device's row shows its window again.
    ASSERT_TRUE(session.Click(devices, rowX, rowY));
    window = WaitForWindow(QString("^%1$").arg(c.title));
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(StaysAboveMain(window));
    ExpectShownAt(QString("^%1$").arg(c.title), *before);
}

INSTANTIATE_TEST_SUITE_P(Plugins, PluginWindowDesktopTest,
                         ::testing::Values(PluginCase{"Vartine.d85", "Basic I/O", "Escape"},
                                           PluginCase{"Vartine.d85", "Basic I/O", "Return"},
                                           PluginCase{"Nabrolet.d85", "Seiko G1216B1N000", "Escape"},
                                           PluginCase{"Nabrolet.d85", "Seiko G1216B1N000", "Return"}),
                         [](const auto& info) {
                             return std::string(info.param.file).substr(0, 3) + "_" + info.param.key;
                         });

}  // namespace
