// Where File New puts a machine window, for the benchmarks that open one: an
// MDI area shown with room for it, the real panes, and a folder of its own
// without a layout file, so every window takes the default layout.
#pragma once

#include <QMdiArea>
#include <QTemporaryDir>

#include "platform/exe_directory.h"
#include "shell/child_frame.h"
#include "shell/document.h"
#include "views/pane_factory.h"

struct MachineWindowHost {
    explicit MachineWindowHost(int width = 1000, int height = 800) {
        ExeDirectory = dir.path().toStdString();
        CChildFrame::SetPaneFactory(CreateMachinePane);
        area.resize(width, height);
        area.show();
    }
    ~MachineWindowHost() { CChildFrame::SetPaneFactory({}); }
    MachineWindowHost(const MachineWindowHost&) = delete;
    MachineWindowHost& operator=(const MachineWindowHost&) = delete;

    // A new machine window of `doc`, shown and laid out.
    CChildFrame* Open(COrvelDoc& doc) {
        auto* frame = new CChildFrame(&doc);
        area.addSubWindow(frame);
        frame->show();
        return frame;
    }

    QTemporaryDir dir;
    QMdiArea area;
};
