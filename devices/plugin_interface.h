// The contract between Orvel and a device plug-in: the eight entry points every
// "*.d85" library exports with C linkage, under these plain names.
// Plug-ins include this header; it depends on nothing but the C language.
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

// OUT: port 0-255, value = the accumulator 0-255.
typedef void (*GWriteProc)(int port, int value);
// IN: port 0-255; the low 8 bits of the result become the accumulator.
typedef int (*GReadProc)(int port);
typedef void (*GConfigureProc)(void);
typedef void (*GShowWindowProc)(void);
typedef void (*GHideWindowProc)(void);
// The address of the seven-word InterruptLines block; valid until the process ends.
typedef void (*GInitializeIRQProc)(int* interruptLines);
typedef void (*GResetProc)(void);
// 1 when the device consumed the message; any other value passes it on.
typedef int (*GDialogMessageProc)(OrvelMessage* message);

// The names the host binds, in binding order.
#define ORVEL_ENTRY_POINT_NAMES \
    { "gWrite", "gRead", "gConfigure", "gShowWindow", "gHideWindow", \
      "gInitializeIRQ", "gReset", "gDialogMessage" }

#if defined(__GNUC__)
#define ORVEL_EXPORT __attribute__((visibility("default")))
#else
#define ORVEL_EXPORT
#endif

#ifdef __cplusplus
}
#endif

#endif
