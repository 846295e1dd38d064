#include "platform/odbc/session_pool.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace arp::odbc {

namespace {

// Set when the process's pool has gone (at exit): a connection released later, from another
// static object's teardown, is then simply closed. Trivially destructible, so it stays
// readable after every other static has gone.
std::atomic<bool> g_pool_gone{false};

// A whole number from the environment, or `fallback` when the variable is unset or is not one.
long long SettingFromEnvironment(const char* name, long long fallback, long long max) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < 0) return fallback;
    return v > max ? max : v;
}

}  // namespace

PoolSettings PoolSettings::FromEnvironment() {
    PoolSettings s;
    s.size = static_cast<size_t>(
        SettingFromEnvironment("ARP_SESSION_POOL_SIZE", static_cast<long long>(s.size), 1000));
    s.idle_timeout = std::chrono::seconds(
        SettingFromEnvironment("ARP_SESSION_POOL_IDLE_SECONDS", s.idle_timeout.count(), 24 * 3600));
    return s;
}

namespace {

// A string literal that means the same whatever standard_conforming_strings says.
std::string Literal(std::string_view text) {
    std::string out = "E'";
    for (char c : text) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

bool Answers(Connection& session, std::string_view sql) {
    try {
        session.Run(sql);
        return true;
    } catch (const Error&) {
        return false;
    }
}

}  // namespace

SessionPool& SessionPool::Get() {
    static SessionPool pool;
    return pool;
}

SessionPool::SessionPool() : settings_(PoolSettings::FromEnvironment()) {}

SessionPool::~SessionPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (reaper_.joinable()) reaper_.join();
    g_pool_gone = true;
    idle_.clear();
}

void SessionPool::Capture(Connection& session) {
    // What the driver set with SET when it connected (the date style and float digits it reads
    // values in, and any ConnSettings of the string): DISCARD ALL undoes these too, while what
    // the client sent at startup (the search path, standard_conforming_strings) it keeps.
    std::string restore;
    try {
        Statement statement(session);
        statement.Execute("select name, setting from pg_settings where source = 'session'");
        while (statement.Fetch()) {
            auto name = statement.GetText(1);
            auto value = statement.GetText(2);
            if (!name || !value) continue;
            restore += restore.empty() ? "select " : ", ";
            restore += "set_config(" + Literal(*name) + ", " + Literal(*value) + ", false)";
        }
        while (statement.MoreResults()) {
        }
    } catch (const Error&) {
        return;  // not captured: the session is closed when it is handed back
    }
    session.restore_settings_ = restore.empty() ? "select 1" : restore;
}

bool SessionPool::Restore(Connection& session) {
    return !session.restore_settings_.empty() && Answers(session, session.restore_settings_);
}

bool SessionPool::Reset(Connection& session) {
    // The statement runs without a time-out, so that the driver first clears one the last
    // request set: it then believes what a new session's server has, its default.
    if (Answers(session, "DISCARD ALL")) return true;
    // A transaction left open or failed refuses DISCARD ALL; it is rolled back first.
    return !session.Broken() && Answers(session, "ROLLBACK") && Answers(session, "DISCARD ALL");
}

std::list<SessionPool::Idle> SessionPool::TrimLocked(std::chrono::steady_clock::time_point now) {
    std::list<Idle> gone;
    while (!idle_.empty() &&
           (idle_.size() > settings_.size || idle_.back().since + settings_.idle_timeout <= now)) {
        gone.splice(gone.begin(), idle_, std::prev(idle_.end()));
    }
    return gone;
}

std::unique_ptr<Connection> SessionPool::Take(ConnectRequest request, int32_t login_timeout) {
    const bool pooled = request.postgres && !g_pool_gone && Settings().size > 0;
    while (pooled) {
        std::unique_ptr<Connection> found;
        std::list<Idle> gone;
        {
            std::lock_guard lock(mutex_);
            gone = TrimLocked(std::chrono::steady_clock::now());
            for (auto it = idle_.begin(); it != idle_.end(); ++it) {
                if (it->session->Text() == request.text) {
                    found = std::move(it->session);
                    idle_.erase(it);
                    break;
                }
            }
        }
        if (!found) break;
        if (Restore(*found)) return found;
        // A session that does not answer (its server ended it while it waited) is closed, and
        // the next one of the same text is tried.
    }
    auto session = std::make_unique<Connection>();
    session->Connect(std::move(request), login_timeout);
    if (pooled) Capture(*session);
    return session;
}

void SessionPool::Give(std::unique_ptr<Connection> session) noexcept {
    if (!session) return;
    try {
        if (g_pool_gone || !session->Connected() || session->Broken() || !session->Postgres() ||
            session->restore_settings_.empty() || Settings().size == 0 || !Reset(*session)) {
            return;  // closed as it goes
        }
        std::list<Idle> gone;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            auto now = std::chrono::steady_clock::now();
            idle_.push_front({std::move(session), now});
            gone = TrimLocked(now);
            if (!reaper_.joinable()) reaper_ = std::thread([this] { Reap(); });
        }
        wake_.notify_all();
    } catch (...) {
        // Closing is all that is left to do, and the session's destructor does it.
    }
}

void SessionPool::Reap() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        std::list<Idle> gone = TrimLocked(std::chrono::steady_clock::now());
        if (!gone.empty()) {
            lock.unlock();
            gone.clear();
            lock.lock();
            continue;
        }
        if (idle_.empty()) {
            wake_.wait(lock);
        } else {
            wake_.wait_until(lock, idle_.back().since + settings_.idle_timeout);
        }
    }
}

PoolSettings SessionPool::Settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void SessionPool::Configure(PoolSettings settings) {
    std::list<Idle> gone;
    {
        std::lock_guard lock(mutex_);
        settings_ = settings;
        gone = TrimLocked(std::chrono::steady_clock::now());
    }
    wake_.notify_all();
}

size_t SessionPool::IdleCount() const {
    std::lock_guard lock(mutex_);
    return idle_.size();
}

void SessionPool::Clear() {
    std::list<Idle> gone;
    {
        std::lock_guard lock(mutex_);
        gone.swap(idle_);
    }
}

}  // namespace arp::odbc
