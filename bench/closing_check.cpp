// The period-close check of the receivables with the whole check list the runner builds (the
// account check on, so items 11 and 12 too) on books of 10,000 bills per side: the whole call
// beside the same translated item SELECTs run directly through the ODBC C API on one
// connection (the database's own share), on one connection per item as the call runs them
// (a fresh server process per item), and through the data layer on one connection.
// BM_GetDataOneRow is what one item costs besides its SELECT, beside the same with every request
// opening a session of its own and beside the one-row query on an ODBC connection left open;
// BM_CheckClosingData counts the connections it opens, the check list's own included.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "direct_odbc.h"
#include "platform/ado/connection.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/object_context.h"
#include "platform/odbc/session_pool.h"
#include "platform/tsql/translate.h"
#include "server/cls_init_bal_check.h"
#include "support/test_db.h"

namespace {

using namespace arp;

constexpr int kBills = 10000;

// Per side and bill i: a module bill of 2026, period 1 + i % 6, of kind 1/2 (a bill entered in
// the module), 3/4 (an inventory invoice with two rows) or 5/6 (a receipt or payment with its
// account row), each with a voucher on the side's account; one in 50 not audited, one in 40
// without its voucher, one in 100 of the receipts not confirmed. Two settlement entries per
// bill, one in 60 of them without a voucher.
std::string BooksSql() {
    const std::string n = std::to_string(kBills);
    return R"sql(
insert into t_currency (fcurrencyid, fnumber, fname, fexchangerate, fscale) values (1, 'RMB', '人民币', 1, 2);
insert into t_perioddate (fyear, fperiod, fstartdate, fenddate)
  select 2026, p, make_date(2026, p, 1), (make_date(2026, p, 1) + interval '1 month - 1 day')::date
  from generate_series(1, 12) p;
insert into t_rp_systemprofile (fcategory, fkey, fvalue) values ('ARP', 'FCheckAccount', '1');
insert into t_rp_billtype (fid, frp, faccountid, ftype, fname) values
  (1000005, 1, 1122, 1, '其他应收单'), (1000000, 1, 1122, 3, '销售发票'), (1000010, 1, 1122, 5, '收款单'),
  (1000006, 0, 2202, 2, '其他应付单'), (1000001, 0, 2202, 4, '采购发票'), (1000011, 0, 2202, 6, '付款单');
insert into t_submessage (finterid, ftypeid, fid) values (101, 104, 'XS01'), (102, 162, 'PO02');
create temporary table b as
  select s.frp, i, s.frp * 100000 + i as id, (2 - s.frp) + 2 * (i % 3) as kind, 1 + i % 6 as period,
         make_date(2026, 1 + i % 6, 1 + i % 28) as day, case s.frp when 1 then 1122 else 2202 end as acct,
         case when i % 50 = 0 then 0 else 1 end as audited,
         case when i % 40 = 0 then 0 else s.frp * 100000 + i end as vch
  from generate_series(1, )sql" +
           n + R"sql() i, (values (1), (0)) s(frp);
insert into t_rp_contact (fid, fnumber, ftype, fpre, frp, fyear, fperiod, fstatus, famount, famountfor,
                          fcurrencyid, fcustomer, fdate, fvoucherid, finvoiceid, fq5import)
  select id, 'B' || id, kind, 0, frp, 2026, period, audited, 100 + i % 97, 100 + i % 97, 1, i, day, vch,
         case when kind in (3, 4) then id else 0 end, case when kind in (3, 4) then 1 else 0 end
  from b;
insert into t_rp_arpbill (fbillid, fnumber, fdate, frp, fstatus, fvoucherid, fyear, fperiod, faccountid,
                          famount, famountfor, fclasstypeid, fcurrencyid)
  select id, 'B' || id, day, frp, 1, vch, 2026, period, acct, 100 + i % 97, 100 + i % 97,
         case frp when 1 then 1000005 else 1000006 end, 1
  from b where kind in (1, 2);
insert into icsale (finterid, fbillno, fdate, ffincdate, fcussentacctid, facctid, fvchinterid, farapstatus,
                    fyear, fperiod, fcustid, fsalestyle, fclasstypeid)
  select id, 'B' || id, day, day, acct, acct, vch, 1, 2026, period, i, 101, 1000000 from b where kind = 3;
insert into icpurchase (finterid, fbillno, fdate, ffincdate, fcussentacctid, facctid, fvchinterid, farapstatus,
                        fyear, fperiod, fsupplyid, fpostyle, fclasstypeid)
  select id, 'B' || id, day, day, acct, acct, vch, 1, 2026, period, i, 102, 1000001 from b where kind = 4;
insert into icsaleentry (finterid, fstdamount, famount)
  select id, 50, 50 from b, generate_series(1, 2) where kind = 3;
insert into icpurchaseentry (finterid, fstdamount, famount)
  select id, 50, 50 from b, generate_series(1, 2) where kind = 4;
insert into t_rp_newreceivebill (fbillid, fnumber, fdate, frp, fstatus, fvoucherid, fclasstypeid, fyear,
                                 fperiod, ftransdate_cn, fclasstypeid_cn, fconfirm)
  select id, 'B' || id, day, frp, 1, vch, case frp when 1 then 1000010 else 1000011 end, 2026, period, day,
         case frp when 1 then 1006004 else 1006002 end, case when i % 100 = 0 then 0 else 1 end
  from b where kind in (5, 6);
insert into t_rp_arbillofsh (fbillid, findex, faccountid, fsettleamount, fsettleamountfor)
  select id, 1, acct, 100, 100 from b where kind in (5, 6);
insert into t_voucher (fvoucherid, fyear, fperiod, fposted, fnumber, fgroupid, fdate)
  select vch, 2026, period, 1, i, 1, day from b where vch > 0;
insert into t_voucherentry (fvoucherid, fentryid, faccountid, fdc, famountfor, famount)
  select vch, 1, acct, frp, 100, 100 from b where vch > 0;
insert into t_rp_newcheckinfo (fid, fcontactid, fcheckdate, fvoucherid, frp, fartoar, fzxid, funtread,
                               ftransfer, ftransferid, ftype)
  select (id * 2 + e) / 2, id * 2 + e, day, case when (i + e) % 60 = 0 then 0 else vch end, frp, e,
         case when i % 7 = 0 then i else 0 end, case when i % 11 = 0 then 1 else 0 end,
         case when i % 13 = 0 then 1 else 0 end, case when i % 26 = 0 then 0 else i end, kind
  from b, generate_series(0, 1) e;
analyze;
)sql";
}

// The books, made on first use and dropped before the test cluster goes at exit.
std::unique_ptr<arp::testing::TestDatabase>& BooksOwner() {
    static std::unique_ptr<arp::testing::TestDatabase> books;
    return books;
}

arp::testing::TestDatabase& Books() {
    auto& db = BooksOwner();
    if (!db) {
        db = std::make_unique<arp::testing::TestDatabase>();
        db->Exec(BooksSql());
    }
    return *db;
}

std::string Dsn() { return Books().PropsString("AR", "chs", "UserID=1"); }

DictionaryPtr Period() {
    auto d = NewDictionary();
    d->SetItem("bArp", true);
    d->SetItem("BYear", int32_t{2026});
    d->SetItem("BPeriod", int32_t{6});
    return d;
}

// The sessions the server has begun on the books' database so far (the harness asks on a
// connection of its own that stays open).
int64_t Sessions() {
    auto rs =
        Books().Query("select sessions from pg_stat_database where datname = current_database()");
    return rs->Value(0).ToLong();
}

void BM_CheckClosingData(benchmark::State& state) {
    ActivityScope activity;
    clsInitBalCheck check;
    int64_t findings = 0;
    auto run = [&] {
        ado::RecordsetPtr rs;
        bool can_close = true;
        if (!check.CheckClosingData(Dsn(), Period(), rs, can_close)) return false;
        findings = rs->RecordCount();
        return true;
    };
    // One call outside the timing counts the connections it opens; the server's statistics
    // reach other sessions a moment later.
    const int64_t before = Sessions();
    if (!run()) {
        state.SkipWithError("the check failed");
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int64_t connections = Sessions() - before;
    for (auto _ : state) {
        if (!run()) {
            state.SkipWithError("the check failed");
            return;
        }
        activity.Context().ClearVotes();
    }
    state.counters["findings"] = static_cast<double>(findings);
    state.counters["connections"] = static_cast<double>(connections);
}

// The item SELECTs exactly as the runner gets them (T-SQL), or as the database receives them.
std::vector<std::string> ItemSelects(bool translated) {
    ActivityScope activity;
    clsInitBalCheck check;
    auto options = Period();
    options->SetItem("bShowAllError", false);
    options->SetItem("bChkUnPeriodVch", false);
    options->SetItem("bChkUnPeriod", true);
    options->SetItem("bChkNOBillVoucher", false);
    VectorPtr catalogue = check.GetCheckItemDict(Dsn(), options);
    std::vector<std::string> selects;
    if (!catalogue) return selects;
    for (int32_t i = 1; i <= catalogue->Count(); ++i) {
        std::string sql = catalogue->Item(i).As<Dictionary>()->Item("FSql").ToString();
        if (!sql.empty()) selects.push_back(translated ? tsql::TranslateToPostgres(sql) : sql);
    }
    return selects;
}

struct Env {
    SQLHENV env = SQL_NULL_HENV;
    Env() {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
    }
    ~Env() { SQLFreeHandle(SQL_HANDLE_ENV, env); }
};

void DirectOdbc(benchmark::State& state, bool connection_per_item) {
    const std::vector<std::string> selects = ItemSelects(true);
    if (selects.empty()) {
        state.SkipWithError("no check list");
        return;
    }
    Env env;
    // The compatibility schema on the search path, as the data layer puts it at connect.
    const std::string cs = Books().ConnectString() + "pqopt={options='-c search_path=public,dbo'};";
    int64_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        SQLHDBC dbc = connection_per_item ? SQL_NULL_HDBC : bench::ConnectUncommitted(env.env, cs);
        for (const std::string& sql : selects) {
            if (connection_per_item) dbc = bench::ConnectUncommitted(env.env, cs);
            rows += bench::Run(dbc, sql);
            if (connection_per_item) bench::Disconnect(dbc);
        }
        if (!connection_per_item) bench::Disconnect(dbc);
    }
    state.counters["findings"] = static_cast<double>(rows);
    state.counters["items"] = static_cast<double>(selects.size());
}

void BM_DirectOdbcOneConnection(benchmark::State& state) { DirectOdbc(state, false); }

// The same SELECTs through the data layer on one of its connections: translation, execution
// and the disconnected recordsets, without the call's connections and check list.
void BM_LayerOneConnection(benchmark::State& state) {
    const std::vector<std::string> selects = ItemSelects(false);
    if (selects.empty()) {
        state.SkipWithError("no check list");
        return;
    }
    auto cn = Books().Connect();
    int64_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const std::string& sql : selects) rows += cn->Execute(sql)->RecordCount();
    }
    state.counters["findings"] = static_cast<double>(rows);
}
void BM_DirectOdbcConnectionPerItem(benchmark::State& state) { DirectOdbc(state, true); }

// What each item costs the call besides its SELECT: GetData's set-up and connection (open,
// cursor settings, isolation, close) around a one-row query.
void BM_GetDataOneRow(benchmark::State& state) {
    Books();
    ActivityScope activity;
    clsInitBalCheck check;
    for (auto _ : state) {
        std::vector<Variant> args{Variant(Dsn()), Variant("select 1 as a")};
        benchmark::DoNotOptimize(Invoke(check, "GetData", args));
    }
}

// GetData as it was before sessions were pooled: every request opens and closes its own.
void BM_GetDataOneRowUnpooled(benchmark::State& state) {
    Books();
    auto& pool = odbc::SessionPool::Get();
    const odbc::PoolSettings kept = pool.Settings();
    odbc::PoolSettings off = kept;
    off.size = 0;
    pool.Configure(off);
    BM_GetDataOneRow(state);
    pool.Configure(kept);
}

// The baseline of both: the same query on an ODBC connection that stays open.
void BM_DirectOneRowOpenConnection(benchmark::State& state) {
    Env env;
    SQLHDBC dbc = bench::ConnectUncommitted(env.env, Books().ConnectString());
    for (auto _ : state) benchmark::DoNotOptimize(bench::Run(dbc, "select 1 as a"));
    bench::Disconnect(dbc);
}

BENCHMARK(BM_CheckClosingData)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirectOdbcOneConnection)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LayerOneConnection)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirectOdbcConnectionPerItem)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetDataOneRow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetDataOneRowUnpooled)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirectOneRowOpenConnection)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BooksOwner().reset();
    return 0;
}
