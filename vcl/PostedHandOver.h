#pragma once
// Qt hands an event posted from another thread to the main thread under a
// lock inside Qt. The Qt libraries are not built with the thread checker, so
// it cannot see that lock and would take everything the sender wrote before
// posting (the event and what it carries) for a race with the handler that
// reads it. The sender marks the hand-over once the event is complete, just
// before it posts; the handler marks it before it reads. Like Qt's own lock,
// one mark serves everything posted to the main thread. Without the thread
// checker both are empty.

#if defined(__SANITIZE_THREAD__)
#define VCL_THREAD_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VCL_THREAD_CHECKER 1
#endif
#endif

#ifdef VCL_THREAD_CHECKER
#include <sanitizer/tsan_interface.h>
#endif

namespace vcl::detail {

#ifdef VCL_THREAD_CHECKER
inline void* MainThreadPostQueue() {
    static char queue;
    return &queue;
}
inline void MarkPostedToMainThread() {
    __tsan_release(MainThreadPostQueue());
}
inline void MarkTakenByMainThread() {
    __tsan_acquire(MainThreadPostQueue());
}
#else
inline void MarkPostedToMainThread() {}
inline void MarkTakenByMainThread() {}
#endif

} // namespace vcl::detail
