// Runs the case files: each T-SQL batch is translated and run on a fresh database, and the
// rows that come back (and, where the shape matters, the PostgreSQL text) are compared.
#include <gtest/gtest.h>

#include "case_file.h"
#include "pg_runner.h"
#include "platform/automation/error.h"
#include "platform/tsql/translate.h"

namespace arp::tsql::testing {
namespace {

std::vector<std::string> Render(const ResultSet& r) {
    std::vector<std::string> lines;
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
        lines.push_back(l);
    }
    return lines;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

class TranslationCases : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(TranslationCases, RunsWithTsqlResult) {
    const TranslationCase& c = GetParam();
    ASSERT_FALSE(c.batches.empty()) << c.file << ": case without a tsql batch";
    if (!c.error.empty()) {
        try {
            std::string out = TranslateToPostgres(c.batches.back());
            ADD_FAILURE() << "translation should fail with '" << c.error << "' but gave:\n" << out;
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), kErrTranslate) << "unknown constructs raise error 3001";
            EXPECT_EQ(e.Source(), "tsql");
            EXPECT_NE(e.Description().find(c.error), std::string::npos)
                << "error text does not name the construct and line: " << e.Description();
        }
        return;
    }
    PgConnection db;
    if (!c.fixture.empty()) db.Run(c.fixture);
    ResultSet last;
    for (size_t i = 0; i < c.batches.size(); ++i) {
        std::string pg;
        try {
            pg = TranslateToPostgres(c.batches[i]);
        } catch (const Error& e) {
            FAIL() << "batch " << i + 1 << " does not translate: " << e.Description();
        }
        if (i + 1 == c.batches.size() && c.has_pg) {
            EXPECT_EQ(pg, c.expected_pg) << "the PostgreSQL text of the last batch changed";
        }
        try {
            last = pg.empty() ? ResultSet{} : db.Run(pg);
        } catch (const std::exception& e) {
            FAIL() << "batch " << i + 1 << " fails on the server: " << e.what() << "\nsent:\n"
                   << pg;
        }
    }
    if (c.has_rows) {
        EXPECT_EQ(Join(Render(last)), Join(c.rows)) << "rows differ from T-SQL's result";
    }
}

std::string CaseName(const ::testing::TestParamInfo<TranslationCase>& info) {
    std::string n = info.param.file.substr(0, info.param.file.find('.')) + "_" + info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Files, TranslationCases, ::testing::ValuesIn(LoadCases()), CaseName);

}  // namespace
}  // namespace arp::tsql::testing
