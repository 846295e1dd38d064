// Translation cases kept as text files (tests/tsql/cases/*.case). A file holds cases:
//
//   === case <name>
//   --- fixture        PostgreSQL run before the case (tables and rows), optional
//   --- tsql           a T-SQL batch, sent with CR LF line ends; several run in order
//   --- pg             the exact PostgreSQL text of the batch just above, optional
//   --- rows           the first result with columns of the batch just above: header
//                      "a|b" then one line per row, <NULL> for nulls, <EMPTY> for a row of
//                      one empty text; "(no result)" when the batch gives none
//   --- error          instead of rows: a text the translation error must contain
//   --- fails          instead of rows: the last batch translates but the server refuses
//                      it with a message containing this text
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace arp::tsql::testing {

struct TranslationCase {
    std::string file;
    std::string name;
    std::string fixture;
    std::vector<std::string> batches;
    std::vector<std::pair<size_t, std::string>> expected_pg;        // batch index, text
    std::vector<std::pair<size_t, std::vector<std::string>>> rows;  // batch index, header first
    std::string error;
    std::string server_error;
    bool expect_server_error = false;
};

std::vector<TranslationCase> LoadCases();

// gtest prints a case by its file and name.
void PrintTo(const TranslationCase& c, std::ostream* os);

}  // namespace arp::tsql::testing
