// What the check-item query builders share: how they read the option dictionary, the two forms
// of the period condition, the caller's item filter with its currency extension, the side's
// inventory tables, and the localised labels they place inside SQL string literals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/c_data_source.h"
#include "platform/automation/dictionary.h"

namespace arp::checks {

// The dictionary the builder was given; Nothing is error 91, as reading from it would be.
const Dictionary& Options(const DictionaryPtr& dFilter);

// A number of the options, read as the platform converts it (so a value that does not convert
// raises the platform's error for it) and refused with error 13 unless it is an integer, since
// it is written into the SQL text.
int32_t IntKey(const Dictionary& options, std::string_view key);
bool BoolKey(const Dictionary& options, std::string_view key);
std::string TextKey(const Dictionary& options, std::string_view key);

// The keys nearly every builder reads: BYear, BPeriod, bArp, bCheckPassed and strLanguage, in
// that order or, for the builders that take the side first, with bArp first.
struct PeriodKeys {
    int32_t year = 0;
    int32_t period = 0;
    bool arp = false;
    bool passed = false;
    std::string language;
};
enum class KeyOrder { kYearFirst, kSideFirst };
PeriodKeys ReadPeriodKeys(const Dictionary& options, KeyOrder order = KeyOrder::kYearFirst);

// The accounting-period test on the main table v1: the period Y/P alone, or with `passed` that
// period and every earlier one.
std::string PeriodCondition(int32_t year, int32_t period, bool passed);

// The caller's ItemFilter (SQL by contract, spliced unchanged) and the filter the builders
// apply: with a currency of 1 or more it also keeps to that currency of t_currency t10.
struct ItemFilter {
    std::string caller;
    std::string extended;
};
// Reads CurrencyID, then ItemFilter.
ItemFilter ReadItemFilter(const Dictionary& options);
// " and " followed by the filter, or nothing for an empty filter.
std::string AndFilter(const std::string& filter);

// The parts of a query joined into one UNION (duplicates removed), each on lines of its own.
std::string UnionOf(const std::vector<std::string>& parts);

// The side's inventory invoice table and its entry table.
struct InvoiceTables {
    const char* invoice;
    const char* entry;
};
InvoiceTables SideTables(bool arp);
// The module's side flag (FRp) as the SQL writes it.
inline const char* SideFlag(bool arp) { return arp ? "1" : "0"; }

// Parts over the module's own documents that the voucher and the contact-account checks share.
// The bills entered directly (t_rp_arpbill v1 with their type u1 and currency t10): the SELECT
// and FROM lines, to which the caller adds its joins and WHERE lines.
std::string ArpBillPartHead(const std::string& name_column, const std::string& message);
// Receipts and payments, one row per bill and settlement account: `where` is the inner WHERE
// (filter included), which may run over several lines.
std::string ReceiptPart(const std::string& name_column, const std::string& message,
                        const std::string& where);

// A current year or period kept in the settings: the leading number of the stored text,
// rounded; a missing setting counts as 0.
int32_t ProfileNumber(const CDataSourcePtr& ds, const char* key, const char* category);

// The simplified-Chinese text in the caller's language as an SQL string literal, quotes doubled.
std::string Label(std::string_view text, const std::string& language);
// The bill-type name column of the language (Fname, Fname_CHT, Fname_EN).
std::string NameColumn(const std::string& language);

}  // namespace arp::checks
