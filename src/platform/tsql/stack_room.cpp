// The room left on the running thread's stack. The translator takes a text apart by recursion;
// its depth limit keeps that within any stack of ordinary size, but a caller may run it on a
// thread of a small stack, and a sanitizer build's frames are several times larger. Asking the
// thread itself keeps the translator from ever running off the end of it.
#include <pthread.h>

#include <cstdint>

#include "platform/tsql/error_util.h"

namespace arp::tsql {
namespace {

// Enough for the largest step between two questions (one level of the parser in a sanitizer
// build takes about 10 KB) and for raising the error; a quarter of a smaller stack.
constexpr uintptr_t kHeadroom = 128 * 1024;

struct StackBounds {
    uintptr_t low = 0;
    uintptr_t high = 0;
    uintptr_t headroom = 0;
};

StackBounds ThisThreadsStack() {
    StackBounds b;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return b;
    void* addr = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &addr, &size) == 0) {
        b.low = reinterpret_cast<uintptr_t>(addr);
        b.high = b.low + size;
        b.headroom = size / 4 < kHeadroom ? size / 4 : kHeadroom;
    }
    pthread_attr_destroy(&attr);
    return b;
}

}  // namespace

bool SourceText::StackNearlyFull() {
    thread_local const StackBounds bounds = ThisThreadsStack();
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    // A stack the thread did not start on (a coroutine's, say) is none we can measure.
    if (here <= bounds.low || here > bounds.high) return false;
    return here - bounds.low < bounds.headroom;
}

}  // namespace arp::tsql
