// Yields to the thread's message queue. Long loops call YieldToMessageQueue at the points where
// the original let the thread's messages through; on this platform there is no queue, so a yield
// calls the thread's hook, if one is set (tests count the calls).
#pragma once

#include <functional>

namespace arp {

using YieldHook = std::function<void()>;

void YieldToMessageQueue();

// Sets this thread's hook (an empty function for none) and answers the previous one.
YieldHook SetYieldHook(YieldHook hook);

// Sets the hook for the life of the scope, then restores the previous one.
class ScopedYieldHook {
  public:
    explicit ScopedYieldHook(YieldHook hook) : previous_(SetYieldHook(std::move(hook))) {}
    ~ScopedYieldHook() { SetYieldHook(std::move(previous_)); }
    ScopedYieldHook(const ScopedYieldHook&) = delete;
    ScopedYieldHook& operator=(const ScopedYieldHook&) = delete;

  private:
    YieldHook previous_;
};

}  // namespace arp
