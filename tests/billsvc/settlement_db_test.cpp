// A settlement over recordsets read from the database the way callers read them: exact
// numerics come back as decimals, names in lower case, dates as date-times.
#include <gtest/gtest.h>

#include <string>

#include "platform/automation/object_context.h"
#include "server/cls_public.h"
#include "support/test_db.h"

namespace arp {
namespace {

class SettlementFromDatabase : public testing::DbTest {
  protected:
    // Most columns default to zero or empty text, so the inserts below name just the few that
    // matter here. FCustomer and FDate have no default and are given in both inserts.
    void SetUp() override {
        std::string columns;
        for (const char* c :
             {"FID", "FBillID", "FType", "FIsinit", "FEntryID", "FItemID", "FUnitID", "FAuxPropID",
              "FDetailID", "FAccountID", "FDC", "FContractEntryID", "FOrderInterID", "FOrderType",
              "FOrderEntryID", "FRemark"})
            columns += std::string(c) + " integer not null default 0, ";
        for (const char* c :
             {"FSRCAmount", "FSRCAmountFor", "FPrice", "FTaxPrice", "FRemainAmountFor",
              "FRemainAmount", "FRemainQty", "FCheckAmountFor", "FNowRemainAmtFor",
              "FNowCheckAmtFor", "FCheckAmount", "FNowRemainAmt", "FNowCheckAmt"})
            columns += std::string(c) + " numeric(28, 4) not null default 0, ";
        columns += "FContractNo varchar(40) not null default '', ";
        columns +=
            "FOrderNo varchar(40) not null default '', FCustomer varchar(40), FDate timestamp";
        // Source and destination share one set of columns because a group's filter, built from
        // source values, is applied to both recordsets.
        for (const char* table : {"test_src", "test_dest"})
            db_.Exec("create table " + std::string(table) + " (" + columns + ")");
        // The check, now-remaining and bill-remaining amounts of a row are equal, so a bill starts
        // with its whole amount open. The doubled quote is SQL text for O'Neil, a value that the
        // group filter has to quote again.
        db_.Exec(
            "insert into t_currency (fcurrencyid, fscale) values (1, 2);"
            "insert into test_src (fbillid, fcheckamountfor, fnowremainamtfor, fremainamountfor, "
            "fcustomer, fdate) values "
            "(1, 30.25, 30.25, 30.25, 'O''Neil', '2024-03-05 10:30:00'),"
            "(2, 50, 50, 50, 'O''Neil', '2024-03-06 00:00:00'),"
            "(3, 40, 40, 40, 'Lee', '2024-03-05 10:30:00');"
            "insert into test_dest (fbillid, fcheckamountfor, fnowremainamtfor, fremainamountfor, "
            "fcustomer, fdate) values "
            "(101, 100, 100, 100, 'O''Neil', '2024-03-05 10:30:00'),"
            "(102, 40, 40, 40, 'Lee', '2024-03-05 10:30:00'),"
            "(103, 60, 60, 60, 'O''Neil', '2024-03-06 00:00:00');");
    }
};

TEST_F(SettlementFromDatabase, GroupsByTextAndDateOfDatabaseColumns) {
    ActivityScope activity;
    auto obj = std::make_shared<clsPublic>();
    auto src = obj->GetData(db_.PropsString(), "select * from test_src order by fbillid");
    auto dest = obj->GetData(db_.PropsString(), "select * from test_dest order by fbillid");
    auto chk = NewVector();
    auto sw = NewDictionary();
    sw->SetItem("FCustomer", "FCustomer");
    // The date goes into the filter, while the bill number goes into the group key. The keys
    // become O'Neil|1, O'Neil|2 and Lee|3, so the three source rows form three groups.
    sw->SetItem("FDate", "FBillID");
    ASSERT_TRUE(obj->AmtSettlement(db_.PropsString(), src, dest, chk, 0, 0, sw));

    // Groups: (O'Neil, 03-05 10:30) bill 1 against 101; (O'Neil, 03-06) bill 2 against 103;
    // (Lee, 03-05 10:30) bill 3 against 102.
    ASSERT_EQ(chk->Count(), 6);
    EXPECT_EQ(src->Filter(), "FCustomer = 'Lee' and FDate = '2024-03-05'")
        << "left on the last group's filter; a date-time column compares by its day";
    // Records count from 1 and come in pairs, so the odd positions hold the source bill's view of
    // the three matches and the even ones their mirrors.
    auto rec = [&](int i) { return chk->Item(i).As<Dictionary>(); };
    EXPECT_EQ(rec(1)->Item("FBillID").ToLong(), 1);
    EXPECT_EQ(rec(1)->Item("FBillID_SRC").ToLong(), 101);
    EXPECT_EQ(rec(1)->Item("FCheckAmountFor").ToDouble(), 30.25);
    EXPECT_EQ(rec(1)->Item("FRemainAmountFor_SRC").ToDouble(), 69.75)
        << "the destination keeps what the source did not take";
    EXPECT_EQ(rec(3)->Item("FBillID").ToLong(), 2);
    EXPECT_EQ(rec(3)->Item("FBillID_SRC").ToLong(), 103);
    EXPECT_EQ(rec(3)->Item("FCheckAmountFor").ToDouble(), 50);
    EXPECT_EQ(rec(5)->Item("FBillID").ToLong(), 3);
    EXPECT_EQ(rec(5)->Item("FBillID_SRC").ToLong(), 102);

    // src still shows just Lee's row. Clearing the filter on a clone brings back the other bills
    // without disturbing src; FRemark started at its default 0, so 1 shows that the settlement
    // marked the row.
    auto view = src->Clone();
    view->SetFilter("");
    for (view->MoveFirst(); !view->EOF_(); view->MoveNext())
        EXPECT_EQ(view->Value("fremark").ToLong(), 1)
            << "source bill " << view->Value("FBillID").ToLong();
}

}  // namespace
}  // namespace arp
