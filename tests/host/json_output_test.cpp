// The host writes its JSON as it walks a value; what it writes must be, byte for byte, the
// dump of the JSON tree of the whole value that other tools were built against. The reference
// below builds that tree; every representative value is written both ways.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "json_variant.h"
#include "platform/ado/recordset.h"
#include "platform/automation/dictionary.h"
#include "platform/automation/object_context.h"
#include "platform/automation/vector.h"
#include "server/cls_public.h"
#include "support/test_db.h"

namespace arp::host {
namespace {

// The reference: the whole value as one JSON tree, then dumped.
struct TreeJson {
    // The objects now being written, from the outermost down to the current one. It is not a list
    // of everything seen: an object leaves it once written, so only a true cycle is cut.
    std::set<const Object*> path;

    // Reads the rows by moving the recordset's own cursor, so the caller's position is lost; with
    // rows present, the first one is current afterwards.
    Json Recordset(ado::Recordset& rs) {
        Json out = Json::object();
        // A closed recordset is answered before any field or row is touched, with both lists empty
        // and a mark that sets it apart from an open one without rows.
        if (rs.State() != ado::adStateOpen) {
            out["closed"] = true;
            out["fields"] = Json::array();
            out["rows"] = Json::array();
            return {{"$recordset", out}};
        }
        Json fields = Json::array();
        for (int32_t i = 0; i < rs.FieldCount(); ++i)
            fields.push_back({{"name", rs.Field(i).name}, {"type", rs.Field(i).type}});
        Json rows = Json::array();
        if (rs.RecordCount() > 0) {
            rs.MoveFirst();
            for (; !rs.EOF_(); rs.MoveNext()) {
                Json row = Json::array();
                for (int32_t i = 0; i < rs.FieldCount(); ++i) row.push_back(Write(rs.Value(i)));
                rows.push_back(std::move(row));
            }
            // The loop ends past the last row. Going back to the first leaves the recordset ready
            // for the writer under test, which reads the same object next.
            rs.MoveFirst();
        }
        out["fields"] = std::move(fields);
        out["rows"] = std::move(rows);
        // The filter is named only when one is set, and after the rows, since the order of members
        // counts in a byte for byte comparison.
        if (!rs.Filter().empty()) out["filter"] = rs.Filter();
        return {{"$recordset", out}};
    }

    Json Write(const Variant& v) {
        switch (v.Type()) {
            case VarType::Empty:
                return {{"$empty", true}};
            case VarType::Null:
                return nullptr;
            case VarType::Boolean:
                return v.GetBool();
            case VarType::Integer:
                return v.GetInteger();
            case VarType::Long:
                return v.GetLong();
            case VarType::Double:
                return v.GetDouble();
            case VarType::Decimal:
                return {{"$decimal", v.GetDecimal().ToString()}};
            case VarType::Date:
                return {{"$date", v.GetDate().ToString()}};
            case VarType::String:
                return v.GetString();
            case VarType::Array: {
                Json items = Json::array();
                // A Variant may be of kind Array and hold no array; it is then written like an
                // empty one.
                if (v.GetArray())
                    for (const Variant& e : *v.GetArray()) items.push_back(Write(e));
                return {{"$array", std::move(items)}};
            }
            case VarType::Object:
                // Only objects leave the switch this way; the other cases have returned their JSON
                // already.
                break;
        }
        const ObjectPtr& o = v.GetObject();
        if (!o) return {{"$nothing", true}};
        // This test must come before the insert below, or every object would be taken for a repeat
        // of itself. A dictionary d that holds d gives {"self":{"$object":"Dictionary"}}: the
        // first visit enters it in path, the second finds it there.
        if (path.count(o.get())) return {{"$object", std::string(o->TypeName())}};
        path.insert(o.get());
        Json out;
        if (auto d = std::dynamic_pointer_cast<Dictionary>(o)) {
            out = Json::object();
            for (int32_t i = 1; i <= d->Count(); ++i) out[d->Key(i)] = Write(d->ItemAt(i));
        } else if (auto vec = std::dynamic_pointer_cast<Vector>(o)) {
            out = Json::array();
            for (int32_t i = 1; i <= vec->Count(); ++i) out.push_back(Write(vec->Item(i)));
        } else if (auto rs = std::dynamic_pointer_cast<ado::Recordset>(o)) {
            out = Recordset(*rs);
        } else {
            // Objects with no JSON form of their own are named by type only, in the same form as a
            // cut cycle.
            out = {{"$object", std::string(o->TypeName())}};
        }
        // Without this, an object that appears twice side by side would be cut at its second place
        // although nothing loops.
        path.erase(o.get());
        return out;
    }
};

// Each call starts a new TreeJson with an empty path. The reference runs first, so a recordset
// with rows reaches JsonText with its first row current.
void ExpectWrittenAsTheTree(const Variant& v, const std::string& what) {
    const std::string expected = TreeJson{}.Write(v).dump();
    EXPECT_EQ(JsonText(v), expected) << what;
    // The table output shows dictionaries and vectors in the same text.
    if (v.TryAs<Dictionary>() || v.TryAs<Vector>() || v.Type() == VarType::Array) {
        // The other kinds are left out here, as the comparison of table output covers containers
        // only.
        EXPECT_EQ(DisplayText(v), expected) << what << " (table output)";
    }
}

// Texts that take every escape of JSON, and characters of one to four bytes.
const std::vector<std::string>& Texts() {
    // Other tests pick entries by index, as Texts()[7] for the long one, so new texts belong at
    // the end. The text with a NUL inside needs its length of 24 given, because a plain literal
    // would end at the NUL.
    static const std::vector<std::string> texts = {
        "",
        "plain",
        "quote \" backslash \\ slash /",
        "tab\tnewline\ncr\rbackspace\bformfeed\f",
        std::string("nul \0 one \x01 unit \x1f del \x7f", 24),
        "中文 日本語 한국어",
        "emoji \xF0\x9F\x98\x80 and \xC3\xA9",
        std::string(600, 'x') + "\"",  // longer than the serializer's own buffer
    };
    return texts;
}

// An object that is neither dictionary, vector nor recordset, made to reach the last branch of
// TreeJson::Write.
struct Other : Object {
    std::string_view TypeName() const override { return "Connection"; }
};

// Every field type, with Null in each column of the second row and a variant column holding
// objects, and doubles that JSON cannot hold exactly or at all.
ado::RecordsetPtr EveryFieldType() {
    auto rs = ado::NewRecordset();
    // Each field is named F plus the number of its type, which is how the later rows and the
    // filters address columns: F5 is the double, F4 the single, F12 the variant and F3 the integer
    // column.
    const int32_t types[] = {
        ado::adSmallInt,    ado::adInteger,     ado::adSingle,  ado::adDouble,      ado::adCurrency,
        ado::adDate,        ado::adBSTR,        ado::adBoolean, ado::adVariant,     ado::adDecimal,
        ado::adBigInt,      ado::adChar,        ado::adWChar,   ado::adNumeric,     ado::adDBDate,
        ado::adDBTime,      ado::adDBTimeStamp, ado::adVarChar, ado::adLongVarChar, ado::adVarWChar,
        ado::adLongVarWChar};
    // One name that needs more than ASCII.
    for (int32_t t : types)
        rs->AppendField("F" + std::to_string(t) + (t == ado::adVarWChar ? "名称" : ""), t, 20);
    rs->Open();
    auto dict = NewDictionary();
    dict->SetItem("k", Variant("v"));
    // The values pair with `types` by position, 21 of each. A type added above needs a value at
    // the same place here, because the loop below runs to FieldCount and would read past the end.
    // 9007199254740993 is 2 to the 53rd plus 1, the first whole number a double cannot hold, so a
    // detour through one would show.
    const Variant first[] = {Variant(int32_t{-32768}),
                             Variant(int32_t{2147483647}),
                             Variant(1.25),
                             Variant(0.1),
                             Variant(*Decimal::Parse("5.5000")),
                             Variant(Date::FromParts({2024, 2, 29, 13, 5, 9})),
                             Variant(Texts()[2]),
                             Variant(true),
                             Variant(dict),
                             Variant(*Decimal::Parse("-0.0000000000000000000000000001")),
                             Variant(*Decimal::Parse("9007199254740993")),
                             Variant("a  "),
                             Variant(Texts()[3]),
                             Variant(*Decimal::Parse("12345678901234567890.1200")),
                             Variant(Date::FromYmd(2024, 1, 31)),
                             Variant(Date::FromParts({1899, 12, 30, 23, 59, 59})),
                             Variant(Date::FromYmd(9999, 12, 31)),
                             Variant(Texts()[4]),
                             Variant(Texts()[7]),
                             Variant(Texts()[5]),
                             Variant(Texts()[6])};
    rs->AddNew();
    for (int32_t i = 0; i < rs->FieldCount(); ++i) rs->SetValue(i, first[i]);
    rs->AddNew();  // Null everywhere
    // This row and the next two set only the double, single and variant columns and leave the
    // others unset. They carry the hard cases: NaN, infinity, negative zero, the smallest positive
    // double 5e-324, and 1e300, which lies beyond the range of a single.
    rs->AddNew();
    rs->SetValue("F5", Variant(std::numeric_limits<double>::quiet_NaN()));
    rs->SetValue("F4", Variant(std::numeric_limits<double>::infinity()));
    rs->SetValue("F12", Variant(Variant::Array({Variant(NewVector()), Variant()})));
    rs->AddNew();
    rs->SetValue("F5", Variant(-0.0));
    rs->SetValue("F4", Variant(1e300));
    rs->SetValue("F12", Variant::Nothing());
    rs->AddNew();
    rs->SetValue("F5", Variant(5e-324));
    rs->SetValue("F4", Variant(123456789.0));
    rs->SetValue("F12", Variant(std::make_shared<Other>()));
    // Adding rows moves the cursor to the newest one, so it is brought back before the recordset
    // is handed out.
    rs->MoveFirst();
    return rs;
}

TEST(JsonOutput, ScalarsAndTextsAreWrittenAsTheTree) {
    // The smallest int32 is written as -2147483647 - 1 because the literal 2147483648 does not fit
    // an int before the minus applies.
    std::vector<Variant> values = {
        Variant(),
        Variant::Null(),
        Variant::Nothing(),
        Variant(true),
        Variant(false),
        Variant(int16_t{-32768}),
        Variant(int16_t{32767}),
        Variant(int32_t{-2147483647 - 1}),
        Variant(int32_t{0}),
        Variant(0.0),
        Variant(-0.0),
        Variant(2.0),
        Variant(0.1),
        Variant(1e-7),
        Variant(1e21),
        Variant(1.7976931348623157e308),
        Variant(std::numeric_limits<double>::quiet_NaN()),
        Variant(-std::numeric_limits<double>::infinity()),
        Variant(*Decimal::Parse("0")),
        Variant(*Decimal::Parse("-999999999999999999999999.9999")),
        Variant(*Decimal::Parse("1234567890123456789012345678")),
        Variant(Date::FromYmd(2024, 2, 29)),
        Variant(Date::FromParts({2024, 2, 29, 0, 0, 1})),
        Variant(std::make_shared<Other>()),
    };
    // The 24 values above take the numbers 0 to 23 in failure messages, so "value 24" is the first
    // entry of Texts().
    for (const auto& t : Texts()) values.emplace_back(t);
    for (size_t i = 0; i < values.size(); ++i)
        ExpectWrittenAsTheTree(values[i], "value " + std::to_string(i));
}

TEST(JsonOutput, RecordsetsAreWrittenAsTheTree) {
    auto every = EveryFieldType();
    ExpectWrittenAsTheTree(Variant(every), "every field type");
    EXPECT_EQ(every->AbsolutePosition(), 1) << "writing leaves the first row current";

    auto filtered = EveryFieldType();
    // Only the first row has this value in F3, the others being Null there, so one row is left.
    filtered->SetFilter("F3 = 2147483647");
    ExpectWrittenAsTheTree(Variant(filtered), "filtered to one row");
    // No row matches now, so the rows must come out as an empty list while the fields and the
    // filter are still written.
    filtered->SetFilter("F3 = 5");
    ExpectWrittenAsTheTree(Variant(filtered), "filtered to no row");

    auto closed = EveryFieldType();
    // Closing is done on a recordset that had fields and rows, to show that none of them appear in
    // the output afterwards.
    closed->Close();
    ExpectWrittenAsTheTree(Variant(closed), "closed");

    auto no_rows = ado::NewRecordset();
    no_rows->AppendField("FID", ado::adInteger);
    no_rows->Open();
    ExpectWrittenAsTheTree(Variant(no_rows), "open without rows");

    auto no_fields = ado::NewRecordset();
    no_fields->Open();
    ExpectWrittenAsTheTree(Variant(no_fields), "open without fields");

    // A recordset whose cell holds the recordset itself is cut where it repeats.
    auto self = ado::NewRecordset();
    self->AppendField("v", ado::adVariant);
    self->Open();
    self->AddNew();
    self->SetValue(0, Variant(self));
    ExpectWrittenAsTheTree(Variant(self), "holding itself");
    // Emptying the cell breaks the loop of the recordset owning itself, which would otherwise keep
    // it from being freed.
    self->SetValue(0, Variant());
}

TEST(JsonOutput, DictionariesVectorsAndArraysAreWrittenAsTheTree) {
    auto shared = NewDictionary();
    shared->SetItem("FAmount", Variant(*Decimal::Parse("10.50")));
    auto d = NewDictionary();
    // Each text serves as key and as value, so the escapes are checked in both places. The index
    // at the end keeps the keys apart, as in "plain1".
    for (size_t i = 0; i < Texts().size(); ++i)
        d->SetItem(Texts()[i].empty() ? std::string("empty") : Texts()[i] + std::to_string(i),
                   Variant(Texts()[i]));
    d->SetItem("", Variant(int32_t{1}));
    d->SetItem("shared once", Variant(shared));
    d->SetItem("shared twice", Variant(shared));  // written in full both times: no cycle
    d->SetItem("empty dictionary", Variant(NewDictionary()));
    d->SetItem("empty vector", Variant(NewVector()));
    d->SetItem("empty array", Variant::Array({}));
    d->SetItem("self", Variant(d));  // cut where it repeats
    auto list = NewVector();
    list->Add(Variant(EveryFieldType()));
    list->Add(Variant(d));
    // Arrays are not objects and are never entered in path, so the loop from list through this
    // array back to list is stopped only at the list itself.
    list->Add(Variant::Array({Variant::Array({Variant("a"), Variant::Null()}), Variant(list)}));
    auto inner = NewVector();
    inner->Add(Variant(NewVector()));
    list->Add(Variant(inner));
    // Now d holds list and list holds d, so the two can be walked from either end.
    d->SetItem("list", Variant(list));

    // The same web of values is written from two starting points: from d the mention of d inside
    // list is cut, and from list the mention of list inside d.
    ExpectWrittenAsTheTree(Variant(d), "dictionary");
    ExpectWrittenAsTheTree(Variant(list), "vector");
    ExpectWrittenAsTheTree(Variant::Array({Variant(d), Variant(int32_t{3})}), "array");
    // Clearing the list drops its hold on d and on itself, and the next line drops d's hold on
    // itself. What remains, d holding list, is no loop.
    list->Clear();
    d->SetItem("self", Variant());  // break the cycles so that everything is freed
}

// What the database gives, through the data layer: every column type the reconciliation and
// the queries return, Null in each, and texts with the escapes.
TEST(JsonOutput, ADatabaseResultIsWrittenAsTheTree) {
    testing::TestDatabase db;
    // The rows cover ordinary values, extremes with escaped control characters, and Null in every
    // column but the key. In the query below, fid * 1.5 adds a column whose type comes from the
    // expression and not from the table.
    db.Exec(R"sql(
create table t_out (fid int, fsmall smallint, fbig bigint, ffloat float8, freal real,
  fdec decimal(28,4), fmoney decimal(19,4), fbit boolean, fday timestamp, fname varchar(200),
  fwide text, fchar char(3));
insert into t_out values
  (1, 7, 9007199254740993, 0.1, 1.25, -12.3400, 5.5, true, '2024-02-29', 'x', '中文"\', 'a'),
  (2, -32768, -1, 1e300, -0.5, 0, 0.0001, false, '2024-02-29 13:05:09', '', E'tab\tnl\n\u0001\u007f', 'abc'),
  (3, null, null, null, null, null, null, null, null, null, null, null);
)sql");
    ActivityScope activity;
    clsPublic pub;
    ado::RecordsetPtr rs =
        pub.GetData(db.PropsString(),
                    "select fid, fsmall, fbig, ffloat, freal, fdec, fmoney, fbit, fday, "
                    "fname, fwide, fchar, fid * 1.5 as fcomputed from t_out order by fid");
    ASSERT_TRUE(rs);
    // The comparison further down would also succeed on an empty result, so the row count is
    // checked first.
    ASSERT_EQ(rs->RecordCount(), 3);
    ExpectWrittenAsTheTree(Variant(rs), "a result of the database");
}

TEST(JsonOutput, ErrorsKeepTheirForm) {
    // The three arguments of Error come out as number, source and description in that order, and
    // the quotes inside the description must be escaped.
    EXPECT_EQ(
        ErrorJson(Error(13, "CheckValidAccount", "Type mismatch \"x\"")).dump(),
        R"({"error":{"number":13,"source":"CheckValidAccount","description":"Type mismatch \"x\""}})");
}

}  // namespace
}  // namespace arp::host
