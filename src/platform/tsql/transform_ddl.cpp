// CREATE TABLE, CREATE INDEX and DROP TABLE. A #table becomes a temporary table of the
// session, as on the original server.
#include "platform/tsql/transformer.h"

namespace arp::tsql {

std::string Transformer::EmitCreateTable(const Stmt& s) {
    bool temp = s.table.Last().temp;
    std::string out =
        std::string(temp ? "CREATE TEMP TABLE " : "CREATE TABLE ") + EmitObjName(s.table) + " (";
    for (size_t i = 0; i < s.column_defs.size(); ++i) {
        const ColumnDef& c = s.column_defs[i];
        if (i) out += ", ";
        out += QuoteIdentifier(Lower(c.name)) + " " + EmitType(c.type, s.line, false);
        if (c.identity) {
            if (c.type.name != "int" && c.type.name != "integer" && c.type.name != "bigint" &&
                c.type.name != "smallint")
                Fail("unsupported identity of type " + c.type.name, s.line);
            // Explicit values need IDENTITY_INSERT on the original server: ALWAYS refuses them.
            out += " GENERATED ALWAYS AS IDENTITY";
            if (!c.identity_seed.empty())
                out += " (START WITH " + c.identity_seed + " INCREMENT BY " + c.identity_step + ")";
        }
        if (c.primary_key) out += " PRIMARY KEY";
        if (c.unique) out += " UNIQUE";
        if (c.not_null.has_value()) out += *c.not_null ? " NOT NULL" : " NULL";
        if (c.default_value) out += " DEFAULT " + EmitExpr(*c.default_value);
    }
    if (!s.table_primary_key.empty()) {
        out += ", PRIMARY KEY (";
        for (size_t i = 0; i < s.table_primary_key.size(); ++i) {
            if (i) out += ", ";
            out += QuoteIdentifier(Lower(s.table_primary_key[i]));
        }
        out += ")";
    }
    return out + ")";
}

std::string Transformer::EmitCreateIndex(const Stmt& s) {
    // Index names are unique per table on the original server but per schema here: the
    // name is left to PostgreSQL, which makes a unique one (no statement refers to it).
    std::string out = s.unique ? "CREATE UNIQUE INDEX ON " : "CREATE INDEX ON ";
    out += EmitObjName(s.table) + " (";
    for (size_t i = 0; i < s.index_columns.size(); ++i) {
        if (i) out += ", ";
        out += QuoteIdentifier(Lower(s.index_columns[i].first));
        if (s.index_columns[i].second) out += " DESC";
    }
    return out + ")";
}

std::string Transformer::EmitDropTable(const Stmt& s) {
    std::string out = s.if_exists ? "DROP TABLE IF EXISTS " : "DROP TABLE ";
    for (size_t i = 0; i < s.tables.size(); ++i) {
        if (i) out += ", ";
        out += EmitObjName(s.tables[i]);
    }
    return out;
}

}  // namespace arp::tsql
