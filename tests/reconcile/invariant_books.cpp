#include "reconcile/invariant_books.h"

#include <map>
#include <random>
#include <tuple>
#include <utility>

namespace arp::invariant_test {
namespace {

// Periods are counted from the first one of 2024 (k = 0). The books start two periods before
// the first check period, so that the first one opens with something, and run one period past
// the last.
constexpr int32_t kFirstCheck = 10;  // 2024/11
constexpr int32_t kChecks = 4;
constexpr int32_t kLastCheck = kFirstCheck + kChecks - 1;
constexpr int32_t kFirstData = kFirstCheck - 2;  // before the inventory start
constexpr int32_t kLastData = kLastCheck + 1;
constexpr int32_t kInventoryStart = kFirstCheck - 1;
constexpr int64_t kUsdRate = 7;  // local cents per dollar cent

std::string Two(int32_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// Twelve months a year, or thirteen periods of four weeks, in 2024 and 2025; the check periods
// run across the year end either way.
struct Calendar {
    int32_t per_year = 12;

    YearPeriod Of(int32_t k) const { return {2024 + k / per_year, k % per_year + 1}; }
    int32_t Periods() const { return 2 * per_year; }
    // Days from 2024-01-01 to the first day of period k.
    int32_t StartDay(int32_t k) const {
        if (per_year == 13) return 28 * k;
        int32_t days = 0;
        for (int32_t m = 0; m < k; ++m) {
            const int32_t month = m % 12 + 1, year = 2024 + m / 12;
            days += month == 2 ? (year % 4 == 0 ? 29 : 28)
                               : (month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31);
        }
        return days;
    }
    static std::string Day(int32_t days) {
        return "(date '2024-01-01' + " + std::to_string(days) + ")";
    }
    // Day `day` (1 to 28) of period k.
    std::string Date(int32_t k, int32_t day) const { return Day(StartDay(k) + day - 1); }
    std::string LastDate(int32_t k) const { return Day(StartDay(k + 1) - 1); }
};

std::string Money(int64_t cents) {
    const uint64_t a = cents < 0 ? static_cast<uint64_t>(-cents) : static_cast<uint64_t>(cents);
    return (cents < 0 ? "-" : "") + std::to_string(a / 100) + "." +
           Two(static_cast<int32_t>(a % 100));
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// The standard fixes what mt19937 yields for a seed, not what its distributions make of it, so
// ranges are taken from the raw numbers.
class Rng {
  public:
    explicit Rng(uint32_t seed) : engine_(seed) {}
    int64_t Int(int64_t lo, int64_t hi) {
        return lo + static_cast<int64_t>(engine_() % static_cast<uint64_t>(hi - lo + 1));
    }
    bool Chance(int32_t percent) { return Int(1, 100) <= percent; }
    template <class T>
    const T& Pick(const std::vector<T>& v) {
        return v[static_cast<size_t>(Int(0, static_cast<int64_t>(v.size()) - 1))];
    }

  private:
    std::mt19937 engine_;
};

// Rows of several tables, written out as one insert per table.
class Script {
  public:
    template <class... Values>
    void Row(const std::string& table, const Values&... values) {
        std::string row = "(";
        bool first = true;
        ((row += (first ? "" : ","), row += Text(values), first = false), ...);
        row += ")";
        auto [it, added] = index_.emplace(table, tables_.size());
        if (added) tables_.push_back({table, {}});
        tables_[it->second].second.push_back(std::move(row));
    }
    std::string Text() const {
        std::string sql;
        for (const auto& [table, rows] : tables_) {
            sql += "insert into " + table + " values\n";
            for (size_t i = 0; i < rows.size(); ++i) sql += (i ? ",\n " : " ") + rows[i];
            sql += ";\n";
        }
        return sql;
    }

  private:
    static std::string Text(const std::string& s) { return s; }
    static std::string Text(const char* s) { return s; }
    template <class T>
    static std::string Text(T v) {
        return std::to_string(v);
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> tables_;
    std::map<std::string, size_t> index_;
};

// The four measures of a balance in local and transaction currency.
struct Measures {
    int64_t begin = 0, debit = 0, credit = 0, end = 0;
    int64_t begin_for = 0, debit_for = 0, credit_for = 0, end_for = 0;
    void Add(const Measures& m) {
        begin += m.begin, debit += m.debit, credit += m.credit, end += m.end;
        begin_for += m.begin_for, debit_for += m.debit_for, credit_for += m.credit_for,
            end_for += m.end_for;
    }
};

// Transaction-currency cents and their local cents.
int64_t Local(int32_t currency, int64_t cents) { return currency == 2 ? cents * kUsdRate : cents; }

Measures InCurrency(int32_t currency, int64_t begin, int64_t debit, int64_t credit) {
    Measures m;
    m.begin_for = begin, m.debit_for = debit, m.credit_for = credit;
    m.end_for = begin + debit - credit;
    m.begin = Local(currency, begin), m.debit = Local(currency, debit);
    m.credit = Local(currency, credit), m.end = Local(currency, m.end_for);
    return m;
}

struct Contact {
    int32_t id;
    std::string number;
    bool department_combo;  // the ledger also keeps it together with a department
};

class Generator {
  public:
    explicit Generator(uint32_t seed) : rng_(seed) { books_.seed = seed; }

    Books Make() {
        calendar_.per_year = rng_.Chance(25) ? 13 : 12;
        books_.periods_per_year = calendar_.per_year;
        for (int32_t i = 0; i < kChecks; ++i)
            books_.periods.push_back(calendar_.Of(kFirstCheck + i));
        BaseData();
        for (bool arp : {true, false}) {
            Side(arp);
            UnpostedVouchers(arp);
            OpeningDocuments(arp);
            Settlements(arp);
        }
        LedgerRows();
        books_.voucher_form = rng_.Chance(50);
        if (books_.voucher_form)
            sql_.Row("t_systemprofile", "'IC'", "'MakeZanGuVoucher'", "'1'");
        else if (rng_.Chance(50))
            sql_.Row("t_systemprofile", "'IC'", "'MakeZanGuVoucher'", "'0'");
        PurchaseReceipts();
        OutsourcedReceipts();
        RestrictedUser();
        books_.sql = sql_.Text();
        return std::move(books_);
    }

  private:
    std::vector<Contact>& Contacts(bool arp) { return arp ? customers_ : suppliers_; }
    SideBooks& SideOf(bool arp) { return arp ? books_.receivable : books_.payable; }

    void BaseData() {
        sql_.Row("t_currency (fcurrencyid, fnumber, fname, fscale)", 1, "'RMB'", "'人民币'", 2);
        sql_.Row("t_currency (fcurrencyid, fnumber, fname, fscale)", 2, "'USD'", "'美元'", 2);
        sql_.Row("t_currency (fcurrencyid, fnumber, fname, fscale)", 3, "'EUR'", "'欧元'", 2);
        for (auto [id, number, name] :
             {std::tuple{1, "'001'", "'客户'"}, std::tuple{2, "'002'", "'部门'"},
              std::tuple{8, "'008'", "'供应商'"}})
            sql_.Row("t_itemclass (fitemclassid, fnumber, fname)", id, number, name);
        const char* item = "t_item (fitemid, fitemclassid, fnumber, fname, fdetail)";
        for (int32_t d = 1; d <= 2; ++d)
            sql_.Row(item, 300 + d, 2, Quote("D0" + std::to_string(d)),
                     Quote("部门" + std::to_string(d)), 1);
        // Every contact is a detail item of its class: the contact rows list only those, while
        // the totals take every balance of the class.
        for (bool arp : {true, false}) {
            const int32_t n = static_cast<int32_t>(rng_.Int(3, 6));
            for (int32_t i = 1; i <= n; ++i) {
                Contact c{(arp ? 100 : 200) + i, (arp ? "C0" : "S0") + std::to_string(i),
                          rng_.Chance(30)};
                sql_.Row(item, c.id, arp ? 1 : 8, Quote(c.number), Quote("往来" + c.number), 1);
                Contacts(arp).push_back(c);
            }
        }
        // Every account keeps its detail by the contacts' class: for the contact rows the
        // ledger counts only accounts whose detail definition holds that class.
        const char* account = "t_account (faccountid, fnumber, fname, fdc, fdetailid, fcurrencyid)";
        sql_.Row(account, 1122, "'1122'", "'应收账款'", 1, 1, 0);
        sql_.Row(account, 2203, "'2203'", "'预收账款'", -1, 1, 0);
        sql_.Row(account, 2202, "'2202'", "'应付账款'", -1, 2, 0);
        sql_.Row(account, 1123, "'1123'", "'预付账款'", 1, 2, 0);
        sql_.Row(account, 6001, "'6001'", "'主营业务收入'", -1, 0, 0);
        books_.receivable = {true, 1, {1122, 2203}, {}};
        books_.payable = {false, 8, {2202, 1123}, {}};
        for (SideBooks* s : {&books_.receivable, &books_.payable})
            if (rng_.Chance(25)) s->accounts.pop_back();

        const char* detail = "t_itemdetailv (fdetailid, fitemclassid, fitemid)";
        sql_.Row(detail, 1, 1, -1);
        sql_.Row(detail, 2, 8, -1);
        for (bool arp : {true, false})
            for (const Contact& c : Contacts(arp)) {
                sql_.Row(detail, 1000 + c.id, arp ? 1 : 8, c.id);
                if (c.department_combo) {
                    sql_.Row(detail, 2000 + c.id, arp ? 1 : 8, c.id);
                    sql_.Row(detail, 2000 + c.id, 2, 301 + c.id % 2);
                }
            }

        for (int32_t k = 0; k < calendar_.Periods(); ++k) {
            const YearPeriod p = calendar_.Of(k);
            sql_.Row("t_perioddate (fyear, fperiod, fstartdate, fenddate)", p.year, p.period,
                     calendar_.Date(k, 1), calendar_.LastDate(k));
        }
        const YearPeriod ic = calendar_.Of(kInventoryStart);
        const YearPeriod gl = rng_.Chance(50) ? calendar_.Of(kFirstCheck) : calendar_.Of(0);
        const char* profile = "t_systemprofile (fcategory, fkey, fvalue)";
        sql_.Row(profile, "'IC'", "'startyear'", Quote(std::to_string(ic.year)));
        sql_.Row(profile, "'IC'", "'StartPeriod'", Quote(std::to_string(ic.period)));
        sql_.Row(profile, "'GL'", "'StartYear'", Quote(std::to_string(gl.year)));
        sql_.Row(profile, "'GL'", "'StartPeriod'", Quote(std::to_string(gl.period)));
        sql_.Row("t_vouchergroup (fgroupid, fname)", 1, "'记'");
    }

    // Contact balances of the module and the ledger's balances beside them: mostly the same
    // figures (in the ledger's sense of debit and credit), now and then a difference that the
    // ledger then carries on. Once a balance starts it stands in every later period.
    void Side(bool arp) {
        const SideBooks& side = SideOf(arp);
        for (const Contact& c : Contacts(arp))
            for (int32_t account : side.accounts) {
                if (account != side.accounts.front() && !rng_.Chance(60)) continue;
                std::vector<int32_t> currencies = {1};
                if (rng_.Chance(30)) currencies.push_back(2);
                for (int32_t currency : currencies) {
                    const int32_t start = static_cast<int32_t>(
                        rng_.Chance(75) ? kFirstCheck : rng_.Int(kFirstCheck + 1, kLastCheck));
                    // A balance that starts later starts from nothing on both sides.
                    int64_t begin = 0, gl_begin = 0;
                    if (start == kFirstCheck) {
                        if (rng_.Chance(80)) begin = rng_.Int(-2000'00, 20000'00);
                        gl_begin = (arp ? begin : -begin) + Difference();
                    }
                    for (int32_t k = start; k <= kLastCheck; ++k) {
                        const int64_t debit = rng_.Chance(70) ? rng_.Int(0, 5000'00) : 0;
                        const int64_t credit = rng_.Chance(60) ? rng_.Int(0, 5000'00) : 0;
                        ContactBalance(k, arp, c.id, account, currency,
                                       InCurrency(currency, begin, debit, credit));
                        const int64_t gl_debit = (arp ? debit : credit) + Difference();
                        const int64_t gl_credit = (arp ? credit : debit) + Difference();
                        Ledger(k, account, 1000 + c.id, currency,
                               InCurrency(currency, gl_begin, gl_debit, gl_credit));
                        begin += debit - credit;
                        gl_begin += gl_debit - gl_credit;
                    }
                }
                if (c.department_combo) {
                    int64_t gl_begin = rng_.Int(-300'00, 300'00);
                    for (int32_t k = kFirstCheck; k <= kLastCheck; ++k) {
                        const int64_t d = rng_.Int(0, 200'00), cr = rng_.Int(0, 200'00);
                        Ledger(k, account, 2000 + c.id, 1, InCurrency(1, gl_begin, d, cr));
                        gl_begin += d - cr;
                    }
                }
            }
    }

    int64_t Difference() { return rng_.Chance(12) ? rng_.Int(-500'00, 500'00) : 0; }

    void ContactBalance(int32_t k, bool arp, int32_t contact, int32_t account, int32_t currency,
                        const Measures& m) {
        const YearPeriod p = calendar_.Of(k);
        sql_.Row(
            "t_rp_contactbal (fyear, fperiod, frp, fitemclassid, fcustomer, faccountid, "
            "fcurrencyid, fbeginbalance, fdebit, fcredit, fendbalance, fbeginbalancefor, "
            "fdebitfor, fcreditfor, fendbalancefor)",
            p.year, p.period, arp ? 1 : 0, arp ? 1 : 8, contact, account, currency, Money(m.begin),
            Money(m.debit), Money(m.credit), Money(m.end), Money(m.begin_for), Money(m.debit_for),
            Money(m.credit_for), Money(m.end_for));
    }

    void Ledger(int32_t k, int32_t account, int32_t combo, int32_t currency, const Measures& m) {
        ledger_[{k, account, combo, currency}].Add(m);
    }

    // The ledger's rows: each currency, the rows of all currencies together (currency 0, in
    // local currency), and per account the row without detail that sums its detail rows.
    void LedgerRows() {
        std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, Measures> rows = ledger_;
        for (const auto& [key, m] : ledger_) {
            auto [k, account, combo, currency] = key;
            Measures local = m;
            local.begin_for = m.begin, local.debit_for = m.debit;
            local.credit_for = m.credit, local.end_for = m.end;
            rows[{k, account, combo, 0}].Add(local);
        }
        for (const auto& [key, m] : std::map(rows)) {
            auto [k, account, combo, currency] = key;
            rows[{k, account, 0, currency}].Add(m);
        }
        for (const auto& [key, m] : rows) {
            auto [k, account, combo, currency] = key;
            const YearPeriod p = calendar_.Of(k);
            sql_.Row(
                "t_balance (fyear, fperiod, faccountid, fdetailid, fcurrencyid, fbeginbalance, "
                "fdebit, fcredit, fendbalance, fbeginbalancefor, fdebitfor, fcreditfor, "
                "fendbalancefor)",
                p.year, p.period, account, combo, currency, Money(m.begin), Money(m.debit),
                Money(m.credit), Money(m.end), Money(m.begin_for), Money(m.debit_for),
                Money(m.credit_for), Money(m.end_for));
        }
    }

    int32_t Combo(const Contact& c) {
        return c.department_combo && rng_.Chance(50) ? 2000 + c.id : 1000 + c.id;
    }

    // Vouchers not yet posted, some posted ones (which the ledger's balances hold already), in
    // the check periods. An entry on a reconciled account carries a contact's detail: the
    // totals take every entry of the account, the contact rows those of their contacts.
    void UnpostedVouchers(bool arp) {
        const SideBooks& side = SideOf(arp);
        const int64_t n = rng_.Int(0, 4);
        for (int64_t i = 0; i < n; ++i) {
            const int32_t id = next_voucher_++;
            const int32_t k = static_cast<int32_t>(rng_.Int(kFirstCheck, kLastCheck));
            const YearPeriod p = calendar_.Of(k);
            sql_.Row("t_voucher (fvoucherid, fyear, fperiod, fposted, fnumber, fgroupid, fdate)",
                     id, p.year, p.period, rng_.Chance(20) ? 1 : 0, id, 1, calendar_.Date(k, 15));
            const int64_t entries = rng_.Int(1, 2);
            for (int64_t e = 1; e <= entries; ++e) {
                const int32_t currency = rng_.Chance(25) ? 2 : 1;
                const int64_t amount = rng_.Int(1'00, 3000'00);
                const int32_t dc = rng_.Chance(50) ? 1 : 0;
                const char* entry =
                    "t_voucherentry (fvoucherid, fentryid, faccountid, fdetailid, fdc, famountfor, "
                    "famount, fcurrencyid)";
                sql_.Row(entry, id, 2 * e - 1, rng_.Pick(side.accounts),
                         Combo(rng_.Pick(Contacts(arp))), dc, Money(amount),
                         Money(Local(currency, amount)), currency);
                sql_.Row(entry, id, 2 * e, 6001, 0, 1 - dc, Money(amount),
                         Money(Local(currency, amount)), currency);
            }
        }
    }

    void OpeningDocuments(bool arp) {
        const SideBooks& side = SideOf(arp);
        for (const Contact& c : Contacts(arp)) {
            const int64_t n = rng_.Int(0, 2);
            for (int64_t i = 0; i < n; ++i) {
                const int32_t id = next_document_++;
                const int32_t currency = rng_.Chance(25) ? 2 : 1;
                const int32_t account = rng_.Chance(8) ? 0 : rng_.Pick(side.accounts);
                sql_.Row(
                    "t_rp_begdata (finterid, fitemclassid, fcomid, faccountid, frp, fcurrencyid, "
                    "ftype)",
                    id, side.item_class, c.id, account, arp ? 1 : 0, currency,
                    rng_.Pick(std::vector<int32_t>{1, 1, 2, 5, 6, 15}));
                const int64_t entries = rng_.Int(1, 2);
                for (int64_t e = 0; e < entries; ++e) {
                    const int64_t amount = rng_.Int(1'00, 8000'00);
                    sql_.Row("t_rp_begdataentry (finterid, famountfor, famount)", id, Money(amount),
                             Money(Local(currency, amount)));
                }
            }
        }
    }

    // Settlement entries of bills against receipts (or payments), from two periods before the
    // first check period on. Every entry carries the contacts' class: the balance before the
    // period takes every entry of the side, the period only those of the class.
    void Settlements(bool arp) {
        const SideBooks& side = SideOf(arp);
        const int64_t n = rng_.Int(2, 7);
        for (int64_t i = 0; i < n; ++i) {
            const int32_t fid = next_check_++;
            const Contact& c = rng_.Pick(Contacts(arp));
            const int32_t k = static_cast<int32_t>(rng_.Int(kFirstData, kLastData));
            const std::string date = calendar_.Date(k, static_cast<int32_t>(rng_.Int(1, 28)));
            const int32_t currency = rng_.Chance(25) ? 2 : 1;
            const int64_t amount = rng_.Int(1'00, 2000'00);
            auto entry = [&](int32_t contact_id, int32_t type, int32_t bill, int32_t entry_id,
                             int64_t cents) {
                sql_.Row(
                    "t_rp_newcheckinfo (fid, fcontactid, fcheckdate, fexplanation, fcustomer, "
                    "fcurrencyid, frp, fitemclassid, ftype, fbillid, fchecktype)",
                    fid, contact_id, date, "'核销'", c.id, currency, arp ? 1 : 0, side.item_class,
                    type, bill, 1);
                sql_.Row(
                    "t_rp_checkentry (fid, fcontactid, ftype, fisinit, fbillid, fentryid, "
                    "fcheckamountfor, fcheckamount)",
                    fid, contact_id, type, 0, bill, entry_id, Money(cents),
                    Money(Local(currency, cents)));
            };
            const int32_t bill = next_bill_++;
            sql_.Row("t_rp_arpbill (fbillid, faccountid)", bill, rng_.Pick(side.accounts));
            entry(1, 1, bill, 0, amount);
            if (rng_.Chance(70)) {
                const int32_t receipt = next_bill_++;
                sql_.Row("t_rp_arbillofsh (fbillid, findex, faccountid)", receipt, 1,
                         rng_.Pick(side.accounts));
                sql_.Row("t_rp_newreceivebill (fbillid, fpre)", receipt, 0);
                entry(2, 5, receipt, 1, rng_.Chance(70) ? amount : rng_.Int(1'00, 2000'00));
            }
        }
    }

    // The voucher id of a receipt: -1, a voucher of its own period, or none (null or 0).
    std::string ReceiptVoucher(int32_t k, int32_t day, bool with_voucher) {
        const int64_t roll = rng_.Int(1, 100);
        if (with_voucher || roll <= 80) {
            if (rng_.Chance(55)) return "-1";
            // The receipt's period takes its voucher's year: the voucher lies in the receipt's
            // own year, so that year and period name one period.
            const int32_t id = next_voucher_++;
            const YearPeriod p = calendar_.Of(k);
            sql_.Row("t_voucher (fvoucherid, fyear, fperiod, fposted, fnumber, fgroupid, fdate)",
                     id, p.year, p.period, 1, id, 1, calendar_.Date(k, day));
            return std::to_string(id);
        }
        return roll <= 95 ? "null" : "0";
    }

    // The hooks of one receipt, none before its own period. A receipt is hooked by quantity or
    // once by an equity hook, never both: an equity hook takes the whole receipt out of the
    // provisional amounts, whatever quantity was hooked before. Answers the period of the
    // equity hook, or -1.
    int32_t Hooks(int32_t bill, int32_t k, const std::vector<int64_t>& quantities,
                  int32_t hook_type, bool quantity_hooks, bool equity_allowed) {
        const char* hook =
            "ichookrelations (fibinterid, fentryid, fibtag, fequityhook, fhookqty, fyear, fperiod, "
            "fgroupno, ftrantype)";
        const int64_t roll = rng_.Int(1, 100);
        if (quantity_hooks && roll <= 35) {
            for (size_t e = 0; e < quantities.size(); ++e) {
                if (!rng_.Chance(70)) continue;
                const int64_t hooks = rng_.Int(1, 2);
                for (int64_t h = 0; h < hooks; ++h) {
                    const YearPeriod p = calendar_.Of(static_cast<int32_t>(rng_.Int(k, kLastData)));
                    sql_.Row(hook, bill, e + 1, 1, 0, rng_.Int(1, quantities[e]), p.year, p.period,
                             next_group_++, hook_type);
                }
            }
        } else if (equity_allowed && roll <= 55) {
            const int32_t at = static_cast<int32_t>(rng_.Int(k, kLastData));
            const YearPeriod p = calendar_.Of(at);
            sql_.Row(hook, bill, 1, 1, 1, quantities.front(), p.year, p.period, next_group_++,
                     hook_type);
            return at;
        }
        if (rng_.Chance(5))
            sql_.Row(hook, bill, 1, 4, 0, quantities.front(), calendar_.Of(k).year,
                     calendar_.Of(k).period, next_group_++, hook_type);
        return -1;
    }

    // Provisional vouchers of one receipt: estimates and reversals in turn, beginning and
    // ending with an estimate when `end_estimated`, in the receipt's period or later, with ids
    // that grow with time (the latest voucher of a receipt is the one with the highest id), and
    // none after its equity hook.
    void ProvisionalVouchers(int32_t bill, int32_t k, int32_t equity_at, int32_t estimate,
                             int32_t reversal, bool end_estimated) {
        const int32_t last = equity_at >= 0 ? equity_at : kLastData;
        int64_t n = rng_.Int(end_estimated ? 1 : 0, 3);
        if (end_estimated && n % 2 == 0) ++n;
        int32_t at = static_cast<int32_t>(rng_.Int(k, last));
        for (int64_t i = 0; i < n; ++i) {
            const YearPeriod p = calendar_.Of(at);
            sql_.Row("t_makevouchtemp (fscbillinterid, ftrantype, fyear, fperiod, fvchinterid)",
                     bill, i % 2 == 0 ? estimate : reversal, p.year, p.period, next_vch_++);
            at = static_cast<int32_t>(rng_.Int(at, last));
        }
    }

    // Entry quantities and amounts of one receipt: each amount is its quantity times a unit
    // price, so that every hooked share of it is exact in cents.
    std::vector<std::pair<int64_t, int64_t>> Entries() {
        std::vector<std::pair<int64_t, int64_t>> entries;
        const int64_t n = rng_.Int(1, 2);
        for (int64_t e = 0; e < n; ++e) {
            const int64_t qty = rng_.Int(1, 8);
            entries.emplace_back(qty, qty * rng_.Int(1'00, 300'00));
        }
        return entries;
    }

    static std::vector<int64_t> Quantities(const std::vector<std::pair<int64_t, int64_t>>& e) {
        std::vector<int64_t> q;
        for (const auto& [qty, amount] : e) q.push_back(qty);
        return q;
    }

    int32_t SupplierAccount() {
        return rng_.Chance(85) ? books_.payable.accounts.front()
                               : rng_.Pick(books_.payable.accounts);
    }

    // Purchase receipts (stock bills of type 1). Receipts without a voucher id still count
    // their provisional vouchers, while an equity hook takes out only receipts with one: an
    // equity hook goes only to receipts with a voucher id.
    void PurchaseReceipts() {
        const int64_t n = rng_.Int(4, 9);
        for (int64_t i = 0; i < n; ++i) {
            const int32_t id = next_stock_++;
            const int32_t k = static_cast<int32_t>(rng_.Int(kFirstData, kLastCheck));
            const int32_t day = static_cast<int32_t>(rng_.Int(1, 28));
            const std::string voucher = ReceiptVoucher(k, day, false);
            const auto entries = Entries();
            sql_.Row(
                "icstockbill (finterid, ftrantype, fcancellation, fcussentacctid, fdate, fbillno, "
                "fvchinterid, fsupplyid, fdeptid, fempid)",
                id, 1, rng_.Chance(5) ? 1 : 0, SupplierAccount(), calendar_.Date(k, day),
                Quote("WIN" + std::to_string(id)), voucher, rng_.Pick(suppliers_).id,
                rng_.Chance(50) ? "null" : "301", "null");
            for (size_t e = 0; e < entries.size(); ++e)
                sql_.Row("icstockbillentry (finterid, fentryid, fqty, famount, fprocesscost)", id,
                         e + 1, entries[e].first, Money(entries[e].second), "0");
            const bool has_voucher = voucher != "null" && voucher != "0";
            const int32_t equity_at = Hooks(id, k, Quantities(entries), 1, true, has_voucher);
            ProvisionalVouchers(id, k, equity_at, 4000, -4000, false);
        }
    }

    // Outsourced receipts of both sources. The update takes one of the two blocks' rows for a
    // work row, so the books keep the blocks in agreement: their hooks carry the shop receipts'
    // type, which the second block alone asks for; in the voucher form they have no quantity
    // hooks (the second block reads them, the first its vouchers) and each receipt one standing
    // estimate; and every receipt has a voucher id, without which the second block passes it by.
    void OutsourcedReceipts() {
        const int64_t n = rng_.Int(2, 6);
        for (int64_t i = 0; i < n; ++i) {
            const bool shop = rng_.Chance(50);
            const int32_t id = shop ? next_shop_++ : next_stock_++;
            const int32_t k = static_cast<int32_t>(rng_.Int(kFirstData, kLastCheck));
            const int32_t day = static_cast<int32_t>(rng_.Int(1, 28));
            const std::string voucher = ReceiptVoucher(k, day, true);
            const auto entries = Entries();
            const int32_t supplier = rng_.Pick(suppliers_).id;
            if (shop) {
                // Now and then with a time of day, which the calendar compares as the day's text.
                const std::string date = calendar_.Date(k, day);
                const std::string time = rng_.Chance(30) ? "(" + date + " + time '16:45')" : date;
                sql_.Row(
                    "icshop_subcin (finterid, fbilltype, facctid, fdate, fbillno, fvchinterid, "
                    "fsupplierid)",
                    id, rng_.Chance(5) ? 1 : 0, SupplierAccount(), time,
                    Quote("SUB" + std::to_string(id)), voucher, supplier);
                for (size_t e = 0; e < entries.size(); ++e)
                    sql_.Row("icshop_subcinentry (finterid, findex, fbasepassqty, famount)", id,
                             e + 1, entries[e].first, Money(entries[e].second));
            } else {
                sql_.Row(
                    "icstockbill (finterid, ftrantype, fcancellation, fcussentacctid, fdate, "
                    "fbillno, fvchinterid, fsupplyid, fdeptid, fempid)",
                    id, 5, rng_.Chance(5) ? 1 : 0, SupplierAccount(), calendar_.Date(k, day),
                    Quote("JIN" + std::to_string(id)), voucher, supplier, "null", "null");
                for (size_t e = 0; e < entries.size(); ++e)
                    sql_.Row("icstockbillentry (finterid, fentryid, fqty, famount, fprocesscost)",
                             id, e + 1, entries[e].first, Money(entries[e].second * 3),
                             Money(entries[e].second));
            }
            const int32_t equity_at =
                Hooks(id, k, Quantities(entries), 1002523, !books_.voucher_form, true);
            ProvisionalVouchers(id, k, equity_at, 5, 301, books_.voucher_form);
        }
    }

    void RestrictedUser() {
        const int32_t user = books_.restricted_user;
        sql_.Row("t_AccessUser (FUserID)", user);
        sql_.Row("t_AccessTable (FUserID, FTableName)", user, "'t_item'");
        for (bool arp : {true, false}) {
            std::vector<int32_t>& visible = SideOf(arp).visible;
            for (const Contact& c : Contacts(arp))
                if (rng_.Chance(50)) visible.push_back(c.id);
            if (visible.empty()) visible.push_back(Contacts(arp).back().id);
            if (visible.size() == Contacts(arp).size()) visible.erase(visible.begin());
            for (int32_t id : visible)
                sql_.Row("t_AccessRow (FUserID, FTableName, FKeyValue)", user, "'t_item'", id);
        }
    }

    Rng rng_;
    Calendar calendar_;
    Books books_;
    Script sql_;
    std::vector<Contact> customers_, suppliers_;
    std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, Measures> ledger_;
    int32_t next_voucher_ = 9001, next_document_ = 7001, next_check_ = 1, next_bill_ = 501;
    int32_t next_stock_ = 1, next_shop_ = 5001, next_group_ = 1, next_vch_ = 1;
};

}  // namespace

Books MakeBooks(uint32_t seed) { return Generator(seed).Make(); }

}  // namespace arp::invariant_test
