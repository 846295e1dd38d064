// The read of a result into a disconnected recordset: the rows come a block at a time
// (platform/odbc/row_blocks.h) and each value becomes the variant of its column's type.
#pragma once

#include <vector>

#include "platform/ado/recordset.h"
#include "platform/odbc/odbc.h"

namespace arp::ado {

// The statement's current result, read to its end, as a recordset of its columns.
RecordsetPtr ReadResult(odbc::Statement& statement, const std::vector<odbc::Column>& columns);

}  // namespace arp::ado
