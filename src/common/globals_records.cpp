/*
 * Copies the current row of a recordset into a fresh dictionary, field by field, after refusing a
 * null recordset.
 */
#include "common/globals.h"
#include "platform/automation/error.h"

namespace arp::Globals {

DictionaryPtr RsRowToDict(const ado::RecordsetPtr& rs) {
    if (!rs) Raise(kErrObjectNotSet, "Globals");
    auto row = NewDictionary();
    for (int32_t i = 0; i < rs->FieldCount(); ++i) row->SetItem(rs->Field(i).name, rs->Value(i));
    return row;
}

}  // namespace arp::Globals
