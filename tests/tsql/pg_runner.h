// The translation tests' view of a test database: a fresh database of the shared harness,
// emptied of the product tables so that each case's small fixture stands alone, and texts run
// through the ODBC layer with every value read back as the server's text.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/odbc/odbc.h"
#include "support/test_db.h"

namespace arp::tsql::testing {

using Row = std::vector<std::optional<std::string>>;

struct ResultSet {
    bool has_result = false;  // a result with columns came back
    std::vector<std::string> columns;
    std::vector<Row> rows;
};

class PgConnection {
  public:
    PgConnection();

    // Runs a text as it stands; returns the first result that has columns. A refusal of the
    // server raises the layer's DbError.
    ResultSet Run(const std::string& sql);

  private:
    arp::testing::TestDatabase db_;
    odbc::Connection cn_;
};

}  // namespace arp::tsql::testing
