// The reconciliation's invariants on generated books (invariant_books.h), through the entry
// points on the real database, both sides, every form, many seeds:
//   - no amount column of any row is Null;
//   - begin + debit - credit = end on the module side and on the ledger side (the payable side
//     of one period counts credit up: begin + credit - debit = end), and every difference is
//     ledger minus module;
//   - subtotal and total rows are the sums of the rows they cover, and the totals form equals
//     the sum of the contact rows;
//   - without unposted vouchers, a period's close is the next period's opening, row by row;
//   - a user restricted to some contacts gets some of the unrestricted contact rows, with the
//     same figures.
// The exceptions that the reconciliation's own rules make are stated where they are checked.
//
// Settings (environment): ARP_INVARIANT_SEEDS, the number of seeds (default 16), spread over
// the eight shards of the test; ARP_INVARIANT_FIRST_SEED, the first seed (default 1);
// ARP_INVARIANT_SEED, one seed alone, as a failure names it; ARP_INVARIANT_DUMP, a folder that
// receives the books of each seed as SQL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ado/recordset.h"
#include "platform/automation/dictionary.h"
#include "platform/automation/object_context.h"
#include "reconcile/invariant_books.h"
#include "server/cls_init_bal_check.h"
#include "support/test_db.h"

namespace arp {
namespace {

using invariant_test::Books;
using invariant_test::SideBooks;

constexpr int32_t kShards = 8;
constexpr int32_t kDefaultSeeds = 16;

int32_t EnvInt(const char* name, int32_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? static_cast<int32_t>(std::strtol(v, nullptr, 10)) : fallback;
}

enum class Form { Closing, Period, Initial };

struct Run {
    bool arp = true;
    Form form = Form::Closing;
    bool detail = true;
    size_t period = 0;  // index into Books::periods
    int32_t currency = 0;
    bool unpost = false;
    bool adjust = false;  // every foreign currency in rows of its own
    bool zangu = false;
    bool weiwai = false;
    bool reversed = false;  // the closing reconciliation counts the second account reversed
    bool restricted = false;

    bool Movements() const { return form != Form::Initial; }
    bool Provisional() const { return !arp && (zangu || weiwai) && currency <= 1; }

    std::string Describe(const Books& books) const {
        std::ostringstream s;
        s << (arp ? "receivable " : "payable ")
          << (form == Form::Closing  ? "closing"
              : form == Form::Period ? "period"
                                     : "initial")
          << (detail ? " per contact" : " totals") << " " << books.periods[period].year << "/"
          << books.periods[period].period << " currency " << currency;
        if (unpost) s << ", unposted vouchers";
        if (adjust) s << ", foreign currencies";
        if (zangu) s << ", provisional receipts";
        if (weiwai) s << ", outsourced receipts";
        if (reversed) s << ", second account reversed";
        if (restricted) s << ", restricted user";
        return s.str();
    }
};

// The amount columns: module, ledger and difference, of the end balance and (with movements)
// of the begin balance, debit and credit, in transaction and local currency.
std::vector<std::string> AmountColumns(const char* side, bool movements) {
    std::vector<std::string> cols;
    for (const char* kind : {"", "beg", "debit", "credit"}) {
        if (!movements && *kind) continue;
        for (const char* cur : {"for", ""})
            cols.push_back(std::string("f") + side + kind + "amount" + cur);
    }
    return cols;
}

struct Row {
    std::string acct;    // FAcctNumber
    std::string number;  // FItemClassNumber
    int32_t sumsort = 0;
    int32_t currency = 0;
    int32_t contact = 0;  // FItemClassID
    std::map<std::string, Decimal> amounts;

    const Decimal& At(const std::string& col) const { return amounts.at(col); }
    std::string Key() const {
        return acct + "|" + number + "|" + std::to_string(sumsort) + "|" + std::to_string(currency);
    }
};

struct Result {
    Run run;
    std::string what;
    std::vector<Row> rows;

    const Row* Find(std::string_view acct, std::string_view number, int32_t sumsort) const {
        for (const Row& r : rows)
            if (r.acct == acct && r.number == number && r.sumsort == sumsort) return &r;
        return nullptr;
    }
};

// Collects the failures of one seed, so that a broken rule gives one report with the first
// few cases rather than thousands of lines.
class Findings {
  public:
    void Expect(bool ok, const std::string& what) {
        if (ok) return;
        if (++count_ <= 12) first_ += "\n  " + what;
    }
    int32_t Count() const { return count_; }
    const std::string& First() const { return first_; }

  private:
    int32_t count_ = 0;
    std::string first_;
};

std::string Text(const Decimal& d) { return d.ToString(); }

class SeedCheck {
  public:
    SeedCheck(const Books& books, testing::TestDatabase& db) : books_(books), db_(db) {}

    const Findings& Check() {
        for (const SideBooks* side : {&books_.receivable, &books_.payable}) Side(*side);
        return findings_;
    }

  private:
    // The runs of one side and the invariants between them. The options vary with the seed.
    void Side(const SideBooks& side) {
        std::mt19937 pick(books_.seed * 2 + (side.arp ? 0 : 1));
        auto next = [&pick](uint32_t n) { return static_cast<uint32_t>(pick() % n); };
        Run base;
        base.arp = side.arp;
        base.currency = static_cast<int32_t>(std::vector<int32_t>{0, 0, 1, 2}[next(4)]);
        if (!side.arp) {
            const uint32_t kinds = next(5);
            base.zangu = kinds != 4;
            base.weiwai = kinds >= 2;
        }
        const bool reversed = side.accounts.size() > 1 && next(5) < 2;
        const size_t periods = books_.periods.size();

        // Every period, closing and period forms, per contact and in totals.
        std::map<std::tuple<Form, bool, size_t>, Result> main;
        for (size_t p = 0; p < periods; ++p)
            for (Form form : {Form::Closing, Form::Period})
                for (bool detail : {true, false}) {
                    Run r = base;
                    r.form = form, r.detail = detail, r.period = p;
                    r.reversed = form == Form::Closing && reversed;
                    main.emplace(std::tuple{form, detail, p}, Execute(side, r));
                }
        for (size_t p = 0; p < periods; ++p)
            for (Form form : {Form::Closing, Form::Period}) {
                const Result& detail = main.at({form, true, p});
                const Result& totals = main.at({form, false, p});
                TotalsAgreeWithContacts(totals, detail, true);
                if (p + 1 < periods) {
                    Continuity(detail, main.at({form, true, p + 1}));
                    Continuity(totals, main.at({form, false, p + 1}));
                }
            }

        // Unposted vouchers in one period.
        {
            const size_t p = next(static_cast<uint32_t>(periods));
            for (Form form : {Form::Closing, Form::Period}) {
                Run r = base;
                r.form = form, r.period = p, r.unpost = true;
                r.reversed = form == Form::Closing && reversed;
                const Result detail = Execute(side, r);
                r.detail = false;
                TotalsAgreeWithContacts(Execute(side, r), detail, true);
            }
        }

        // The initial balances.
        Run initial = base;
        initial.form = Form::Initial;
        const Result initial_detail = Execute(side, initial);
        initial.detail = false;
        const Result initial_totals = Execute(side, initial);
        TotalsAgreeWithContacts(initial_totals, initial_detail, true);

        // Every foreign currency: the totals of every period and the contact rows of one.
        {
            Run r = base;
            r.form = Form::Period, r.adjust = true, r.detail = false;
            r.currency = next(2) == 0 ? 0 : 2;
            std::optional<Result> before;
            for (size_t p = 0; p < periods; ++p) {
                r.period = p;
                Result now = Execute(side, r);
                if (before) Continuity(*before, now);
                before = std::move(now);
            }
            r.detail = true;
            r.period = next(static_cast<uint32_t>(periods));
            Execute(side, r);
        }

        // A user who may see some of the contacts, in one period.
        const size_t p = next(static_cast<uint32_t>(periods));
        for (Form form : {Form::Closing, Form::Period, Form::Initial}) {
            Run r = form == Form::Initial ? initial : base;
            r.form = form, r.detail = true, r.restricted = true;
            if (form != Form::Initial) r.period = p;
            r.reversed = form == Form::Closing && reversed;
            const Result detail = Execute(side, r);
            r.detail = false;
            const Result totals = Execute(side, r);
            const Result& open_detail =
                form == Form::Initial ? initial_detail : main.at({form, true, p});
            const Result& open_totals =
                form == Form::Initial ? initial_totals : main.at({form, false, p});
            Restricted(side, detail, open_detail);
            // The ledger side knows no data-access rights: the restricted totals keep the whole
            // ledger beside the module side of the contacts the user may see.
            TotalsAgreeWithContacts(totals, detail, false);
            SameLedger(totals, open_totals);
        }
    }

    Result Execute(const SideBooks& side, const Run& r) {
        Result result{r, r.Describe(books_), {}};
        auto d = NewDictionary();
        const auto& period = books_.periods[r.period];
        d->SetItem("BYear", period.year);
        d->SetItem("BPeriod", period.period);
        d->SetItem("ItemClass", side.item_class);
        d->SetItem("CurrencyID", r.currency);
        std::string accounts, logic;
        for (size_t i = 0; i < side.accounts.size(); ++i) {
            accounts += (i ? "," : "") + std::to_string(side.accounts[i]);
            logic += std::string(i ? "," : "") + (r.reversed && i == 1 ? "-" : "+");
        }
        d->SetItem("AcctList", accounts);
        d->SetItem("bArp", r.arp);
        d->SetItem("bShowDetail", r.detail);
        d->SetItem("bInitCheck", r.form == Form::Initial);
        d->SetItem("bUnPost", r.unpost);
        d->SetItem("bZanGu", r.zangu);
        d->SetItem("bWeiWai", r.weiwai);
        const std::string props =
            db_.PropsString(r.arp ? "AR" : "AP", "chs",
                            "UserID=" + std::to_string(r.restricted ? books_.restricted_user : 1));
        clsInitBalCheck check;
        ado::RecordsetPtr rs;
        if (r.form == Form::Closing) {
            d->SetItem("AcctLogic", logic);
            rs = check.GetClosingAmtCheck(props, d);
        } else {
            d->SetItem("bChkForAdjust", r.adjust);
            rs = check.GetInitAmtCheck(props, d);
        }
        findings_.Expect(rs != nullptr, result.what + ": the reconciliation answered nothing");
        if (!rs) return result;
        const std::vector<std::string> cols = [&] {
            std::vector<std::string> c;
            for (const char* s : {"arp", "gl", "diff"})
                for (auto& n : AmountColumns(s, r.Movements())) c.push_back(n);
            return c;
        }();
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            Row row;
            row.acct = rs->Value("FAcctNumber").ToString();
            row.number = rs->Value("FItemClassNumber").ToString();
            row.sumsort = rs->Value("FSumSort").ToLong();
            row.currency = rs->Value("FCurrencyID").ToLong();
            row.contact = rs->Value("FItemClassID").ToLong();
            for (const std::string& col : cols) {
                const Variant v = rs->Value(col);
                findings_.Expect(!v.IsNull(),
                                 result.what + ": " + col + " of row " + row.Key() + " is Null");
                row.amounts[col] = v.IsNull() ? Decimal() : v.ToDecimal();
            }
            result.rows.push_back(std::move(row));
        }
        RowRules(result);
        if (r.detail) Subtotals(result);
        return result;
    }

    // Within a row: the movements make the end balance, the differences are ledger minus module.
    void RowRules(const Result& result) {
        const Run& r = result.run;
        for (const Row& row : result.rows) {
            const std::string where = result.what + ", row " + row.Key();
            for (const char* cur : {"for", ""})
                for (const char* kind : {"", "beg", "debit", "credit"}) {
                    if (!r.Movements() && *kind) continue;
                    auto col = [&](const char* side) {
                        return std::string("f") + side + kind + "amount" + cur;
                    };
                    const Decimal expected = row.At(col("gl")) - row.At(col("arp"));
                    findings_.Expect(row.At(col("diff")) == expected,
                                     where + ": " + col("diff") + " " + Text(row.At(col("diff"))) +
                                         " is not ledger minus module " + Text(expected));
                }
            if (!r.Movements()) continue;
            for (const char* side : {"arp", "gl"}) {
                // The closing reconciliation counts the debit and credit of a reversed account
                // negative but keeps its balances as they are, so its ledger side moves by
                // figures that do not make its end balance.
                if (r.reversed && std::string(side) == "gl") continue;
                for (const char* cur : {"for", ""}) {
                    auto at = [&](const char* kind) {
                        return row.At(std::string("f") + side + kind + "amount" + cur);
                    };
                    // One period of the payable side counts in the ledger's sense, where the
                    // payable balance grows by credit; the closing reconciliation turns the
                    // payable side's movements round so that debit makes the balance grow.
                    const bool credit_up = !r.arp && r.form == Form::Period;
                    const Decimal moved =
                        credit_up ? at("credit") - at("debit") : at("debit") - at("credit");
                    findings_.Expect(at("beg") + moved == at(""),
                                     result.what + ", row " + row.Key() + ": " + side + cur +
                                         " begin " + Text(at("beg")) + " debit " +
                                         Text(at("debit")) + " credit " + Text(at("credit")) +
                                         " do not make the end " + Text(at("")));
                }
            }
        }
    }

    std::map<std::string, Decimal> Sum(const std::vector<const Row*>& rows,
                                       const std::map<std::string, Decimal>& like) {
        std::map<std::string, Decimal> sum;
        for (const auto& [col, v] : like) sum[col] = Decimal();
        for (const Row* r : rows)
            for (const auto& [col, v] : r->amounts) sum[col] = sum[col] + v;
        return sum;
    }

    void ExpectSame(const std::map<std::string, Decimal>& got,
                    const std::map<std::string, Decimal>& expected, const std::string& what,
                    const char* only_side = nullptr) {
        for (const auto& [col, v] : expected) {
            if (only_side && col.rfind(std::string("f") + only_side, 0) != 0) continue;
            auto it = got.find(col);
            findings_.Expect(it != got.end() && it->second == v,
                             what + ": " + col + " " +
                                 (it == got.end() ? std::string("missing") : Text(it->second)) +
                                 ", expected " + Text(v));
        }
    }

    // Subtotal rows are the sums of the contact rows they cover.
    void Subtotals(const Result& result) {
        std::vector<const Row*> contacts;
        for (const Row& r : result.rows)
            if (r.sumsort == 0) contacts.push_back(&r);
        if (result.run.form == Form::Closing) {
            // One period: its subtotal, the year's and the grand total hold the same sums.
            for (int32_t kind : {106, 109, 101}) {
                int32_t found = 0;
                for (const Row& r : result.rows)
                    if (r.sumsort == kind) {
                        ++found;
                        if (!contacts.empty())
                            ExpectSame(r.amounts, Sum(contacts, r.amounts),
                                       result.what + ", subtotal " + r.number);
                    }
                findings_.Expect(found == 1, result.what + ": " + std::to_string(found) +
                                                 " rows of kind " + std::to_string(kind));
            }
            return;
        }
        std::map<std::string, std::vector<const Row*>> by_account;
        for (const Row* r : contacts) by_account[r->acct].push_back(r);
        for (const auto& [acct, rows] : by_account) {
            const Row* subtotal = result.Find(acct + "(小计)", "", 101);
            findings_.Expect(subtotal != nullptr,
                             result.what + ": no subtotal row for account " + acct);
            if (subtotal)
                ExpectSame(subtotal->amounts, Sum(rows, subtotal->amounts),
                           result.what + ", subtotal of " + acct);
        }
    }

    // The totals form holds what the contact rows add up to. In the foreign-currency form the
    // contact rows carry the currency asked for, while the amounts of every foreign currency
    // meet only rows of their own currency, so there the two forms show different things.
    void TotalsAgreeWithContacts(const Result& totals, const Result& detail, bool both_sides) {
        if (totals.run.adjust) return;
        const std::string what = totals.what + " against the contact rows";
        const char* only = both_sides ? nullptr : "arp";
        if (totals.run.form == Form::Closing) {
            const Row* total = totals.Find("", "合计", 0);
            const Row* grand = detail.Find("", "(合计)", 101);
            findings_.Expect(total && grand && totals.rows.size() == 1,
                             what + ": not one total row and one grand total");
            if (total && grand) ExpectSame(total->amounts, grand->amounts, what, only);
            return;
        }
        findings_.Expect(static_cast<size_t>(std::count_if(
                             detail.rows.begin(), detail.rows.end(),
                             [](const Row& r) { return r.sumsort == 101; })) == totals.rows.size(),
                         what + ": not one subtotal per account row");
        for (const Row& total : totals.rows) {
            const Row* subtotal = detail.Find(total.acct + "(小计)", "", 101);
            findings_.Expect(subtotal != nullptr, what + ": no subtotal for " + total.acct);
            if (subtotal)
                ExpectSame(total.amounts, subtotal->amounts, what + " " + total.acct, only);
        }
    }

    // Without unposted vouchers, each row closes with what the same row opens with next period.
    void Continuity(const Result& before, const Result& after) {
        if (before.run.unpost) return;
        const std::string what = before.what + " closing against the next opening";
        std::map<std::string, const Row*> next;
        for (const Row& r : after.rows) next[r.Key()] = &r;
        findings_.Expect(before.rows.size() == after.rows.size(),
                         what + ": " + std::to_string(before.rows.size()) + " rows against " +
                             std::to_string(after.rows.size()));
        for (const Row& r : before.rows) {
            auto it = next.find(r.Key());
            findings_.Expect(it != next.end(), what + ": no row " + r.Key() + " next period");
            if (it == next.end()) continue;
            for (const char* side : {"arp", "gl", "diff"}) {
                // In the foreign-currency form the provisional receipts are left out (they are
                // all in the local currency) while their hooks still take amounts out, in the
                // hooks' own period only: they reach the period's close but no later opening.
                if (before.run.adjust && before.run.Provisional() && std::string(side) != "gl")
                    continue;
                for (const char* cur : {"for", ""}) {
                    const std::string end = std::string("f") + side + "amount" + cur;
                    const std::string begin = std::string("f") + side + "begamount" + cur;
                    findings_.Expect(r.At(end) == it->second->At(begin),
                                     what + ", row " + r.Key() + ": " + end + " " +
                                         Text(r.At(end)) + " but next " + begin + " " +
                                         Text(it->second->At(begin)));
                }
            }
        }
    }

    // The restricted user's contact rows are the unrestricted rows of the contacts the user may
    // see, with the same figures.
    void Restricted(const SideBooks& side, const Result& restricted, const Result& open) {
        auto visible = [&side](const Row& r) {
            return std::find(side.visible.begin(), side.visible.end(), r.contact) !=
                   side.visible.end();
        };
        std::map<std::string, const Row*> seen;
        for (const Row& o : open.rows)
            if (o.sumsort == 0 && visible(o)) seen[o.Key()] = &o;
        int32_t rows = 0;
        for (const Row& r : restricted.rows) {
            if (r.sumsort != 0) continue;
            ++rows;
            auto it = seen.find(r.Key());
            findings_.Expect(it != seen.end(), restricted.what + ": row " + r.Key() +
                                                   " is no unrestricted row of a visible contact");
            if (it != seen.end())
                ExpectSame(r.amounts, it->second->amounts, restricted.what + ", row " + r.Key());
        }
        findings_.Expect(rows == static_cast<int32_t>(seen.size()),
                         restricted.what + ": " + std::to_string(rows) + " contact rows, not the " +
                             std::to_string(seen.size()) + " of the contacts the user may see");
    }

    void SameLedger(const Result& restricted, const Result& open) {
        findings_.Expect(restricted.rows.size() == open.rows.size(),
                         restricted.what + ": not the rows of the unrestricted totals");
        for (size_t i = 0; i < restricted.rows.size() && i < open.rows.size(); ++i)
            ExpectSame(restricted.rows[i].amounts, open.rows[i].amounts,
                       restricted.what + ", ledger side of " + restricted.rows[i].Key(), "gl");
    }

    const Books& books_;
    testing::TestDatabase& db_;
    Findings findings_;
};

class GeneratedBooks : public ::testing::TestWithParam<int32_t> {};

TEST_P(GeneratedBooks, HoldTheReconciliationInvariants) {
    const int32_t shard = GetParam();
    std::vector<uint32_t> seeds;
    if (const int32_t one = EnvInt("ARP_INVARIANT_SEED", 0); one > 0) {
        if (shard == 0) seeds.push_back(static_cast<uint32_t>(one));
    } else {
        const int32_t first = EnvInt("ARP_INVARIANT_FIRST_SEED", 1);
        const int32_t count = EnvInt("ARP_INVARIANT_SEEDS", kDefaultSeeds);
        for (int32_t s = first + shard; s < first + count; s += kShards)
            seeds.push_back(static_cast<uint32_t>(s));
    }
    ActivityScope activity;  // the rights are asked for in the caller's activity
    for (uint32_t seed : seeds) {
        const Books books = invariant_test::MakeBooks(seed);
        if (const char* dump = std::getenv("ARP_INVARIANT_DUMP"))
            std::ofstream(std::string(dump) + "/seed-" + std::to_string(seed) + ".sql")
                << books.sql;
        testing::TestDatabase db;
        db.Exec(books.sql);
        SeedCheck check(books, db);
        const Findings& f = check.Check();
        EXPECT_EQ(f.Count(), 0) << "seed " << seed
                                << " (run it alone with ARP_INVARIANT_SEED=" << seed << "), "
                                << books.periods_per_year << " periods a year: " << f.Count()
                                << " findings, the first:" << f.First();
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, GeneratedBooks, ::testing::Range(0, kShards));

}  // namespace
}  // namespace arp
