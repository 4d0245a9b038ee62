#include "shell/document.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSlider>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "devices/device_tables.h"
#include "machine/number_text.h"
#include "platform/message_box.h"
#include "platform/parallel_port.h"
#include "platform/regular_file.h"
#include "shell/command_ids.h"
#include "shell/wait_dlg.h"

namespace {
std::atomic<int> g_newDocumentCount{0};

constexpr const char* kMachineNotAnswering =
    "The machine does not answer: it is inside a device that has not returned.\nNothing was changed.";

// "Cannot open name.bin." over the reason as a sentence of its own.
void TellFileFailure(const char* what, const QString& path, QString reason) {
    if (!reason.isEmpty()) reason[0] = reason[0].toUpper();
    ShowMessageBox(QStringLiteral("%1 %2.\n%3").arg(QLatin1String(what), QFileInfo(path).fileName(), reason));
}

// `image` laid over the start of the file at `path` as it is now, so that
// the save keeps the bytes beyond the image. A file that is not there has
// none to keep; one that cannot be read whole is never written over.
bool OverExistingFile(const QString& path, const QByteArray& image, QByteArray* content, QString* reason) {
    QByteArray file;
    QString readError;
    if (!ReadRegularFile(path, kMemoryImageMaxKeptFile, &file, &readError)) {
        if (!QFileInfo::exists(path)) {
            *content = image;
            return true;
        }
        *reason = QStringLiteral("its bytes after the first %1, which a save keeps, could not be read: %2.")
                      .arg(kMemoryImageSaveSize)
                      .arg(readError);
    } else if (file.size() > kMemoryImageMaxKeptFile) {
        *reason = QStringLiteral("it is larger than %1 MiB, too large to keep its bytes after the first %2.")
                      .arg(kMemoryImageMaxKeptFile >> 20)
                      .arg(kMemoryImageSaveSize);
    } else {
        if (file.size() <= image.size()) file = image;
        else file.replace(0, image.size(), image);
        *content = std::move(file);
        return true;
    }
    *reason += QStringLiteral("\nThe file was not changed.");
    return false;
}
}  // namespace

COrvelDoc::COrvelDoc() : m_speedDlg(nullptr), m_breakPointsDlg(nullptr) {
    std::memset(m_breakpointState, BP_NONE, sizeof m_breakpointState);
    std::memset(m_hitCount, 0, sizeof m_hitCount);
    m_gate.SetInsideDeviceTest([this] { return m_machine.CurrentDeviceCall().inside; });
    // A slow device ends the worker's batch as soon as the GUI waits.
    m_machine.SetBatchYieldWord(&m_gate.WaitersWord());
    m_speedDlg.m_slider->setValue(16000);

    m_colors.crBackground = 0;
    m_colors.crText = 0x000000;
    // Red: reads on the light window colour the views draw on (4.4:1 on
    // #EFEFEF, where white gave 1.15:1) and stays apart from the cursor's text.
    m_colors.crHighlight = 0x0000E0;
    m_colors.crRomText = 0x464646;
    m_colors.crCursorBack = 0xC00000;
    m_colors.crCursorText = 0x50C8C8;
    m_colors.crInactiveCursorBack = 0x969696;
    m_colors.crInactiveCursorText = 0x000000;
    m_colors.crBreakpointBack = 0x0000C0;
    m_colors.crBreakpointText = 0x50C8C8;
    m_colors.crDisabledBack = 0x7A7A7A;
    m_colors.crDisabledText = 0x000000;

    MapCommand(ID_RUN, [this] { OnRun(); }, [this](CommandUi& ui) { OnUpdateRun(ui); });
    MapCommand(ID_TRACE_INTO, [this] { OnTraceInto(); });
    MapCommand(ID_GO_TO_CURSOR, [this] { OnGoToCursor(); });
    MapCommand(ID_PROGRAM_RESET, [this] { OnProgramReset(); });
    MapCommand(ID_VIEW_BREAKPOINTS_DIALOG, [this] { OnBreakpointsDialog(); },
               [this](CommandUi& ui) { OnUpdateBreakpointsDialog(ui); });
    MapCommand(ID_EMULATION_SPEED, [this] { OnEmulationSpeed(); },
               [this](CommandUi& ui) { OnUpdateEmulationSpeed(ui); });
    MapCommand(ID_COPY_BINARY_TO_LPT, [this] { OnCopyBinaryToLpt(); });
}

COrvelDoc::~COrvelDoc() {
    // OnCloseDocument has normally ended the worker; never free the machine
    // under one that is still stepping it.
    m_bRunRequested.store(0);
    WaitForWorker();
}

bool COrvelDoc::OnNewDocument() {
    SetTitle(QStringLiteral("Machine%1").arg(++g_newDocumentCount));
    return true;
}

void COrvelDoc::LoadImage(const QByteArray& image) {
    const qsizetype loaded = std::min<qsizetype>(image.size(), kMemoryImageMaxLoad);
    MachineLock lock = LockMachine();  // a document being opened: no worker yet
    for (qsizetype i = 0; i < loaded; ++i)
        m_machine.m_memory.PokeByte(static_cast<uint16_t>(i), static_cast<uint8_t>(image[i]));
}

QByteArray COrvelDoc::SaveImage() {
    QByteArray image(kMemoryImageSaveSize, 0);
    MachineLock lock = TryLockMachine();
    if (!lock) return {};
    for (int i = 0; i < kMemoryImageSaveSize; ++i)
        image[i] = static_cast<char>(m_machine.m_memory.ReadByte(static_cast<uint16_t>(i)));
    return image;
}

bool COrvelDoc::OnOpenDocument(const QString& path) {
    // A FIFO or device in place of the image would hold the open forever.
    QByteArray image;
    QString reason;
    if (!ReadRegularFile(path, kMemoryImageMaxLoad, &image, &reason)) {
        TellFileFailure("Cannot open", path, reason);
        return false;
    }
    LoadImage(image);
    SetPathName(path);
    return true;
}

bool COrvelDoc::OnSaveDocument(const QString& path) {
    // Complete (written, on the disk, checked) before it replaces the old file.
    const QByteArray image = SaveImage();
    if (image.isEmpty()) {
        TellFileFailure("Cannot save", path, QString::fromLatin1(kMachineNotAnswering));
        return false;
    }
    QString reason;
    QByteArray content = image;
    if (!GetPathName().isEmpty() && IsSameFile(path, GetPathName()) &&
        !OverExistingFile(path, image, &content, &reason)) {
        TellFileFailure("Cannot save", path, reason);
        return false;
    }
    if (!WriteFileCompletely(path, content, &reason)) {
        TellFileFailure("Cannot save", path, reason);
        return false;
    }
    SetPathName(path);
    return true;
}

bool COrvelDoc::OnCloseDocument() { return m_abandoned || StopWorker(kWorkerStopGrace); }

void COrvelDoc::TellMachineNotAnswering() { ShowMessageBox(QString::fromLatin1(kMachineNotAnswering)); }

void COrvelDoc::RefreshBreakpointList() {
    struct Row {
        uint16_t address;
        uint8_t state;
        uint32_t hits;
    };
    std::vector<Row> rows;
    {
        MachineLock lock = LockMachineForPicture();
        if (!lock) return;  // the list keeps its rows until the next stop
        for (int address = 0; address < 65536; ++address)
            if (m_breakpointState[address] != BP_NONE)
                rows.push_back({static_cast<uint16_t>(address), m_breakpointState[address], m_hitCount[address]});
    }
    CBreakPointsCtrl* list = m_breakPointsDlg.m_list;
    list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const Row& row : rows) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, QString::fromStdString(FormatHex4(row.address)));
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(1, row.state == BP_ACTIVE ? QStringLiteral("Active") : QStringLiteral("Disabled"));
        // The 32-bit count read as signed: 2^31 and above show negative.
        item->setText(2, QString::number(static_cast<int32_t>(row.hits)));
        items.append(item);
    }
    list->addTopLevelItems(items);
}

void COrvelDoc::OnCopyBinaryToLpt() {
    const QByteArray image = SaveImage();
    if (image.isEmpty()) return TellMachineNotAnswering();
    auto wait = std::make_unique<CWaitDlg>(nullptr);
    // Let the window appear; no input is handled until the copy ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    QString failure;
    CParallelPort port;
    if (port.Open()) {
        for (char byte : image) {
            if (!port.WriteByte(static_cast<unsigned char>(byte))) {
                failure = QString::fromStdString(port.LastError());
                break;
            }
        }
    }
    port.Close();
    wait->hide();
    wait.reset();
    if (!failure.isEmpty())
        ShowMessageBox(QStringLiteral("An error occurred while writing to %1.\n%2").arg(kParallelPortName, failure));
}

void COrvelDoc::RaiseFollowPcAndUpdate() {
    m_bFollowPc.store(1);
    UpdateAllViews();
    m_bFollowPc.store(0);
}

void COrvelDoc::OnUpdateRun(CommandUi& ui) { ui.checked = m_bRunRequested.load() == 1; }

void COrvelDoc::OnTraceInto() {
    {
        MachineLock lock = TryLockMachine();
        if (!lock) return TellMachineNotAnswering();
        m_stepResult = m_machine.Step();
    }
    RaiseFollowPcAndUpdate();
}

void COrvelDoc::OnGoToCursor() {
    {
        MachineLock lock = TryLockMachine();
        if (!lock) return TellMachineNotAnswering();
        m_machine.m_PC = m_cursorAddress;
    }
    RaiseFollowPcAndUpdate();
}

void COrvelDoc::OnProgramReset() {
    // The worker starts no batch while m_bResetting is raised, and the lock
    // waits for the batch in progress: nothing steps from here until the flag
    // drops. The devices' gReset and the views' update run outside the lock so
    // that a plug-in or a view that spins an event loop cannot leave a Run or a
    // close joining a worker that waits for this lock.
    m_bResetting.store(1);
    {
        MachineLock lock = TryLockMachine();
        if (!lock) {
            m_bResetting.store(0);
            return TellMachineNotAnswering();
        }
        m_machine.Reset();
        m_resetCount.fetch_add(1);
    }
    for (int i = 0; i < kDeviceSlotCount; ++i) {
        if (DeviceTable[i].loaded.load() != 1) continue;
        if (GResetProc reset = DeviceTable[i].gReset.load()) reset();
    }
    RaiseFollowPcAndUpdate();
    m_bResetting.store(0);
}

namespace {
void ToggleDialog(QDialog& dialog, const QString& caption, DocumentBase& doc) {
    if (dialog.isVisible()) {
        dialog.hide();
    } else {
        dialog.showNormal();
    }
    // The keyboard focus stays with the document's first view.
    if (!doc.Views().empty()) {
        if (QWidget* view = doc.Views().front()->ViewWidget()) {
            view->activateWindow();
            view->setFocus(Qt::OtherFocusReason);
        }
    }
    dialog.setWindowTitle(caption);
}
}  // namespace

void COrvelDoc::OnBreakpointsDialog() {
    ToggleDialog(m_breakPointsDlg, GetTitle() + QStringLiteral(" BreakPoints"), *this);
}

void COrvelDoc::OnUpdateBreakpointsDialog(CommandUi& ui) { ui.checked = m_breakPointsDlg.isVisible(); }

void COrvelDoc::OnEmulationSpeed() {
    ToggleDialog(m_speedDlg, GetTitle() + QStringLiteral(" Emulation Speed"), *this);
}

void COrvelDoc::OnUpdateEmulationSpeed(CommandUi& ui) { ui.checked = m_speedDlg.isVisible(); }
