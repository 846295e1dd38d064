// Allocation of totals over rows. The three methods share one walk and differ in the details
// the callers grew up with: the room a row offers, what happens to a capacity of the other
// sign, the rounding of derived amounts, and whether the walk may stop early. Nothing is rolled
// back on an error: the rows written and the totals already lowered stay, and the error's text
// goes back in strErrMsg.
#include "billsvc/allocation.h"

#include <cmath>
#include <exception>

#include "common/sys_enums.h"
#include "platform/automation/yield.h"

namespace arp::billsvc {
namespace {

enum class Method { kExt, kPlain, kVector };

bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// An option key that its kind reads; an option without it is refused rather than read as 0.
Variant OptionItem(const Dictionary& option, std::string_view key) {
    if (!option.Lookup(key)) {
        Raise(
            kErrInvalidCall, "clsPublic",
            DefaultDescription(kErrInvalidCall) + " (option key " + std::string(key) + " missing)");
    }
    return option.Item(key);
}

double Divide(double a, double b) {
    if (b == 0) Raise(a == 0 ? kErrOverflow : kErrDivisionByZero, "clsPublic");
    return a / b;
}

// The current row of a recordset: fields read by name, written one at a time.
struct RecordsetRow {
    ado::Recordset& rs;
    Variant Read(const std::string& column) const { return rs.Value(column); }
    void Write(const std::string& column, double value) const { rs.Update(column, Variant(value)); }
};

// A row Dictionary: a column the row lacks is an error, as it is for a recordset.
struct DictionaryRow {
    Dictionary& row;
    Variant Read(const std::string& column) const {
        if (!row.Lookup(column)) {
            Raise(kErrInvalidCall, "clsPublic",
                  DefaultDescription(kErrInvalidCall) + " (row has no column " + column + ")");
        }
        return row.Item(column);
    }
    void Write(const std::string& column, double value) const { row.SetItem(column, value); }
};

struct Switches {
    bool can_over_amt = false;  // GetSwitchDataExt
    bool rob_entry = false;     // GetSwitchData
};

// A switch absent from dFilter counts as False and is written there as False.
bool ReadSwitch(Dictionary& dFilter, std::string_view key) {
    if (dFilter.Lookup(key)) return dFilter.Item(key).ToBool();
    dFilter.SetItem(key, false);
    return false;
}

// The amount a derived option computes for a row: the source through the rate, rounded.
template <class Row>
double DerivedAmount(Method method, const Dictionary& option, const Row& row, double S, double C) {
    std::string decimal_column = OptionItem(option, "FDecimal").ToString();
    int32_t d = IsBlank(decimal_column) ? 2 : row.Read(decimal_column).ToLong();

    std::string rate_column = OptionItem(option, "FRateFieldName").ToString();
    double r;
    if (IsBlank(rate_column)) {
        r = method == Method::kExt ? Divide(S * 1, C) : 1.0;
    } else {
        r = row.Read(rate_column).ToDouble();
    }
    bool multiply = OptionItem(option, "FRateType").ToDouble() == 0;

    if (method == Method::kExt) {
        if (r == 0) return 0;
        return RoundHalfEven(multiply ? S * r : Divide(S * 1, r), d);
    }
    double a = multiply ? S * r : Divide(S * 1, r);
    return SysEnums::RoundHalfUp(Variant(a), d).ToDouble();
}

// The options of one row. `last_row` says whether the row is the last one shown (asked only
// when it matters). Answers whether the walk stops after this row.
struct Counters {
    int64_t evaluations = 0;  // E: sharing-option evaluations so far
    int64_t placed = 0;       // P: the evaluation at which a rest was last placed in full
};

template <class Row, class LastRow>
void AllocateRow(Method method, const Vector& options, const Row& row, const Switches& sw,
                 Counters& counters, const LastRow& is_last_row) {
    bool full = false;  // GetSwitchData: a sharing option took this row's whole capacity
    for (int32_t i = 1; i <= options.Count(); ++i) {
        auto option = options.Item(i).As<Dictionary>();
        double C2 = 0;
        if (method == Method::kExt && option->Lookup("FChkFieldName2")) {
            std::string column2 = option->Item("FChkFieldName2").ToString();
            if (!column2.empty()) C2 = row.Read(column2).ToDouble();
        }
        const double C = row.Read(OptionItem(*option, "FChkFieldName").ToString()).ToDouble();
        const double R = C - C2;
        const std::string target = OptionItem(*option, "FFieldName").ToString();

        if (OptionItem(*option, "FType").ToDouble() == 0) {
            ++counters.evaluations;
            const double A = OptionItem(*option, "FAmount").ToDouble();
            auto place = [&](double value, double rest) {
                row.Write(target, value);
                option->SetItem("FAmount", rest);
            };
            if (A == 0) {
                row.Write(target, 0.0);
                counters.placed = counters.evaluations;
            } else if (method == Method::kExt) {
                if (A * C > 0 && std::fabs(A) > std::fabs(R)) {
                    if (sw.can_over_amt && is_last_row()) {
                        place(A, 0.0);
                        counters.placed = counters.evaluations;
                    } else {
                        place(R, A - R);
                    }
                } else if (A * C > 0) {
                    place(A, 0.0);
                    counters.placed = counters.evaluations;
                } else {
                    place(R, A - R);
                }
            } else if (method == Method::kPlain) {
                if (A * C > 0) {
                    if (std::fabs(A) >= std::fabs(C)) {
                        place(C, A - C);
                        full = true;
                    } else {
                        place(A, 0.0);
                    }
                } else if (sw.rob_entry) {
                    place(C, A - C);
                } else {
                    row.Write(target, 0.0);
                }
            } else {
                if (std::fabs(A) > std::fabs(C)) {
                    place(C, A - C);
                } else {
                    place(A, 0.0);
                }
            }
            continue;
        }

        Variant source = row.Read(OptionItem(*option, "FSrcFieldName").ToString());
        if (source.IsNull() || source.ToDouble() == 0) {
            row.Write(target, 0.0);
            continue;
        }
        if (full) {
            row.Write(target, C);
            continue;
        }
        double a = DerivedAmount(method, *option, row, source.ToDouble(), C);
        if (std::fabs(a) > std::fabs(R)) {
            row.Write(target, method == Method::kExt && sw.can_over_amt && is_last_row() ? a : R);
        } else {
            row.Write(target, a);
        }
    }
}

// Runs one allocation: true with strErrMsg emptied, or false with the error's description.
template <class Body>
bool ReportingErrors(std::string& strErrMsg, Body&& body) {
    try {
        body();
        strErrMsg = "";
        return true;
    } catch (const std::exception& e) {
        auto* err = dynamic_cast<const Error*>(&e);
        strErrMsg = err ? err->Description() : e.what();
        return false;
    }
}

// An empty recordset has no first row to move to.
void Rewind(ado::Recordset& rs) {
    if (!(rs.BOF() && rs.EOF_())) rs.MoveFirst();
}

}  // namespace

bool GetSwitchDataExt(const std::string& /*sDsn*/, ado::RecordsetPtr& rsEntry, VectorPtr& vOption,
                      const DictionaryPtr& dFilter, std::string& strErrMsg) {
    return ReportingErrors(strErrMsg, [&] {
        if (!dFilter) Raise(kErrObjectNotSet, "clsPublic");
        Switches sw;
        sw.can_over_amt = ReadSwitch(*dFilter, "bCanOverAmt");
        const bool copy_fields = ReadSwitch(*dFilter, "bCopyFields");
        if (!rsEntry || !vOption) Raise(kErrObjectNotSet, "clsPublic");

        ado::Recordset& rs = *rsEntry;
        Rewind(rs);
        int32_t row_number = 0;
        Counters counters;
        RecordsetRow row{rs};
        auto is_last_row = [&] { return row_number >= rs.RecordCount(); };
        while (!rs.EOF_()) {
            YieldToMessageQueue();
            ++row_number;
            AllocateRow(Method::kExt, *vOption, row, sw, counters, is_last_row);
            if (copy_fields) {
                rs.SetValue("FQty_remain", rs.Value("Fqty_plan"));
                rs.SetValue("FAmount_remain", rs.Value("FAmount_Plan"));
                rs.SetValue("FAmountFor_remain", rs.Value("FAmountFor_Plan"));
            }
            // The last sharing option of the list has placed all of its rest: stop here.
            if (counters.evaluations > 0 && counters.placed == counters.evaluations) break;
            rs.MoveNext();
        }
        Rewind(rs);
    });
}

bool GetSwitchData(ado::RecordsetPtr& rsEntry, const VectorPtr& vOption, std::string& strErrMsg,
                   const DictionaryPtr& dFilter) {
    return ReportingErrors(strErrMsg, [&] {
        DictionaryPtr switches = dFilter ? dFilter : NewDictionary();
        Switches sw;
        sw.rob_entry = ReadSwitch(*switches, "bSwitchRobEntry");
        if (!rsEntry || !vOption) Raise(kErrObjectNotSet, "clsPublic");

        ado::Recordset& rs = *rsEntry;
        Rewind(rs);
        Counters counters;
        RecordsetRow row{rs};
        auto never = [] { return false; };
        while (!rs.EOF_()) {
            AllocateRow(Method::kPlain, *vOption, row, sw, counters, never);
            rs.MoveNext();
        }
        Rewind(rs);
    });
}

bool GetSwitchVectData(VectorPtr& rsEntry, const VectorPtr& vOption, std::string& strErrMsg) {
    return ReportingErrors(strErrMsg, [&] {
        if (!rsEntry || !vOption) Raise(kErrObjectNotSet, "clsPublic");
        Switches sw;
        Counters counters;
        auto never = [] { return false; };
        const int32_t rows = rsEntry->Count();
        for (int32_t i = 1; i <= rows; ++i) {
            auto row = rsEntry->Item(i).As<Dictionary>();
            AllocateRow(Method::kVector, *vOption, DictionaryRow{*row}, sw, counters, never);
        }
    });
}

}  // namespace arp::billsvc
