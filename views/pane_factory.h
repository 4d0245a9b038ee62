// The panes of a machine window. The application installs CreateMachinePane
// with CChildFrame::SetPaneFactory.
//
// Pane 0 is a CCpuView, 1 and 2 CMemoryView, 3 CRegistersView, 4 and 5
// CStackView, each constructed as Class(COrvelDoc& doc, QWidget* parent).
#pragma once

#include "shell/machine_pane.h"

class COrvelDoc;
class QWidget;

// The pane for `index` (MachinePaneIndex); null for an index out of range.
CMachinePane* CreateMachinePane(int index, COrvelDoc& doc, QWidget* parent);
