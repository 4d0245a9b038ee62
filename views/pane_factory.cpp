/*
 * Maps a pane index to a new view: memory and stack each serve two indexes with separate
 * instances, and any other index gives null.
 */
#include "views/pane_factory.h"

#include "views/cpu_view.h"
#include "views/memory_view.h"
#include "views/registers_view.h"
#include "views/stack_view.h"

CMachinePane* CreateMachinePane(int index, COrvelDoc& doc, QWidget* parent) {
    switch (index) {
    case kPaneCpu:
        return new CCpuView(doc, parent);
    case kPaneMemoryUpper:
    case kPaneMemoryLower:
        return new CMemoryView(doc, parent);
    case kPaneRegisters:
        return new CRegistersView(doc, parent);
    case kPaneStackUpper:
    case kPaneStackLower:
        return new CStackView(doc, parent);
    default:
        return nullptr;
    }
}
