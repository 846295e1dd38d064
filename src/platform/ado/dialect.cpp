/*
 * Turns a DBMS name into a dialect, which then decides whether a text is translated or copied
 * unchanged.
 */
#include "platform/ado/dialect.h"

#include "platform/automation/variant.h"
#include "platform/tsql/translate.h"

namespace arp::ado {

// Letter case is ignored; a name that doesn't match, even an empty one, falls back to kAsIs.
Dialect DialectOf(std::string_view dbms_name) {
    return EqualsNoCase(dbms_name, "PostgreSQL") ? Dialect::kPostgres : Dialect::kAsIs;
}

std::string ToServerText(Dialect dialect, std::string_view text) {
    if (dialect == Dialect::kPostgres) return tsql::TranslateToPostgres(text);
    return std::string(text);
}

}  // namespace arp::ado
