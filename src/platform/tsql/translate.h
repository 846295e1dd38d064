// T-SQL -> PostgreSQL 15 translation of the statements and scripts this system sends.
//
// The text is lexed and parsed into a syntax tree, rewritten where T-SQL and PostgreSQL
// differ in meaning, and written out as PostgreSQL. Objects the output relies on (functions,
// operators and catalogue views in schema dbo) come from compat.sql beside this header, which
// every database the system uses must hold, with search_path public,dbo.
#pragma once

#include <string>
#include <string_view>

namespace arp::tsql {

// Translates one T-SQL batch. Several statements come back separated by ";" and line breaks;
// a procedural batch (variables, IF, BEGIN/END) becomes a DO block, followed by a SELECT of
// the first result set it produced when it produces one. A batch that does nothing on
// PostgreSQL (only "set nocount on") gives the empty text, which the caller need not send.
// Raises arp::Error(3001, "tsql", "<construct> at line N: <text of that line>") for anything
// outside the known subset; nothing passes through untranslated.
std::string TranslateToPostgres(std::string_view tsql_batch);

}  // namespace arp::tsql
