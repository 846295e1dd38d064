/*
 * Shares one PostgreSQL cluster among test processes and gives each TestDatabase a database of its
 * own in it. The first TestCluster::Get runs the start script, takes a shared lock on the ".users"
 * file and opens the maintenance connection, through which databases are created and dropped. At
 * exit LeaveCluster gives up the share and may stop the cluster. Joining and leaving both happen
 * under the exclusive ".lock" file, so a cluster cannot be stopped while another process is
 * joining it.
 */
#include "support/test_db.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>

namespace arp::testing {

namespace {

#ifndef ARP_TESTDB_DIR
#define ARP_TESTDB_DIR "/tmp/arp-testdb-default"
#endif

std::string ClusterFolder() {
    const char* env = std::getenv("ARP_TESTDB_DIR");
    return env && *env ? env : ARP_TESTDB_DIR;
}

std::string Script() { return std::string(ARP_SOURCE_DIR) + "/scripts/testdb"; }

// Runs scripts/testdb with the start lock already held by the caller; returns its last line.
std::string RunScript(const std::string& args) {
    // stderr is merged into the output so that a failure's exception carries the script's
    // messages; on success only the last line counts, which for cluster-start is the base
    // connection string.
    std::string command = "ARP_TESTDB_LOCK_HELD=1 '" + Script() + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + Script());
    std::string output, last;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    int status = pclose(pipe);
    if (status != 0) throw std::runtime_error("scripts/testdb " + args + " failed:\n" + output);
    while (!output.empty() && output.back() == '\n') output.pop_back();
    size_t nl = output.rfind('\n');
    return nl == std::string::npos ? output : output.substr(nl + 1);
}

// An flock held through an open descriptor; closing it releases the lock. O_CLOEXEC keeps programs
// started meanwhile, such as the script, from inheriting the descriptor and prolonging the lock. A
// refused lock doesn't throw: Held() then answers false.
class FileLock {
  public:
    FileLock(const std::string& path, int operation) {
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) throw std::runtime_error("cannot open lock file " + path);
        if (flock(fd_, operation) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~FileLock() {
        if (fd_ >= 0) close(fd_);
    }
    bool Held() const { return fd_ >= 0; }
    void Release() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

  private:
    int fd_ = -1;
};

// This process's share of the cluster: held from first use to exit. At exit the last process
// that shares a cluster nobody manages (no ctest fixture) stops it.
FileLock* g_users = nullptr;

void LeaveCluster() {
    std::string folder = ClusterFolder();
    try {
        FileLock start(folder + ".lock", LOCK_EX);
        // The own share must go first, since it would refuse the exclusive lock tried next. That
        // lock succeeds only when no other process holds a share.
        if (g_users) g_users->Release();
        FileLock last(folder + ".users", LOCK_EX | LOCK_NB);
        if (last.Held() && !std::filesystem::exists(folder + "/managed")) {
            RunScript("cluster-stop '" + folder + "'");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "test database cluster: %s\n", e.what());
    }
}

// The process id separates processes sharing the cluster and the counter separates calls within
// one: process 4711 gets t_4711_1, then t_4711_2.
std::string Unique(const std::string& prefix) {
    static std::atomic<int> counter{0};
    return prefix + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

}  // namespace

TestCluster::TestCluster() : folder_(ClusterFolder()) {
    {
        FileLock start(folder_ + ".lock", LOCK_EX);
        base_ = RunScript("cluster-start '" + folder_ + "'");
        g_users = new FileLock(folder_ + ".users", LOCK_SH);
    }
    std::atexit(LeaveCluster);
    maintenance_ = ado::NewConnection();
    maintenance_->Open(base_ + "Database=postgres;");
}

TestCluster& TestCluster::Get() {
    static TestCluster* cluster = new TestCluster();  // outlives the tests; stopped at exit
    return *cluster;
}

ado::RecordsetPtr TestCluster::Maintenance(std::string_view sql) {
    // One connection serves the whole process, so its statements run one at a time.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    return maintenance_->ExecuteNative(sql);
}

std::string TestCluster::CreateDatabase(const std::string& name) {
    // Any Error is retried, with 200 ms between the five attempts, so a lasting failure surfaces
    // after about 0.8 s of waiting.
    for (int attempt = 1;; ++attempt) {
        try {
            Maintenance("CREATE DATABASE " + name + " TEMPLATE arp_template");
            break;
        } catch (const Error&) {
            // Another session may hold the template for a moment.
            if (attempt == 5) throw;
            usleep(200000);
        }
    }
    return base_ + "Database=" + name + ";";
}

void TestCluster::DropDatabase(const std::string& name) {
    Maintenance("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

TestDatabase::TestDatabase() : name_(Unique("t_")) {
    connect_string_ = TestCluster::Get().CreateDatabase(name_);
}

TestDatabase::~TestDatabase() {
    // Gives up the harness's own connection before the drop; WITH (FORCE) ends those still open
    // elsewhere.
    fixture_.reset();
    try {
        TestCluster::Get().DropDatabase(name_);
    } catch (const Error& e) {
        // An exception leaving a destructor would end the process, so the Error is reported as a
        // test failure.
        ADD_FAILURE() << "the test database " << name_
                      << " could not be dropped: " << e.Description();
    }
}

std::string TestDatabase::PropsString(std::string_view sub_id, std::string_view language,
                                      std::string_view extra) const {
    std::string s = "ConnectString={" + connect_string_ + "};SubID=" + std::string(sub_id) +
                    ";LANGUAGE=" + std::string(language);
    if (!extra.empty()) s += ";" + std::string(extra);
    return s;
}

ado::ConnectionPtr TestDatabase::Connect() const {
    auto cn = ado::NewConnection();
    cn->Open(connect_string_);
    return cn;
}

void TestDatabase::Exec(std::string_view sql) { Query(sql); }

ado::RecordsetPtr TestDatabase::Query(std::string_view sql) {
    // Opened on first use and then kept, so session state such as a temporary table lasts from one
    // call to the next.
    if (!fixture_) fixture_ = Connect();
    return fixture_->ExecuteNative(sql);
}

}  // namespace arp::testing
