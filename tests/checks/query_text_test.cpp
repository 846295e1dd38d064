// The check-item texts where their shape is the contract: the two forms of the period
// condition, the currency extension of the item filter in every part that applies it, the order
// of the union parts, what a builder leaves out, and the line breaks.
#include <gtest/gtest.h>

#include "checks/check_queries.h"

namespace arp::checks_test {
namespace {

// The search resumes one character after each hit, so overlapping matches count as well: "aa" is
// found twice in "aaa". The piece must not be empty.
size_t Count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// Cuts only at this exact separator, including the blank after "union". A text without it comes
// back as one part, and a union written in another way stays inside its part, which then shows up
// as a wrong number of parts.
std::vector<std::string> UnionParts(const std::string& text) {
    std::vector<std::string> parts;
    const std::string sep = "\r\nunion \r\n";
    size_t start = 0;
    // The next search begins at start, just behind the separator that was cut, so neighbouring
    // parts share no characters.
    for (size_t at = text.find(sep); at != std::string::npos; at = text.find(sep, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + sep.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Builders that need no data source, so that their texts can be looked at without a database.
constexpr Builder kOffline[] = {
    Builder::kUnVchBill,         Builder::kUnVchInvoice,      Builder::kUnVchArpBill,
    Builder::kNoBillVoucher,     Builder::kUnAuditArpBill,    Builder::kUnCheckExpenseInvoice,
    Builder::kPeriodDiffInvoice, Builder::kVchPeriodDiffBill, Builder::kUnAccountArpBill,
    Builder::kUnConfirmCashBill, Builder::kAdjustRate,
};

// Both strings are compared blank for blank and rest on Options giving 2008 and 6. Neither
// contains the other ("= 6)" against "<=6 )"), so a count of one form is never raised by the
// other.
const std::string kExact = "(v1.FYear = 2008 and v1.FPeriod = 6)";
const std::string kUpTo = "( (v1.FYear = 2008 and v1.FPeriod <=6 ) or v1.FYear < 2008 )";

TEST(CheckQueryText, PeriodConditionOnTheMainTable) {
    // The counts equal the union parts on the receivable side without bShowAll: kUnVchArpBill has
    // 3, the sales invoice, the module's bills and the receipts; kUnAccountArpBill has 6, the same
    // three sources once for each of its two messages.
    struct {
        Builder builder;
        size_t parts;         // how often the condition is written
        bool honours_passed;  // False: the period alone whatever bCheckPassed says
    } cases[] = {
        {Builder::kUnVchInvoice, 1, true},       {Builder::kUnVchArpBill, 3, true},
        {Builder::kNoBillVoucher, 1, true},      {Builder::kUnCheckExpenseInvoice, 1, true},
        {Builder::kUnAccountArpBill, 6, true},   {Builder::kAdjustRate, 1, true},
        {Builder::kPeriodDiffInvoice, 1, false},
    };
    clsInitBalCheck check;
    for (const auto& c : cases) {
        std::string alone = Build(check, c.builder, Options(true));
        std::string up_to = Build(check, c.builder, OptionsWith(true, {{"bCheckPassed", true}}));
        EXPECT_EQ(Count(alone, kExact), c.parts) << BuilderName(c.builder) << ":\n" << alone;
        // The shorter piece stops before the number, so an open-ended period is noticed whatever
        // value or blank follows it.
        EXPECT_EQ(Count(alone, "v1.FPeriod <="), 0u) << BuilderName(c.builder);
        if (c.honours_passed) {
            EXPECT_EQ(Count(up_to, kUpTo), c.parts) << BuilderName(c.builder) << ":\n" << up_to;
            EXPECT_EQ(Count(up_to, kExact), 0u) << BuilderName(c.builder);
        } else {
            // Comparing whole texts also shows that bCheckPassed changes nothing else in this
            // query.
            EXPECT_EQ(up_to, alone) << BuilderName(c.builder) << " keeps to the period alone";
        }
    }
}

// Endorsement, discount and transfer use the alias d and the settlement uses s, hence 3 and 1 for
// the four receivable parts.
TEST(CheckQueryText, TheNotesTestCalendarMonthsOfTheOperationDate) {
    clsInitBalCheck check;
    std::string alone = check.GetUnVchBillStr(Options(true));
    EXPECT_EQ(Count(alone, " and Year(d.FDate)=2008 and Month(d.FDate)=6"), 3u) << alone;
    EXPECT_EQ(Count(alone, " and Year(s.FDate)=2008 and Month(s.FDate)=6"), 1u) << alone;
    // The year branch is needed beside the month test: November 2007 has month 11, which is above
    // 6, and is let in only by Year < 2008.
    std::string up_to = check.GetUnVchBillStr(OptionsWith(true, {{"bCheckPassed", true}}));
    EXPECT_EQ(
        Count(up_to, " and ((Year(d.FDate)=2008 and Month(d.FDate) <=6) or Year(d.FDate)<2008)"),
        3u)
        << up_to;
    EXPECT_EQ(
        Count(up_to, " and ((Year(s.FDate)=2008 and Month(s.FDate) <=6) or Year(s.FDate)<2008)"),
        1u)
        << up_to;
}

// Each builder that applies the item filter, and how many of its parts apply it on each side.
struct FilterUse {
    Builder builder;
    size_t receivable_parts;
    size_t payable_parts;
};
// The sides differ only for kUnVchBill: receivable notes have four operations, payable notes only
// the settlement. A part added to one of these queries needs its count changed here, or a part
// that forgot the filter would go unseen.
constexpr FilterUse kFilterUses[] = {
    {Builder::kUnVchBill, 4, 1},         {Builder::kUnVchInvoice, 1, 1},
    {Builder::kUnVchArpBill, 3, 3},      {Builder::kUnAuditArpBill, 1, 1},
    {Builder::kPeriodDiffInvoice, 1, 1}, {Builder::kUnAccountArpBill, 6, 6},
};

TEST(CheckQueryText, CurrencyExtendsTheFilterInEveryPartThatAppliesIt) {
    clsInitBalCheck check;
    const std::string filter = "t10.FNumber = 'USD'";
    for (const FilterUse& u : kFilterUses) {
        for (bool arp : {true, false}) {
            const size_t parts = arp ? u.receivable_parts : u.payable_parts;
            SCOPED_TRACE(std::string(BuilderName(u.builder)) + (arp ? " receivable" : " payable"));
            // Both 0 and -1 mean no currency, so neither may leave a condition in the text.
            for (int32_t none : {0, -1}) {
                std::string text =
                    Build(check, u.builder, OptionsWith(arp, {{"CurrencyID", none}}));
                EXPECT_EQ(Count(text, "t10.FCurrencyID = "), 0u) << text;
            }
            std::string alone =
                Build(check, u.builder, OptionsWith(arp, {{"CurrencyID", int32_t{3}}}));
            // The period-difference query starts its own WHERE with the filter.
            const std::string lead =
                u.builder == Builder::kPeriodDiffInvoice ? "    where " : " and ";
            // The currency condition brings its own leading blank, so the text searched for is "
            // and  t10.FCurrencyID = 3" with two blanks after "and". Tidying the blanks in the
            // builder would break this count.
            EXPECT_EQ(Count(alone, lead + " t10.FCurrencyID = 3"), parts) << alone;
            // With both options set, the caller's filter comes first and the currency is appended
            // to it, joined by " and ".
            std::string both =
                Build(check, u.builder,
                      OptionsWith(arp, {{"CurrencyID", int32_t{3}}, {"ItemFilter", filter}}));
            EXPECT_EQ(Count(both, lead + filter + " and  t10.FCurrencyID = 3"), parts) << both;
            std::string own = Build(check, u.builder, OptionsWith(arp, {{"ItemFilter", filter}}));
            EXPECT_EQ(Count(own, lead + filter), parts) << own;
            EXPECT_EQ(Count(own, "t10.FCurrencyID = "), 0u) << own;
        }
    }
}

TEST(CheckQueryText, TheContactItemIsJoinedForTheCallersFilterOnly) {
    clsInitBalCheck check;
    const std::vector<Setting> currency_only = {{"CurrencyID", int32_t{2}}};
    // The filter names t1, which is the alias of the contact item, so the join must be there or
    // the text could not run.
    const std::vector<Setting> own_filter = {{"ItemFilter", "t1.FNumber = 'C01'"}};

    std::string notes = check.GetUnVchBillStr(OptionsWith(true, currency_only));
    EXPECT_EQ(Count(notes, "t_item t1"), 0u) << notes;
    notes = check.GetUnVchBillStr(OptionsWith(true, own_filter));
    // The join is needed once in each of the four receivable parts, since every SELECT of a union
    // resolves its own aliases.
    EXPECT_EQ(Count(notes, " inner join t_item t1 on (b.FCustomer = t1.FItemID)"), 4u) << notes;

    DictionaryPtr d = OptionsWith(false, currency_only);
    std::string bills = check.GetUnAuditArpBillStr(d);
    EXPECT_EQ(Count(bills, "t_item t1"), 0u) << bills;
    d = OptionsWith(false, own_filter);
    bills = check.GetUnAuditArpBillStr(d);
    EXPECT_EQ(Count(bills, " inner join t_item t1 on (v1.FCustomer = t1.FItemID)"), 1u) << bills;

    // The period-difference query joins both for any filter, the currency alone included.
    std::string periods =
        ClsInitBalCheckProbe::PeriodDiffInvoice(check, OptionsWith(false, currency_only));
    EXPECT_NE(periods.find(
                  "\r\n    inner join t_currency t10 on (v1.FCurrencyID = t10.FCurrencyID)\r\n"
                  "    inner join t_item t1 on (v1.FSupplyID = t1.FItemID)\r\n"
                  "    where  t10.FCurrencyID = 2 and  (v1.FYear = 2008 and v1.FPeriod = 6)\r\n"),
              std::string::npos)
        << periods;
    // With neither currency nor filter the query drops both joins and its WHERE begins directly
    // with the period.
    periods = ClsInitBalCheckProbe::PeriodDiffInvoice(check, Options(true));
    EXPECT_NE(periods.find("\r\n where  (v1.FYear = 2008 and v1.FPeriod = 6)\r\n"),
              std::string::npos)
        << periods;
    EXPECT_EQ(Count(periods, "t_item"), 0u) << periods;
}

TEST(CheckQueryText, BuildersWithoutFilterIgnoreFilterAndCurrency) {
    clsInitBalCheck check;
    for (Builder b :
         {Builder::kNoBillVoucher, Builder::kUnCheckExpenseInvoice, Builder::kVchPeriodDiffBill,
          Builder::kUnConfirmCashBill, Builder::kAdjustRate}) {
        std::string plain = Build(check, b, Options(true));
        std::string filtered = Build(
            check, b,
            OptionsWith(true, {{"CurrencyID", int32_t{3}}, {"ItemFilter", "t1.FNumber = 'x'"}}));
        EXPECT_EQ(filtered, plain) << BuilderName(b);
    }
}

// kNoBillVoucher does read bArp and refuses a bad value, yet its text does not depend on it;
// kUnCheckExpenseInvoice does not read it at all.
TEST(CheckQueryText, SomeTextsAreTheSameOnBothSides) {
    clsInitBalCheck check;
    for (Builder b : {Builder::kNoBillVoucher, Builder::kUnCheckExpenseInvoice})
        EXPECT_EQ(Build(check, b, Options(true)), Build(check, b, Options(false)))
            << BuilderName(b);
}

TEST(CheckQueryText, UnionPartsInTheirOrder) {
    clsInitBalCheck check;
    struct Part {
        const char* table;
        const char* message;
    };
    // The size is asserted before the loop because expected is indexed by the parts found. A
    // failed ASSERT leaves only this lambda, so the later calls in the test still run.
    auto expect_parts = [](const std::string& text, const std::vector<Part>& expected) {
        std::vector<std::string> parts = UnionParts(text);
        ASSERT_EQ(parts.size(), expected.size()) << text;
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_NE(parts[i].find(expected[i].table), std::string::npos)
                << "part " << i + 1 << ":\n"
                << parts[i];
            EXPECT_NE(parts[i].find(expected[i].message), std::string::npos) << "part " << i + 1;
        }
    };

    expect_parts(check.GetUnVchBillStr(Options(true)),
                 {{"from t_rp_bill_endorse d", "背书凭证没有生成"},
                  {"from t_rp_bill_discount d", "贴现凭证没有生成"},
                  {"from t_rp_bill_transfer d", "转让凭证没有生成"},
                  {"from t_rp_bill_settle s", "收款凭证没有生成"}});
    std::string payable_notes = check.GetUnVchBillStr(Options(false));
    // UnionParts would miss a union with other line breaks, so the payable text is also searched
    // for the bare word.
    EXPECT_EQ(payable_notes.find(" union "), std::string::npos) << payable_notes;
    expect_parts(payable_notes, {{"from t_rp_bill_settle s", "付款凭证没有生成"}});

    // With bShowAll the receivable side lists purchase invoices as well as sales invoices, which
    // gives four parts; the payable call below, without it, has three. The two blanks in "icsale
    // v1" belong to the show-all form and are matched as written.
    DictionaryPtr d = OptionsWith(true, {{"bShowAll", true}});
    expect_parts(check.GetUnVchArpBillStr(d),
                 {{"from icsale  v1 inner join", "没有生成凭证"},
                  {"from icpurchase  v1 inner join", "没有生成凭证"},
                  {"from t_rp_arpbill v1", "Where v1.Frp = 1 "},
                  {"from t_rp_newreceivebill v1", "Where v1.Frp = 1 "}});
    d = Options(false);
    expect_parts(check.GetUnVchArpBillStr(d),
                 {{"from icpurchase v1 inner join", "没有生成凭证"},
                  {"from t_rp_arpbill v1", "Where v1.Frp = 0 "},
                  {"from t_rp_newreceivebill v1", "Where v1.Frp = 0 "}});

    // The alias is part of the piece, so the message must stand in the error column and not merely
    // somewhere in the part.
    const char* missing = "'单据上没有设置往来科目' as FerrInfo";
    const char* differs = "'单据上的往来科目与对应凭证不一致' as FerrInfo";
    d = Options(true);
    expect_parts(check.GetUnAccountArpBillStr(d), {{"from icsale v1 inner join", missing},
                                                   {"from icsale v1 inner join", differs},
                                                   {"from t_rp_arpbill v1", missing},
                                                   {"from t_rp_arpbill v1", differs},
                                                   {"from t_rp_newreceivebill v1", missing},
                                                   {"from t_rp_newreceivebill v1", differs}});
}

TEST(CheckQueryText, LinesEndInCrLfAndTheDictionaryIsLeftAsItWas) {
    clsInitBalCheck check;
    for (Builder b : kOffline) {
        DictionaryPtr d =
            OptionsWith(true, {{"bShowAll", true}, {"ItemFilter", "t1.FNumber = 'x'"}});
        // Count and ItemFilter are looked at after two builds: a builder that stored its
        // currency-extended filter in the caller's dictionary would change the second text or the
        // entry itself.
        const int32_t count = d->Count();
        std::string first = Build(check, b, d);
        EXPECT_EQ(Build(check, b, d), first) << BuilderName(b) << " gives the same text twice";
        EXPECT_EQ(d->Count(), count) << BuilderName(b) << " writes nothing into dFilter";
        EXPECT_EQ(d->Item("ItemFilter").ToString(), "t1.FNumber = 'x'") << BuilderName(b);
        // The test at > 0 comes first so that a line feed at the very start fails cleanly instead
        // of reading before the text.
        for (size_t at = first.find('\n'); at != std::string::npos; at = first.find('\n', at + 1))
            ASSERT_TRUE(at > 0 && first[at - 1] == '\r') << BuilderName(b) << ": a bare line feed";
    }
}

// "EN" in capitals shows that the case of the language does not matter. Simplified Chinese uses
// the column without a suffix, and "u1.Fname as FType" does not occur inside the suffixed forms,
// so each count sees its own column only.
TEST(CheckQueryText, BillTypeNamesInTheCallersLanguage) {
    clsInitBalCheck check;
    for (auto [language, column] :
         {std::pair{"cht", "u1.Fname_CHT as FType"}, std::pair{"EN", "u1.Fname_EN as FType"},
          std::pair{"chs", "u1.Fname as FType"}}) {
        DictionaryPtr d = OptionsWith(true, {{"strLanguage", language}});
        EXPECT_EQ(Count(check.GetUnAccountArpBillStr(d), column), 6u) << language;
        EXPECT_EQ(Count(check.GetUnVchInvoiceStr(d), column), 1u) << language;
    }
}

}  // namespace
}  // namespace arp::checks_test
