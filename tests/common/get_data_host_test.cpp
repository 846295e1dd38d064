// GetData through the host, as an outside caller runs it: arpcheck call ... --json.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/subprocess.h"
#include "support/test_db.h"

namespace arp {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// When the program cannot be started, status stays -1 and out stays a null JSON value, so the
// callers' status checks fail with no output to read.
struct Outcome {
    int status = -1;
    Json out;
    std::string err;
};

class GetDataHost : public testing::DbTest {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the template has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/arp-getdata-host-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        db_.Exec(
            "create table fx_currency (FCurrencyID int, FName varchar(40), FScale int);"
            "insert into fx_currency values (1, '人民币', 2), (2, 'US dollar', 3)");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // arpcheck call nuvArpAmountCheck.clsPublic GetData <dsn> <sql> --json
    Outcome Call(const std::string& dsn, const std::string& sql,
                 const std::string& progid = "nuvArpAmountCheck.clsPublic") {
        // Both arguments are passed as JSON string literals: select 1 as a goes out with its
        // double quotes around it, and quotes or backslashes inside a value arrive escaped.
        std::vector<std::string> args = {ARPCHECK_PATH,    "call",           progid,  "GetData",
                                         Json(dsn).dump(), Json(sql).dump(), "--json"};
        testing::ProcessOutcome run = testing::RunProgram(std::move(args), dir_.string());
        Outcome o;
        if (!run.started) return o;
        o.status = run.status;
        o.err = run.err;
        const std::string& text = run.out;
        // With exceptions switched off, unparsable output gives a discarded value, and the check
        // below can then print the raw stdout together with stderr.
        o.out = Json::parse(text, nullptr, false);
        EXPECT_FALSE(o.out.is_discarded()) << "stdout is no JSON: " << text << "\n" << o.err;
        return o;
    }

    fs::path dir_;
};

TEST_F(GetDataHost, GoodQueryReturnsTheRows) {
    for (const char* progid :
         {"nuvArpAmountCheck.clsPublic", "nuvArpAmountCheck.clsInitBalCheck"}) {
        Outcome o =
            Call(db_.PropsString(),
                 "select FCurrencyID, FName, FScale from fx_currency order by FCurrencyID", progid);
        // This check is fatal because the lines below index into the result, and a const JSON
        // object must not be indexed by a key it lacks.
        ASSERT_EQ(o.status, 0) << progid << ": " << o.out.dump() << o.err;
        const Json& rs = o.out["result"]["$recordset"];
        ASSERT_EQ(rs["rows"].size(), 2u) << o.out.dump();
        ASSERT_EQ(rs["fields"].size(), 3u);
        // A row is an array in the order of the select list, so [0][1] is FName of the first row;
        // the order by clause fixes which row comes first.
        EXPECT_EQ(rs["rows"][0][1], "人民币");
        EXPECT_EQ(rs["rows"][1][1], "US dollar");
        EXPECT_EQ(o.out["votes"], Json::array({"SetComplete"})) << "the vote of the plain query";
    }
}

TEST_F(GetDataHost, FailuresComeBackWithTheirNumber) {
    struct {
        const char* name;
        std::string dsn;
        std::string sql;
        int number;  // 0: any number
    } cases[] = {
        {"rejected query", db_.PropsString(), "select nosuchcolumn from fx_currency", 0},
        {"key given twice", db_.PropsString() + ";LANGUAGE=en", "select 1 as a", 457},
        {"no ConnectString", "SubID=AR;LANGUAGE=chs", "select 1 as a", 5},
    };
    for (const auto& c : cases) {
        Outcome o = Call(c.dsn, c.sql);
        // A failed call still prints JSON on stdout; status 3 together with the error object is
        // what tells it from a success.
        EXPECT_EQ(o.status, 3) << c.name << ": " << o.out.dump() << o.err;
        ASSERT_TRUE(o.out.contains("error")) << c.name << ": " << o.out.dump();
        if (c.number) {
            EXPECT_EQ(o.out["error"]["number"], c.number) << c.name;
        } else {
            EXPECT_NE(o.out["error"]["number"], 0) << c.name;
        }
        // The whole output is searched, not just the description, so the connection string may not
        // turn up in another member either.
        EXPECT_EQ(o.out.dump().find(db_.ConnectString()), std::string::npos)
            << c.name << ": the connection string must not be shown";
    }
}

TEST_F(GetDataHost, ARejectedQueryCarriesTheServersMessageAndState) {
    Outcome o = Call(db_.PropsString(), "select nosuchcolumn from fx_currency");
    ASSERT_EQ(o.status, 3) << o.out.dump() << o.err;
    const Json& e = o.out["error"];
    EXPECT_EQ(e["number"], -2147217900);
    EXPECT_EQ(e["sqlstate"], "42703") << "an undefined column: " << e.dump();
    EXPECT_NE(e["description"].get<std::string>().find("nosuchcolumn"), std::string::npos)
        << "the server's own words: " << e.dump();

    // This call fails for want of a ConnectString. The sqlstate key must then be absent
    // altogether, not present with an empty value.
    Outcome usage = Call("SubID=AR;LANGUAGE=chs", "select 1 as a");
    EXPECT_FALSE(usage.out["error"].contains("sqlstate"))
        << "only the database's refusals carry one: " << usage.out.dump();
}

}  // namespace
}  // namespace arp
