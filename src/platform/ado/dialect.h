// The one seam between the SQL the system writes (T-SQL) and the SQL the server runs. A
// connection decides its dialect once, when it opens, from the server's DBMS name; every text
// sent through Connection::Execute, Recordset::Open or Command goes through ToServerText.
#pragma once

#include <string>
#include <string_view>

namespace arp::ado {

enum class Dialect {
    kAsIs,      // the server runs the system's texts as they are
    kPostgres,  // the texts are translated from T-SQL for PostgreSQL
};

Dialect DialectOf(std::string_view dbms_name);

// The text the server runs for a text the system sends: for PostgreSQL always the translation,
// which raises for a construct it does not know rather than pass the T-SQL on.
std::string ToServerText(Dialect dialect, std::string_view text);

}  // namespace arp::ado
