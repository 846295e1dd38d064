// Runs the case files: each T-SQL batch is translated and run on a fresh database, and the
// rows that come back (and, where the shape matters, the PostgreSQL text) are compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "built_scripts.h"
#include "case_file.h"
#include "pg_runner.h"
#include "platform/automation/error.h"
#include "platform/tsql/translate.h"
#include "support/temp_tree.h"

namespace arp::tsql::testing {
namespace {

// Writes a result in the form of a case's rows section, so that the two compare as plain lines.
// Columns a and b with one row 1, null become "a|b" and "1|<NULL>".
std::vector<std::string> Render(const ResultSet& r) {
    std::vector<std::string> lines;
    // No result and a result without rows are told apart: the latter still gives its header line.
    if (!r.has_result) {
        lines.push_back("(no result)");
        return lines;
    }
    std::string header;
    for (size_t i = 0; i < r.columns.size(); ++i) header += (i ? "|" : "") + r.columns[i];
    lines.push_back(header);
    for (const auto& row : r.rows) {
        std::string l;
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) l += "|";
            l += row[i] ? *row[i] : "<NULL>";
        }
        // A lone empty text would look like no row at all.
        lines.push_back(row.size() == 1 && l.empty() ? "<EMPTY>" : l);
    }
    return lines;
}

// The lines as compared: the rows after the header sorted when their order is not asserted.
std::vector<std::string> Lines(std::vector<std::string> lines, bool in_any_order) {
    // The size check also keeps begin() + 1 valid for an expectation with no lines.
    if (in_any_order && lines.size() > 1) std::sort(lines.begin() + 1, lines.end());
    return lines;
}

// One string instead of a vector lets gtest show a line by line difference when the rows do not
// match.
std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// " (built <name>)" for a batch that a builder wrote, so that a failure names where it came from.
std::string Built(const TranslationCase& c, size_t i) {
    return i < c.built.size() && !c.built[i].empty() ? " (built " + c.built[i] + ")" : "";
}

class TranslationCases : public ::testing::TestWithParam<TranslationCase> {};

// A case with an error text needs only the translator. The others run their fixture and then their
// batches in order on one connection, so a later batch sees what the earlier ones left behind.
TEST_P(TranslationCases, RunsWithTsqlResult) {
    const TranslationCase& c = GetParam();
    // Checked first because an unknown builder leaves an empty batch in the case, which could
    // otherwise run as if it were meant.
    ASSERT_TRUE(c.problem.empty()) << c.file << ": " << c.problem;
    ASSERT_FALSE(c.batches.empty()) << c.file << ": case without a tsql batch";
    // Only the last batch is translated here and nothing is run, so the batches before it, like
    // the fixture, have no effect on such a case.
    if (!c.error.empty()) {
        try {
            std::string out = TranslateToPostgres(c.batches.back());
            ADD_FAILURE() << "translation should fail with '" << c.error << "' but gave:\n" << out;
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), kErrAdoArguments) << "unknown constructs raise error 3001";
            EXPECT_EQ(e.Source(), "tsql");
            EXPECT_NE(e.Description().find(c.error), std::string::npos)
                << "error text does not name the construct and line: " << e.Description();
        }
        return;
    }
    PgConnection db;
    if (!c.fixture.empty()) {
        try {
            db.Run(c.fixture);
        } catch (const Error& e) {
            FAIL() << "the fixture fails: " << e.Description();
        }
    }
    ResultSet last;
    for (size_t i = 0; i < c.batches.size(); ++i) {
        std::string pg;
        try {
            pg = TranslateToPostgres(c.batches[i]);
        } catch (const Error& e) {
            FAIL() << "batch " << i + 1 << Built(c, i)
                   << " does not translate: " << e.Description();
        }
        // The text is compared before it is sent, and without stopping, so a changed translation
        // is reported even when the server then refuses it.
        for (const auto& [index, text] : c.expected_pg) {
            if (index == i) {
                EXPECT_EQ(pg, text) << "the PostgreSQL text of batch " << i + 1 << " changed";
            }
        }
        bool last_batch = i + 1 == c.batches.size();
        try {
            // A batch may translate to nothing, as "set nocount on" does; it is not sent, and an
            // empty ResultSet replaces the previous batch's result so that old rows are not
            // compared again.
            last = pg.empty() ? ResultSet{} : db.Run(pg);
            if (last_batch && c.expect_server_error)
                ADD_FAILURE() << "the server should refuse the batch as T-SQL's does:\n" << pg;
        } catch (const Error& e) {
            // The refusal is expected of the last batch alone; an error in an earlier one falls
            // through to the failure below. An empty expected text accepts whatever message the
            // server gives.
            if (last_batch && c.expect_server_error) {
                EXPECT_NE(e.Description().find(c.server_error), std::string::npos)
                    << "unexpected server error: " << e.Description();
                return;
            }
            FAIL() << "batch " << i + 1 << Built(c, i)
                   << " fails on the server: " << e.Description() << "\nsent:\n"
                   << pg;
        }
        // r indexes both rows and rows_in_any_order, which Finish fills together. A batch without
        // a rows section has to run, but its result is not compared.
        for (size_t r = 0; r < c.rows.size(); ++r) {
            const auto& [index, rows] = c.rows[r];
            if (index == i) {
                // Both sides are sorted when the order is open, so the case may list its rows
                // freely, yet a missing or repeated row still shows.
                EXPECT_EQ(Join(Lines(Render(last), c.rows_in_any_order[r])),
                          Join(Lines(rows, c.rows_in_any_order[r])))
                    << "rows of batch " << i + 1 << Built(c, i)
                    << " differ from T-SQL's result; sent:\n"
                    << pg;
            }
        }
    }
}

// gtest accepts only letters, digits and underscores here and wants each name once. Case "left
// join" of joins.case becomes joins_left_join, so two cases of a file must differ in more than
// punctuation: "a-b" and "a b" would collide.
std::string CaseName(const ::testing::TestParamInfo<TranslationCase>& info) {
    std::string n = info.param.file.substr(0, info.param.file.find('.')) + "_" + info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

// The folder is read when gtest registers the tests, before the first one runs, so an exception
// from LoadCases stops the whole run and not just one case.
INSTANTIATE_TEST_SUITE_P(Files, TranslationCases, ::testing::ValuesIn(LoadCases()), CaseName);

TEST(CaseFiles, ABuiltBatchIsTheBuildersTextOrTheCaseFails) {
    arp::testing::TempTree dir;
    // The stream is a temporary: it is closed at the end of this statement, so the text is on disk
    // before LoadCases opens the file.
    std::ofstream(dir.Root() + "/built.case") << "=== case known\n"
                                                 "--- tsql built init_check.read\n"
                                                 "--- rows\n"
                                                 "(no result)\n"
                                                 "=== case unknown\n"
                                                 "--- tsql built no.such.builder\n"
                                                 "=== case with_a_copy\n"
                                                 "--- tsql built init_check.read\n"
                                                 " select * from #ErrorInfo \n";
    auto cases = LoadCases(dir.Root());
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[0].problem, "");
    EXPECT_EQ(cases[0].batches, std::vector<std::string>{*BuiltBatch("init_check.read")});
    EXPECT_NE(cases[1].problem.find("no builder is named no.such.builder"), std::string::npos)
        << cases[1].problem;
    EXPECT_NE(cases[2].problem.find("holds text of its own"), std::string::npos)
        << "a copy beside the name could drift again: " << cases[2].problem;
}

// A builder counts as covered once a case names it. Hand-written batches add "" to the set, which
// does no harm since only the builders' names are looked up.
TEST(CaseFiles, EveryBuiltBatchRunsInACase) {
    std::set<std::string> used;
    for (const auto& c : LoadCases())
        for (const auto& name : c.built) used.insert(name);
    for (const auto& name : BuiltBatchNames())
        EXPECT_TRUE(used.count(name)) << name << " is built for no case";
}

}  // namespace
}  // namespace arp::tsql::testing
