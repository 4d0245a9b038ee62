// Qt's event queue is locked inside Qt, where ThreadSanitizer cannot see. An
// event that a worker allocates and posts is therefore marked as released
// before the post and acquired at delivery, so that the worker's writes
// (the allocation included) are seen as ordered before the GUI thread's.
#pragma once

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
inline void MarkPosted(void* event) { __tsan_release(event); }
inline void MarkDelivered(void* event) { __tsan_acquire(event); }
#else
inline void MarkPosted(void*) {}
inline void MarkDelivered(void*) {}
#endif
