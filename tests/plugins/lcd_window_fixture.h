// Nabrolet.d85 loaded by the real host from a temporary Devices folder, with
// what its tests share: the window and its menu, its configuration record,
// the next modal window that comes up, and a count of the window's paints.
#pragma once

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <functional>

#include "tests/devices/device_folder_fixture.h"

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override {
        if (m_widget) m_widget->removeEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_widget && event->type() == QEvent::Paint) ++paints;
        return false;
    }

private:
    QPointer<QWidget> m_widget;
};

class LcdWindowTest : public DeviceFolderTest {
protected:
    static constexpr uint8_t kInstr = 0x80, kData = 0x81, kCs = 0x82;

    void SetUp() override {
        DeviceFolderTest::SetUp();
        Copy(BuiltNabrolet(), "Nabrolet.d85");
    }
    // Lists the folder and loads slot 0 (the only plug-in).
    void Load() {
        ListDevices();
        ASSERT_TRUE(LoadDevice(0));
        m_lcd = Lcd();
        ASSERT_NE(m_lcd, nullptr);
    }

    static std::string BuiltNabrolet() { return std::string(ORVEL_DEVICES_DIR) + "/Nabrolet.d85"; }
    static QWidget* Lcd() {
        QWidget* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "lcdWindow") {
                if (found) return nullptr;
                found = w;
            }
        return found;
    }
    QAction* Action(const char* name) const {
        return m_lcd->findChild<QMenu*>("contextMenu")->findChild<QAction*>(name);
    }

    static void Out(int port, int value) { DeviceTable[0].gWrite.load()(port, value); }
    static int In(int port) { return DeviceTable[0].gRead.load()(port); }

    // The record the plug-in writes for these settings.
    static DeviceConfigFile LcdRecord(uint8_t instr, uint8_t data, uint8_t cs, bool doubleSize, bool invert) {
        DeviceConfigFile record{};
        SetDeviceTitle(record, "Seiko G1216B1N000");
        record.PortFlags[instr] = 3;
        record.PortFlags[data] = 3;
        record.PortFlags[cs] = 2;
        const uint8_t privateBlock[5] = {instr, data, cs, uint8_t(doubleSize), uint8_t(invert)};
        std::copy(privateBlock, privateBlock + 5, record.PrivateBlock);
        return record;
    }
    static std::string Bytes(const DeviceConfigFile& record) {
        return std::string(reinterpret_cast<const char*>(&record), sizeof record);
    }
    std::string Config() const { return ReadBytes("Nabrolet.cfg"); }

    // Runs `act` on the next modal window that comes up other than `except`,
    // once the event loop of whatever opens it runs. Deleting the timer
    // returned gives up the wait.
    static QPointer<QTimer> WhenModal(std::function<void(QWidget*)> act, QWidget* except = nullptr) {
        auto* timer = new QTimer;
        timer->setInterval(1);
        QObject::connect(timer, &QTimer::timeout, [timer, act, except] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == except || !modal->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            act(modal);
        });
        timer->start();
        return timer;
    }

    QWidget* m_lcd = nullptr;
};
