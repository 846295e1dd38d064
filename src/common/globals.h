// Shared procedures of the Globals module: localised texts, system-profile values, the inventory
// start date, periods per year and the data-access rights of the calling user.
//
// Procedures that reach the database take the caller's data source (the public object's
// m_DataSource) and open the connections they need themselves; an empty data source is error 91.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/c_data_source.h"
#include "platform/ado/recordset.h"
#include "platform/automation/date.h"
#include "platform/automation/dictionary.h"
#include "platform/automation/variant.h"
#include "platform/automation/vector.h"

namespace arp::Globals {

// The resource loader's base name of this component's texts.
inline constexpr const char* kResFileBaseName = "D5OvIz";

// --- localised texts ------------------------------------------------------------------------
// The text in the caller's language. The simplified-Chinese text is its own key; "chs" (exactly)
// returns it untouched. Outer spaces are kept around the translation. Never raises, and a
// pending error of the caller (Err()) is the same afterwards.
std::string LoadResString(const std::string& text, const std::string& language);
// As LoadResString, then %1, %2, ... filled from arguments (element 0 fills %1). Errors of the
// filling reach the caller.
std::string LoadResStringFmt(const std::string& text, const std::string& language,
                             VariantArray& arguments);
// The language column of a base-data name column: FName_CHT, FName_EN, or FName (FName_CHS with
// chsSuffix); with alias, " as " and the plain name follow.
std::string GetLangFieldName(const std::string& field, const std::string& language, bool chsSuffix,
                             bool alias);
// Unloads and releases the loader kept from the thread's last translation; never raises.
void ReleaseResLoader() noexcept;

// --- settings and calendar -----------------------------------------------------------------
// FValue of the setting: category "ARP" (exactly) reads t_RP_SystemProfile, any other category
// t_SystemProfile. No row: the default, or the text "0" when none is passed; a stored NULL comes
// back as Null.
Variant GetSystemProfile(const CDataSourcePtr& ds, const std::string& key,
                         const std::string& category,
                         const std::optional<Variant>& default_value = std::nullopt);
// First day of the inventory system's start period; 1900-01-01 when it is not recorded.
Date GetICStartDate(const CDataSourcePtr& ds);
// The highest period number of the calendar, at least 12.
int32_t GetPeriodsPerYear(const CDataSourcePtr& ds);

// --- data-access rights --------------------------------------------------------------------
// The id of the calling user, from the security component created in the current activity.
int32_t GetCurrentUserID(const CDataSourcePtr& ds);
// "(Select z.<key> FROM <table> z ... ) ": the keys of the table the user may see, or "" when
// rights do not apply to the user. When the rights cannot be determined it raises: an empty
// answer always means "no restriction".
std::string GetItemAccessSQL(const CDataSourcePtr& ds, const std::string& table,
                             const std::string& key_column, bool all_columns);
// The rights dictionary {NeedAccess, From, Where} for the described tables into result. Answers
// False when the rights cannot be determined (result then holds what was built so far); never
// raises.
bool GetAccessDict(const CDataSourcePtr& ds, const VectorPtr& table_list,
                   const VectorPtr& column_mapping, DictionaryPtr& result, bool sql_form);

// --- records ---------------------------------------------------------------------------------
// A new dictionary of the current row: one key per field (its name), holding the field's value,
// in field order. Error 3021 when there is no current row.
DictionaryPtr RsRowToDict(const ado::RecordsetPtr& rs);

}  // namespace arp::Globals
