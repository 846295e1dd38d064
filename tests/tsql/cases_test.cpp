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
        // A lone empty text would look like no row at all.
        lines.push_back(row.size() == 1 && l.empty() ? "<EMPTY>" : l);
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
            FAIL() << "batch " << i + 1 << " does not translate: " << e.Description();
        }
        for (const auto& [index, text] : c.expected_pg) {
            if (index == i) {
                EXPECT_EQ(pg, text) << "the PostgreSQL text of batch " << i + 1 << " changed";
            }
        }
        bool last_batch = i + 1 == c.batches.size();
        try {
            last = pg.empty() ? ResultSet{} : db.Run(pg);
            if (last_batch && c.expect_server_error)
                ADD_FAILURE() << "the server should refuse the batch as T-SQL's does:\n" << pg;
        } catch (const Error& e) {
            if (last_batch && c.expect_server_error) {
                EXPECT_NE(e.Description().find(c.server_error), std::string::npos)
                    << "unexpected server error: " << e.Description();
                return;
            }
            FAIL() << "batch " << i + 1 << " fails on the server: " << e.Description()
                   << "\nsent:\n"
                   << pg;
        }
        for (const auto& [index, rows] : c.rows) {
            if (index == i) {
                EXPECT_EQ(Join(Render(last)), Join(rows))
                    << "rows of batch " << i + 1 << " differ from T-SQL's result; sent:\n"
                    << pg;
            }
        }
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
