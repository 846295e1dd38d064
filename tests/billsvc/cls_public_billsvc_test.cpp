// The settlement and allocation as callers reach them: members of clsPublic inside an activity,
// and the dispatch interface the host goes through (by-reference recordsets, Vectors and
// dictionaries changed in place).
#include <gtest/gtest.h>

#include <algorithm>

#include "bills.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/object_context.h"
#include "server/cls_public.h"

namespace arp {
namespace {

using billsvc::testing::At;
using billsvc::testing::Bill;
using billsvc::testing::MakeBills;

// Runs clsPublic both as a plain C++ object and through Invoke, and checks what is left on the
// objects the caller passed in. The settlement tests build small bill sets with MakeBills and
// count the records added to chk; the allocation test shares an amount over dictionary rows. Where
// an ActivityScope is open, its context collects the votes, and this helper counts the aborts
// among them.
int Aborts(const ObjectContext& ctx) {
    return static_cast<int>(std::count(ctx.Votes().begin(), ctx.Votes().end(), Vote::Abort));
}

// The bill of 10 on the other side stays open, so the two records can only come from the +30/-30
// pair.
TEST(ClsPublicSettlement, EveryPassVotesThroughItsCurrencyLookup) {
    ActivityScope activity;
    auto obj = std::make_shared<clsPublic>();
    auto src = MakeBills({{.bill_id = 1, .amount_for = 30}, {.bill_id = 2, .amount_for = -30}});
    auto dest = MakeBills({{.bill_id = 101, .amount_for = 10}});
    auto chk = NewVector();
    // A properties string without a connection: each lookup fails, votes SetAbort, answers 2,
    // and its pass goes on.
    ASSERT_TRUE(obj->AmtSettlement("SubID=AR", src, dest, chk));
    EXPECT_EQ(Aborts(activity.Context()), 3) << "one failed lookup per pass, three passes";
    EXPECT_EQ(activity.Context().LastVote(), Vote::Abort);
    EXPECT_EQ(chk->Count(), 2) << "the +30/-30 pair settled in the first pass";
}

// No ActivityScope is opened, so there is no context to vote on; 30 against 30 must settle all the
// same and leave two records.
TEST(ClsPublicSettlement, RunsWithoutAnObjectContext) {
    clsPublic obj;
    auto src = MakeBills({{.bill_id = 1, .amount_for = 30}});
    auto dest = MakeBills({{.bill_id = 101, .amount_for = 30}});
    auto chk = NewVector();
    EXPECT_TRUE(obj.AmtSettlement("", src, dest, chk));
    EXPECT_EQ(chk->Count(), 2);
}

TEST(ClsPublicSettlement, DispatchChangesTheCallersObjectsInPlace) {
    ActivityScope activity;
    auto obj = std::make_shared<clsPublic>();
    auto src = MakeBills({{.bill_id = 1, .amount_for = 30}});
    auto dest = MakeBills({{.bill_id = 101, .amount_for = 30}});
    auto chk = NewVector();
    // Four arguments go in and Invoke grows this same vector to seven; the second call below
    // reuses it in its grown state.
    std::vector<Variant> args = {Variant(""), Variant(src), Variant(dest), Variant(chk)};
    Variant result = Invoke(*obj, "AmtSettlement", args);
    EXPECT_TRUE(result.ToBool());
    ASSERT_EQ(args.size(), 7u) << "omitted optional arguments take their defaults";
    EXPECT_EQ(args[1].TryAs<ado::Recordset>(), src) << "the same recordset comes back";
    EXPECT_EQ(At(src, 0, "FRemark"), 1) << "changed in place";
    EXPECT_EQ(args[3].TryAs<Vector>(), chk);
    EXPECT_EQ(chk->Count(), 2);

    // This time the member is called by number. The first call set FRemark to 1, so the count of
    // records must stay at 2.
    Variant by_id = Invoke(*obj, 0x60030008, args);
    EXPECT_TRUE(by_id.ToBool()) << "nothing left open: a second call settles nothing";
    EXPECT_EQ(chk->Count(), 2);
}

TEST(ClsPublicAllocation, DispatchWritesBackTheMessageAndTheRest) {
    auto obj = std::make_shared<clsPublic>();
    auto rows = NewVector();
    for (double cap : {30.0, 50.0}) {
        auto row = NewDictionary();
        row->SetItem("FCap", cap);
        row->SetItem("FOut", 0.0);
        rows->Add(row);
    }
    auto option = NewDictionary();
    option->SetItem("FType", int32_t{0});
    // 60 over capacities of 30 and 50: the first row takes 30, the second the other 30, and
    // FAmount is counted down to 0.
    option->SetItem("FAmount", 60.0);
    option->SetItem("FFieldName", "FOut");
    option->SetItem("FChkFieldName", "FCap");
    auto options = NewVector();
    options->Add(option);

    std::vector<Variant> args = {Variant(rows), Variant(options), Variant("old message")};
    EXPECT_TRUE(Invoke(*obj, "GetSwitchVectData", args).ToBool());
    EXPECT_EQ(args[2].ToString(), "") << "strErrMsg comes back through the by-reference slot";
    // Item counts from 1, so this is the row with capacity 50.
    EXPECT_EQ(rows->Item(2).As<Dictionary>()->Item("FOut").ToDouble(), 30);
    EXPECT_EQ(option->Item("FAmount").ToDouble(), 0);

    option->SetItem("FChkFieldName", "FNoSuch");
    // The first call used FAmount up, so it is set again before the failing run.
    option->SetItem("FAmount", 10.0);
    EXPECT_FALSE(Invoke(*obj, "GetSwitchVectData", args).ToBool());
    EXPECT_NE(args[2].ToString().find("FNoSuch"), std::string::npos) << args[2].ToString();
}

}  // namespace
}  // namespace arp
