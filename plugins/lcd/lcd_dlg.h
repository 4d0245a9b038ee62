// The LCD window "Seiko G1216B1N000": its client area is the picture, 256 x 128
// or 128 x 64 pixels, dots dark on light or inverted. A 30 ms timer repaints
// it when the model says the picture changed; the machine's writes never
// touch the window.
#pragma once

#include <QBasicTimer>
#include <QImage>

#include "common/device_window.h"
#include "lcd/lcd_module.h"

class CLcdApp;
class QAction;

class CLcdDlg : public CDeviceWindow {
    Q_OBJECT
public:
    explicit CLcdDlg(CLcdApp& app);

    // gConfigure: the "Seiko Configuration" dialog, then the configuration
    // file (after Cancel too, with the same contents).
    void Configure();
    // Runs the dialog preset with the model's ports; OK gives the model the
    // typed ones. True after OK.
    bool RunConfigDialog();

    static constexpr int kTimerPeriodMs = 30;

public slots:
    void OnDoubleSize();
    void OnInvertColors();
    // The timer's tick: a repaint only when the picture changed.
    void OnTimer();

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void ResizeToView();
    void ApplyColors();
    void SaveSettings();

    CLcdApp& m_app;
    CLcdModule& m_module;
    QAction* m_doubleSizeAction = nullptr;
    QAction* m_invertAction = nullptr;
    QBasicTimer m_timer;
    // The picture as last taken from the model, and a 1-bit image whose pixel
    // data it is: Format_Mono has the display memory's bit order.
    alignas(16) uchar m_picture[CLcdModule::kRamSize] = {};
    QImage m_image;
};
