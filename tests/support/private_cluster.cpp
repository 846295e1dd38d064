/*
 * Runs a throwaway PostgreSQL server in a fresh folder under /tmp and drives it from outside:
 * scripts/testdb starts and stops it, and separate psql processes load the demo data and answer
 * queries. The constructor starts the server, creates the database and loads it, in that order,
 * and keeps the user name and connection string for later calls. The folder name ties the parts
 * together: it goes to the script, serves as psql's host and leads to the server's process id.
 * Locks are held by a psql process fed through a pipe.
 */
#include "support/private_cluster.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "platform/odbc/odbc.h"

extern char** environ;

namespace arp::testing {

namespace {

std::string PgBin() {
    const char* env = std::getenv("ARP_PGBIN");
    return env && *env ? env : "/usr/lib/postgresql/15/bin";
}

// Starts args[0] with the arguments and the file actions, which it destroys; the process id, or
// -1 when it could not be started.
pid_t Spawn(std::vector<std::string> args, posix_spawn_file_actions_t& fa) {
    // The pointers go into the strings of args, which this function owns by value, so they stay
    // valid until posix_spawn has returned. There is no PATH search: args[0] must be a path.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

// Runs the program with the arguments; its standard output, and its exit status in `status`.
std::string Capture(std::vector<std::string> args, int* status) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    const pid_t pid = Spawn(args, fa);
    // The parent's write end has to go before the read loop, or read() would never report the end
    // of the output. Reading comes before waitpid because a child that filled the pipe would block
    // and never exit.
    close(fds[1]);
    std::string out;
    if (pid > 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    }
    close(fds[0]);
    if (pid < 0) throw std::runtime_error("cannot start " + args[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    *status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return out;
}

// Trailing newlines go first, so "x\ny\n\n" gives "y"; a single line comes back whole and empty
// text stays empty.
std::string LastLine(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    size_t nl = text.rfind('\n');
    return nl == std::string::npos ? text : text.substr(nl + 1);
}

}  // namespace

PrivateCluster::PrivateCluster() {
    char tmpl[] = "/tmp/arp-pc.XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    folder_ = tmpl;
    try {
        std::string base = LastLine(Script("cluster-start " + folder_));
        auto attrs = odbc::ParseConnectString(base);
        user_ = odbc::FindAttribute(attrs, "Username").value_or("postgres");
        connect_string_ = LastLine(Script("createdb " + folder_ + " arp"));
        int status = 0;
        // ON_ERROR_STOP makes psql exit non-zero at the first failing statement of the file;
        // without it a half-loaded database would pass the status check. A host that begins with a
        // slash is the folder of the server's Unix socket.
        std::string out = Capture(
            {PgBin() + "/psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", folder_, "-p", "5432",
             "-U", user_, "-d", "arp", "-f", std::string(ARP_SOURCE_DIR) + "/db/demo.sql"},
            &status);
        if (status != 0) throw std::runtime_error("the demo books could not be loaded: " + out);
    } catch (...) {
        // No destructor runs for a cluster that was never made: a server started half-way
        // would run on after the test.
        try {
            Remove();
        } catch (...) {
        }
        // Rethrows the error that broke the setup; one thrown by Remove() was swallowed above so
        // that it cannot take its place.
        throw;
    }
}

PrivateCluster::~PrivateCluster() {
    try {
        // A process under SIGSTOP does not act on a shutdown signal until it is continued, so
        // thawing comes first. A standard exception becomes a test failure here, because one
        // leaving the destructor would end the program.
        Thaw();
        Remove();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the private cluster " << folder_ << " could not be removed: " << e.what();
    }
}

void PrivateCluster::Remove() {
    // The script keeps the lock file of a folder, which for a cluster of one test is waste.
    const std::string lock = folder_ + ".lock";
    try {
        Script("cluster-stop " + folder_);
    } catch (...) {
        std::remove(lock.c_str());
        throw;
    }
    std::remove(lock.c_str());
}

std::string PrivateCluster::Script(const std::string& args) const {
    std::string command = "'" + std::string(ARP_SOURCE_DIR) + "/scripts/testdb' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run scripts/testdb");
    std::string output;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    if (pclose(pipe) != 0) throw std::runtime_error("scripts/testdb " + args + ":\n" + output);
    return output;
}

std::string PrivateCluster::PropsString() const {
    return "ConnectString={" + connect_string_ + "};SubID=AR;LANGUAGE=chs;UserID=1";
}

void PrivateCluster::Stop() { Script("server-stop " + folder_); }
void PrivateCluster::Start() { Script("server-start " + folder_); }

// The first line of postmaster.pid is the server's process id. A missing file leaves 0, and the
// callers test for that because kill() with process id 0 signals the caller's whole process group.
static pid_t Postmaster(const std::string& folder) {
    std::ifstream in(folder + "/data/postmaster.pid");
    pid_t pid = 0;
    in >> pid;
    return pid;
}

void PrivateCluster::Freeze() {
    if (pid_t pid = Postmaster(folder_); pid > 0 && kill(pid, SIGSTOP) == 0) frozen_ = true;
}

void PrivateCluster::Thaw() {
    if (!frozen_) return;
    if (pid_t pid = Postmaster(folder_); pid > 0) kill(pid, SIGCONT);
    frozen_ = false;
}

std::string PrivateCluster::Psql(std::string_view sql) const {
    int status = 0;
    std::string out = Capture({PgBin() + "/psql", "-X", "-q", "-A", "-t", "-h", folder_, "-p",
                               "5432", "-U", user_, "-d", "arp", "-c", std::string(sql)},
                              &status);
    if (status != 0) throw std::runtime_error("psql failed on: " + std::string(sql));
    return LastLine(out);
}

// The query leaves out the psql session that runs it, but the psql of a Lock is a client session
// of "arp" too and is counted.
int PrivateCluster::Sessions() const {
    return std::stoi(
        Psql("select count(*) from pg_stat_activity where datname = 'arp' and backend_type = "
             "'client backend' and pid <> pg_backend_pid()"));
}

int PrivateCluster::TempTables() const {
    return std::stoi(Psql("select count(*) from pg_class where relpersistence = 't'"));
}

// Polls at most 500 times, 20 ms apart, which is 10 s of sleeping plus the time the psql runs
// take. coalesce turns "no waiter" into 0, and of several waiters the lowest process id is
// returned.
int PrivateCluster::AwaitLockWait() const {
    for (int i = 0; i < 500; ++i) {
        std::string pid = Psql(
            "select coalesce(min(pid), 0) from pg_stat_activity where datname = 'arp' and "
            "wait_event_type = 'Lock'");
        if (pid != "0") return std::stoi(pid);
        usleep(20000);
    }
    return 0;
}

PrivateCluster::Lock::Lock(const PrivateCluster& cluster, std::string_view table) {
    // psql reads its statements from a pipe that stays open: the lock is held in an open
    // transaction until the pipe closes, and with it psql's session.
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> args = {PgBin() + "/psql",
                                     "-X",
                                     "-q",
                                     "-h",
                                     cluster.folder_,
                                     "-p",
                                     "5432",
                                     "-U",
                                     cluster.user_,
                                     "-d",
                                     "arp",
                                     "-f",
                                     "-"};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[0], 0);
    // psql must not keep a copy of the write end of its own input, or closing input_ would not
    // give it an end of file.
    posix_spawn_file_actions_addclose(&fa, fds[1]);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_ = Spawn(std::move(args), fa);
    close(fds[0]);
    if (pid_ < 0) {
        close(fds[1]);
        throw std::runtime_error("cannot start psql");
    }
    input_ = fds[1];
    const std::string statements =
        "begin;\nlock table " + std::string(table) + " in access exclusive mode;\n";
    if (write(input_, statements.data(), statements.size()) !=
        static_cast<ssize_t>(statements.size())) {
        throw std::runtime_error("psql does not read its statements");
    }
    const std::string granted =
        "select count(*) from pg_locks l join pg_class c on c.oid = l.relation where "
        "c.relname = '" +
        std::string(table) + "' and l.mode = 'AccessExclusiveLock' and l.granted";
    // Having written the statements does not mean that the lock is held, so other psql sessions
    // poll pg_locks until it is granted, for at most 500 rounds.
    for (int i = 0; i < 500 && cluster.Psql(granted) != "1"; ++i) usleep(20000);
}

// Closing comes before waiting: psql ends at the end of its input, and the server then rolls back
// the open transaction, which frees the lock. Waiting first would hang.
PrivateCluster::Lock::~Lock() {
    if (input_ >= 0) close(input_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

}  // namespace arp::testing
