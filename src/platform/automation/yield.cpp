/*
 * Keeps one hook per thread; a yield calls its own thread's hook and does nothing when that is
 * empty.
 */
#include "platform/automation/yield.h"

namespace arp {
namespace {
thread_local YieldHook thread_hook;
}  // namespace

void YieldToMessageQueue() {
    if (thread_hook) thread_hook();
}

YieldHook SetYieldHook(YieldHook hook) {
    YieldHook previous = std::move(thread_hook);
    thread_hook = std::move(hook);
    return previous;
}

}  // namespace arp
