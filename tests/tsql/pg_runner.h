// A private PostgreSQL cluster for the translation tests and a small ODBC runner on it.
// Each test gets a fresh database made from a template that holds the compatibility schema.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace arp::tsql::testing {

using Row = std::vector<std::optional<std::string>>;

struct ResultSet {
    bool has_result = false;  // a result with columns came back
    std::vector<std::string> columns;
    std::vector<Row> rows;
};

class PgConnection {
  public:
    // Connects to a new database cloned from the template.
    PgConnection();
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs a text as it stands; returns the first result that has columns. Throws
    // std::runtime_error with the server's message on failure.
    ResultSet Run(const std::string& sql);

  private:
    void* env_ = nullptr;
    void* dbc_ = nullptr;
};

}  // namespace arp::tsql::testing
