// The panes of a machine window. The application installs CreateMachinePane
// with CChildFrame::SetPaneFactory.
//
// Each view class is constructed as Class(COrvelDoc& doc, QWidget* parent):
// CCpuView (views/cpu_view.h), CMemoryView (views/memory_view.h),
// CRegistersView (views/registers_view.h), CStackView (views/stack_view.h).
// A view whose header is not there yet is stood in for by a placeholder.
#pragma once

#include "shell/machine_pane.h"

class COrvelDoc;
class QWidget;

// The pane for `index` (MachinePaneIndex); null for an index out of range.
CMachinePane* CreateMachinePane(int index, COrvelDoc& doc, QWidget* parent);
