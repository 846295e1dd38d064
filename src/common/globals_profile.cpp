// System-profile values and the calendar questions of the Globals module. Nothing is cached:
// every call reads the database again on a connection of its own.
#include <cctype>

#include "common/globals.h"
#include "platform/ado/command.h"
#include "platform/ado/connection.h"
#include "platform/automation/error.h"
#include "platform/automation/utility_global.h"

namespace arp::Globals {
namespace {

// Turns an empty data source into an error the caller can catch, before the pointer is
// dereferenced.
const CDataSource& Ds(const CDataSourcePtr& ds) {
    if (!ds) Raise(kErrObjectNotSet, "Globals");
    return *ds;
}

// A stored setting goes into the statement as a number: only an integer text is written, as
// its decimal digits; anything else is refused rather than spliced into the SQL.
std::string IntegerText(const std::string& text, const char* what) {
    std::string t = TrimSpaces(text);
    size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    // The sign is not counted. Nine digits at most keep the value within 999999999, so the
    // conversion below cannot overflow; a lone sign or an empty text fails the first test.
    bool ok = i < t.size() && t.size() - i <= 9;
    // The cast matters: isdigit is undefined for negative char values, which bytes above 127 can
    // be.
    for (size_t j = i; ok && j < t.size(); ++j) ok = std::isdigit(static_cast<unsigned char>(t[j]));
    if (!ok)
        Raise(kErrTypeMismatch, "Globals",
              std::string("the inventory ") + what + " setting is not a whole number: " + text);
    // Writing the number back normalises it: " +05 " is trimmed to "+05", passes with two digits
    // and returns "5".
    return std::to_string(std::stol(t));
}

const Date kNoStartDate = Date::FromYmd(1900, 1, 1);

}  // namespace

Variant GetSystemProfile(const CDataSourcePtr& ds, const std::string& key,
                         const std::string& category, const std::optional<Variant>& default_value) {
    auto cmd = ado::NewCommand();
    cmd->ActiveConnection = Ds(ds).Connection();
    cmd->CommandType = ado::adCmdText;
    // Both statements have the same two markers in the same order, so the parameters below serve
    // either table.
    cmd->CommandText =
        category == "ARP"
            ? "Select FValue From t_RP_SystemProfile Where UPPER(FCategory) = ? And FKey = ?"
            : "Select FValue From t_SystemProfile Where FCategory = ? And FKey = ?";
    // The markers are filled by position: category has to be appended before key.
    cmd->AppendParameter(
        cmd->CreateParameter("", ado::adVarChar, ado::adParamInput, 30, Variant(category)));
    cmd->AppendParameter(
        cmd->CreateParameter("", ado::adVarChar, ado::adParamInput, 30, Variant(key)));
    auto rs = cmd->Execute();
    if (rs->EOF_()) return default_value ? *default_value : Variant("0");
    return rs->Value("FValue");
}

Date GetICStartDate(const CDataSourcePtr& ds) {
    auto cn = Ds(ds).UnCommittedConnection();
    auto rs =
        cn->Execute("SELECT FValue FROM t_systemprofile where FCategory='IC' and FKey='startyear'");
    // A missing row for either half of the start period ends the search, as a year without a
    // period picks no calendar row.
    if (rs->EOF_()) return kNoStartDate;
    std::string year = rs->Value("FValue").ToString();
    rs = cn->Execute(
        "SELECT FValue FROM t_systemprofile where FCategory='IC' and FKey='StartPeriod'");
    if (rs->EOF_()) return kNoStartDate;
    std::string period = rs->Value("FValue").ToString();
    const UtilityGlobal& util = GetUtilityGlobal();
    // An empty value counts as not recorded. Without this test IntegerText would raise a type
    // mismatch on it instead of giving the default date.
    if (util.ValueOrDefault(Variant(year), Variant("")).ToString().empty() ||
        util.ValueOrDefault(Variant(period), Variant("")).ToString().empty())
        return kNoStartDate;

    // Year "2024" and period "1" give "WHERE FYear=2024 and Fperiod=1".
    rs = cn->Execute("SELECT FStartDate from t_perioddate\r\n    WHERE FYear=" +
                     IntegerText(year, "start year") +
                     " and Fperiod=" + IntegerText(period, "start period"));
    if (rs->EOF_()) return kNoStartDate;
    Variant start = rs->Value("FStartDate");
    // A calendar row that exists but has no date is an error, unlike a missing row, which gives
    // the default date.
    if (start.IsNull()) Raise(kErrInvalidNull, "Globals");
    return start.ToDate();
}

int32_t GetPeriodsPerYear(const CDataSourcePtr& ds) {
    auto cn = Ds(ds).UnCommittedConnection();
    auto rs = cn->Execute("SELECT max(FPeriod) as FPeriod FROM t_PeriodDate ");
    if (rs->EOF_()) return 12;
    Variant max = rs->Value("FPeriod");
    // An aggregate without GROUP BY returns one row even from an empty table, so an empty calendar
    // shows up here as Null and not as EOF.
    if (max.IsNull()) return 12;
    int32_t n = Variant(max.ToString()).ToLong();
    // A highest period of 13 is kept, while 4 is raised to 12.
    return n < 12 ? 12 : n;
}

}  // namespace arp::Globals
