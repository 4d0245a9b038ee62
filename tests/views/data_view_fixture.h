// Helpers for the registers, memory and stack view tests: a document with one
// shown view of a chosen number of rows, its drawings recorded; the
// value-entry prompt answered as a user would. The beep counter, Poke and
// Peek are view_test_support.h's.
#pragma once

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shell/document.h"
#include "shell/input_dlg.h"
#include "views/text_painter.h"
#include "views/value_entry.h"
#include "view_test_support.h"

using viewtest::BeepCounter;
using viewtest::Peek;
using viewtest::Poke;

// Answers the next value-entry prompt: types `typed` after the pre-filled key
// and presses Enter, or Esc when `cancel`. Records the text it started with.
class PromptAnswer {
public:
    PromptAnswer(std::string typed, bool cancel = false, bool clear = false) {
        QTimer::singleShot(0, [this, typed = std::move(typed), cancel, clear] {
            auto* dlg = qobject_cast<CInputDlg*>(QApplication::activeModalWidget());
            if (!dlg) return;
            prefilled = dlg->m_edit->text().toStdString();
            if (clear) dlg->m_edit->clear();
            QTest::keyClicks(dlg->m_edit, QString::fromStdString(typed));
            QTest::keyClick(dlg->m_edit, cancel ? Qt::Key_Escape : Qt::Key_Return);
        });
    }
    std::string prefilled = "(no prompt)";
};

// The command of a hexadecimal digit key ('0'-'9', 'a'-'f').
inline int DigitCommand(char digit) {
    for (const auto& [id, key] : kDigitCommands)
        if (key == digit) return id;
    ADD_FAILURE() << "no digit command for " << digit;
    return 0;
}

// A document with one view of `rows` text rows, shown (offscreen), so that
// sizes apply as in a machine window.
template <class View>
struct ShownView {
    explicit ShownView(int rows, int width = 460) {
        doc.LockMachine().Machine().Reset();
        view = std::make_unique<View>(doc, nullptr);
        view->resize(width, kTextTop + kLineHeight * rows + 5);
        view->show();
        view->SetTextRecorder(&recorder);
    }
    ~ShownView() { view->SetTextRecorder(nullptr); }
    // A fresh drawing of the whole view into the recorder.
    const CTextRecorder& Draw() {
        recorder.Clear();
        QImage frame;
        view->DrawFrame(frame);
        return recorder;
    }

    COrvelDoc doc;
    std::unique_ptr<View> view;
    CTextRecorder recorder;
};
