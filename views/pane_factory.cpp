#include "views/pane_factory.h"

#include "views/placeholder_view.h"

#if __has_include("views/cpu_view.h")
#include "views/cpu_view.h"
#define ORVEL_HAVE_CPU_VIEW 1
#endif
#if __has_include("views/memory_view.h")
#include "views/memory_view.h"
#define ORVEL_HAVE_MEMORY_VIEW 1
#endif
#if __has_include("views/registers_view.h")
#include "views/registers_view.h"
#define ORVEL_HAVE_REGISTERS_VIEW 1
#endif
#if __has_include("views/stack_view.h")
#include "views/stack_view.h"
#define ORVEL_HAVE_STACK_VIEW 1
#endif

CMachinePane* CreateMachinePane(int index, COrvelDoc& doc, QWidget* parent) {
    switch (index) {
    case kPaneCpu:
#ifdef ORVEL_HAVE_CPU_VIEW
        return new CCpuView(doc, parent);
#else
        return new CPlaceholderView(doc, parent, "CPU");
#endif
    case kPaneMemoryUpper:
    case kPaneMemoryLower:
#ifdef ORVEL_HAVE_MEMORY_VIEW
        return new CMemoryView(doc, parent);
#else
        return new CPlaceholderView(doc, parent, "MEMORY");
#endif
    case kPaneRegisters:
#ifdef ORVEL_HAVE_REGISTERS_VIEW
        return new CRegistersView(doc, parent);
#else
        return new CPlaceholderView(doc, parent, "REGISTERS");
#endif
    case kPaneStackUpper:
    case kPaneStackLower:
#ifdef ORVEL_HAVE_STACK_VIEW
        return new CStackView(doc, parent);
#else
        return new CPlaceholderView(doc, parent, "STACK");
#endif
    default:
        return nullptr;
    }
}
