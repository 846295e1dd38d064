#include "platform/ado/dialect.h"

#include "platform/automation/variant.h"

// The translation layer is built beside this one; until it is part of the build, PostgreSQL
// receives the texts unchanged.
#if __has_include("platform/tsql/translate.h")
#include "platform/tsql/translate.h"
#define ARP_TRANSLATES_TSQL 1
#else
#define ARP_TRANSLATES_TSQL 0
#endif

namespace arp::ado {

Dialect DialectOf(std::string_view dbms_name) {
    return EqualsNoCase(dbms_name, "PostgreSQL") ? Dialect::kPostgres : Dialect::kAsIs;
}

std::string ToServerText(Dialect dialect, std::string_view text) {
#if ARP_TRANSLATES_TSQL
    if (dialect == Dialect::kPostgres) return arp::tsql::TranslateToPostgres(text);
#else
    (void)dialect;
#endif
    return std::string(text);
}

bool TranslatesTsql() { return ARP_TRANSLATES_TSQL != 0; }

}  // namespace arp::ado
