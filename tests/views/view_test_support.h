// Helpers for the view tests: memory filled or poked under the machine lock,
// a view height for a number of rows, answering a modal dialog, counting beeps.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "platform/beep.h"
#include "shell/document.h"

namespace viewtest {

inline void Fill(COrvelDoc& doc, uint8_t value) {
    MachineLock lock = doc.LockMachine();
    for (int a = 0; a < 65536; ++a) lock.Machine().m_memory.PokeByte(static_cast<uint16_t>(a), value);
}

inline void Poke(COrvelDoc& doc, uint16_t address, std::initializer_list<uint8_t> bytes) {
    MachineLock lock = doc.LockMachine();
    for (uint8_t b : bytes) lock.Machine().m_memory.PokeByte(address++, b);
}

inline uint8_t Peek(COrvelDoc& doc, uint16_t address) {
    return doc.LockMachine().Machine().m_memory.ReadByte(address);
}

inline void SetPc(COrvelDoc& doc, uint16_t pc) { doc.LockMachine().Machine().m_PC = pc; }

// The pixel height of a view with `rows` text rows.
constexpr int HeightForRows(int rows) { return rows == 0 ? 10 : 2 + 15 * rows; }
// Wide enough for 54 cells and the bar.
constexpr int kViewWidth = 3 + 8 * 54 + 14 + 3;

// Runs `action`, which opens a modal dialog; `answer` is called with the
// dialog once it is up and must close it.
inline void AnswerModal(const std::function<void()>& action, const std::function<void(QDialog*)>& answer) {
    bool answered = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || answered || !dialog->isVisible()) return;
        answered = true;
        answer(dialog);
    });
    timer.start();
    action();
    timer.stop();
}

// Types `text` after what the dialog's line edit holds, then presses OK (or Cancel).
inline std::function<void(QDialog*)> TypeAndClose(QString text, bool ok = true) {
    return [text, ok](QDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>();
        if (edit && !text.isEmpty()) QTest::keyClicks(edit, text);
        auto* button = dialog->findChild<QPushButton*>(ok ? QStringLiteral("IDOK") : QStringLiteral("IDCANCEL"));
        button->click();
    };
}

// Counts beeps while alive.
class BeepCounter {
public:
    BeepCounter() {
        s_count = 0;
        SetBeepHook(&BeepCounter::Hook);
    }
    ~BeepCounter() { SetBeepHook(nullptr); }
    int Count() const { return s_count.load(); }

private:
    static void Hook() { ++s_count; }
    static inline std::atomic<int> s_count{0};
};

}  // namespace viewtest
