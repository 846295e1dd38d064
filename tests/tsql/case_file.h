// Translation cases kept as text files (tests/tsql/cases/*.case). A file holds cases:
//
//   === case <name>
//   --- fixture        PostgreSQL run before the case (tables and rows), optional
//   --- tsql           a T-SQL batch, sent with CR LF line ends; several run in order
//   --- pg             the exact PostgreSQL text of the last batch, optional
//   --- rows           header "a|b" then one line per row, <NULL> for nulls; the first
//                      result with columns of the last batch, or "(no result)"
//   --- error          instead of rows: a text the translation error must contain
#pragma once

#include <string>
#include <vector>

namespace arp::tsql::testing {

struct TranslationCase {
    std::string file;
    std::string name;
    std::string fixture;
    std::vector<std::string> batches;
    std::string expected_pg;
    bool has_pg = false;
    std::vector<std::string> rows;  // header first
    bool has_rows = false;
    std::string error;
};

std::vector<TranslationCase> LoadCases();

}  // namespace arp::tsql::testing
