// The settlement's one contact with the database: the local currency's scale, looked up through
// clsPublic.GetData on every pass, with its votes. Against the real test database.
#include <gtest/gtest.h>

#include <algorithm>

#include "bills.h"
#include "platform/automation/object_context.h"
#include "server/cls_public.h"
#include "support/test_db.h"

namespace arp {
namespace {

using billsvc::testing::MakeBills;

// Runs the same small settlement against three contents of t_currency and counts the votes it
// leaves. The +30/-30 pair settles in all three cases, so only the votes tell a found scale from a
// failed lookup.
class CurrencyLookup : public testing::DbTest {};

TEST_F(CurrencyLookup, VotesOfEachPass) {
    struct Case {
        const char* name;
        const char* rows;  // PostgreSQL SQL for t_currency
        int aborts;        // over the three passes
    };
    const Case cases[] = {
        {"the local currency with its scale",
         "insert into t_currency (fcurrencyid, fnumber, fname, fscale) values (1, 'RMB', 'rmb', 4)",
         0},
        {"no local currency row", "insert into t_currency (fcurrencyid, fscale) values (2, 2)", 3},
        {"a Null scale", "insert into t_currency (fcurrencyid, fscale) values (1, null)", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the row of the previous case would still answer the lookup.
        db_.Exec("delete from t_currency");
        db_.Exec(c.rows);
        // A new scope for each case starts the vote count at zero.
        ActivityScope activity;
        auto obj = std::make_shared<clsPublic>();
        auto src = MakeBills({{.bill_id = 1, .amount_for = 30}, {.bill_id = 2, .amount_for = -30}});
        auto dest = MakeBills({{.bill_id = 101, .amount_for = 10}});
        auto chk = NewVector();
        ASSERT_TRUE(obj->AmtSettlement(db_.PropsString(), src, dest, chk))
            << "the lookup's failure never stops the settlement";
        const auto& votes = activity.Context().Votes();
        EXPECT_EQ(std::count(votes.begin(), votes.end(), Vote::Abort), c.aborts);
        // With three passes, a found scale gives 3 votes from GetData plus 3 of its own, 6 in all;
        // a failed lookup keeps GetData's 3 and adds 3 aborts.
        EXPECT_EQ(std::count(votes.begin(), votes.end(), Vote::Complete), c.aborts ? 3 : 6)
            << "GetData votes before its work; a found scale adds a vote of its own";
        EXPECT_EQ(chk->Count(), 2);
        EXPECT_TRUE(obj->m_DataSource) << "the lookup prepared the object's data source";
    }
}

}  // namespace
}  // namespace arp
