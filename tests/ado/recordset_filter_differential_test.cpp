// Recordset filters under random criteria, writes, moves and clones, held against what an
// earlier build answered to the same sequences: which rows each cursor shows and in what order,
// counts, positions, errors and their texts, and the rows at the end. Criteria share their
// leading terms and columns are written between filters, as the settlement does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ado/recordset.h"
#include "support/snapshot.h"

namespace arp::ado {
namespace {

using arp::testing::HoldAgainstGolden;
using arp::testing::Rng;
using arp::testing::Snapshot;

// A column's name and ADO type; the type steers both the cells generated for it and the literals
// its filters compare against.
struct Column {
    const char* name;
    int32_t type;
};

// Holds one column for each type under test, plus a second integer column, and rows are built in
// this order. Reordering or adding entries changes what every seed produces, so the recorded
// answers would no longer apply.
const std::vector<Column> kColumns = {
    {"FID", adInteger}, {"FName", adVarWChar},  {"FAmount", adDouble}, {"FExact", adNumeric},
    {"FDate", adDate},  {"FRemark", adInteger}, {"FFlag", adBoolean},  {"FAny", adVariant},
};

// Draws Null first, then now and then a text that may not fit the column, and otherwise a value of
// the column's type taken from a small pool so that rows repeat values.
Variant RandomCell(Rng& rng, const Column& c) {
    if (rng.Percent(4)) return Variant::Null();
    // Through SetValue, a text such as "x" cannot become a Long, so these cells also exercise
    // refused assignments, which FilterCase records as raised errors.
    if (rng.Percent(3)) return rng.Pick(std::vector<std::string>{"12", "2024-03-01", "x", "True"});
    switch (c.type) {
        case adInteger:
            // Gives -1 to 2, so in a longer recordset several rows share an FID and an equality
            // term can select more than one of them.
            return int32_t{rng.Below(4) - 1};
        case adVarWChar:
            // Pairs that differ only in case, a quote that a literal must double, an empty text
            // and a text spelling a number each meet a matching literal below.
            return rng.Pick(std::vector<std::string>{"C1", "c1", "A'B", "C 3", "", "客户", "12.5"});
        case adDouble:
            // 0.1 + 0.2 and 0.3 are different doubles, so the literal 0.3 probes how a filter
            // compares a stored double with its text.
            return rng.Pick(std::vector<double>{0, 0.1 + 0.2, 0.3, -5, 100.01, 1e-5, 12.5, 1e30});
        case adNumeric:
            return *Decimal::Parse(rng.Pick(std::vector<std::string>{"0.3000", "-5", "12.5", "0"}));
        case adDate: {
            Date d = Date::FromYmd(2024, 3, 1 + rng.Below(3));
            // A quarter of a day is 06:00, the time of day that the literals with a time carry.
            return rng.Percent(25) ? Date(d.Serial() + 0.25) : d;
        }
        case adBoolean:
            return rng.Percent(50);
        default:
            switch (rng.Below(4)) {
                case 0:
                    return int32_t{rng.Below(3)};
                case 1:
                    return 0.3;
                case 2:
                    return Date::FromYmd(2024, 3, 2);
                default:
                    return "C1";
            }
    }
}

// Ignores the column's type on purpose of coverage: a term may set a date against a number or a
// Boolean against text, and the outcome is recorded whatever it is.
std::string RandomLiteral(Rng& rng) {
    return rng.Pick(std::vector<std::string>{"0",
                                             "1",
                                             "-1",
                                             "0.3",
                                             "12.5",
                                             "+5",
                                             ".5",
                                             "100.01",
                                             "1E-05",
                                             "'C1'",
                                             "'c1'",
                                             "'A''B'",
                                             "'2024-03-01'",
                                             "'2024-03-01 06:00:00'",
                                             "'12.5'",
                                             "'True'",
                                             "''",
                                             "#2024-03-02#",
                                             "#2024-03-01 06:00:00#",
                                             "true",
                                             "False",
                                             "'x'",
                                             "'客户'"});
}

// A literal of the kind the column holds, more often than not, so that terms find rows.
std::string FittingLiteral(Rng& rng, int32_t type) {
    switch (type) {
        case adInteger:
            return rng.Pick(std::vector<std::string>{"0", "1", "-1", "2"});
        case adVarWChar:
            return rng.Pick(std::vector<std::string>{"'C1'", "'c1'", "'A''B'", "'C 3'", "''"});
        case adDouble:
            return rng.Pick(std::vector<std::string>{"0", "0.3", "-5", "100.01", "12.5"});
        case adNumeric:
            return rng.Pick(std::vector<std::string>{"0.3", "-5", "12.5", "0"});
        case adDate:
            // Dates come both quoted and between number signs, and one carries a time of day, so
            // whole-day and exact comparisons both occur.
            return rng.Pick(std::vector<std::string>{"'2024-03-01'", "'2024-03-02'", "#2024-03-03#",
                                                     "'2024-03-01 06:00:00'"});
        case adBoolean:
            return rng.Pick(std::vector<std::string>{"true", "false", "-1", "0"});
        default:
            return rng.Pick(std::vector<std::string>{"1", "0.3", "'C1'", "'2024-03-02'"});
    }
}

// Builds one comparison, varying the name's case, the brackets, the spacing and the operator.
// Equality takes three of the eight operator entries, so it turns up more often than any other.
std::string RandomTerm(Rng& rng) {
    const Column& c = rng.Pick(kColumns);
    std::string name = c.name;
    if (rng.Percent(20)) name = ToLowerAscii(name);
    if (rng.Percent(10)) name = "[" + name + "]";
    std::string op = rng.Pick(std::vector<std::string>{"=", "=", "=", "<>", "<", ">", "<=", ">="});
    // One draw serves both sides of the operator, giving "FID=1" or "FID = 1" but not a mix of the
    // two.
    std::string gap = rng.Percent(20) ? "" : " ";
    return name + gap + op + gap +
           (rng.Percent(60) ? FittingLiteral(rng, c.type) : RandomLiteral(rng));
}

// Criteria built as the settlement builds them: a leading part that an earlier filter used and
// terms added to it.
std::string RandomCriteria(Rng& rng, const std::vector<std::string>& leads) {
    if (rng.Percent(5)) {
        // Texts the recordset is expected to refuse, by grammar, by an unknown field or by an
        // impossible date; the error number and message become part of the answer.
        return rng.Pick(std::vector<std::string>{"FID = ", "FNope = 1", "FID = 1 or FID = 2",
                                                 "FID = 1 and", "FName = 'open", "FID == 1",
                                                 "FDate = #2024-13-45#", "FID = 1x"});
    }
    if (rng.Percent(8)) return rng.Percent(50) ? "" : "  ";
    // With no leads yet, the second draw is skipped and a fresh term is used. A lead may itself be
    // blank; adding a term to it yields a text that begins with "and", which is one more malformed
    // case.
    std::string criteria = !leads.empty() && rng.Percent(60) ? rng.Pick(leads) : RandomTerm(rng);
    for (int extra = rng.Below(3); extra > 0; --extra) {
        criteria +=
            rng.Pick(std::vector<std::string>{" and ", " AND ", " and  "}) + RandomTerm(rng);
    }
    return criteria;
}

// Plays one random sequence over up to four cursors sharing the same rows and returns everything
// observed as text. All choices come from the seed, so the same seed replays the same steps as
// long as the recordset answers the same.
std::string FilterCase(uint64_t seed) {
    Rng rng(seed);
    std::vector<FieldInfo> fields;
    for (const Column& c : kColumns) fields.push_back({c.name, c.type, 0, adFldUnspecified});
    std::vector<std::vector<Variant>> rows;
    // Between 0 and 29 rows, so an empty recordset is among the cases.
    for (int r = rng.Below(30); r > 0; --r) {
        std::vector<Variant> row;
        for (const Column& c : kColumns) row.push_back(RandomCell(rng, c));
        rows.push_back(std::move(row));
    }
    auto first = NewRecordset();
    first->Load(std::move(fields), std::move(rows));
    std::vector<RecordsetPtr> cursors = {first};
    std::vector<std::string> leads;
    Snapshot out;
    const int ops = 20 + rng.Below(100);
    for (int op = 0; op < ops; ++op) {
        const size_t which = static_cast<size_t>(rng.Below(static_cast<int>(cursors.size())));
        // Refers to the recordset itself and not to the vector's slot, so it stays valid when a
        // clone is pushed onto cursors further down.
        Recordset& rs = *cursors[which];
        std::string at = std::to_string(op) + "@" + std::to_string(which);
        // An error is an answer like any other: it is recorded and the sequence carries on with
        // the next step.
        try {
            switch (rng.Below(12)) {
                case 0:
                case 1:
                case 2: {
                    std::string criteria = RandomCriteria(rng, leads);
                    // Written before the filter is set, so that a refused text still stands in the
                    // output next to its error.
                    out.Text(at + " filter", criteria);
                    rs.SetFilter(criteria);
                    // Reached only when SetFilter accepted the text, so leads hold no refused
                    // criteria. A raise also skips this draw, which shifts every later choice of
                    // the seed.
                    if (rng.Percent(40)) leads.push_back(criteria);
                    break;
                }
                case 3:
                    rs.MoveFirst();
                    break;
                case 4:
                case 5:
                    rs.MoveNext();
                    break;
                case 6:
                    rs.MoveLast();
                    break;
                case 7:
                    out.Line(at + " count", rs.RecordCount());
                    break;
                case 8:
                case 9: {
                    const Column& c = rng.Pick(kColumns);
                    rs.SetValue(c.name, RandomCell(rng, c));
                    break;
                }
                case 10:
                    if (rng.Percent(30)) {
                        rs.AddNew();
                        // The rest of the new row stays Null, which lets later filters meet rows
                        // that are only partly filled.
                        rs.SetValue("FRemark", int32_t{rng.Below(2)});
                    } else if (cursors.size() < 4) {
                        // Past four cursors this step changes nothing.
                        cursors.push_back(rs.Clone());
                    }
                    break;
                default:
                    out.Line(at + " position", rs.AbsolutePosition());
                    break;
            }
        } catch (const Error& e) {
            out.Text(at + " raised", std::to_string(e.Number()) + " " + e.Description());
        }
        out.Line(at + " eof", rs.EOF_());
        // Reading a value needs a current row, and this line stands outside the try, so an error
        // here would end the case instead of being recorded.
        if (!rs.BOF() && !rs.EOF_()) out.Line(at + " at", rs.Value("FID"));
    }
    // Writes out every cursor at the end, so an effect that no single step looked at still reaches
    // the comparison.
    for (const RecordsetPtr& rs : cursors) out.Line("cursor", rs);
    return out.str();
}

TEST(RecordsetFilterDifferential, RandomSequencesGiveTheRecordedAnswers) {
    // The golden answers depend on the order, number and bounds of the draws above; changing any
    // of them alters the output even when the recordset behaves as before.
    HoldAgainstGolden("ado/recordset_filter.golden", "filter-", 600, FilterCase);
}

}  // namespace
}  // namespace arp::ado
