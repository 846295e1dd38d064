// Allocation of totals over rows by the three switch-data methods. Each case runs the same rows
// and options through every method it names, so the differences between them stay visible.
#include "billsvc/allocation.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "platform/automation/yield.h"

namespace arp::billsvc {
namespace {

// Selects the method for Call and serves as the key of the expected results. A table can so give
// each method its own numbers, or leave one out.
enum class M { Ext, Plain, Vect };
const char* Name(M m) {
    return m == M::Ext ? "GetSwitchDataExt" : m == M::Plain ? "GetSwitchData" : "GetSwitchVectData";
}

using Row = std::map<std::string, Variant>;

// Rows as a recordset (every column a double unless the value says otherwise) or row Dictionaries.
ado::RecordsetPtr MakeRecordset(const std::vector<Row>& rows,
                                const std::vector<std::string>& columns) {
    std::vector<ado::FieldInfo> fields;
    // Every column is declared as double even when a row holds a text or Null. The failure cases
    // use this to put "abc" into a number column.
    for (const auto& c : columns) fields.push_back({c, ado::adDouble, 0, ado::adFldUnspecified});
    std::vector<std::vector<Variant>> data;
    for (const Row& r : rows) {
        std::vector<Variant> d;
        for (const auto& c : columns) {
            auto it = r.find(c);
            // A column this row does not name is filled with -1, the same mark the tests give to
            // an untouched target.
            d.push_back(it == r.end() ? Variant(-1.0) : it->second);
        }
        data.push_back(std::move(d));
    }
    auto rs = ado::NewRecordset();
    rs->Load(std::move(fields), std::move(data));
    return rs;
}

// Fills gaps exactly as MakeRecordset does and adds the columns in the same order, so the vector
// method sees the same data as the recordset methods.
VectorPtr MakeRowVector(const std::vector<Row>& rows, const std::vector<std::string>& columns) {
    auto v = NewVector();
    for (const Row& r : rows) {
        auto d = NewDictionary();
        for (const auto& c : columns) {
            auto it = r.find(c);
            d->SetItem(c, it == r.end() ? Variant(-1.0) : it->second);
        }
        v->Add(d);
    }
    return v;
}

// Option of type 0: spread FAmount over the rows into the target column, limited in each row by
// the capacity column. The methods lower FAmount in this same Dictionary, so a test reads the rest
// from the option after the call. The key of the second capacity column exists only when one is
// passed, since a missing name and an empty name are separate cases.
DictionaryPtr Sharing(double amount, const char* target, const char* cap,
                      const char* cap2 = nullptr) {
    auto o = NewDictionary();
    o->SetItem("FType", int32_t{0});
    o->SetItem("FAmount", amount);
    o->SetItem("FFieldName", target);
    o->SetItem("FChkFieldName", cap);
    if (cap2) o->SetItem("FChkFieldName2", cap2);
    return o;
}

// Option of type 1: compute the target from a source column and a rate column, by multiplying for
// rate type 0 and dividing for 1, and limit it by the capacity. A source of 3 with rate 0.5 and
// type 1 gives 6. The last argument names a column that holds the number of decimals and is not
// the number itself; the cases that leave it empty come out with two decimals.
DictionaryPtr Derived(const char* target, const char* cap, const char* src, const char* rate,
                      int32_t rate_type, const char* decimals = "") {
    auto o = NewDictionary();
    o->SetItem("FType", int32_t{1});
    o->SetItem("FFieldName", target);
    o->SetItem("FChkFieldName", cap);
    o->SetItem("FSrcFieldName", src);
    o->SetItem("FRateFieldName", rate);
    o->SetItem("FRateType", rate_type);
    o->SetItem("FDecimal", decimals);
    return o;
}

// One call of a method on copies of the rows; the target columns read back afterwards.
struct Outcome {
    bool ok = false;
    // Filled beforehand so that a test can tell a message cleared by the method from one it did
    // not touch.
    std::string err = "not set";
    std::vector<std::map<std::string, Variant>> rows;  // every column of every row after the call
    DictionaryPtr filter;
    int yields = 0;
    bool on_first_row = false;
};

// Brings the three signatures to one form so that tables can loop over the methods. The default
// filter is made anew at each call, which matters because the methods write their switches into
// it. Passing nullptr means running without a filter. The options are not copied, so the caller's
// Dictionaries show the lowered amounts.
Outcome Call(M m, const std::vector<Row>& rows, const std::vector<DictionaryPtr>& options,
             DictionaryPtr filter = NewDictionary()) {
    // Collects the names over all rows, each once, so a column that appears only in a later row
    // still exists in every row.
    std::vector<std::string> columns;
    for (const Row& r : rows)
        for (const auto& [c, v] : r)
            if (std::find(columns.begin(), columns.end(), c) == columns.end()) columns.push_back(c);
    auto opts = NewVector();
    for (const auto& o : options) opts->Add(o);
    Outcome run;
    run.filter = filter;
    // Counts the yields of this call alone, since the hook is removed when the function returns.
    ScopedYieldHook hook([&] { ++run.yields; });
    if (m == M::Vect) {
        VectorPtr v = MakeRowVector(rows, columns);
        run.ok = GetSwitchVectData(v, opts, run.err);
        // Vectors and Dictionaries count from 1. All keys are read back, so a column the method
        // added would show up too.
        for (int32_t i = 1; i <= v->Count(); ++i) {
            auto d = v->Item(i).As<Dictionary>();
            std::map<std::string, Variant> out;
            for (int32_t k = 1; k <= d->Count(); ++k) out[d->Key(k)] = d->ItemAt(k);
            run.rows.push_back(out);
        }
        // The vector method takes no filter and has no cursor, so the first-row flag keeps its
        // default and tests must not check it here.
        return run;
    }
    ado::RecordsetPtr rs = MakeRecordset(rows, columns);
    run.ok = m == M::Ext ? GetSwitchDataExt("ignored", rs, opts, filter, run.err)
                         : GetSwitchData(rs, opts, run.err, filter);
    // Looks at the cursor exactly as the method left it. With no rows the recordset is at its end
    // and this stays false.
    run.on_first_row = !rs->EOF_() && rs->AbsolutePosition() == 1;
    // Reads through a clone, which has a position of its own, so the caller's recordset is not
    // moved.
    auto view = rs->Clone();
    for (view->MoveFirst(); !view->EOF_(); view->MoveNext()) {
        std::map<std::string, Variant> out;
        for (const auto& c : columns) out[c] = view->Value(c);
        run.rows.push_back(out);
    }
    return run;
}

// Converts every value to double, so it suits target columns. A text or Null in the column would
// raise, and an unknown column name throws.
std::vector<double> Column(const Outcome& run, const std::string& c) {
    std::vector<double> v;
    for (const auto& r : run.rows) v.push_back(r.at(c).ToDouble());
    return v;
}

// The target starts at -1, a value no case expects as a result, so a row that was skipped differs
// from one that was given 0.
std::vector<Row> Capacities(const std::vector<double>& caps) {
    std::vector<Row> rows;
    for (double c : caps) rows.push_back({{"FCap", c}, {"FOut", -1.0}});
    return rows;
}

TEST(Allocation, EmptyRowsSucceedWithoutWriting) {
    for (M m : {M::Ext, M::Plain, M::Vect}) {
        SCOPED_TRACE(Name(m));
        auto option = Sharing(100, "FOut", "FCap");
        Outcome run = Call(m, {}, {option});
        EXPECT_TRUE(run.ok);
        EXPECT_EQ(run.err, "") << "strErrMsg is cleared on success";
        // With no rows to take anything, the amount to share must come through unchanged.
        EXPECT_EQ(option->Item("FAmount").ToDouble(), 100);
    }
}

// Expected results by method. A method without an entry in the output map is not run for the case,
// and one without a rest is run but its rest is not compared.
struct ShareCase {
    const char* name;
    std::vector<double> caps;
    double amount;
    std::map<std::string, Variant> switches;
    std::map<M, std::vector<double>> out;  // FOut per row; -1: untouched
    std::map<M, double> rest;
};

TEST(Allocation, SharingOverCapacities) {
    // In the first case 100 fills 30 and 50, and the remaining 20 go to the third row. The fullest
    // method then stops and leaves the fourth row at -1, while the other two walk on and write 0.
    // A capacity of -20 is taken in full by two methods and raises the rest to 120, so the next
    // rows get 50 and 70. The plain method writes 0 there unless bSwitchRobEntry is on. With
    // bCanOverAmt the last row takes its 50 and the remaining 20.
    const ShareCase cases[] = {
        {"rest 100 over 30, 50, 40 and one row more",
         {30, 50, 40, 60},
         100,
         {},
         {{M::Ext, {30, 50, 20, -1}}, {M::Plain, {30, 50, 20, 0}}, {M::Vect, {30, 50, 20, 0}}},
         {{M::Ext, 0}, {M::Plain, 0}, {M::Vect, 0}}},
        {"a capacity of the other sign",
         {-20, 50, 80},
         100,
         {},
         {{M::Ext, {-20, 50, 70}}, {M::Plain, {0, 50, 50}}, {M::Vect, {-20, 50, 70}}},
         {{M::Ext, 0}, {M::Plain, 0}, {M::Vect, 0}}},
        {"a capacity of the other sign, robbing the entry",
         {-20, 50, 80},
         100,
         {{"bSwitchRobEntry", true}},
         {{M::Plain, {-20, 50, 70}}},
         {{M::Plain, 0}}},
        {"a zero capacity",
         {0, 50},
         20,
         {},
         {{M::Ext, {0, 20}}, {M::Plain, {0, 20}}, {M::Vect, {0, 20}}},
         {{M::Ext, 0}, {M::Plain, 0}, {M::Vect, 0}}},
        {"the last row above its room",
         {30, 50},
         100,
         {},
         {{M::Ext, {30, 50}}, {M::Plain, {30, 50}}, {M::Vect, {30, 50}}},
         {{M::Ext, 20}, {M::Plain, 20}, {M::Vect, 20}}},
        {"the last row above its room, over-amount allowed",
         {30, 50},
         100,
         {{"bCanOverAmt", true}},
         {{M::Ext, {30, 70}}},
         {{M::Ext, 0}}},
        {"nothing to share",
         {30, 50},
         0,
         {},
         {{M::Ext, {0, -1}}, {M::Plain, {0, 0}}, {M::Vect, {0, 0}}},
         {}},
    };
    for (const ShareCase& c : cases) {
        // The expected map drives the loop, so a new method has to be added to the cases before it
        // is tested at all.
        for (const auto& [m, expected] : c.out) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << Name(m));
            // Filter and option are built for each run because both are changed by the call.
            // Reusing the option would give the second method an amount that is already spent.
            auto filter = NewDictionary();
            for (const auto& [k, v] : c.switches) filter->SetItem(k, v);
            auto option = Sharing(c.amount, "FOut", "FCap");
            Outcome run = Call(m, Capacities(c.caps), {option}, filter);
            ASSERT_TRUE(run.ok) << run.err;
            EXPECT_EQ(Column(run, "FOut"), expected);
            // Checked only where a rest is listed, because at() throws for a missing key.
            if (c.rest.count(m)) {
                EXPECT_EQ(option->Item("FAmount").ToDouble(), c.rest.at(m)) << "rest left";
            }
            if (m != M::Vect) {
                EXPECT_TRUE(run.on_first_row) << "the recordset goes back to its first row";
            }
            if (m != M::Ext) {
                EXPECT_EQ(run.yields, 0) << "only the fullest method yields";
            }
        }
    }
}

TEST(Allocation, SecondCapacityColumnNarrowsTheRoom) {
    auto option = Sharing(100, "FOut", "FCap", "FUsed");
    // The second column is subtracted from the first: 80 less 30 leaves room for 50, and the other
    // 50 stay in the option.
    Outcome run = Call(M::Ext, {{{"FCap", 80.0}, {"FUsed", 30.0}, {"FOut", -1.0}}}, {option});
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_EQ(Column(run, "FOut"), (std::vector<double>{50}));
    EXPECT_EQ(option->Item("FAmount").ToDouble(), 50);
    // Here the key exists but names no column, so nothing is subtracted and the full 80 is given
    // out.
    auto blank = Sharing(100, "FOut", "FCap", "");
    run = Call(M::Ext, {{{"FCap", 80.0}, {"FOut", -1.0}}}, {blank});
    EXPECT_EQ(Column(run, "FOut"), (std::vector<double>{80}))
        << "an empty second column counts as 0";
}

TEST(Allocation, OnlyTheLastSharingOptionStopsTheWalk) {
    auto first = Sharing(1000, "FOut", "FCap");
    auto second = Sharing(15, "FOut2", "FCap");
    // Both options share the same three capacities of 10 but fill separate targets. The second
    // gives 10 and 5 and is used up in row two, so row three is not visited and keeps -1 in both
    // targets. The first has then given 20 of its 1000.
    std::vector<Row> rows(3, Row{{"FCap", 10.0}, {"FOut", -1.0}, {"FOut2", -1.0}});
    Outcome run = Call(M::Ext, rows, {first, second});
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_EQ(Column(run, "FOut2"), (std::vector<double>{10, 5, -1}));
    EXPECT_EQ(Column(run, "FOut"), (std::vector<double>{10, 10, -1}))
        << "stopped with the first still holding";
    EXPECT_EQ(first->Item("FAmount").ToDouble(), 980);
    EXPECT_EQ(run.yields, 2) << "one yield per row visited";
}

// One row with one derived option. The map again lists the methods to run, with the single amount
// each must write.
struct DerivedCase {
    const char* name;
    Variant source, rate;
    int32_t rate_type;
    double cap;
    std::map<M, double> out;
};

TEST(Allocation, DerivedAmounts) {
    // 0.5 times 0.25 is 0.125, which a double holds exactly, so it is a real tie: to even gives
    // 0.12 and up gives 0.13. In the capped case -100 times 0.5 is -50. Its size exceeds 30, and
    // the capacity itself is written, with its own sign, not -30. The zero divisor lists one
    // method here because the other two report an error, which the failure cases cover.
    const DerivedCase cases[] = {
        {"an exact half: up for two methods, to even for the fullest",
         0.5,
         0.25,
         0,
         100,
         {{M::Ext, 0.12}, {M::Plain, 0.13}, {M::Vect, 0.13}}},
        {"source over rate", 3.0, 0.5, 1, 100, {{M::Ext, 6}, {M::Plain, 6}, {M::Vect, 6}}},
        {"a source of 0 writes 0", 0.0, 0.5, 0, 100, {{M::Ext, 0}, {M::Plain, 0}, {M::Vect, 0}}},
        {"a Null source writes 0",
         Variant::Null(),
         0.5,
         0,
         100,
         {{M::Ext, 0}, {M::Plain, 0}, {M::Vect, 0}}},
        {"a negative amount is capped by magnitude at the capacity",
         -100.0,
         0.5,
         0,
         30,
         {{M::Ext, 30}, {M::Plain, 30}, {M::Vect, 30}}},
        {"a rate of 0 multiplies to 0",
         8.0,
         0.0,
         0,
         100,
         {{M::Ext, 0}, {M::Plain, 0}, {M::Vect, 0}}},
        {"a rate of 0 as divisor: 0 for the fullest", 8.0, 0.0, 1, 100, {{M::Ext, 0}}},
    };
    for (const DerivedCase& c : cases) {
        for (const auto& [m, expected] : c.out) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << Name(m));
            Outcome run =
                Call(m, {{{"FSrc", c.source}, {"FRate", c.rate}, {"FCap", c.cap}, {"FOut", -1.0}}},
                     {Derived("FOut", "FCap", "FSrc", "FRate", c.rate_type)});
            ASSERT_TRUE(run.ok) << run.err;
            EXPECT_EQ(Column(run, "FOut"), (std::vector<double>{expected}));
        }
    }
}

TEST(Allocation, DerivedAmountWithoutRateColumn) {
    // The fullest method takes source / capacity as the rate; the others a rate of 1.
    struct Case {
        M m;
        int32_t rate_type;
        double out;
    };
    // For the fullest method the rate is 50 / 200 = 0.25, so dividing gives 200 and multiplying
    // gives 12.5. A rate of 1 leaves 50 either way. The capacity of 200 is large enough not to cut
    // any of these results.
    for (const Case& c : {Case{M::Ext, 1, 200}, Case{M::Ext, 0, 12.5}, Case{M::Plain, 0, 50},
                          Case{M::Vect, 1, 50}}) {
        SCOPED_TRACE(::testing::Message() << Name(c.m) << " rate type " << c.rate_type);
        // The rate name consists of blanks and must count as no column, like an empty one. FDec
        // asks for one decimal, which 12.5 just needs.
        Outcome run = Call(c.m, {{{"FSrc", 50.0}, {"FCap", 200.0}, {"FDec", 1.0}, {"FOut", -1.0}}},
                           {Derived("FOut", "FCap", "FSrc", "  ", c.rate_type, "FDec")});
        ASSERT_TRUE(run.ok) << run.err;
        EXPECT_EQ(Column(run, "FOut"), (std::vector<double>{c.out}));
    }
}

TEST(Allocation, FullRowMarkOfGetSwitchData) {
    // A rest equal to the capacity fills the row; a derived option after it writes its own
    // capacity instead of computing, one before it computes as usual.
    std::vector<Row> rows = {{{"FCap", 50.0},
                              {"FOut", -1.0},
                              {"FSrc", 100.0},
                              {"FRate", 0.25},
                              {"FTaxCap", 30.0},
                              {"FTax", -1.0},
                              {"FPre", -1.0}},
                             {{"FCap", 50.0},
                              {"FOut", -1.0},
                              {"FSrc", 100.0},
                              {"FRate", 0.25},
                              {"FTaxCap", 30.0},
                              {"FTax", -1.0},
                              {"FPre", -1.0}}};
    // Plain row one is filled by the sharing option, so FTax takes its capacity of 30 instead of
    // 100 times 0.25 = 25. In row two nothing is left to share, so there is no mark and 25 is
    // computed. The fullest method still finishes the options of row one before it stops, hence 25
    // and then an untouched row.
    const std::map<M, std::vector<double>> tax = {
        {M::Plain, {30, 25}}, {M::Ext, {25, -1}}, {M::Vect, {25, 25}}};
    for (const auto& [m, expected] : tax) {
        SCOPED_TRACE(Name(m));
        auto share = Sharing(50, "FOut", "FCap");
        Outcome run = Call(m, rows,
                           {Derived("FPre", "FTaxCap", "FSrc", "FRate", 0), share,
                            Derived("FTax", "FTaxCap", "FSrc", "FRate", 0)});
        ASSERT_TRUE(run.ok) << run.err;
        EXPECT_EQ(Column(run, "FTax"), expected)
            << "the mark is the row's own: cleared on the next";
        EXPECT_EQ(run.rows[0].at("FPre").ToDouble(), 25);
        EXPECT_EQ(run.rows[0].at("FOut").ToDouble(), 50);
        EXPECT_EQ(share->Item("FAmount").ToDouble(), 0);
    }
}

TEST(Allocation, SwitchesAreWrittenBack) {
    // Starts without any switch, so every key found afterwards was added by the call with its
    // default.
    auto filter = NewDictionary();
    Outcome run = Call(M::Ext, Capacities({10}), {Sharing(5, "FOut", "FCap")}, filter);
    ASSERT_TRUE(run.ok);
    EXPECT_TRUE(filter->Lookup("bCanOverAmt"));
    EXPECT_FALSE(filter->Item("bCanOverAmt").ToBool());
    // Positions follow insertion, so this also fixes the order in which the switches are added.
    EXPECT_EQ(filter->Key(2), "bCopyFields");
    auto plain = NewDictionary();
    ASSERT_TRUE(Call(M::Plain, Capacities({10}), {Sharing(5, "FOut", "FCap")}, plain).ok);
    EXPECT_TRUE(plain->Lookup("bSwitchRobEntry"));
    // Without a filter the switch for robbing the entry counts as off: the row of -20 gets 0 and
    // the next takes all 30.
    Outcome without = Call(M::Plain, Capacities({-20, 50}), {Sharing(30, "FOut", "FCap")}, nullptr);
    ASSERT_TRUE(without.ok) << "GetSwitchData runs without dFilter";
    EXPECT_EQ(Column(without, "FOut"), (std::vector<double>{0, 30}));
}

TEST(Allocation, CopyFieldsCopiesPlanIntoRemain) {
    auto filter = NewDictionary();
    filter->SetItem("bCopyFields", true);
    // The three pairs hold different amounts, 3, 30 and 60, so a copy into the wrong column would
    // be noticed. The remain columns start at 0, which none of the copies leaves behind.
    Outcome run = Call(M::Ext,
                       {{{"FCap", 10.0},
                         {"FOut", -1.0},
                         {"Fqty_plan", 3.0},
                         {"FQty_remain", 0.0},
                         {"FAmount_Plan", 30.0},
                         {"FAmount_remain", 0.0},
                         {"FAmountFor_Plan", 60.0},
                         {"FAmountFor_remain", 0.0}}},
                       {Sharing(5, "FOut", "FCap")}, filter);
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_EQ(run.rows[0].at("FQty_remain").ToDouble(), 3);
    EXPECT_EQ(run.rows[0].at("FAmount_remain").ToDouble(), 30);
    EXPECT_EQ(run.rows[0].at("FAmountFor_remain").ToDouble(), 60);
}

struct FailCase {
    const char* name;
    std::vector<M> methods;
    std::vector<Row> rows;
    // A function instead of a list, because the cases are constant and shared by several methods.
    // Each run needs fresh option Dictionaries with the full amount.
    std::function<std::vector<DictionaryPtr>()> options;
    std::string error_part;      // part of strErrMsg
    std::vector<double> out;     // FOut after the failure
    // Left out where the first option is not a Dictionary, has no amount, or is of the derived
    // type.
    std::optional<double> rest;  // FAmount of the first option after the failure
};

TEST(Allocation, FailuresReportTheErrorAndKeepEarlierRows) {
    // In the first case row one takes 30 and lowers the amount to 70 before "abc" fails in row
    // two. Nothing is rolled back, so a caller that gets false has partly written rows and a
    // changed option. When the capacity column is missing, the failure comes before the first
    // write, and both row and amount stay as they were. Without a rate column the fullest method
    // divides the source by the capacity, so a capacity of 0 is its division by zero.
    const FailCase cases[] = {
        {"a text in a capacity column on the second row",
         {M::Ext, M::Plain, M::Vect},
         {{{"FCap", 30.0}, {"FOut", -1.0}}, {{"FCap", Variant("abc")}, {"FOut", -1.0}}},
         [] { return std::vector<DictionaryPtr>{Sharing(100, "FOut", "FCap")}; },
         "Type mismatch",
         {30, -1},
         70},
        {"a column the rows lack",
         {M::Ext, M::Plain, M::Vect},
         {{{"FCap", 30.0}, {"FOut", -1.0}}},
         [] { return std::vector<DictionaryPtr>{Sharing(100, "FOut", "FNoSuch")}; },
         "FNoSuch",
         {-1},
         100},
        {"a rate of 0 as divisor",
         {M::Plain, M::Vect},
         {{{"FSrc", 8.0}, {"FRate", 0.0}, {"FCap", 100.0}, {"FOut", -1.0}}},
         [] { return std::vector<DictionaryPtr>{Derived("FOut", "FCap", "FSrc", "FRate", 1)}; },
         "Division by zero",
         {-1},
         std::nullopt},
        {"no rate column and a capacity of 0",
         {M::Ext},
         {{{"FSrc", 8.0}, {"FCap", 0.0}, {"FOut", -1.0}}},
         [] { return std::vector<DictionaryPtr>{Derived("FOut", "FCap", "FSrc", "", 0)}; },
         "Division by zero",
         {-1},
         std::nullopt},
        {"an option that is no Dictionary",
         {M::Ext, M::Plain, M::Vect},
         {{{"FCap", 30.0}, {"FOut", -1.0}}},
         [] { return std::vector<DictionaryPtr>{nullptr}; },
         "Object variable",
         {-1},
         std::nullopt},
        {"an option without its amount",
         {M::Ext, M::Plain, M::Vect},
         {{{"FCap", 30.0}, {"FOut", -1.0}}},
         [] {
             auto o = Sharing(10, "FOut", "FCap");
             // Starts from a complete option and removes one key, so the missing amount is the
             // sole fault and its name must appear in the message.
             o->Remove("FAmount");
             return std::vector<DictionaryPtr>{o};
         },
         "FAmount",
         {-1},
         std::nullopt},
    };
    for (const FailCase& c : cases) {
        for (M m : c.methods) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << Name(m));
            // Kept in a local variable because the rest is read from these same objects after the
            // call.
            auto options = c.options();
            Outcome run = Call(m, c.rows, options);
            EXPECT_FALSE(run.ok);
            EXPECT_NE(run.err.find(c.error_part), std::string::npos) << run.err;
            // Call reads the rows back even after a failure, which makes the partly written state
            // visible here.
            EXPECT_EQ(Column(run, "FOut"), c.out) << "rows written before the error stay";
            // The test guards the access as well: in one case the first option is a null pointer.
            if (c.rest) {
                EXPECT_EQ(options[0]->Item("FAmount").ToDouble(), *c.rest) << "lowered rest stays";
            }
        }
    }
}

TEST(Allocation, MissingObjectsFail) {
    std::string err;
    ado::RecordsetPtr rs = MakeRecordset({}, {"FCap"});
    // A null pointer, not an empty vector, and it stands in for the options first and for the rows
    // at the end.
    VectorPtr none;
    EXPECT_FALSE(GetSwitchDataExt("", rs, none, NewDictionary(), err));
    EXPECT_EQ(err, DefaultDescription(kErrObjectNotSet));
    // Removes the message of the previous call. The next one expects the same text, so an old
    // message would otherwise hide that nothing was written.
    err.clear();
    auto opts = NewVector();
    EXPECT_FALSE(GetSwitchDataExt("", rs, opts, nullptr, err)) << "dFilter is required";
    EXPECT_EQ(err, DefaultDescription(kErrObjectNotSet));
    auto rows = NewVector();
    // A wrong kind of object gives a type mismatch, in contrast to the missing objects above,
    // which report that the object is not set.
    rows->Add(NewVector());  // an object, but no row Dictionary
    // Gives the call an option to work on, so that it has a reason to read from the unsuitable
    // row.
    opts->Add(Sharing(1, "FOut", "FCap"));
    EXPECT_FALSE(GetSwitchVectData(rows, opts, err));
    EXPECT_EQ(err, DefaultDescription(kErrTypeMismatch));
    // Only the result counts here, as the message still held the text of the call before.
    EXPECT_FALSE(GetSwitchVectData(none, opts, err));
}

}  // namespace
}  // namespace arp::billsvc
