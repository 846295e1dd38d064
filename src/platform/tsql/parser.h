// Parser of the T-SQL subset into the syntax tree of ast.h. Statements need no separator: a
// statement ends where the grammar cannot continue it, as on the original server.
#pragma once

#include <string_view>
#include <vector>

#include "platform/tsql/ast.h"
#include "platform/tsql/error_util.h"
#include "platform/tsql/lexer.h"

namespace arp::tsql {

struct Batch {
    std::vector<StmtPtr> statements;
    std::vector<std::string> trailing_comments;
};

Batch ParseBatch(std::string_view sql, const SourceText& src);

}  // namespace arp::tsql
