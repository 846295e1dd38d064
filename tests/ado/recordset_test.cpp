// The client-side recordset built in memory: fields, rows, filters and clones.
#include "platform/ado/recordset.h"

#include <gtest/gtest.h>

#include <functional>

namespace arp::ado {
namespace {

// Returns 0 when nothing was raised, leaving description untouched. Exceptions of other types pass
// through and fail the test.
int32_t ErrorNumber(const std::function<void()>& f, std::string* description = nullptr) {
    try {
        f();
    } catch (const Error& e) {
        if (description) *description = e.Description();
        return e.Number();
    }
    return 0;
}

// Rows of a settlement-like layout: id, text, amount (double), exact amount, date, flag.
RecordsetPtr Bills() {
    auto rs = NewRecordset();
    rs->AppendField("FID", adInteger);
    rs->AppendField("FName", adVarWChar, 100);
    rs->AppendField("FAmount", adDouble);
    rs->AppendField("FExact", adNumeric);
    rs->AppendField("FDate", adDate);
    rs->AppendField("FRemark", adInteger);
    rs->AppendField("FFlag", adBoolean);
    // Fields must be appended before this call, since AppendField on an open recordset is refused.
    rs->Open();
    struct Row {
        int32_t id;
        const char* name;
        double amount;
        const char* exact;
        Date date;
        bool flag;
    };
    // The values are chosen for the filters: ids 1, 3 and 5 have positive amounts and 2 and 4
    // negative ones, rows 1 and 2 share a day but only row 2 has a time, and rows 3 and 4 have
    // names that differ only in case. Many expected id lists below depend on these rows.
    const Row rows[] = {
        {1, "Alpha", 100, "100.0000", Date::FromYmd(2024, 1, 5), true},
        {2, "O'Brien", -40, "-40.5000", Date::FromParts({2024, 1, 5, 13, 30, 0}), false},
        {3, "beta", 0.1 + 0.2, "0.3000", Date::FromYmd(2024, 2, 1), true},
        {4, "Beta", -3.5, "-3.5000", Date::FromYmd(2023, 12, 31), false},
        {5, "客户甲", 60, "60.0000", Date::FromYmd(2024, 3, 1), true},
    };
    for (const Row& r : rows) {
        rs->AddNew();
        rs->SetValue("FID", r.id);
        rs->SetValue("FName", r.name);
        rs->SetValue("FAmount", r.amount);
        rs->SetValue("FExact", *Decimal::Parse(r.exact));
        rs->SetValue("FDate", r.date);
        // Every bill starts open; the clone tests finish a row by writing 1 here.
        rs->SetValue("FRemark", 0);
        rs->SetValue("FFlag", r.flag);
    }
    // AddNew leaves the last added row current, so the cursor is taken back and tests begin at row
    // 1.
    rs->MoveFirst();
    return rs;
}

// Walks the cursor from the first shown row to EOF and gathers the ids. The cursor is left at EOF,
// so a caller that needs a current row afterwards must move it again.
std::vector<int32_t> ShownIds(Recordset& rs) {
    std::vector<int32_t> ids;
    // BOF and EOF together mean that the cursor shows no row at all.
    if (rs.BOF() && rs.EOF_()) return ids;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) ids.push_back(rs.Value("fid").ToLong());
    return ids;
}

TEST(RecordsetInMemory, BuildsRowsWithAppendedFields) {
    auto rs = NewRecordset();
    rs->AppendField("FID", adInteger, 0, adFldUnspecified);
    rs->AppendField("FChkItem", adVarWChar, 100, adFldUnspecified);
    rs->AppendField("FChkType", adVarWChar, 300, adFldUnspecified);
    rs->AppendField("FChkInfo", adVarWChar, 300, adFldUnspecified);
    EXPECT_EQ(rs->State(), adStateClosed);
    rs->Open();
    EXPECT_EQ(rs->State(), adStateOpen);
    EXPECT_TRUE(rs->BOF() && rs->EOF_()) << "an opened recordset without rows is empty";
    EXPECT_EQ(rs->RecordCount(), 0);

    for (int32_t i = 1; i <= 3; ++i) {
        rs->AddNew();
        EXPECT_TRUE(rs->Value("FChkInfo").IsNull()) << "a new row's fields start Null";
        // Written under another spelling of the name on purpose, as field names ignore case when
        // writing too.
        rs->SetValue("fid", i);
        rs->SetValue("FCHKITEM", "严重错误");
        rs->SetValue("FChkInfo", "item " + std::to_string(i));
        rs->Update();
    }
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->AbsolutePosition(), 3) << "AddNew makes the new row current";

    rs->MoveFirst();
    EXPECT_FALSE(rs->BOF());
    EXPECT_EQ(rs->Value(0).ToLong(), 1);
    rs->MoveNext();
    EXPECT_EQ(rs->Value("FChkInfo").ToString(), "item 2");
    EXPECT_EQ(rs->Value("FChkItem").ToString(), "严重错误") << "Chinese text kept as it is";
    rs->MoveNext();
    // The first of these two moves reaches row 3 and the second steps past it.
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF_());
    EXPECT_FALSE(rs->BOF()) << "walking past the last row sets EOF only";

    // Stops the test here on a mismatch, because the lines below read field 3.
    ASSERT_EQ(rs->FieldCount(), 4);
    EXPECT_EQ(rs->Field(3).name, "FChkInfo");
    EXPECT_EQ(rs->Field(3).type, adVarWChar);
    EXPECT_EQ(rs->Field(3).defined_size, 300);
    EXPECT_EQ(rs->FieldIndex("fchktype"), 2) << "field names match without regard to case";
}

// Each write goes to row 1 and is read back at once, showing that the field's declared type, not
// the type of the value given, decides what is stored.
TEST(RecordsetInMemory, AssignmentsTakeTheFieldsType) {
    auto rs = Bills();
    rs->SetValue("FID", "7");
    EXPECT_EQ(rs->Value("FID"), Variant(7)) << "text assigned to adInteger becomes a Long";
    rs->SetValue("FName", 12.5);
    EXPECT_EQ(rs->Value("FName"), Variant("12.5")) << "a number assigned to text becomes text";
    rs->SetValue("FDate", "2024-05-06");
    EXPECT_EQ(rs->Value("FDate"), Variant(Date::FromYmd(2024, 5, 6)));
    // Has 24 significant digits, more than a double can hold, so a conversion by way of a double
    // would change it.
    rs->SetValue("FExact", "12345678901234567890.1234");
    EXPECT_EQ(rs->Value("FExact").GetDecimal().ToString(), "12345678901234567890.1234")
        << "text assigned to a numeric field stays exact";
    rs->SetValue("FAmount", 0.1 + 0.2);
    // Compared with the same sum and not with 0.3, which is a different double.
    EXPECT_EQ(rs->Value("FAmount").GetDouble(), 0.1 + 0.2) << "doubles are stored unrounded";
    rs->SetValue("FName", Variant::Null());
    EXPECT_TRUE(rs->Value("FName").IsNull());
    EXPECT_EQ(ErrorNumber([&] { rs->SetValue("FID", "abc"); }), kErrTypeMismatch);
}

// Each wrong use has its own error number, so callers can tell a missing field from a missing row
// or a closed recordset.
TEST(RecordsetInMemory, ErrorsNameWhatIsWrong) {
    auto rs = Bills();
    std::string why;
    EXPECT_EQ(ErrorNumber([&] { rs->Value("FNoSuch"); }, &why), kErrAdoNotFound);
    EXPECT_NE(why.find("FNoSuch"), std::string::npos) << why;
    EXPECT_EQ(ErrorNumber([&] { rs->SetValue("FNoSuch", 1); }), kErrAdoNotFound);
    // Seven fields have the indexes 0 to 6, so 7 is the first one out of range.
    EXPECT_EQ(ErrorNumber([&] { rs->Field(7); }), kErrAdoNotFound);
    EXPECT_EQ(ErrorNumber([&] { rs->Value(-1); }), kErrAdoNotFound);
    EXPECT_FALSE(rs->HasField("FNoSuch"));
    EXPECT_TRUE(rs->HasField("fremark"));

    while (!rs->EOF_()) rs->MoveNext();
    EXPECT_EQ(ErrorNumber([&] { rs->Value("FID"); }), kErrAdoBofEof) << "no current row at EOF";
    // The loop above was allowed to step from the last row onto EOF; only a further move from
    // there is refused.
    EXPECT_EQ(ErrorNumber([&] { rs->MoveNext(); }), kErrAdoBofEof) << "no move past EOF";
    EXPECT_EQ(ErrorNumber([&] { rs->AppendField("FMore", adInteger); }), kErrAdoNotAllowed);

    auto fresh = NewRecordset();
    fresh->AppendField("FID", adInteger);
    // Differs from the existing field in case alone, which still counts as a duplicate.
    EXPECT_EQ(ErrorNumber([&] { fresh->AppendField("fid", adInteger); }), kErrAdoDuplicateName);
    // This recordset has fields but was never opened, and it gives the same error as one that was
    // closed.
    EXPECT_EQ(ErrorNumber([&] { fresh->MoveFirst(); }), kErrAdoClosed);
    EXPECT_EQ(ErrorNumber([&] { fresh->RecordCount(); }), kErrAdoClosed);

    rs->Close();
    EXPECT_EQ(rs->State(), adStateClosed);
    EXPECT_EQ(ErrorNumber([&] { rs->Value("FID"); }), kErrAdoClosed);
}

TEST(RecordsetFilter, CriteriaSelectTheMatchingRows) {
    struct Case {
        const char* criteria;
        std::vector<int32_t> ids;
    };
    // Some entries hold a rule each: a doubled quote stands for one quote, "and" inside quotes is
    // text and not a separator, and trailing zeros of an exact number do not matter. A date
    // literal without a time compares whole days, so "FDate > '2024-01-05'" leaves out row 2 at
    // 13:30, while the literal with 13:30:00 finds that row alone.
    const Case cases[] = {
        {"", {1, 2, 3, 4, 5}},
        {"   ", {1, 2, 3, 4, 5}},
        {"FID = 3", {3}},
        {"FID <> 3", {1, 2, 4, 5}},
        {"FID < 3", {1, 2}},
        {"FID > 3", {4, 5}},
        {"FID <= 3", {1, 2, 3}},
        {"FID >= 3", {3, 4, 5}},
        {"fid=3", {3}},
        {"FAmount > 0", {1, 3, 5}},
        {"FAmount < 0", {2, 4}},
        {"FAmount > 0 ", {1, 3, 5}},
        {"FAmount = -3.5", {4}},
        {"FAmount = 0.3", {3}},  // the text of 0.1 + 0.2 finds the row holding it
        {"FExact = -40.5", {2}},
        {"FExact = -40.50000", {2}},
        {"FExact >= 60", {1, 5}},
        {" FRemark = 0", {1, 2, 3, 4, 5}},
        {"FAmount > 0 and  FRemark = 0", {1, 3, 5}},
        {"FAmount < 0  AND FID > 2", {4}},
        {"FName = 'beta'", {3, 4}},  // texts compare without regard to case
        {"FName = 'O''Brien'", {2}},
        {"FName = 'x and FID = 1'", {}},
        {"FName = '客户甲'", {5}},
        {"FName > 'b'", {2, 3, 4, 5}},
        {"[FName] = 'Alpha'", {1}},
        {"FDate = '2024-01-05'", {1, 2}},  // a day matches rows stored with a time of day
        {"FDate = '2024-01-05 13:30:00'", {2}},
        {"FDate < '2024-01-05'", {4}},
        {"FDate > '2024-01-05'", {3, 5}},
        {"FDate >= #2024-02-01#", {3, 5}},
        {"FFlag = True", {1, 3, 5}},
        {"FFlag = false", {2, 4}},
        {"FID = '2'", {2}},
        {"FID = 3 and FName = 'beta' and FAmount > 0", {3}},
    };
    // One recordset serves all the cases, so each filter also has to replace the one before it
    // completely.
    auto rs = Bills();
    for (const Case& c : cases) {
        rs->SetFilter(c.criteria);
        EXPECT_EQ(ShownIds(*rs), c.ids) << "filter \"" << c.criteria << "\"";
        // Taken after the walk, with the cursor at EOF, so no current row can add to the count.
        EXPECT_EQ(rs->RecordCount(), static_cast<int32_t>(c.ids.size())) << c.criteria;
        // The text comes back exactly as given, surrounding blanks included.
        EXPECT_EQ(rs->Filter(), c.criteria);
    }
}

TEST(RecordsetFilter, SettingItMakesTheFirstMatchCurrent) {
    auto rs = Bills();
    rs->MoveNext();
    // The cursor now stands on row 3, beyond the first match at row 2, so the checks below show
    // that the search starts from the top and not from the current row.
    rs->MoveNext();
    rs->SetFilter("FAmount < 0");
    EXPECT_FALSE(rs->BOF() || rs->EOF_());
    EXPECT_EQ(rs->Value("FID").ToLong(), 2) << "the first matching row becomes current";
    // Positions count from 1 among the shown rows: FID 2 is the second stored row but the first
    // one shown.
    EXPECT_EQ(rs->AbsolutePosition(), 1);

    rs->SetFilter("FID > 100");
    EXPECT_TRUE(rs->BOF() && rs->EOF_()) << "a filter matching nothing shows no row";
    EXPECT_EQ(rs->RecordCount(), 0);
    // Position 0 means there is no current row.
    EXPECT_EQ(rs->AbsolutePosition(), 0);

    rs->SetFilter("");
    EXPECT_EQ(rs->RecordCount(), 5) << "\"\" shows every row again";
    EXPECT_EQ(rs->Value("FID").ToLong(), 1);
}

// A filter that narrows an earlier one starts from the rows that one selected; a write to a
// column the earlier filter reads, through any cursor, and rows added since must still count.
TEST(RecordsetFilter, NarrowingFiltersSeeWritesAndAddedRows) {
    auto rs = Bills();
    auto other = rs->Clone();
    rs->SetFilter("FName = 'beta'");
    // Walks the filter once so that its selection exists before the other cursor changes the rows
    // under it.
    ASSERT_EQ(ShownIds(*rs), (std::vector<int32_t>{3, 4}));

    // The clone's filter serves only to make row 1 its current row, so the next write lands there.
    other->SetFilter("FID = 1");
    other->SetValue("FName", "BETA");  // now matches the earlier filter
    other->SetFilter("FID = 4");
    other->SetValue("FName", "gamma");  // no longer matches it
    // Row 1 now reads BETA and row 4 gamma, so the name term gives 1 and 3 where it gave 3 and 4
    // before; all of them still have FRemark 0.
    rs->SetFilter("FName = 'beta' and FRemark = 0");
    EXPECT_EQ(ShownIds(*rs), (std::vector<int32_t>{1, 3})) << "writes to FName count";

    rs->SetFilter("FName = 'beta'");
    other->SetFilter("FID = 3");
    other->SetValue("FRemark", 1);  // a column the earlier filter does not read
    // The name term still selects 1 and 3, but row 3 has just been given FRemark 1, so the added
    // term must drop it.
    rs->SetFilter("FName = 'beta' and FRemark = 0");
    EXPECT_EQ(ShownIds(*rs), (std::vector<int32_t>{1}));

    // Row 6 gets no name; its Null matches no comparison, so of the two added rows only row 7 can
    // be selected.
    rs->AddNew();
    rs->SetValue("FID", 6);
    rs->SetValue("FRemark", 0);
    rs->AddNew();
    rs->SetValue("FID", 7);
    rs->SetValue("FName", "Beta");
    rs->SetValue("FRemark", 0);
    rs->SetFilter("FName = 'beta' and FRemark = 0 and FID > 0");
    EXPECT_EQ(ShownIds(*rs), (std::vector<int32_t>{1, 7})) << "rows added since count";
}

// A count right after the filter was set needs no look at the rows; a write since, through any
// cursor, must still count.
TEST(RecordsetFilter, CountsSeeWritesSinceTheFilterWasSet) {
    auto rs = Bills();
    auto other = rs->Clone();
    rs->SetFilter("FRemark = 0");
    // All five bills start with FRemark 0.
    EXPECT_EQ(rs->RecordCount(), 5);
    // Puts the clone on row 4, the first id it shows, so both of its writes below change that row.
    other->SetFilter("FID >= 4");
    other->SetValue("FRemark", 1);
    EXPECT_EQ(rs->RecordCount(), 4) << "the row written through the clone drops out";
    // Asked again with nothing changed in between, the count must give the same answer.
    EXPECT_EQ(rs->RecordCount(), 4);
    other->SetValue("FName", "x");  // a column the filter does not read
    EXPECT_EQ(rs->RecordCount(), 4);
    // Its FRemark is Null, which does not equal 0, so it counts only as the current row: four
    // matches and this one make 5.
    rs->AddNew();  // shown by the cursor that added it, though it matches nothing yet
    EXPECT_EQ(rs->RecordCount(), 5);
    rs->MoveFirst();
    EXPECT_EQ(rs->RecordCount(), 4) << "once left, the added row drops out";
}

// Equality filters on a column met again find its rows by value; values of every kind that
// compare equal under another spelling (texts that spell numbers or Booleans, letter case,
// numbers of other types) must be found as a first look over every row finds them.
TEST(RecordsetFilter, EqualityMetAgainFindsWhatALookAtEveryRowFinds) {
    // A value's place in this list becomes its FID, so a failure that prints differing ids points
    // straight to the values concerned.
    const std::vector<Variant> values = {Variant("12.50"),
                                         Variant(12.5),
                                         Variant(int32_t{12}),
                                         Variant("12"),
                                         Variant("C1"),
                                         Variant("c1"),
                                         Variant(true),
                                         Variant("True"),
                                         Variant(int32_t{-1}),
                                         Variant(int16_t{12}),
                                         Variant(*Decimal::Parse("12.5")),
                                         Variant(Date::FromYmd(2024, 3, 1)),
                                         Variant("2024-03-01"),
                                         Variant::Null(),
                                         Variant(0.0),
                                         Variant("0"),
                                         Variant(false),
                                         Variant(int32_t{0})};
    // Builds a new recordset with the same rows on each call, so no filter has been set on it
    // before.
    auto make = [&] {
        auto rs = NewRecordset();
        rs->AppendField("FID", adInteger);
        rs->AppendField("FAny", adVariant);
        rs->Open();
        for (size_t i = 0; i < values.size(); ++i) {
            rs->AddNew();
            rs->SetValue("FID", static_cast<int32_t>(i));
            rs->SetValue("FAny", values[i]);
        }
        return rs;
    };
    const char* criteria[] = {"FAny = 12.5",         "FAny = '12.5'", "FAny = 12",
                              "FAny = '12'",         "FAny = 'c1'",   "FAny = true",
                              "FAny = -1",           "FAny = 'true'", "FAny = '2024-03-01'",
                              "FAny = #2024-03-01#", "FAny = 0",      "FAny = False",
                              "FAny = '0'",          "FAny = ''",     "FAny = '-1'"};
    // Kept through all the rounds, so it meets the same column and the same criteria again and
    // again, while each fresh recordset meets just one filter.
    auto seen = make();
    for (int round = 0; round < 3; ++round) {
        for (const char* c : criteria) {
            auto fresh = make();
            fresh->SetFilter(c);
            seen->SetFilter(c);
            // The expected ids are not written down: the fresh recordset supplies them, so this
            // checks that both ways of finding rows agree.
            EXPECT_EQ(ShownIds(*seen), ShownIds(*fresh)) << c << " in round " << round;
        }
    }
}

TEST(RecordsetFilter, NullValuesMatchNoComparison) {
    auto rs = Bills();
    // Both writes go to row 1, which Bills leaves current.
    rs->SetValue("FName", Variant::Null());
    rs->SetValue("FAmount", Variant::Null());
    // If Null were read as an empty text or as zero, each of these would select row 1.
    for (const char* criteria : {"FName = ''", "FName <> 'x'", "FAmount <> 5", "FAmount < 1"}) {
        rs->SetFilter(criteria);
        std::vector<int32_t> ids = ShownIds(*rs);
        EXPECT_TRUE(std::find(ids.begin(), ids.end(), 1) == ids.end())
            << "a Null field is not selected by \"" << criteria << "\"";
    }
}

// The grammar is comparisons joined by "and", so "or" and "like" are refused along with broken
// quotes, brackets, literals and unknown fields.
TEST(RecordsetFilter, TextOutsideTheGrammarIsError3001NamingIt) {
    const char* bad[] = {
        "FID == 1",
        "FID = 1 or FID = 2",
        "FName = 'abc",
        "FNoSuch = 1",
        "FID = 1 and",
        "and FID = 1",
        "FID = 1 and  and FID = 2",
        "FID 1",
        "FID = abc",
        "FID =",
        "= 1",
        "FID = 1 FRemark = 0",
        "FID like 'a%'",
        "FID = 1x",
        "FDate = #2024-13-45#",
        "[FID = 1",
    };
    auto rs = Bills();
    // Set beforehand so that the checks after the loop can show a refusal leaves both the filter
    // and its rows in place.
    rs->SetFilter("FID > 2");
    for (const char* criteria : bad) {
        // Declared inside the loop, so a message from an earlier text cannot satisfy the check for
        // this one.
        std::string why;
        EXPECT_EQ(ErrorNumber([&] { rs->SetFilter(criteria); }, &why), kErrAdoArguments)
            << "filter \"" << criteria << "\" must be refused";
        EXPECT_NE(why.find(criteria), std::string::npos) << "the message names the text: " << why;
    }
    EXPECT_EQ(rs->Filter(), "FID > 2") << "a refused filter leaves the previous one";
    EXPECT_EQ(ShownIds(*rs), (std::vector<int32_t>{3, 4, 5}));
}

TEST(RecordsetClone, SharesRowsWithItsOwnFilterAndPosition) {
    auto rs = Bills();
    // Set before cloning, because the clone is expected to start with the filter its source has at
    // that moment.
    rs->SetFilter("FAmount > 0");
    auto clone = rs->Clone(adLockUnspecified);
    EXPECT_EQ(clone->Filter(), "FAmount > 0");
    EXPECT_EQ(clone->Value("FID").ToLong(), 1) << "a clone starts at its first row";

    clone->SetFilter("FAmount < 0");
    EXPECT_EQ(ShownIds(*clone), (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(ShownIds(*rs), (std::vector<int32_t>{1, 3, 5})) << "the original keeps its filter";

    // ShownIds left both cursors at EOF, so they are placed again: rs on its second positive row,
    // FID 3, and the clone on its first negative row, FID 2.
    rs->MoveFirst();
    rs->MoveNext();
    clone->MoveFirst();
    EXPECT_EQ(rs->Value("FID").ToLong(), 3);
    EXPECT_EQ(clone->Value("FID").ToLong(), 2) << "positions are independent";

    clone->SetValue("FName", "changed");
    // Clearing the filter makes row 1 current, and the move then reaches row 2, the row the clone
    // wrote to.
    rs->SetFilter("");
    rs->MoveNext();
    EXPECT_EQ(rs->Value("FName").ToString(), "changed")
        << "a write through a clone is seen at once";
    EXPECT_EQ(rs->FieldCount(), clone->FieldCount());
}

TEST(RecordsetClone, FinishedRowsDropOutOnTheNextMove) {
    // Two cursors over the same rows, as a same-set settlement pass uses them: positive rows
    // against negative ones, each limited to open rows.
    auto a = Bills();
    auto b = a->Clone();
    a->SetFilter("FAmount > 0 and  FRemark = 0");
    b->SetFilter("FAmount < 0 and  FRemark = 0");
    ASSERT_EQ(a->RecordCount(), 3);
    ASSERT_EQ(b->RecordCount(), 2);

    a->MoveFirst();
    a->SetValue("FRemark", 1);  // row 1 finished through a
    EXPECT_EQ(a->Value("FID").ToLong(), 1) << "a changed current row stays current";
    // Rows 3 and 5 still match, and row 1 counts because the cursor has not left it.
    EXPECT_EQ(a->RecordCount(), 3) << "the current row is still shown until the cursor leaves";
    a->MoveNext();
    EXPECT_EQ(a->Value("FID").ToLong(), 3);
    a->MoveFirst();
    EXPECT_EQ(a->Value("FID").ToLong(), 3) << "MoveFirst passes over the finished row";
    EXPECT_EQ(a->RecordCount(), 2);

    b->MoveFirst();
    b->MoveNext();  // at row 4
    // Brings a to row 4, where b already stands, so that the next write changes b's current row
    // from outside.
    a->SetFilter("FID = 4");
    a->SetValue("FRemark", 1);  // finished through the other cursor while b stands on it
    EXPECT_EQ(b->Value("FID").ToLong(), 4);
    EXPECT_EQ(b->Value("FRemark").ToLong(), 1) << "the write is visible through every cursor";
    // Row 4 was the last negative row, so leaving it ends the walk.
    b->MoveNext();
    EXPECT_TRUE(b->EOF_());
    b->MoveFirst();
    EXPECT_EQ(b->Value("FID").ToLong(), 2);
    // Row 2 was the last open negative row, and the MoveFirst that follows leaves it, so nothing
    // remains for b to show.
    b->SetValue("FRemark", 1);
    b->MoveFirst();
    EXPECT_TRUE(b->BOF() && b->EOF_()) << "no open negative row is left";
    EXPECT_EQ(b->RecordCount(), 0);

    b->SetFilter("FRemark = 1");
    // Rows 1 and 4 were finished through a and row 2 through b; a filter that matches finished
    // rows has to bring all three back.
    EXPECT_EQ(ShownIds(*b), (std::vector<int32_t>{1, 2, 4})) << "a new filter tests every row anew";
}

TEST(RecordsetClone, AddedRowsAreSharedByEveryCursor) {
    auto rs = Bills();
    auto all = rs->Clone();
    rs->SetFilter("FAmount > 0");
    rs->AddNew();
    rs->SetValue("FID", 6);
    // Fails the cursor's own filter, so the row is shown only because it is current.
    rs->SetValue("FAmount", -1.0);
    // Three matching bills and the added row make 4, while the clone without a filter counts all 6
    // stored rows.
    EXPECT_EQ(rs->RecordCount(), 4) << "a row added through a filtered cursor is shown by it";
    EXPECT_EQ(all->RecordCount(), 6) << "an unfiltered clone sees the new row";
    all->MoveLast();
    EXPECT_EQ(all->Value("FID").ToLong(), 6);
    rs->MoveFirst();
    EXPECT_EQ(ShownIds(*rs), (std::vector<int32_t>{1, 3, 5}))
        << "moves re-test the added row against the filter";
}

TEST(RecordsetClone, LongWalksStayLinear) {
    // A walk that finishes the first open row and starts again from the first open row, n times,
    // must not rescan the finished rows (it would take n^2 / 2 filter tests).
    auto rs = NewRecordset();
    rs->AppendField("FID", adInteger);
    rs->AppendField("FRemark", adInteger);
    rs->Open();
    // At this size a rescan would cost about 20 billion filter tests. No time is measured here, so
    // a quadratic walk would show as a run that takes far longer, not as a failed check.
    const int32_t n = 200000;
    for (int32_t i = 0; i < n; ++i) {
        rs->AddNew();
        rs->SetValue(0, i);
        rs->SetValue(1, 0);
    }
    rs->SetFilter(" FRemark = 0");
    int32_t finished = 0;
    // MoveFirst is also the step of the loop: the row just finished no longer matches, so the next
    // open row becomes the first, and EOF comes once none is left.
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveFirst()) {
        // Also keeps the loop from running forever: were a write not to take effect, the same id
        // would come up again and differ from the counter.
        ASSERT_EQ(rs->Value(0).ToLong(), finished) << "rows finish in row order";
        rs->SetValue(1, 1);
        ++finished;
    }
    EXPECT_EQ(finished, n);
}

// Disconnecting, closing and reopening act on one cursor, while the rows live on for as long as a
// clone still shows them.
TEST(RecordsetInMemory, DisconnectAndCloseKeepClonesUsable) {
    auto rs = Bills();
    rs->Disconnect();
    EXPECT_EQ(rs->ActiveConnection(), nullptr);
    EXPECT_EQ(rs->RecordCount(), 5) << "a disconnected recordset keeps its rows";
    auto clone = rs->Clone();
    rs->Close();
    EXPECT_EQ(clone->RecordCount(), 5) << "closing one cursor leaves its clones open";
    EXPECT_EQ(rs->FieldCount(), 7) << "a closed recordset keeps its fields";
    // Opening again does not bring back the rows that the clone still holds; this cursor starts
    // empty with its fields kept.
    rs->Open();
    EXPECT_EQ(rs->RecordCount(), 0) << "reopened with no source it has no rows";
}

}  // namespace
}  // namespace arp::ado
