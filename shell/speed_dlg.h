// The document's modeless "Cpu Speed" dialog. The run worker reads m_delay (the
// T-states it may run between two 1-ms pauses) and m_bNoDelay (no pauses) on
// every pass, so both are atomics written whole by the dialog.
#pragma once

#include <QDialog>

#include <atomic>
#include <cstdint>

class QPushButton;
class QSlider;

class CSpeedDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSpeedDlg(QWidget* parent = nullptr);

    std::atomic<int32_t> m_bNoDelay{0};
    std::atomic<int32_t> m_delay{0};
    QPushButton* m_noDelayButton;
    QSlider* m_slider;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();
    void OnHScroll(int position);
    void OnNoDelay();
};
