// The settlement entry: source rows divided into groups by the caller's switch dictionary, each
// group turned into a recordset filter, and three passes per group (the positive against the
// negative rows of the source, the same within the destination, then source against
// destination).
#include <cstdlib>
#include <exception>

#include "billsvc/settlement.h"
#include "platform/automation/decimal.h"
#include "platform/automation/yield.h"

namespace arp::billsvc {
namespace {

bool IsTextColumn(int32_t type) {
    switch (type) {
        case ado::adBSTR:
        case ado::adChar:
        case ado::adWChar:
        case ado::adVarChar:
        case ado::adLongVarChar:
        case ado::adVarWChar:
        case ado::adLongVarWChar:
            return true;
        default:
            return false;
    }
}

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

std::string TrimSpaces(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// One comparison of a group filter: the filter column against the row's value, written so that
// the recordset's filter selects exactly the rows that hold that value.
std::string Comparison(const ado::Recordset& rs, const std::string& column) {
    int32_t type = rs.Field(rs.FieldIndex(column)).type;
    Variant value = rs.Value(column);
    // An empty comparison would drop the column from the filter and let the group take in the
    // rows of every other value; refuse instead.
    if (value.IsNull()) {
        Raise(kErrInvalidNull, "AmtSettlement",
              DefaultDescription(kErrInvalidNull) + " (group filter column " + column + ")");
    }
    if (IsTextColumn(type)) return column + " = " + Quoted(value.ToString());
    if (type == ado::adDate || type == ado::adDBDate) {
        return column + " = '" + value.ToDate().ToIsoDate() + "'";
    }
    // Any other column type: numbers as their text; a text or a date held there must still be
    // written as a literal the filter reads as such.
    if (value.IsString()) return column + " = " + Quoted(value.GetString());
    if (value.Type() == VarType::Date)
        return column + " = #" + value.GetDate().ToIsoDateTime() + "#";
    // A double's default text turns very small and very large values into an exponent form
    // ("1E-05") that no filter reads as a number; write such a value out in plain digits. Where
    // plain digits cannot hold it (beyond the decimal places a number keeps), the exponent form
    // stays and the filter refuses it: a rounded text would select the rows of another value.
    if (value.Type() == VarType::Double) {
        std::string text = value.ToString();
        if (text.find('E') != std::string::npos) {
            std::string plain = Decimal::FromDouble(value.GetDouble()).ToShortString();
            if (std::strtod(plain.c_str(), nullptr) == std::strtod(text.c_str(), nullptr))
                text = plain;
        }
        return column + " = " + text;
    }
    return column + " = " + value.ToString();
}

}  // namespace

DictionaryPtr GetGroupFilters(const ado::RecordsetPtr& rsSrc, DictionaryPtr& dSwitch) {
    auto groups = NewDictionary();
    if (!dSwitch || dSwitch->Count() == 0) return groups;
    if (!rsSrc) Raise(kErrObjectNotSet);

    ado::Recordset& rs = *rsSrc;
    if (!(rs.BOF() && rs.EOF_())) rs.MoveFirst();
    while (!rs.EOF_()) {
        YieldToMessageQueue();
        std::string key, filter;
        for (int32_t i = 1; i <= dSwitch->Count(); ++i) {
            const std::string& filter_column = dSwitch->Key(i);
            std::string key_column = dSwitch->ItemAt(i).ToString();
            Variant key_value = rs.Value(key_column);
            std::string text = key_value.IsNull() ? std::string() : key_value.ToString();
            key = key.empty() ? text : key + "|" + text;

            std::string comparison = Comparison(rs, filter_column);
            filter = filter.empty() ? comparison : filter + " and " + comparison;
        }
        // The first row of a group makes its filter; later rows of the group change nothing.
        if (!groups->Lookup(key)) groups->SetItem(key, TrimSpaces(filter));
        rs.MoveNext();
    }
    return groups;
}

bool SettleGroup(ado::RecordsetPtr& rsSrc, ado::RecordsetPtr& rsDest, VectorPtr& vChk,
                 const DictionaryPtr& dFields, const DictionaryPtr& dKeys, int32_t lCheckAmtFor,
                 int32_t lCheckWithQty, const std::string& sFilter, DictionaryPtr& dMirror,
                 const CurrencyScaleLookup& local_currency_scale, RunningBalances* balances) {
    try {
        if (rsSrc) rsSrc->SetFilter(sFilter);
        if (rsDest) rsDest->SetFilter(sFilter);

        if (!dFields) Raise(kErrObjectNotSet);
        std::string col = dFields->Item("FAmountFor").ToString();
        std::string positive = sFilter.empty() ? col + " > 0" : sFilter + " and " + col + " > 0 ";
        std::string negative = sFilter.empty() ? col + " < 0" : sFilter + " and " + col + " < 0 ";

        // Positive against negative rows within one recordset: two cursors over the same rows.
        for (ado::RecordsetPtr* rs : {&rsSrc, &rsDest}) {
            if (!*rs || (*rs)->RecordCount() == 0) continue;
            (*rs)->SetFilter(sFilter);
            ado::RecordsetPtr clone = (*rs)->Clone(ado::adLockUnspecified);
            if (!SettleRows(*rs, clone, vChk, dFields, dKeys, 1, lCheckAmtFor, lCheckWithQty,
                            positive, negative, dMirror, local_currency_scale, balances)) {
                return false;
            }
        }

        if (rsSrc && rsDest) {
            auto reset = [&] {
                for (ado::Recordset* rs : {rsSrc.get(), rsDest.get()}) {
                    rs->SetFilter(sFilter);
                    if (!rs->EOF_()) rs->MoveFirst();
                }
            };
            reset();
            if (rsSrc->RecordCount() > 0 && rsDest->RecordCount() > 0) {
                if (!SettleRows(rsSrc, rsDest, vChk, dFields, dKeys, 0, lCheckAmtFor, lCheckWithQty,
                                sFilter, sFilter, dMirror, local_currency_scale, balances)) {
                    return false;
                }
            }
            reset();
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool AmtSettlement(const std::string& sDsn, ado::RecordsetPtr& rsSrcBill,
                   ado::RecordsetPtr& rsDestBill, VectorPtr& rsChkInfo, int32_t lCheckAmtFor,
                   int32_t lCheckWithQty, DictionaryPtr dDictSwitch,
                   const CurrencyScaleLookup& local_currency_scale) {
    try {
        DictionaryPtr groups = GetGroupFilters(rsSrcBill, dDictSwitch);
        DictionaryPtr fields = GetAmtFieldMap(lCheckAmtFor, lCheckWithQty);
        fields->SetItem("sDsn", sDsn);
        DictionaryPtr keys = GetChkInfoFieldMap();
        DictionaryPtr mirror = GetSrcKeyMap();
        RunningBalances balances;

        if (groups->Count() == 0) {
            return SettleGroup(rsSrcBill, rsDestBill, rsChkInfo, fields, keys, lCheckAmtFor,
                               lCheckWithQty, "", mirror, local_currency_scale, &balances);
        }
        for (int32_t i = 1; i <= groups->Count(); ++i) {
            if (!SettleGroup(rsSrcBill, rsDestBill, rsChkInfo, fields, keys, lCheckAmtFor,
                             lCheckWithQty, groups->ItemAt(i).ToString(), mirror,
                             local_currency_scale, &balances)) {
                return false;
            }
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace arp::billsvc
