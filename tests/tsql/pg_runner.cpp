/*
 * Empties the public schema of a test database, opens an ODBC connection to that same database,
 * and runs texts on it, walking through every result of a text but keeping only the first one that
 * has columns.
 */
#include "pg_runner.h"

namespace arp::tsql::testing {

PgConnection::PgConnection() {
    // The cases bring their own small tables, named like the product's.
    db_.Exec(
        "DO $$ DECLARE r record; BEGIN "
        "FOR r IN SELECT c.relname, c.relkind FROM pg_class c "
        "JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v', 'p', 'm') LOOP "
        "EXECUTE format(CASE r.relkind WHEN 'v' THEN 'DROP VIEW IF EXISTS public.%I CASCADE' "
        "WHEN 'm' THEN 'DROP MATERIALIZED VIEW IF EXISTS public.%I CASCADE' "
        "ELSE 'DROP TABLE IF EXISTS public.%I CASCADE' END, r.relname); "
        "END LOOP; END $$");
    cn_.Connect(db_.ConnectString());
}

ResultSet PgConnection::Run(const std::string& sql) {
    odbc::Statement st(cn_);
    st.Execute(sql);
    ResultSet result;
    do {
        std::vector<odbc::Column> columns = st.Columns();
        // In a do-while loop, continue jumps to the MoreResults() test, so a skipped result still
        // advances the loop instead of ending it.
        if (columns.empty() || result.has_result) continue;
        result.has_result = true;
        for (const auto& c : columns) result.columns.push_back(c.name);
        while (st.Fetch()) {
            Row row;
            // GetText counts columns from 1, as ODBC does.
            for (size_t i = 1; i <= columns.size(); ++i)
                row.push_back(st.GetText(static_cast<SQLUSMALLINT>(i)));
            result.rows.push_back(std::move(row));
        }
    } while (st.MoreResults());
    return result;
}

}  // namespace arp::tsql::testing
