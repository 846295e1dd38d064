// INSERT ... VALUES and INSERT ... SELECT. Identity values follow the query's ORDER BY.
#include "platform/tsql/transformer.h"

namespace arp::tsql {

// Builds one INSERT from the table, an optional column list and either a query, which returns
// early, or rows of values.
std::string Transformer::EmitInsert(const Stmt& s) {
    std::string out = "INSERT INTO " + EmitObjName(s.table);
    if (!s.columns.empty()) {
        out += " (";
        for (size_t i = 0; i < s.columns.size(); ++i) {
            if (i) out += ", ";
            // Quoted names keep their case in PostgreSQL, so they are lowered first.
            out += QuoteIdentifier(Lower(s.columns[i]));
        }
        out += ")";
    }
    if (s.query) {
        const SelectCore* first = s.query->terms[0].core.get();
        // Null when the first term is a nested query; EmitQuery itself refuses INTO there and in
        // later terms.
        if (first && first->into) Fail("unsupported INSERT ... SELECT ... INTO", s.line);
        return out + " " + EmitQuery(*s.query);
    }
    out += " VALUES ";
    // Two rows of two values give (1, 2), (3, 4).
    for (size_t r = 0; r < s.values.size(); ++r) {
        if (r) out += ", ";
        out += "(";
        for (size_t i = 0; i < s.values[r].size(); ++i) {
            if (i) out += ", ";
            out += EmitExpr(*s.values[r][i]);
        }
        out += ")";
    }
    return out;
}

}  // namespace arp::tsql
