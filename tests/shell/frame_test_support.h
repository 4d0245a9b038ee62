// A machine window in a shown MDI area, with the layout file in a folder of
// the test's own, and mouse drags by real events.
#pragma once

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/exe_directory.h"
#include "platform/message_box.h"
#include "shell/child_frame.h"
#include "shell/document.h"
#include "shell/layout_file.h"
#include "tests/shell/file_test_support.h"

// Presses the left button at `start` (the widget's coordinates), moves the
// pointer by `delta` in `steps` moves and lets go, as a user's drag does. The
// widget may move and resize meanwhile, so each position is taken from the
// screen. On a sub-window's edge the pointer first rests until the sub-window
// offers to resize there: it learns where its edges are a little after each
// change of size, as a user's pointer would find it.
inline void DragBy(QWidget* widget, QPoint start, QPoint delta, int steps = 4) {
    const QPoint pressGlobal = widget->mapToGlobal(start);
    auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPoint local = widget->mapFromGlobal(global);
        QMouseEvent event(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    auto hover = [&] {
        send(QEvent::MouseMove, pressGlobal, Qt::NoButton, Qt::NoButton);
        const Qt::CursorShape shape = widget->cursor().shape();
        return shape == Qt::SizeVerCursor || shape == Qt::SizeHorCursor || shape == Qt::SizeFDiagCursor ||
               shape == Qt::SizeBDiagCursor;
    };
    if (qobject_cast<QMdiSubWindow*>(widget)) EXPECT_TRUE(QTest::qWaitFor(hover)) << "no edge at the pointer";
    else hover();
    send(QEvent::MouseButtonPress, pressGlobal, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= steps; ++i)
        send(QEvent::MouseMove, pressGlobal + delta * i / steps, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, pressGlobal + delta, Qt::LeftButton, Qt::NoButton);
}

// While it lives, this thread obeys file permissions even when run by root:
// it drops the capabilities that override them from its effective set (they
// stay permitted and come back at the end).
class ObeyFilePermissions {
public:
    ObeyFilePermissions() {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0) return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~ObeyFilePermissions() {
        if (m_lowered) ::syscall(SYS_capset, &m_header, m_saved);
    }
    // Whether permissions now hold for this thread.
    bool Holds() const { return m_lowered || ::geteuid() != 0; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_lowered = false;
};

// The executable's folder, as the layout file sees it, is a fresh temporary
// folder while this lives.
class TempExeDirectory {
public:
    TempExeDirectory() : m_saved(ExeDirectory) { ExeDirectory = m_dir.path().toStdString(); }
    ~TempExeDirectory() { ExeDirectory = m_saved; }
    bool IsValid() const { return m_dir.isValid(); }
    QString Path() const { return m_dir.path(); }
    QString FilePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    std::string m_saved;
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.IsValid());
        SetMessageBoxHook([this](const QString& text) { m_boxes.push_back(text); });
        m_area.resize(1000, 800);
        m_area.show();
        m_area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_area));
    }
    void TearDown() override {
        for (CChildFrame* frame : m_area.findChildren<CChildFrame*>()) delete frame;
        SetMessageBoxHook({});
    }

    // A new window on a new document, shown in the area, as File New makes it.
    CChildFrame* Open() {
        m_docs.push_back(std::make_unique<COrvelDoc>());
        auto* frame = new CChildFrame(m_docs.back().get());
        m_area.addSubWindow(frame);
        frame->show();
        m_area.setActiveSubWindow(frame);
        return frame;
    }

    QString LayoutPath() const { return LayoutFile::Path(); }

    TempExeDirectory m_dir;
    QMdiArea m_area;
    std::vector<std::unique_ptr<COrvelDoc>> m_docs;
    std::vector<QString> m_boxes;
};
