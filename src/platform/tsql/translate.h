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

// How deeply a text may nest: parentheses, subqueries, function arguments, CASE, operators
// applied to operands, derived tables, parenthesized joins, statements, blocks and IF bodies
// each take a level. The deepest of the system's own scripts takes 12. A deeper text raises
// kErrOutOfStackSpace instead of running the stack out; so does a text that the caller's
// thread has too small a stack for. Operator and join chains (a + b + c ..., t1 join t2 join
// t3 ...) are no nesting and may run to any length.
inline constexpr int kMaxNesting = 200;

// Translates one T-SQL batch. Several statements come back separated by ";" and line breaks;
// a procedural batch (variables, IF, BEGIN/END) becomes a DO block, followed by a SELECT of
// the first result set it produced when it produces one. A batch that does nothing on
// PostgreSQL (only "set nocount on") gives the empty text, which the caller need not send.
// Raises arp::Error(3001, "tsql", "<construct> at line N: <text of that line>") for anything
// outside the known subset; nothing passes through untranslated. A text nested deeper than
// kMaxNesting raises arp::Error(28, "tsql", "statement nested too deeply (more than 200
// levels) at line N: <text of that line>"), or "... too deeply for the stack of this thread
// ..." on a thread whose stack runs short first. A line longer than 200 bytes is shown cut.
std::string TranslateToPostgres(std::string_view tsql_batch);

}  // namespace arp::tsql
