/*
 * Turns the option dictionary into typed values and builds from them the SQL fragments that the
 * check queries are put together from. The fragments fit together through fixed aliases: v1 is the
 * main table, u1 the bill type and t10 the currency, so a condition works only in a query that
 * supplies its alias. The readers add no defaults of their own; the catalogue writes values such
 * as CurrencyID 0 into the dictionary before it calls its builders. No state is kept between
 * calls.
 */
#include "checks/check_query_text.h"

#include "common/globals.h"
#include "common/sql_text.h"

namespace arp::checks {

// The reference is valid only as long as the caller's pointer keeps the dictionary alive.
const Dictionary& Options(const DictionaryPtr& dFilter) {
    if (!dFilter) Raise(kErrObjectNotSet, "clsInitBalCheck");
    return *dFilter;
}

int32_t IntKey(const Dictionary& options, std::string_view key) {
    // The platform's conversion first, so that a text that is no number or a value beyond 32
    // bits fails as it would there; then the rule that only an integer reaches the SQL text
    // (CLng would quietly round 2008.5 to a year the caller did not ask for).
    options.Item(key).ToLong();
    return IntOption(options, key);
}

bool BoolKey(const Dictionary& options, std::string_view key) { return options.Item(key).ToBool(); }

std::string TextKey(const Dictionary& options, std::string_view key) {
    return options.Item(key).ToString();
}

// Reading a key is what raises its error, so the order decides which error the caller gets when
// several keys are bad.
PeriodKeys ReadPeriodKeys(const Dictionary& options, KeyOrder order) {
    PeriodKeys k;
    if (order == KeyOrder::kSideFirst) k.arp = BoolKey(options, "bArp");
    k.year = IntKey(options, "BYear");
    k.period = IntKey(options, "BPeriod");
    if (order == KeyOrder::kYearFirst) k.arp = BoolKey(options, "bArp");
    k.passed = BoolKey(options, "bCheckPassed");
    k.language = TextKey(options, "strLanguage");
    return k;
}

std::string PeriodCondition(int32_t year, int32_t period, bool passed) {
    const std::string y = std::to_string(year);
    const std::string p = std::to_string(period);
    // For 2024 and period 3, `passed` takes periods up to 3 of 2024 and all of 2023 and before.
    // The outer parentheses keep the OR together when further conditions are joined with AND.
    if (passed)
        return "( (v1.FYear = " + y + " and v1.FPeriod <=" + p + " ) or v1.FYear < " + y + " )";
    return "(v1.FYear = " + y + " and v1.FPeriod = " + p + ")";
}

ItemFilter ReadItemFilter(const Dictionary& options) {
    const int32_t currency = IntKey(options, "CurrencyID");
    ItemFilter f;
    f.caller = TextKey(options, "ItemFilter");
    f.extended = f.caller;
    // A currency of 0 or less adds no test. With currency 2 and an empty caller filter, `extended`
    // is just the t10 test, without a leading "and".
    if (currency >= 1) {
        if (!f.extended.empty()) f.extended += " and ";
        f.extended += " t10.FCurrencyID = " + std::to_string(currency);
    }
    return f;
}

std::string AndFilter(const std::string& filter) {
    return filter.empty() ? std::string() : " and " + filter;
}

// The separator is written only once there is text before it, so a single part comes back
// unchanged and an empty list gives an empty string. UNION needs the same number of columns in
// each part.
std::string UnionOf(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += "\r\nunion \r\n";
        text += part;
    }
    return text;
}

InvoiceTables SideTables(bool arp) {
    return arp ? InvoiceTables{"icsale", "icsaleentry"}
               : InvoiceTables{"icpurchase", "icpurchaseentry"};
}

// Yields the same columns in the same order as ReceiptPart, so the two can be joined by UnionOf.
// `message` is spliced in as an SQL expression, so plain text must already be a quoted literal, as
// Label returns it.
std::string ArpBillPartHead(const std::string& name_column, const std::string& message) {
    ScriptText s("select v1.FDate , u1." + name_column +
                            " as FType, v1.Fnumber as FbillNo , v1.FCurrencyID, "
                            "isnull(v1.FAccountID,0) as FAccountID,v1.FAmount , v1.FAmountFor," +
                            message + " as FerrInfo");
    s.Line("from t_rp_arpbill v1 inner join t_rp_billType u1 on (v1.FClasstypeiD = u1.FID)");
    s.Line("    inner join t_currency t10 on (v1.FCurrencyID = t10.FCurrencyID)");
    return s.Str();
}

// The inner query adds up the settlement lines by bill and account: lines of 100 and 50 on account
// 7 and 30 on account 9 give two rows, 150 and 30.
std::string ReceiptPart(const std::string& name_column, const std::string& message,
                        const std::string& where) {
    ScriptText s("select v1.FDate , u1." + name_column +
                            " as FType, v1.Fnumber as FbillNo , v1.FCurrencyID, "
                            "v2.FAccountID,v2.FAmount , v2.FAmountFor," +
                            message + " as FerrInfo");
    s.Line("from t_rp_newreceivebill v1 inner join");
    s.Line(
        "( select v1.FbillID , isnull(v2.FAccountID,0) as FAccountID,sum(v2.FSettleAmount) as "
        "Famount , sum(v2.FSettleAmountFor) as famountfor");
    s.Line(
        "from t_rp_newreceivebill v1 inner join t_rp_ARBillOfSH v2 on (v1.FBillID = v2.FBillID)");
    s.Line("    inner join t_currency t10 on (v1.FCurrencyID = t10.FCurrencyID)");
    // Spliced without a keyword, so the text must bring its own WHERE. It sees the inner aliases,
    // where v2 is t_rp_ARBillOfSH and not the grouped result.
    s.Line(where);
    s.Line("group by v1.FBillid, isnull(v2.FAccountID,0)");
    s.Line(") v2 on (v1.FBillID = v2.FBillID)");
    s.Line("inner join t_rp_billType u1 on (v1.FClasstypeiD = u1.FID)");
    return s.Str();
}

// Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t ProfileNumber(const CDataSourcePtr& ds, const char* key, const char* category) {
    return Variant(RoundHalfEven(LeadingNumber(Globals::GetSystemProfile(ds, key, category, "0"))))
        .ToLong();
}

// Quoting comes after translation, so quotes in the translated text are doubled as well.
std::string Label(std::string_view text, const std::string& language) {
    return SqlLiteral(Globals::LoadResString(std::string(text), language));
}

std::string NameColumn(const std::string& language) {
    return Globals::GetLangFieldName("Fname", language, false, false);
}

}  // namespace arp::checks
