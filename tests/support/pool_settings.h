// The session pool's settings for the length of a test, and back to what they were after it.
#pragma once

#include <chrono>

#include "platform/odbc/session_pool.h"

namespace arp::testing {

class ScopedPoolSettings {
  public:
    explicit ScopedPoolSettings(size_t size,
                                std::chrono::seconds idle_timeout = std::chrono::seconds(60))
        : saved_(odbc::SessionPool::Get().Settings()) {
        odbc::SessionPool::Get().Clear();
        odbc::SessionPool::Get().Configure({size, idle_timeout});
    }
    ~ScopedPoolSettings() {
        odbc::SessionPool::Get().Clear();
        odbc::SessionPool::Get().Configure(saved_);
    }
    ScopedPoolSettings(const ScopedPoolSettings&) = delete;
    ScopedPoolSettings& operator=(const ScopedPoolSettings&) = delete;

  private:
    odbc::PoolSettings saved_;
};

}  // namespace arp::testing
