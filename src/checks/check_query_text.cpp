#include "checks/check_query_text.h"

#include "common/globals.h"
#include "reconcile/sql_text.h"

namespace arp::checks {

const Dictionary& Options(const DictionaryPtr& dFilter) {
    if (!dFilter) Raise(kErrObjectNotSet, "clsInitBalCheck");
    return *dFilter;
}

int32_t IntKey(const Dictionary& options, std::string_view key) {
    // The platform's conversion first, so that a text that is no number or a value beyond 32
    // bits fails as it would there; then the rule that only an integer reaches the SQL text
    // (CLng would quietly round 2008.5 to a year the caller did not ask for).
    options.Item(key).ToLong();
    return reconcile::IntOption(options, key);
}

bool BoolKey(const Dictionary& options, std::string_view key) { return options.Item(key).ToBool(); }

std::string TextKey(const Dictionary& options, std::string_view key) {
    return options.Item(key).ToString();
}

std::string PeriodCondition(int32_t year, int32_t period, bool passed) {
    const std::string y = std::to_string(year);
    const std::string p = std::to_string(period);
    if (passed)
        return "( (v1.FYear = " + y + " and v1.FPeriod <=" + p + " ) or v1.FYear < " + y + " )";
    return "(v1.FYear = " + y + " and v1.FPeriod = " + p + ")";
}

ItemFilter ReadItemFilter(const Dictionary& options) {
    const int32_t currency = IntKey(options, "CurrencyID");
    ItemFilter f;
    f.caller = TextKey(options, "ItemFilter");
    f.extended = f.caller;
    if (currency >= 1) {
        if (!f.extended.empty()) f.extended += " and ";
        f.extended += " t10.FCurrencyID = " + std::to_string(currency);
    }
    return f;
}

std::string AndFilter(const std::string& filter) {
    return filter.empty() ? std::string() : " and " + filter;
}

InvoiceTables SideTables(bool arp) {
    return arp ? InvoiceTables{"icsale", "icsaleentry"}
               : InvoiceTables{"icpurchase", "icpurchaseentry"};
}

std::string Label(std::string_view text, const std::string& language) {
    return reconcile::SqlLiteral(Globals::LoadResString(std::string(text), language));
}

std::string NameColumn(const std::string& language) {
    return Globals::GetLangFieldName("Fname", language, false, false);
}

}  // namespace arp::checks
