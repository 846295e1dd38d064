// Dictionary and Vector as the system relies on them: keys without regard to case in
// first-insertion order, 1-based lists, and shared objects whose callee writes reach the caller.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/automation/dictionary.h"
#include "platform/automation/vector.h"
#include "support/error_number.h"

namespace arp {
namespace {

using testing::ErrorNumberOf;

// Drives the case-blind, insertion-ordered dictionary and the 1-based list through their public
// calls, with fresh objects in each test. Reads by key, reads by position, clones and rearranged
// copies are held against the same expected items. Several tests then change one object and read
// the others, because dictionaries can share a key list and collections travel as shared pointers:
// a change has to show in the object itself and must not show in a clone. Expected errors are
// compared by number through ErrorNumberOf.
TEST(Dictionary, KeysIgnoreCaseAndKeepFirstOrderAndSpelling) {
    auto d = NewDictionary();
    d->SetItem("bChkUnPeriod", true);
    d->SetItem("BYear", 2024);
    d->SetItem("bchkUnPeriod", false);  // the same key: value replaced, position kept
    d->SetItem("bYear", 2025);
    d->SetItem("sDSN", "x");
    // Five writes give three entries, as the third and fourth reuse the first two keys. The ASSERT
    // ends the test on a wrong count, since Key raises for a position past it.
    ASSERT_EQ(d->Count(), 3);
    EXPECT_EQ(d->Key(1), "bChkUnPeriod") << "a key keeps its first spelling";
    EXPECT_EQ(d->Key(2), "BYear");
    EXPECT_EQ(d->Key(3), "sDSN");
    EXPECT_EQ(d->Item("BCHKUNPERIOD"), Variant(false));
    EXPECT_EQ(d->Item("byear"), Variant(int32_t{2025}));
    EXPECT_TRUE(d->Lookup("SDSN"));
}

TEST(Dictionary, AbsentKeyReadsEmptyAndWritesNothing) {
    auto d = NewDictionary();
    // An absent key gives an Empty variant, not an error, and Empty converts to 0, False and "". A
    // caller may therefore use the result without asking Lookup first.
    Variant v = d->Item("Missing");
    EXPECT_TRUE(v.IsEmpty());
    EXPECT_EQ(v.ToLong(), 0);
    EXPECT_FALSE(v.ToBool());
    EXPECT_EQ(v.ToString(), "");
    EXPECT_EQ(d->Count(), 0) << "reading an absent key must not add it";
    EXPECT_FALSE(d->Lookup("Missing")) << "Lookup adds nothing either";
    EXPECT_EQ(d->ItemOrDefault("Missing", Variant("dflt")), Variant("dflt"));
    EXPECT_EQ(d->Count(), 0) << "ItemOrDefault writes nothing";
    // Stored as "k" and asked for as "K", so ItemOrDefault has to search without regard to case
    // before it may decide that the default applies.
    d->SetItem("k", Variant::Null());
    EXPECT_TRUE(d->ItemOrDefault("K", Variant("dflt")).IsNull()) << "a present Null is the item";
}

TEST(Dictionary, CloneIsANewDictionaryWithTheSameItems) {
    auto inner = NewVector();
    auto d = NewDictionary();
    d->SetItem("a", 1);
    d->SetItem("list", Variant(inner));
    auto c = d->Clone();
    // One write replaces a present item and the next adds a key, so both the items and the key
    // list of the clone must be separate from those of the original.
    c->SetItem("a", 2);
    c->SetItem("b", 3);
    EXPECT_EQ(d->Item("a"), Variant(int32_t{1}))
        << "writes to the clone must not reach the original";
    EXPECT_EQ(d->Count(), 2);
    EXPECT_EQ(c->Key(1), "a");
    EXPECT_EQ(c->Item("list").GetObject(), ObjectPtr(inner)) << "object items are the same objects";
}

TEST(Dictionary, PositionsOutsideTheCountRaise) {
    auto d = NewDictionary();
    d->SetItem("a", 1);
    // Positions run from 1 to Count. With one entry, 0 and 2 are the nearest wrong positions on
    // either side.
    EXPECT_EQ(ErrorNumberOf([&] { d->Key(0); }), kErrInvalidCall);
    EXPECT_EQ(ErrorNumberOf([&] { d->Key(2); }), kErrInvalidCall);
}

TEST(Dictionary, RemoveKeepsTheOrderOfTheRest) {
    auto d = NewDictionary();
    for (const char* k : {"a", "b", "c"}) d->SetItem(k, k);
    // Removing a key that is already gone answers false and raises nothing. After the first
    // removal "c" moves from position 3 to 2, and lookup by name has to follow that move.
    EXPECT_TRUE(d->Remove("B"));
    EXPECT_FALSE(d->Remove("b"));
    ASSERT_EQ(d->Count(), 2);
    EXPECT_EQ(d->Key(2), "c");
    EXPECT_EQ(d->Item("c"), Variant("c"));
}

// Dictionaries made from one layout share its keys until one of them adds or removes a key;
// what one of them does never shows in another.
TEST(Dictionary, SharedKeysPartWhenOneChangesItsKeys) {
    auto layout = NewDictionary();
    for (const char* k : {"FBillID", "FBillRemainAmountFor_SRC", "FType"}) layout->SetItem(k, 0);
    // Items are matched to the layout's keys by position: 1 goes to FBillID, 2.5 to the second key
    // and "x" to FType. The layout's own items, three zeros, are not taken over.
    auto a = Dictionary::WithKeysOf(*layout, {Variant(1), Variant(2.5), Variant("x")});
    auto b = a->Clone();
    EXPECT_TRUE(a->SharesKeysWith(*layout));
    EXPECT_TRUE(b->SharesKeysWith(*a));
    // Position counts from 1, which leaves 0 free to mean that the key is absent.
    EXPECT_EQ(a->Position("fbillremainamountfor_src"), 2);
    EXPECT_EQ(a->Position("FMissing"), 0);

    b->SetItem("fbillid", 7);  // a present key: the keys stay shared
    EXPECT_TRUE(b->SharesKeysWith(*a));
    // Both sides now change their keys: b grows from three to four and a shrinks to two. Had
    // either written into the shared list, the counts and spellings read below from the layout and
    // the other dictionary would be wrong.
    b->SetItem("FNew", 8);
    a->Remove("FType");
    EXPECT_FALSE(b->SharesKeysWith(*a));
    EXPECT_EQ(layout->Count(), 3) << "the layout keeps its keys";
    EXPECT_EQ(layout->Key(3), "FType");
    EXPECT_EQ(layout->Item("FBillID"), Variant(int32_t{0}));
    ASSERT_EQ(a->Count(), 2);
    EXPECT_EQ(a->Item("FBillID"), Variant(int32_t{1}));
    EXPECT_FALSE(a->Lookup("FNew"));
    ASSERT_EQ(b->Count(), 4);
    EXPECT_EQ(b->Key(1), "FBillID") << "the first spelling stays";
    EXPECT_EQ(b->Item("FBILLID"), Variant(int32_t{7}));
    EXPECT_EQ(b->Item("FType"), Variant("x"));
    EXPECT_EQ(b->Key(4), "FNew");

    // SetItemAt replaces an item by position. Position 3 was valid until FType was removed; with
    // two entries left it must raise instead of adding an entry.
    a->SetItemAt(1, "y");
    EXPECT_EQ(a->Item("FBillID"), Variant("y"));
    EXPECT_EQ(ErrorNumberOf([&] { a->SetItemAt(3, 0); }), kErrInvalidCall);
    EXPECT_EQ(ErrorNumberOf([&] { Dictionary::WithKeysOf(*layout, {Variant(1)}); }),
              kErrInvalidCall)
        << "one item per key of the layout";
}

// Every kind of item comes back as it went in, of the same type and value, after copies and
// clones and through both ways of reading; objects and arrays stay the same objects.
TEST(Dictionary, ItemsOfEveryKindComeBackExactly) {
    auto inner = NewVector();
    auto array = std::make_shared<std::vector<Variant>>(std::vector<Variant>{Variant(1)});
    // The index in this list becomes the key, and the checks after the loop rely on it: k4 is
    // -0.0, k15 the 300-byte text, k17 the vector and k19 the array, so new kinds belong at the
    // end. The lowest int32_t is written as a subtraction because 2147483648 does not fit a 32-bit
    // int. The text with a zero byte is given its length, 10, since a plain C string would end at
    // that byte.
    const std::vector<Variant> items = {
        Variant(),
        Variant::Null(),
        Variant(int16_t{-7}),
        Variant(int32_t{-2147483647 - 1}),
        Variant(-0.0),
        Variant(0.1 + 0.2),
        Variant(1e308),
        Variant(Date::FromParts({2024, 3, 5, 13, 30, 0})),
        Variant(true),
        Variant(false),
        Variant(""),
        Variant("14 bytes long!"),
        Variant("fifteen bytes!!"),
        Variant(std::string("nul\0inside", 10)),
        Variant("客户甲客户乙"),
        Variant(std::string(300, 'x')),
        Variant(*Decimal::Parse("-12345678901234567890.1234")),
        Variant(inner),
        Variant::Nothing(),
        Variant(array),
    };
    auto d = NewDictionary();
    for (size_t i = 0; i < items.size(); ++i) d->SetItem("k" + std::to_string(i), items[i]);
    auto clone = d->Clone();
    auto copy = Dictionary::WithKeysOf(*d, items);
    std::vector<size_t> reversed;
    // The test and the decrement are one step because a size_t cannot go below 0: a condition of i
    // >= 0 would hold forever.
    for (size_t i = items.size(); i-- > 0;) reversed.push_back(i);
    auto rearranged = d->Rearranged(reversed);
    for (size_t i = 0; i < items.size(); ++i) {
        std::string key = "k" + std::to_string(i);
        auto at = static_cast<int32_t>(i + 1);
        for (const DictionaryPtr& x : {d, clone, copy}) {
            Variant by_key = x->Item(key);
            Variant by_position = x->ItemAt(at);
            // The type is checked separately, so the test does not depend on whether Variant
            // equality tells, say, a 16-bit from a 32-bit number.
            EXPECT_EQ(by_key.Type(), items[i].Type()) << key;
            EXPECT_TRUE(by_key == items[i]) << key;
            EXPECT_TRUE(by_position == items[i]) << key;
        }
        // In the reversed copy item i stands at 1-based position size - i: with 20 items, item 0
        // is at 20 and item 19 at 1.
        EXPECT_TRUE(rearranged->ItemAt(static_cast<int32_t>(items.size() - i)) == items[i]) << key;
    }
    // As doubles -0.0 and 0.0 compare equal, so an equality check cannot notice a lost sign; the
    // sign bit can.
    EXPECT_TRUE(std::signbit(d->Item("k4").GetDouble())) << "-0 keeps its sign";
    EXPECT_EQ(d->Item("k17").GetObject(), ObjectPtr(inner));
    EXPECT_EQ(d->Item("k19").GetArray(), array) << "an array item is the caller's array";
    d->SetItem("k15", "short now");
    EXPECT_EQ(clone->Item("k15").GetString(), std::string(300, 'x')) << "a clone keeps its own";
}

// Enough keys to grow the index several times, looked up in another letter case, and removed
// from the middle.
TEST(Dictionary, ManyKeysStayFoundAfterGrowthAndRemoval) {
    auto d = NewDictionary();
    for (int i = 0; i < 300; ++i) d->SetItem("Key" + std::to_string(i), i);
    // Removes 0, 3, 6 up to 297, which is 100 keys, and leaves 200.
    for (int i = 0; i < 300; i += 3) ASSERT_TRUE(d->Remove("KEY" + std::to_string(i)));
    ASSERT_EQ(d->Count(), 200);
    for (int i = 0; i < 300; ++i) {
        std::string key = "kEy" + std::to_string(i);
        EXPECT_EQ(d->Lookup(key), i % 3 != 0) << key;
        if (i % 3 != 0) {
            EXPECT_EQ(d->Item(key), Variant(int32_t{i})) << key;
        }
    }
    // Key0 was removed, so Key1 moves to the front. 299 leaves a remainder of 2 when divided by 3,
    // so Key299 survives as the last, at position 200.
    EXPECT_EQ(d->Key(1), "Key1");
    EXPECT_EQ(d->Key(200), "Key299");
}

// A callee handed the caller's objects "by value" still changes the caller's objects.
void Callee(DictionaryPtr d, VectorPtr v) {
    d->SetItem("written", true);
    v->Add("appended");
}

TEST(SharedObjects, CalleeWritesReachTheCaller) {
    auto d = NewDictionary();
    auto v = NewVector();
    Callee(d, v);
    EXPECT_TRUE(d->Item("written").ToBool());
    EXPECT_EQ(v->Count(), 1);
    Variant held(d);  // through a variant, too
    held.As<Dictionary>()->SetItem("again", 1);
    EXPECT_TRUE(d->Lookup("again"));
}

TEST(Vector, OneBasedPositions) {
    auto v = NewVector();
    // With bounds of 1 and 0, a loop from the lower to the upper bound does not run at all on an
    // empty list.
    EXPECT_EQ(v->LowerBound(), 1);
    EXPECT_EQ(v->UpperBound(), 0) << "an empty list's upper bound is 0";
    v->Add("a");
    v->Add(2);
    EXPECT_EQ(v->UpperBound(), 2);
    EXPECT_EQ(v->Item(1), Variant("a"));
    EXPECT_EQ(v->Item(2), Variant(int32_t{2}));
    // The list reports a bad position as a subscript error, while the dictionary's Key and
    // SetItemAt report an invalid call.
    EXPECT_EQ(ErrorNumberOf([&] { v->Item(0); }), kErrSubscript);
    EXPECT_EQ(ErrorNumberOf([&] { v->Item(3); }), kErrSubscript);
    v->Clear();
    EXPECT_EQ(v->Count(), 0);
}

}  // namespace
}  // namespace arp
