// The contract between Orvel and a device plug-in: the eight entry points every
// "*.d85" library exports with C linkage, under these plain names, and the
// words of the interrupt block handed to gInitializeIRQ.
// Plug-ins include this header; it depends on nothing but the C language.
//
// ORVEL_ENTRY_POINTS is the one list of the entry points, in the host's
// binding order; everything else that names them (the proc types, the host's
// slot fields, binding and clearing, the plug-ins' export checks and the
// linker's version script) is generated from it. The build reads the names
// for the version script from the entries themselves.
#ifndef ORVEL_DEVICES_PLUGIN_INTERFACE_H
#define ORVEL_DEVICES_PLUGIN_INTERFACE_H

#ifdef __cplusplus
extern "C" {
#endif

// The event handed to gDialogMessage: the object that is about to receive the
// event (a QObject* in Orvel) and the event itself (a QEvent*). Borrowed for
// the call only.
typedef struct OrvelMessage {
    void* receiver;
    void* event;
} OrvelMessage;

// X(name, result type, proc type, parameter list)
//   gWrite:         OUT: port 0-255, value = the accumulator 0-255.
//   gRead:          IN: port 0-255; the low 8 bits of the result become the accumulator.
//   gInitializeIRQ: the address of the InterruptLines block; valid until the process ends.
//   gDialogMessage: 1 when the device consumed the message; any other value passes it on.
#define ORVEL_ENTRY_POINTS(X)                                                 \
    X(gWrite, void, GWriteProc, (int port, int value))                        \
    X(gRead, int, GReadProc, (int port))                                      \
    X(gConfigure, void, GConfigureProc, (void))                               \
    X(gShowWindow, void, GShowWindowProc, (void))                             \
    X(gHideWindow, void, GHideWindowProc, (void))                             \
    X(gInitializeIRQ, void, GInitializeIRQProc, (int* interruptLines))        \
    X(gReset, void, GResetProc, (void))                                       \
    X(gDialogMessage, int, GDialogMessageProc, (OrvelMessage* message))

#define ORVEL_DECLARE_PROC_TYPE(name, result, proc, params) typedef result(*proc) params;
ORVEL_ENTRY_POINTS(ORVEL_DECLARE_PROC_TYPE)
#undef ORVEL_DECLARE_PROC_TYPE

// The number of entry points and their names, in binding order.
#define ORVEL_COUNT_ENTRY_POINT(name, result, proc, params) +1
enum { kOrvelEntryPointCount = 0 ORVEL_ENTRY_POINTS(ORVEL_COUNT_ENTRY_POINT) };
#undef ORVEL_COUNT_ENTRY_POINT
#define ORVEL_ENTRY_POINT_NAME(name, result, proc, params) #name,
#define ORVEL_ENTRY_POINT_NAMES { ORVEL_ENTRY_POINTS(ORVEL_ENTRY_POINT_NAME) }

// The seven words of the InterruptLines block that devices store into to
// raise the 8085's interrupt inputs.
typedef enum InterruptWord {
    Trap = 0,     // 1 = TRAP requested
    Rst75,        // 1 = RST 7.5 latched
    Rst65,        // hold time in T-states
    Rst55,        // hold time in T-states
    Intr,         // hold time in T-states
    IntrOpcode,   // instruction on the data bus at INTA: RST n or CALL (0xCD)
    IntrAddress,  // CALL target, low 16 bits
    kInterruptWordCount
} InterruptWord;

#if defined(__GNUC__)
#define ORVEL_EXPORT __attribute__((visibility("default")))
#else
#define ORVEL_EXPORT
#endif

#ifdef __cplusplus
}
#endif

#endif
