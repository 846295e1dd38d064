// The period-end reconciliation with detail on books of many contacts and 24 periods: the whole
// call (options, scripts, translation, ODBC, the recordset of the result) beside the same four
// translated scripts and the read of the result run directly through the ODBC C API, which is
// the database's own share of the time. Then the same call through the host, a process of its
// own writing the result as JSON, beside psql running the same translated scripts and printing
// the result: wall time, CPU and peak memory of the child process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "direct_odbc.h"
#include "platform/automation/object_context.h"
#include "platform/odbc/odbc.h"
#include "platform/tsql/translate.h"
#include "server/cls_init_bal_check.h"
#include "support/test_db.h"

namespace {

using namespace arp;
using bench::Run;

// Books of `contacts` customers on account 1122 with module and ledger balances for every
// period of 2025 and 2026.
std::string BooksSql(int contacts) {
    const std::string n = std::to_string(contacts);
    return R"sql(
insert into t_currency (fcurrencyid, fnumber, fname, fscale) values (1, 'RMB', '人民币', 2);
insert into t_itemclass (fitemclassid, fnumber, fname) values (1, '001', '客户');
insert into t_account (faccountid, fnumber, fname, fdc, fdetailid, fcurrencyid) values (1122, '1122', '应收账款', 1, 1, 0);
insert into t_item (fitemid, fitemclassid, fnumber, fname, fdetail)
  select 100000 + i, 1, 'C' || lpad(i::text, 6, '0'), '客户' || i, 1 from generate_series(1, )sql" +
           n + R"sql() i;
insert into t_itemdetailv (fdetailid, fitemclassid, fitemid) values (1, 1, -1);
insert into t_itemdetailv (fdetailid, fitemclassid, fitemid)
  select 100000 + i, 1, 100000 + i from generate_series(1, )sql" +
           n + R"sql() i;
insert into t_rp_contactbal
  (fyear, fperiod, frp, fitemclassid, fcustomer, faccountid, fcurrencyid,
   fbeginbalance, fdebit, fcredit, fendbalance, fbeginbalancefor, fdebitfor, fcreditfor, fendbalancefor)
  select y, p, 1, 1, 100000 + i, 1122, 1, i % 997 * 1.25, i % 89 * 3.5, i % 61 * 2.25,
         i % 997 * 1.25 + i % 89 * 3.5 - i % 61 * 2.25,
         i % 997 * 1.25, i % 89 * 3.5, i % 61 * 2.25, i % 997 * 1.25 + i % 89 * 3.5 - i % 61 * 2.25
  from generate_series(1, )sql" +
           n + R"sql() i, generate_series(2025, 2026) y, generate_series(1, 12) p;
insert into t_balance
  (fyear, fperiod, faccountid, fdetailid, fcurrencyid,
   fbeginbalance, fdebit, fcredit, fendbalance, fbeginbalancefor, fdebitfor, fcreditfor, fendbalancefor)
  select y, p, 1122, 100000 + i, 0, i % 997 * 1.25, i % 89 * 3.5 + (i % 7 = 0)::int, i % 61 * 2.25,
         i % 997 * 1.25 + i % 89 * 3.5 - i % 61 * 2.25,
         i % 997 * 1.25, i % 89 * 3.5, i % 61 * 2.25, i % 997 * 1.25 + i % 89 * 3.5 - i % 61 * 2.25
  from generate_series(1, )sql" +
           n + R"sql() i, generate_series(2025, 2026) y, generate_series(1, 12) p;
analyze;
)sql";
}

DictionaryPtr Filter() {
    auto f = NewDictionary();
    f->SetItem("BYear", 2026);
    f->SetItem("BPeriod", 12);
    f->SetItem("ItemClass", 1);
    f->SetItem("CurrencyID", 0);
    f->SetItem("AcctList", "1122");
    f->SetItem("AcctLogic", "+");
    f->SetItem("bArp", true);
    f->SetItem("bShowDetail", true);
    f->SetItem("bInitCheck", false);
    f->SetItem("bUnPost", false);
    return f;
}

// One database of books per size, made on first use and kept for the run; dropped before the
// test cluster goes at exit.
std::map<int, std::unique_ptr<arp::testing::TestDatabase>>& AllBooks() {
    static std::map<int, std::unique_ptr<arp::testing::TestDatabase>> books;
    return books;
}

arp::testing::TestDatabase& Books(int contacts) {
    auto& db = AllBooks()[contacts];
    if (!db) {
        db = std::make_unique<arp::testing::TestDatabase>();
        db->Exec(BooksSql(contacts));
    }
    return *db;
}

std::string Dsn(const arp::testing::TestDatabase& db) {
    return db.PropsString("AR", "chs", "UserID=1");
}

void BM_GetClosingAmtCheck(benchmark::State& state) {
    auto& db = Books(static_cast<int>(state.range(0)));
    ActivityScope activity;
    clsInitBalCheck check;
    int64_t rows = 0;
    for (auto _ : state) {
        DictionaryPtr f = Filter();
        auto rs = check.GetClosingAmtCheck(Dsn(db), f);
        if (!rs) {
            state.SkipWithError("the reconciliation answered nothing");
            return;
        }
        rows = rs->RecordCount();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// --- the same statements through the ODBC C API -----------------------------------------------

// The scripts exactly as the reconciliation builds and translates them, in the order it runs
// them: the four of the options, the read of the result (the fifth) and the drops. Empty, with
// the benchmark skipped, when the reconciliation answers nothing.
constexpr size_t kResultScript = 4;

std::vector<std::string> TranslatedScripts(benchmark::State& state,
                                           const arp::testing::TestDatabase& db) {
    std::vector<std::string> scripts;
    ActivityScope activity;
    clsInitBalCheck check;
    DictionaryPtr f = Filter();
    if (!check.GetClosingAmtCheck(Dsn(db), f)) {
        state.SkipWithError("the reconciliation answered nothing");
        return scripts;
    }
    for (const char* key :
         {"Chk_CreateTable", "Chk_InitArpAmt", "Chk_InitGlAmt", "Chk_UpdateTable"})
        scripts.push_back(tsql::TranslateToPostgres(f->Item(key).ToString()));
    scripts.push_back(tsql::TranslateToPostgres("select * from #AmtCheck  order by fid"));
    for (const char* t : {"#AmtCheck", "#AmtDetail", "#AmtAcct"})
        scripts.push_back(tsql::TranslateToPostgres(std::string("drop Table ") + t));
    return scripts;
}

void BM_DirectOdbc(benchmark::State& state) {
    auto& db = Books(static_cast<int>(state.range(0)));
    const std::vector<std::string> scripts = TranslatedScripts(state, db);
    if (scripts.empty()) return;
    SQLHENV env = SQL_NULL_HENV;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
    int64_t rows = 0;
    for (auto _ : state) {
        SQLHDBC dbc = bench::ConnectUncommitted(env, db.ConnectString());
        for (size_t i = 0; i < scripts.size(); ++i) {
            if (scripts[i].empty()) continue;
            int64_t n = Run(dbc, scripts[i]);
            if (i == kResultScript) rows = n;
        }
        bench::Disconnect(dbc);
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    state.counters["rows"] = static_cast<double>(rows);
}

// --- a process of its own: the host beside psql ----------------------------------------------

// What one child process cost: its output drained as it comes, then its resource usage.
struct ChildRun {
    int status = -1;
    int64_t output_bytes = 0;
    double cpu_seconds = 0;  // user and system
    double peak_mb = 0;      // the largest resident set
    std::string errors;      // what it wrote to stderr
};

// A file of the process's own that is gone once closed.
int UnnamedFile() {
    char name[] = "/tmp/arp-bench-child.XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) throw std::runtime_error("no file for the child's reports");
    unlink(name);
    return fd;
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    for (off_t at = 0; (n = pread(fd, buffer, sizeof buffer, at)) > 0; at += n)
        text.append(buffer, static_cast<size_t>(n));
    return text;
}

// The child runs under GNU time, which reports its peak: the peak that wait4 gives a process
// this one starts counts the pages of this process too, which the exec replaced.
ChildRun RunChild(const std::vector<std::string>& argv) {
    ChildRun run;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const int err = UnnamedFile();
    const int usage = UnnamedFile();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&actions, usage, 3);
    std::vector<std::string> words{"/usr/bin/time", "-f", "%M %U %S", "-o", "/dev/fd/3"};
    words.insert(words.end(), argv.begin(), argv.end());
    std::vector<char*> args;
    for (auto& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        close(err);
        close(usage);
        throw std::runtime_error("cannot start " + words[0] + " (the package time)");
    }
    // The output goes nowhere, but it is read as fast as the child writes, as a caller would.
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t n = read(out[0], buffer.data(), buffer.size());
        if (n > 0) {
            run.output_bytes += n;
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(out[0]);
    while (waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
    }
    run.errors = ReadAll(err);
    close(err);
    // The last line is the format's; a failed command has a line of its own before it.
    std::string report = ReadAll(usage);
    close(usage);
    while (!report.empty() && report.back() == '\n') report.pop_back();
    std::istringstream last(report.substr(report.rfind('\n') + 1));
    double kilobytes = 0, user = 0, system = 0;
    if (last >> kilobytes >> user >> system) {
        run.peak_mb = kilobytes / 1024.0;
        run.cpu_seconds = user + system;
    } else if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) {
        throw std::runtime_error("no usage report from " + words[0] + ": " + report);
    }
    return run;
}

// Runs the child once per iteration; the counters are the last run's output and CPU and the
// largest peak of all runs.
void MeasureChild(benchmark::State& state, const std::vector<std::string>& argv) {
    ChildRun last;
    double peak = 0;
    for (auto _ : state) {
        last = RunChild(argv);
        if (!WIFEXITED(last.status) || WEXITSTATUS(last.status) != 0) {
            state.SkipWithError((argv[0] + " failed: " + last.errors).c_str());
            return;
        }
        peak = std::max(peak, last.peak_mb);
    }
    state.counters["peak_mb"] = peak;
    state.counters["child_cpu_ms"] = last.cpu_seconds * 1000.0;
    state.counters["output_bytes"] = static_cast<double>(last.output_bytes);
}

std::string FilterJson() {
    return R"({"BYear": 2026, "BPeriod": 12, "ItemClass": 1, "CurrencyID": 0, "AcctList": "1122",)"
           R"( "AcctLogic": "+", "bArp": true, "bShowDetail": true, "bInitCheck": false,)"
           R"( "bUnPost": false})";
}

void BM_Host(benchmark::State& state) {
    auto& db = Books(static_cast<int>(state.range(0)));
    const std::string props = nlohmann::json(Dsn(db)).dump();
    MeasureChild(state, {ARP_HOST_PATH, "call", "nuvArpAmountCheck.clsInitBalCheck",
                         "GetClosingAmtCheck", props, FilterJson(), "--json"});
}

// The database of a test database's connection string, and the folder of its socket.
std::string Attribute(const std::string& connect_string, const std::string& key) {
    size_t at = connect_string.find(key + "=");
    if (at == std::string::npos) throw std::runtime_error("no " + key + " in " + connect_string);
    at += key.size() + 1;
    return connect_string.substr(at, connect_string.find(';', at) - at);
}

void BM_Psql(benchmark::State& state) {
    auto& db = Books(static_cast<int>(state.range(0)));
    const std::vector<std::string> scripts = TranslatedScripts(state, db);
    if (scripts.empty()) return;
    // One file of the scripts, in the isolation the system's sessions run in.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("arp-bench-closing-" + std::to_string(getpid()) + ".sql"))
                                 .string();
    {
        std::ofstream file(path);
        file << "SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL READ UNCOMMITTED;\n";
        for (const std::string& sql : scripts)
            if (!sql.empty()) file << sql << ";\n";
    }
    const char* pgbin = std::getenv("ARP_PGBIN");
    const std::string psql =
        std::string(pgbin && *pgbin ? pgbin : "/usr/lib/postgresql/15/bin") + "/psql";
    const std::string& cs = db.ConnectString();
    MeasureChild(state, {psql, "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h",
                         Attribute(cs, "Servername"), "-p", Attribute(cs, "Port"), "-U",
                         Attribute(cs, "Username"), "-d", Attribute(cs, "Database"), "-f", path});
    std::filesystem::remove(path);
}

BENCHMARK(BM_GetClosingAmtCheck)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DirectOdbc)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Host)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Psql)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AllBooks().clear();
    return 0;
}
