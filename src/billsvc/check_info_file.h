// The check-information text file: a title framed by hyphens, a header of column names, one
// line per row with the cells separated by a tab and "| ", and a closing line with the number
// of rows. Written into the installation folder under a name the caller chooses.
#pragma once

#include <string>
#include <string_view>

#include "platform/ado/recordset.h"
#include "platform/automation/vector.h"

namespace arp::check_info {

inline constexpr std::string_view kRule = "--------------------------------------";
inline constexpr std::string_view kRowCountLabel = "合计记录行数：";

// A name that stays directly inside the folder: no path separator, no drive prefix, no ".."
// step and no NUL character (which would cut the path short).
bool IsBareFileName(std::string_view name);

// Joins cells: an empty line so far takes the next cell alone, otherwise a tab, "| " and the
// cell are appended (so empty cells at the start of a line leave no trace).
void AppendCell(std::string& line, std::string_view cell);

// The text of a cell: Null and Empty give "", everything else its default text form.
std::string CellText(const Variant& value);

// The rows as a Vector of row Dictionaries, or as a recordset. True when the whole file was
// written and closed; False on a refused name or any error (the old file, or none, stays).
bool WriteByVector(const VectorPtr& rs, const std::string& sFileName);
bool WriteByRs(const ado::RecordsetPtr& rs, const std::string& sFileName);

}  // namespace arp::check_info
