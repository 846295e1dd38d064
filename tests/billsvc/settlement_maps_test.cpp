/*
 * Checks the dictionaries that steer a settlement: which column feeds a measure in a given mode,
 * which side and column fill a key of a match record, and which keys are twins of each other. The
 * twin map is then put to work, since a mirror record is a copy in which the values of twin keys
 * have changed places. Key order is checked together with content, as both the maps and the
 * mirrored records have to keep it. The maps are built anew on each call, so a change to one
 * result cannot leak into the next.
 */
#include <gtest/gtest.h>

#include "bills.h"
#include "billsvc/settlement.h"

namespace arp::billsvc {
namespace {

using testing::Keys;

struct MapCase {
    int32_t check_amt_for, check_with_qty;
    int32_t count;
    const char* amount_for;  // column of each measure, "" when unmapped
    const char* remain_amount_for;
    const char* amount;
    const char* qty;
    const char* price;
    const char* amt_of_qty;
};

TEST(SettlementMaps, MeasureMapOfEachMode) {
    // An unmapped measure keeps its key with an empty column name, so the count stays 19: in mode
    // 0/0 FQty and FAmtOfQty are empty, and asking for quantities gives them FCheckQty and
    // FCheckAmountFor.
    const MapCase cases[] = {
        {0, 0, 19, "FCheckAmountFor", "FNowRemainAmtFor", "FCheckAmount", "", "FTaxPrice", ""},
        {0, 1, 19, "FCheckAmountFor", "FNowRemainAmtFor", "FCheckAmount", "FCheckQty", "FTaxPrice",
         "FCheckAmountFor"},
        // Any non-zero lCheckWithQty asks for quantities.
        {0, -1, 19, "FCheckAmountFor", "FNowRemainAmtFor", "FCheckAmount", "FCheckQty", "FTaxPrice",
         "FCheckAmountFor"},
        // Mode 1 matches local amounts and lets nothing follow, quantities included.
        {1, 1, 19, "FCheckAmount", "FNowRemainAmt", "", "", "", ""},
        {1, 0, 19, "FCheckAmount", "FNowRemainAmt", "", "", "", ""},
        {2, 0, 0, "", "", "", "", "", ""},
        {-1, 1, 0, "", "", "", "", "", ""},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.check_amt_for << "/" << c.check_with_qty);
        DictionaryPtr m = GetAmtFieldMap(c.check_amt_for, c.check_with_qty);
        ASSERT_EQ(m->Count(), c.count) << "measure count of the mode";
        // A mode without measures gives an empty map, which has no first key and no items to
        // compare.
        if (c.count == 0) continue;
        EXPECT_EQ(m->Key(1), "FAmountFor") << "measures keep the table's order";
        EXPECT_EQ(m->Key(19), "FCurrencyID");
        EXPECT_EQ(m->Item("FAmountFor").ToString(), c.amount_for);
        EXPECT_EQ(m->Item("FRemainAmountFor").ToString(), c.remain_amount_for);
        EXPECT_EQ(m->Item("FAmount").ToString(), c.amount);
        EXPECT_EQ(m->Item("FQty").ToString(), c.qty);
        EXPECT_EQ(m->Item("FPrice").ToString(), c.price);
        EXPECT_EQ(m->Item("FAmtOfQty").ToString(), c.amt_of_qty);
        EXPECT_EQ(m->Item("FBillRemainAmountFor").ToString(), "FRemainAmountFor")
            << "the bill's remaining amount is read from the same column in every mode";
    }
}

TEST(SettlementMaps, CheckInfoFieldMapHasBothSidesInOrder) {
    DictionaryPtr m = GetChkInfoFieldMap();
    ASSERT_EQ(m->Count(), 47);
    int side1 = 0, side2 = 0;
    for (int32_t i = 1; i <= 47; ++i) {
        // An item is a side number, a bar and the column read from that side. Whatever does not
        // start with 1| goes into the second count.
        std::string item = m->ItemAt(i).ToString();
        (item.rfind("1|", 0) == 0 ? side1 : side2)++;
        if (i <= 25) {
            EXPECT_EQ(item.substr(0, 2), "1|") << "side-1 keys come first: " << m->Key(i);
        }
    }
    EXPECT_EQ(side1, 25);
    EXPECT_EQ(side2, 22);
    EXPECT_EQ(m->Key(1), "FContactID");
    EXPECT_EQ(m->ItemAt(1).ToString(), "1|FID");
    EXPECT_EQ(m->Item("FInvoiceID").ToString(), "1|FBillID");
    EXPECT_EQ(m->Key(26), "FType_SRC");
    // The comparison is case-sensitive, so the small b in FbillID is part of the expected text.
    EXPECT_EQ(m->Item("FBillID_SRC").ToString(), "2|FbillID");
    EXPECT_EQ(m->Key(47), "FBillRemainQty_SRC");
    EXPECT_EQ(m->ItemAt(47).ToString(), "2|FRemainQty");
}

TEST(SettlementMaps, SourceKeyMapPairsEveryTwin) {
    DictionaryPtr m = GetSrcKeyMap();
    ASSERT_EQ(m->Count(), 28);
    for (int32_t i = 1; i <= 28; ++i) EXPECT_EQ(m->ItemAt(i).ToString(), m->Key(i) + "_SRC");
    EXPECT_EQ(m->Key(1), "FCheckAmountFor");
    EXPECT_EQ(m->Key(28), "FDC");
    for (const char* lone : {"FInvoiceID", "FPrice", "FTaxPrice"})
        EXPECT_FALSE(m->Lookup(lone)) << lone << " has no twin";
}

TEST(SettlementMaps, EveryCallGivesANewDictionary) {
    DictionaryPtr a = GetAmtFieldMap(0, 0), b = GetAmtFieldMap(0, 0);
    // If both calls returned one shared dictionary, this write would show up in b.
    a->SetItem("FAmountFor", "changed");
    EXPECT_EQ(b->Item("FAmountFor").ToString(), "FCheckAmountFor") << "maps must not be shared";
    DictionaryPtr k1 = GetChkInfoFieldMap(), k2 = GetChkInfoFieldMap();
    EXPECT_NE(k1, k2);
    DictionaryPtr s1 = GetSrcKeyMap(), s2 = GetSrcKeyMap();
    s1->SetItem("extra", 1);
    EXPECT_EQ(s2->Count(), 28);
}

TEST(SettlementMaps, SwapKeepsPositions) {
    auto d = NewDictionary();
    d->SetItem("a", 1);
    d->SetItem("b", 2);
    d->SetItem("c", 3);
    // The key is passed as A but stored as a: the lookup ignores case, and the swap moves values
    // without respelling keys.
    EXPECT_TRUE(SwapDictItems(d, "A", "c"));
    EXPECT_EQ(Keys(d), (std::vector<std::string>{"a", "b", "c"})) << "keys keep their places";
    EXPECT_EQ(d->Item("a").ToLong(), 3);
    EXPECT_EQ(d->Item("c").ToLong(), 1);
}

TEST(SettlementMaps, MirrorExchangesTwinsAndIsItsOwnInverse) {
    DictionaryPtr map = GetSrcKeyMap();
    auto rec = NewDictionary();
    // A key gets i and its twin -i, so after mirroring the sign tells which side a value came from
    // and the number which key: FDC, the 28th, goes from 28 to -28.
    for (int32_t i = 1; i <= map->Count(); ++i) {
        rec->SetItem(map->Key(i), i);
        rec->SetItem(map->ItemAt(i).ToString(), -i);
    }
    rec->SetItem("FInvoiceID", 500);
    rec->SetItem("FPrice", 2.5);
    rec->SetItem("FTaxPrice", 2.75);

    DictionaryPtr mirror = MakeMirrorRecord(rec, map);
    EXPECT_NE(mirror, rec) << "the mirror is a copy";
    EXPECT_EQ(Keys(mirror), Keys(rec)) << "same keys, same order";
    EXPECT_EQ(mirror->Item("FCheckAmountFor").ToLong(), -1);
    EXPECT_EQ(mirror->Item("FCheckAmountFor_SRC").ToLong(), 1);
    EXPECT_EQ(mirror->Item("FDC").ToLong(), -28);
    EXPECT_EQ(mirror->Item("FDC_SRC").ToLong(), 28);
    EXPECT_EQ(mirror->Item("FInvoiceID").ToLong(), 500) << "keys without a twin keep side 1";
    EXPECT_EQ(mirror->Item("FPrice").ToDouble(), 2.5);
    EXPECT_EQ(mirror->Item("FTaxPrice").ToDouble(), 2.75);
    EXPECT_EQ(rec->Item("FDC").ToLong(), 28) << "the record itself is untouched";

    // Swapping twice restores the start: 1 becomes -1 and then 1 again. Values are compared by
    // position, so one that ended up in another place would be noticed too.
    DictionaryPtr back = MakeMirrorRecord(mirror, map);
    ASSERT_EQ(back->Count(), rec->Count());
    for (int32_t i = 1; i <= rec->Count(); ++i)
        EXPECT_EQ(back->ItemAt(i), rec->ItemAt(i)) << "mirror of mirror differs at " << rec->Key(i);
}

}  // namespace
}  // namespace arp::billsvc
