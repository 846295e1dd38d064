/*
 * Seeds a small set of books, builds the SQL of one chosen query and turns the rows it returns
 * into sorted texts that a test can compare. In ExpectRows the case's own data goes in first,
 * OptionsWith prepares the dictionary, Build calls the method that belongs to the Builder value,
 * and Rows runs the resulting statement. SetUp has to come before this, since it loads the
 * calendar, currencies and bill types and initialises the check_ object that the builders are
 * called on.
 */
#include "checks/check_queries.h"

#include <algorithm>

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"

namespace arp::checks_test {
namespace {

// The calendar of 2007 and 2008 in months; the currencies (local, two foreign); customers 101
// and 102, suppliers 201 and 202; the bill types the books name, each with its three names.
constexpr const char* kBaseBook = R"sql(
insert into t_perioddate (fyear, fperiod, fstartdate, fenddate)
select extract(year from d)::int, extract(month from d)::int, d::date,
       (d + interval '1 month' - interval '1 day')::date
  from generate_series(date '2007-01-01', date '2008-12-01', interval '1 month') d;
insert into t_currency (fcurrencyid, fnumber, fname, fexchangerate, fscale) values
  (1, 'RMB', 'Local', 1, 2), (2, 'USD', 'Dollar', 6.5, 2), (3, 'HKD', 'HK dollar', 0.9, 2);
insert into t_item (fitemid, fitemclassid, fnumber, fname) values
  (101, 1, 'C01', 'Customer one'), (102, 1, 'C02', 'Customer two'),
  (201, 8, 'S01', 'Supplier one'), (202, 8, 'S02', 'Supplier two');
insert into t_rp_billtype (fid, frp, fname, fname_cht, fname_en) values
  (1000000, 1, '销售发票', '銷售發票', 'Sales invoice'),
  (1000001, 0, '采购发票', '採購發票', 'Purchase invoice'),
  (1000005, 1, '其他应收单', '其他應收單', 'Other receivable bill'),
  (1000006, 0, '其他应付单', '其他應付單', 'Other payable bill'),
  (1000010, 1, '收款单', '收款單', 'Receipt'),
  (1000011, 0, '付款单', '付款單', 'Payment');
)sql";

// NULL gets a text of its own, so an expected row can tell it from an empty string. Dates are
// written in ISO form, which keeps expected rows independent of how a Variant prints a date.
std::string CellText(const Variant& v) {
    if (v.IsNull()) return "<NULL>";
    if (v.Type() == VarType::Date) return v.GetDate().ToIsoDate();
    return v.ToString();
}

}  // namespace

// A new builder needs an entry here and a case in both switches below. The size is written out:
// raising it without adding an entry would compile and fill the gap with a zero value.
const Builder kAllBuilders[13] = {
    Builder::kUnVchExtBill,
    Builder::kUnVchBill,
    Builder::kUnVchInvoice,
    Builder::kUnVchArpBill,
    Builder::kNoBillVoucher,
    Builder::kUnAuditArpBill,
    Builder::kUnCheckExpenseInvoice,
    Builder::kPeriodDiffInvoice,
    Builder::kVchPeriodDiffBill,
    Builder::kUnAccountArpBill,
    Builder::kSysPeriodCheck,
    Builder::kUnConfirmCashBill,
    Builder::kAdjustRate,
};

const char* BuilderName(Builder b) {
    // No default label, so a compiler that warns about unhandled enumerators can point out a
    // missing case. The "?" after the switch is for a value outside the enumeration.
    switch (b) {
        case Builder::kUnVchExtBill:
            return "GetUnVchExtBillStr";
        case Builder::kUnVchBill:
            return "GetUnVchBillStr";
        case Builder::kUnVchInvoice:
            return "GetUnVchInvoiceStr";
        case Builder::kUnVchArpBill:
            return "GetUnVchArpBillStr";
        case Builder::kNoBillVoucher:
            return "GetNoBillVoucherStr";
        case Builder::kUnAuditArpBill:
            return "GetUnAuditArpBillStr";
        case Builder::kUnCheckExpenseInvoice:
            return "GetUnCheckExpenseInvoiceStr";
        case Builder::kPeriodDiffInvoice:
            return "GetPeriodDiffInvoiceStr";
        case Builder::kVchPeriodDiffBill:
            return "GetVchPeriodDiffBillStr";
        case Builder::kUnAccountArpBill:
            return "GetUnAccountArpBillStr";
        case Builder::kSysPeriodCheck:
            return "GetSysPeriodCheckStr";
        case Builder::kUnConfirmCashBill:
            return "GetUnConfirmCashBillStr";
        case Builder::kAdjustRate:
            return "GetAdjustRateStr";
    }
    return "?";
}

// Gives the builders one call form, so tests can go through them in a loop. Six of them are
// reached through ClsInitBalCheckProbe, the others directly on the object. A value outside the
// enumeration gives an empty statement.
std::string Build(clsInitBalCheck& check, Builder b, DictionaryPtr d) {
    using P = ClsInitBalCheckProbe;
    switch (b) {
        case Builder::kUnVchExtBill:
            return check.GetUnVchExtBillStr(d);
        case Builder::kUnVchBill:
            return check.GetUnVchBillStr(d);
        case Builder::kUnVchInvoice:
            return check.GetUnVchInvoiceStr(d);
        case Builder::kUnVchArpBill:
            return check.GetUnVchArpBillStr(d);
        case Builder::kNoBillVoucher:
            return check.GetNoBillVoucherStr(d);
        case Builder::kUnAuditArpBill:
            return check.GetUnAuditArpBillStr(d);
        case Builder::kUnCheckExpenseInvoice:
            return P::UnCheckExpenseInvoice(check, d);
        case Builder::kPeriodDiffInvoice:
            return P::PeriodDiffInvoice(check, d);
        case Builder::kVchPeriodDiffBill:
            return P::VchPeriodDiffBill(check, d);
        case Builder::kUnAccountArpBill:
            return check.GetUnAccountArpBillStr(d);
        case Builder::kSysPeriodCheck:
            return P::SysPeriodCheck(check, d);
        case Builder::kUnConfirmCashBill:
            return P::UnConfirmCashBill(check, d);
        case Builder::kAdjustRate:
            return P::AdjustRate(check, d);
    }
    return {};
}

// A complete set of options for direct builder calls, which do not pass through GetCheckItemDict
// and so get no defaults from it. Year 2008 and period 6 lie within the seeded calendar, and
// LocalDecimal 2 equals the scale of the seeded local currency. Each call returns a new
// dictionary, so a change made in one case does not reach another.
DictionaryPtr Options(bool arp) {
    auto d = NewDictionary();
    d->SetItem("strLanguage", "chs");
    d->SetItem("bArp", arp);
    d->SetItem("LocalDecimal", int32_t{2});
    d->SetItem("BYear", int32_t{2008});
    d->SetItem("BPeriod", int32_t{6});
    d->SetItem("bCheckPassed", false);
    d->SetItem("CurrencyID", int32_t{0});
    d->SetItem("ItemFilter", "");
    d->SetItem("bPreChecked", false);
    d->SetItem("AcctList", "1131,2121");
    return d;
}

DictionaryPtr OptionsWith(bool arp, const std::vector<Setting>& settings) {
    DictionaryPtr d = Options(arp);
    // Set after the defaults, so a case can replace a value such as BPeriod or add a key that
    // Options lacks.
    for (const Setting& s : settings) d->SetItem(s.key, s.value);
    return d;
}

void CheckQueryDb::SetUp() {
    db_.Exec(kBaseBook);
    // The properties name the receivable side for every test; a payable case differs only through
    // bArp in its options.
    props_ = db_.PropsString("AR", "chs");
    ClsInitBalCheckProbe::Init(check_, props_);
}

std::vector<std::string> CheckQueryDb::Rows(const std::string& sql,
                                            const std::vector<std::string>& columns) {
    auto cn = db_.Connect();
    auto rs = cn->Execute(sql);
    std::vector<std::string> rows;
    // A statement without a result set leaves the recordset closed, and there is nothing to move
    // through. It counts as no rows.
    if (rs->State() == ado::adStateClosed) return rows;
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
        std::string row;
        for (size_t i = 0; i < columns.size(); ++i) {
            // A bar between the cells only: the values 7 and NULL become "7|<NULL>".
            if (i) row += '|';
            row += CellText(rs->Value(columns[i]));
        }
        rows.push_back(row);
    }
    // The order of the database is not compared. Sorting is by text, so "10" comes before "9" and
    // expected lists must be written that way. Repeated rows stay, which lets a test notice
    // duplicates.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CheckQueryDb::ExpectRows(const char* book, Builder b, const Case& c,
                              const std::vector<std::string>& columns) {
    // The book is added to what the database already holds, so a second call in the same test also
    // sees the rows of the first.
    db_.Exec(book);
    std::string sql = Build(check_, b, OptionsWith(c.arp, c.settings));
    // c.rows is compared as it stands and has to be in sorted order already. The statement is
    // printed on failure so that it can be run by hand.
    EXPECT_EQ(Rows(sql, columns), c.rows) << BuilderName(b) << ":\n" << sql;
}

}  // namespace arp::checks_test
