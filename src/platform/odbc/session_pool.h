// Sessions of the PostgreSQL driver kept open between requests, as the platform's transaction
// service pools them under "open a new connection": opening a server session costs about ten
// times what a request on it does. A session handed back is reset to the state it had when it
// was opened (DISCARD ALL, then the settings the driver made at connect), so that a request
// never sees a temporary table, setting, prepared statement, advisory lock or open transaction
// of an earlier one; a taken session is first asked to make those settings again, which also
// shows it still answers. A session whose server ended it is closed, never handed out.
//
// Settings, read once from the environment when the pool is first used:
//   ARP_SESSION_POOL_SIZE          idle sessions kept for the process (default 8); 0 turns
//                                  pooling off, so that every request opens its own session
//   ARP_SESSION_POOL_IDLE_SECONDS  seconds an idle session is kept (default 60)
// Sessions of other drivers are never pooled: the reset is PostgreSQL's.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/odbc/odbc.h"

namespace arp::odbc {

struct PoolSettings {
    size_t size = 8;
    std::chrono::seconds idle_timeout{60};
    // The settings the environment gives (the defaults for a variable that is unset or is not
    // a whole number).
    static PoolSettings FromEnvironment();
};

class SessionPool {
  public:
    // The process's pool.
    static SessionPool& Get();
    ~SessionPool();
    SessionPool(const SessionPool&) = delete;
    SessionPool& operator=(const SessionPool&) = delete;

    // An open session for the request: an idle one of the same text (connection string, user
    // and password) when one answers, else a new one, opened within `login_timeout` seconds
    // (0 = no limit). Errors of opening pass out as Connection::Connect raises them.
    std::unique_ptr<Connection> Take(ConnectRequest request, int32_t login_timeout);
    // Takes a session back: reset and kept when the pool is on and has room, else closed.
    // Never raises; a session that cannot be reset is closed.
    void Give(std::unique_ptr<Connection> session) noexcept;

    // For tests and diagnosis: the settings in force, replacing them (idle sessions beyond the
    // new size are closed), the number of idle sessions, and closing every idle session.
    PoolSettings Settings() const;
    void Configure(PoolSettings settings);
    size_t IdleCount() const;
    void Clear();

  private:
    SessionPool();
    struct Idle {
        std::unique_ptr<Connection> session;
        std::chrono::steady_clock::time_point since;
    };
    // Makes the driver's connect-time settings again; false when the session does not answer.
    static bool Restore(Connection& session);
    // Undoes what the requests did on the session; false when it cannot be reset.
    static bool Reset(Connection& session);
    static void Capture(Connection& session);
    // Closes the idle sessions past their time, and those beyond the size; called with the
    // lock held, it hands the sessions to close back so that they close outside it.
    std::list<Idle> TrimLocked(std::chrono::steady_clock::time_point now);
    void Reap();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    PoolSettings settings_;
    std::list<Idle> idle_;  // the most recently used first
    std::thread reaper_;
    bool stopping_ = false;
};

}  // namespace arp::odbc
