// The period-end reconciliation with detail on books of many contacts and 24 periods: the whole
// call (options, scripts, translation, ODBC, the recordset of the result) beside the same four
// translated scripts and the read of the result run directly through the ODBC C API, which is
// the database's own share of the time.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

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

void BM_DirectOdbc(benchmark::State& state) {
    auto& db = Books(static_cast<int>(state.range(0)));
    // The scripts exactly as the reconciliation builds and translates them.
    std::vector<std::string> scripts;
    {
        ActivityScope activity;
        clsInitBalCheck check;
        DictionaryPtr f = Filter();
        if (!check.GetClosingAmtCheck(Dsn(db), f)) {
            state.SkipWithError("the reconciliation answered nothing");
            return;
        }
        for (const char* key :
             {"Chk_CreateTable", "Chk_InitArpAmt", "Chk_InitGlAmt", "Chk_UpdateTable"})
            scripts.push_back(tsql::TranslateToPostgres(f->Item(key).ToString()));
        scripts.push_back(tsql::TranslateToPostgres("select * from #AmtCheck  order by fid"));
        for (const char* t : {"#AmtCheck", "#AmtDetail", "#AmtAcct"})
            scripts.push_back(tsql::TranslateToPostgres(std::string("drop Table ") + t));
    }
    SQLHENV env = SQL_NULL_HENV;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
    int64_t rows = 0;
    for (auto _ : state) {
        SQLHDBC dbc = bench::ConnectUncommitted(env, db.ConnectString());
        for (size_t i = 0; i < scripts.size(); ++i) {
            if (scripts[i].empty()) continue;
            int64_t n = Run(dbc, scripts[i]);
            if (i == 4) rows = n;
        }
        bench::Disconnect(dbc);
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(BM_GetClosingAmtCheck)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DirectOdbc)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AllBooks().clear();
    return 0;
}
