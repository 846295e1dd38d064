// Translation cases kept as text files (tests/tsql/cases/*.case). A file holds cases:
//
//   === case <name>
//   --- fixture        PostgreSQL run before the case (tables and rows), optional
//   --- tsql           a T-SQL batch, sent with CR LF line ends; several run in order
//   --- tsql built N   instead, the batch that a builder of the system writes, by its name in
//                      built_scripts.h: a script the system generates is never copied here
//   --- pg             the exact PostgreSQL text of the batch just above, optional
//   --- rows           the first result with columns of the batch just above: header
//                      "a|b" then one line per row, <NULL> for nulls, <EMPTY> for a row of
//                      one empty text; "(no result)" when the batch gives none
//   --- rows sorted    as rows, for a batch that does not order its rows: the lines after the
//                      header are compared in sorted order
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
    std::vector<std::string> built;  // per batch: the builder's name, "" for a written one
    std::vector<std::pair<size_t, std::string>> expected_pg;        // batch index, text
    std::vector<std::pair<size_t, std::vector<std::string>>> rows;  // batch index, header first
    std::vector<bool> rows_in_any_order;                            // per entry of rows
    std::string error;
    std::string server_error;
    bool expect_server_error = false;
    std::string problem;  // what is wrong with the case as written, e.g. an unknown builder
};

// The cases of tests/tsql/cases, or of the .case files of another folder.
std::vector<TranslationCase> LoadCases();
std::vector<TranslationCase> LoadCases(const std::string& folder);

// gtest prints a case by its file and name.
void PrintTo(const TranslationCase& c, std::ostream* os);

}  // namespace arp::tsql::testing
