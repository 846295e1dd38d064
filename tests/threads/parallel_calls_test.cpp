// Sixteen threads calling the public classes at once, each call on objects of its own, answer
// what one thread calling alone answers. Under the thread sanitizer (scripts/test-threads) this
// is the test that finds races on what the calls share: the class factory, the shared property
// groups, the registry file, the resource loader's catalogues, the ODBC environment and the
// per-thread caches.
//
// The calls go as a client's do: the object made by its ProgID in an activity of the thread's
// own, the method called by name with the arguments in the host's JSON forms, and the answer
// (result, arguments after the call, votes) compared as the host prints it.
#include <gtest/gtest.h>

#include <fstream>
#include <latch>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/md_sys_path.h"
#include "json_variant.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/factory.h"
#include "platform/automation/object_context.h"
#include "platform/automation/registry_file.h"
#include "support/registry_scratch.h"
#include "support/test_db.h"

namespace arp {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ReadSourceFile(const std::string& relative) {
    return ReadFile(std::string(ARP_SOURCE_DIR) + "/" + relative);
}

struct Call {
    std::string name;
    std::string progid;
    std::string method;
    std::vector<std::string> args;  // JSON, as the host is given them
    // The call writes the check-information file named by its last argument, in the product
    // folder: each call then writes a file of its own, and its text is part of the answer.
    std::string file_folder = {};
};

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
        text.replace(at, what.size(), with);
    return text;
}

// What the host would print of the call, or of the error it raised; `unique` names the file
// of a call that writes one.
std::string Answer(const Call& c, const std::string& unique = "alone") {
    ActivityScope activity;
    std::vector<Variant> args;
    for (const std::string& a : c.args) args.push_back(host::VariantFromArgument(a));
    if (!c.file_folder.empty()) args.back() = Variant(args.back().ToString() + "_" + unique);
    host::Json out = host::Json::object();
    try {
        ObjectPtr object = CreateObject(c.progid);
        out["result"] = host::JsonFromVariant(Invoke(*object, c.method, args));
    } catch (const Error& e) {
        out = host::ErrorJson(e);
    }
    host::Json jargs = host::Json::array();
    for (const Variant& a : args) jargs.push_back(host::JsonFromVariant(a));
    out["args"] = std::move(jargs);
    out["votes"] = activity.Context().VoteNames();
    if (!c.file_folder.empty()) {
        const std::string file = args.back().ToString();
        out["file"] = Replaced(ReadFile(c.file_folder + file + ".txt"), file, "<name>");
        out["args"].back() = "<name>";
    }
    return out.dump();
}

std::string Quoted(const std::string& text) { return host::Json(text).dump(); }

// The registry (a scratch file of the test's own) names the product folder, where the
// check-information files go.
class ParallelCalls : public testing::RegistryScratchTest {
  protected:
    void SetUp() override {
        RegistryScratchTest::SetUp();
        const std::string folder = dir_ + "/";
        UpdateRegistry([&](RegistryData& r) {
            r.SetValue(mdSysPath::kRegistryKey, mdSysPath::kRegistryValue, Variant(folder));
        });
        db_.Exec(ReadSourceFile("db/demo.sql"));
        const std::string ar = Quoted(db_.PropsString("AR", "chs", "UserID=1"));
        const std::string ap = Quoted(db_.PropsString("AP", "en", "UserID=1"));
        const std::string receipts = ReadSourceFile("docs/examples/receipts.json");
        const std::string invoices = ReadSourceFile("docs/examples/invoices.json");
        const char* kInit = "nuvArpAmountCheck.clsInitBalCheck";
        const char* kPublic = "nuvArpAmountCheck.clsPublic";
        // Each call opens connections of its own, and the driver's connects go one at a time
        // (see odbc.cpp): the weights keep the many connections of a reconciliation rare enough
        // that the run takes a minute or two under the thread sanitizer. The demo books keep the
        // reconciliations small.
        Add(1, {"receivables of 2026/2 per customer",
                kInit,
                "GetClosingAmtCheck",
                {ar, R"({"BYear": 2026, "BPeriod": 2, "ItemClass": 1, "CurrencyID": 0,
                         "AcctList": "1122", "AcctLogic": "+", "bArp": true, "bShowDetail": true,
                         "bInitCheck": false, "bUnPost": true})"}});
        Add(1, {"payables of 2026/2 with provisional estimates, in English",
                kInit,
                "GetClosingAmtCheck",
                {ap, R"({"BYear": 2026, "BPeriod": 2, "ItemClass": 8, "CurrencyID": 0,
                         "AcctList": "2202", "AcctLogic": "+", "bArp": false, "bShowDetail": true,
                         "bInitCheck": false, "bUnPost": true, "bZanGu": true})"}});
        Add(5, {"a receipt settled against two invoices",
                kPublic,
                "AmtSettlement",
                {ar, receipts, invoices, "[]"}});
        Add(5, {"the same settlement with lCheckAmtFor and lCheckWithQty set, on the payables",
                kPublic,
                "AmtSettlement",
                {ap, receipts, invoices, "[]", "1", "1"}});
        Add(4, {"the settlement entries written to a check-information file",
                kPublic,
                "WriteCheckInfoByVector",
                {R"([{"FNumber": "SK2026020001", "FNumber_SRC": "YS2026020001",
                      "FCheckAmount": {"$decimal": "120.00"}, "FDate": {"$date": "2026-02-03"}},
                     {"FNumber": "YS2026020001", "FNumber_SRC": "SK2026020001",
                      "FCheckAmount": {"$decimal": "-120.00"}, "FDate": null}])",
                 Quoted("SettleInfo")},
                folder});
        Add(4, {"the current financial date of the receivables",
                kPublic,
                "GetCurFincDate",
                {ar, "true"}});
        Add(4, {"the current financial date of the payables",
                kPublic,
                "GetCurFincDate",
                {ap, "false"}});
        Add(16, {"the default account of a sales invoice",
                 kPublic,
                 "GetDefaultAcctID",
                 {ar, "1", "1001", "1000000"}});
        Add(28, {"a plain query",
                 kPublic,
                 "GetData",
                 {ar, Quoted("select fnumber, fname from t_item where fitemclassid = 1 order by "
                             "fnumber")}});
    }

    void Add(int weight, Call c) {
        calls_.push_back(std::move(c));
        for (int w = 0; w < weight; ++w) deck_.push_back(calls_.size() - 1);
    }

    // Call `i` of thread `t`: the threads go through the weighted deck from different places, so
    // that at any moment they are at different kinds of call.
    const Call& CallOf(int t, int i) const { return calls_[deck_[(t * 5 + i) % deck_.size()]]; }

    testing::TestDatabase db_;
    std::vector<Call> calls_;
    std::vector<size_t> deck_;
};

TEST_F(ParallelCalls, SixteenThreadsAnswerAsOneThreadAlone) {
    std::map<std::string, std::string> alone;
    for (const Call& c : calls_) {
        alone[c.name] = Answer(c);
        EXPECT_EQ(alone[c.name].find("\"error\""), std::string::npos)
            << c.name << " fails even alone: " << alone[c.name];
    }

    constexpr int kThreads = 16;
    constexpr int kCallsPerThread = 200;
    struct Mismatch {
        int thread, call;
        std::string name, answer;
    };
    std::vector<std::vector<Mismatch>> mismatches(kThreads);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < kCallsPerThread; ++i) {
                const Call& c = CallOf(t, i);
                std::string answer = Answer(c, std::to_string(t) + "_" + std::to_string(i));
                if (answer != alone.at(c.name)) mismatches[t].push_back({t, i, c.name, answer});
            }
        });
    }
    for (auto& th : threads) th.join();

    for (const auto& of_thread : mismatches) {
        for (const Mismatch& m : of_thread) {
            ADD_FAILURE() << "thread " << m.thread << ", call " << m.call << " (" << m.name
                          << ") answered\n  " << m.answer << "\nalone it answers\n  "
                          << alone.at(m.name);
        }
    }
}

}  // namespace
}  // namespace arp
