// Options that would change what a check-item text does are refused before any text is
// returned: numbers that are not integers, account lists with anything but integers, values the
// platform cannot convert. A builder has no handler, so the error reaches its caller.
#include <gtest/gtest.h>

#include "checks/check_queries.h"
#include "support/error_number.h"

namespace arp::checks_test {
namespace {

using arp::testing::ErrorNumberOf;

// The builders that read the key; the rest of kAllBuilders do not.
bool Reads(Builder b, std::string_view key) {
    // This table must follow what the builders really read. A builder wrongly listed for a key
    // fails the test because no error comes, but one wrongly left out is skipped without a word,
    // so a new reader of a key has to be added here.
    if (key == "BYear" || key == "BPeriod") return true;
    if (key == "bArp") return b != Builder::kUnCheckExpenseInvoice;
    // kAdjustRate is listed although the currency never shows in its text (see
    // BuildersWithoutFilterIgnoreFilterAndCurrency): the value is still converted, so a bad one is
    // refused there too.
    if (key == "CurrencyID")
        return b == Builder::kUnVchBill || b == Builder::kUnVchInvoice ||
               b == Builder::kUnVchArpBill || b == Builder::kUnAuditArpBill ||
               b == Builder::kPeriodDiffInvoice || b == Builder::kUnAccountArpBill ||
               b == Builder::kAdjustRate;
    if (key == "LocalDecimal") return b == Builder::kUnVchBill;
    if (key == "AcctList") return b == Builder::kNoBillVoucher;
    return false;
}

class RefusedOption : public CheckQueryDb {};

TEST_F(RefusedOption, RaisesBeforeAnyText) {
    struct {
        const char* key;
        Variant value;
        // The number tells the kinds of refusal apart: text or a fraction is a type mismatch, Null
        // has its own error, and 1e12, though a whole number, is an overflow because it does not
        // fit the integer type.
        int32_t error;
    } cases[] = {
        {"BYear", "abc", kErrTypeMismatch},
        {"BYear", "2008 or 1=1", kErrTypeMismatch},
        {"BYear", 2008.5, kErrTypeMismatch},
        {"BYear", "2008.5", kErrTypeMismatch},
        {"BYear", Variant::Null(), kErrInvalidNull},
        {"BYear", 1e12, kErrOverflow},
        {"BPeriod", "6) or (1=1", kErrTypeMismatch},
        {"BPeriod", 6.25, kErrTypeMismatch},
        {"bArp", "abc", kErrTypeMismatch},
        {"CurrencyID", "2 or 1=1", kErrTypeMismatch},
        {"CurrencyID", 2.5, kErrTypeMismatch},
        {"LocalDecimal", "2) --", kErrTypeMismatch},
        {"AcctList", "1131,abc", kErrTypeMismatch},
        {"AcctList", "1131) or (1=1", kErrTypeMismatch},
        {"AcctList", "1131,,2121", kErrTypeMismatch},
        {"AcctList", "1131,2121.5", kErrTypeMismatch},
    };
    for (const auto& c : cases) {
        for (Builder b : kAllBuilders) {
            if (!Reads(b, c.key)) continue;
            // A fresh dictionary for each run leaves the value under test as the only bad option,
            // so the error can come from no other key.
            DictionaryPtr d = Options(true);
            d->SetItem(c.key, c.value);
            // The marker survives only if Build raises before the assignment; any returned text,
            // even an empty one, would replace it.
            std::string text = "untouched";
            EXPECT_EQ(ErrorNumberOf([&] { text = Build(check_, b, d); }), c.error)
                << BuilderName(b) << " with " << c.key << " = " << c.value.ToString();
            EXPECT_EQ(text, "untouched") << BuilderName(b);
        }
    }
}

// What counts is the value, not its type: blanks around a number, a double without a fraction and
// a numeric string all pass, while 2008.5 above is refused.
TEST_F(RefusedOption, IntegersInOtherFormsAreAccepted) {
    DictionaryPtr d = OptionsWith(
        true,
        {{"BYear", " 2008 "}, {"BPeriod", 6.0}, {"CurrencyID", "3"}, {"AcctList", " 1131 , 2121"}});
    std::string text = check_.GetUnVchInvoiceStr(d);
    EXPECT_NE(text.find("(v1.FYear = 2008 and v1.FPeriod = 6)"), std::string::npos) << text;
    EXPECT_NE(text.find(" t10.FCurrencyID = 3"), std::string::npos) << text;
    // The list is written again from the parsed integers, so " 1131 , 2121" comes out as
    // "1131,2121" without its blanks.
    EXPECT_NE(check_.GetNoBillVoucherStr(d).find("in (1131,2121) and "), std::string::npos);
}

// An empty list is not refused by the builder. It leaves "in ()", which fails in the database, so
// the caller sees an error and not an empty result that would look like a passed check.
TEST_F(RefusedOption, AnEmptyAccountListGivesATextTheDatabaseRejects) {
    DictionaryPtr d = OptionsWith(true, {{"AcctList", ""}});
    std::string text = check_.GetNoBillVoucherStr(d);
    EXPECT_NE(text.find("where v2.faccountid in () and "), std::string::npos) << text;
    EXPECT_NE(ErrorNumberOf([&] { Rows(text, {"FNumber"}); }), 0);
}

TEST_F(RefusedOption, NoDictionaryIsError91) {
    for (Builder b : kAllBuilders)
        EXPECT_EQ(ErrorNumberOf([&] { Build(check_, b, nullptr); }), kErrObjectNotSet)
            << BuilderName(b);
}

// A plain TEST without the fixture, so that the object has no data source.
TEST(CheckQueryDataSource, BuildersThatReadTheDatabaseNeedAnEarlierSetUp) {
    clsInitBalCheck fresh;
    EXPECT_EQ(ErrorNumberOf([&] { fresh.GetUnVchExtBillStr(Options(true)); }), kErrObjectNotSet);
    DictionaryPtr d = Options(true);
    EXPECT_EQ(ErrorNumberOf([&] { ClsInitBalCheckProbe::SysPeriodCheck(fresh, d); }),
              kErrObjectNotSet);
}

}  // namespace
}  // namespace arp::checks_test
