// The platform's conversions as the system relies on them: tables of inputs with the value or
// the numbered error each must give.
#include "platform/automation/variant.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <thread>

#include "platform/automation/dictionary.h"
#include "support/error_number.h"

namespace arp {
namespace {

using testing::ErrorNumberOf;

// Decimal::Parse answers a bad text with an empty result. Throwing here makes a typing mistake in
// a table stop the test with the text named, instead of reading a value that is not there.
Decimal Dec(std::string_view text) {
    auto d = Decimal::Parse(text);
    if (!d) throw std::invalid_argument(std::string(text));
    return *d;
}

// One row of a conversion table. A row with an error number leaves its expected value Empty, and
// that value is then not looked at.
struct Case {
    std::string what;
    Variant in;
    Variant expected;  // used when error is 0
    int error = 0;
};

// Works for any conversion because the result is wrapped in a Variant before it is compared, so
// one row type serves bool, integer, Decimal and Date. Each row runs under a trace with the
// conversion and its label, since all failures come from the same lines here.
template <class F>
void RunTable(const char* conversion, const std::vector<Case>& cases, F convert) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(conversion) + " of " + c.what);
        if (c.error) {
            EXPECT_EQ(ErrorNumberOf([&] { convert(c.in); }), c.error)
                << "must raise error " << c.error;
        } else {
            Variant got;
            // The number is 0 when nothing was raised. The value leaves through the captured
            // variable, because the helper returns just the error number.
            int e = ErrorNumberOf([&] { got = Variant(convert(c.in)); });
            // An unexpected error ends the whole table, since there is no value to compare. A
            // wrong value is reported and the next rows still run.
            ASSERT_EQ(e, 0) << "raised error " << e;
            EXPECT_EQ(got, c.expected);
        }
    }
}

TEST(VariantConversion, ToBoolean) {
    // Any number other than 0 is true without being rounded first, so 0.1 is true although it
    // would round to 0. Text must be a number or one of the words True and False. Empty is false,
    // but an empty text is no number and raises.
    RunTable("CBool",
             {
                 {"True", true, true},
                 {"Empty", Variant(), false},
                 {"Long 0", int32_t{0}, false},
                 {"Long -1", int32_t{-1}, true},
                 {"Double 0.1", 0.1, true},
                 {"Decimal 0.0000", Dec("0.0000"), false},
                 {"text 0", "0", false},
                 {"text 1", "1", true},
                 {"text 2.5 with blanks", " 2.5 ", true},
                 {"text True any case", "tRUE", true},
                 {"text False", "False", false},
                 {"text abc", "abc", {}, kErrTypeMismatch},
                 {"empty text", "", {}, kErrTypeMismatch},
                 {"Null", Variant::Null(), {}, kErrInvalidNull},
                 {"object", Variant(NewDictionary()), {}, kErrTypeMismatch},
             },
             [](const Variant& v) { return v.ToBool(); });
}

TEST(VariantConversion, ToLongRoundsHalfToEven) {
    // An exact half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range is checked
    // after rounding, so 2147483647.5 becomes 2147483648 and overflows. The Decimal just above one
    // half must be rounded as a Decimal: as a double it would collapse to 0.5 and give 0 instead
    // of 1. Text too large even for a double is an overflow, not a type mismatch.
    RunTable("CLng",
             {
                 {"2.5", 2.5, int32_t{2}},
                 {"3.5", 3.5, int32_t{4}},
                 {"-2.5", -2.5, int32_t{-2}},
                 {"-3.5", -3.5, int32_t{-4}},
                 {"2.5000001", 2.5000001, int32_t{3}},
                 {"text 2.5", "2.5", int32_t{2}},
                 {"text with blanks", "  12 ", int32_t{12}},
                 {"text 1e3", "1e3", int32_t{1000}},
                 {"Decimal 2.5", Dec("2.5"), int32_t{2}},
                 {"Decimal -7.5000", Dec("-7.5000"), int32_t{-8}},
                 {"Decimal just above half", Dec("0.5000000000000000000000000001"), int32_t{1}},
                 {"True", true, int32_t{-1}},
                 {"Empty", Variant(), int32_t{0}},
                 {"largest", 2147483647.0, int32_t{2147483647}},
                 {"smallest", -2147483648.0, std::numeric_limits<int32_t>::min()},
                 {"past largest", 2147483647.5, {}, kErrOverflow},
                 {"past smallest", -2147483649.0, {}, kErrOverflow},
                 {"Decimal too large", Dec("3000000000"), {}, kErrOverflow},
                 {"text too large", "99999999999", {}, kErrOverflow},
                 {"text beyond double", "1e400", {}, kErrOverflow},
                 {"text abc", "abc", {}, kErrTypeMismatch},
                 {"text 3 then letters", "3x", {}, kErrTypeMismatch},
                 {"hex text", "0x10", {}, kErrTypeMismatch},
                 {"Null", Variant::Null(), {}, kErrInvalidNull},
             },
             [](const Variant& v) { return v.ToLong(); });
}

TEST(VariantConversion, ToIntegerOverflowsPast16Bits) {
    // The same rounding comes before the narrower range check. -32768.4 rounds to -32768 and fits,
    // while 32767.5 rounds to the even 32768 and overflows.
    RunTable("CInt",
             {
                 {"32767", int32_t{32767}, int16_t{32767}},
                 {"-32768.4", -32768.4, int16_t{-32768}},
                 {"32767.5", 32767.5, {}, kErrOverflow},
                 {"Long 40000", int32_t{40000}, {}, kErrOverflow},
                 {"0.5", 0.5, int16_t{0}},
                 {"1.5", 1.5, int16_t{2}},
             },
             [](const Variant& v) { return v.ToInteger(); });
}

TEST(VariantConversion, ToTextWithUpTo15SignificantDigits) {
    // The double sum 0.1 + 0.2 is really 0.30000000000000004, and cutting to 15 significant digits
    // makes it "0.3". A Decimal does not go through double and keeps all 28 digits. Trailing zeros
    // are dropped here, whereas Decimal's own ToString keeps them. A date at midnight is written
    // without a time, and negative zero loses its sign.
    RunTable("CStr",
             {
                 {"Empty", Variant(), ""},
                 {"True", true, "True"},
                 {"False", false, "False"},
                 {"Long", int32_t{-42}, "-42"},
                 {"0.1 + 0.2", 0.1 + 0.2, "0.3"},
                 {"1/3", 1.0 / 3, "0.333333333333333"},
                 {"2/3", 2.0 / 3, "0.666666666666667"},
                 {"whole double", 1234.0, "1234"},
                 {"large double", 1e20, "1E+20"},
                 {"small double", 0.00001, "1E-05"},
                 {"negative zero", -0.0, "0"},
                 {"Decimal keeps its digits but not trailing zeros", Dec("123.4500"), "123.45"},
                 {"Decimal 28 digits", Dec("123456789012345678901234.5678"),
                  "123456789012345678901234.5678"},
                 {"Decimal whole", Dec("5.0000"), "5"},
                 {"date", Date::FromYmd(2024, 3, 1), "2024-03-01"},
                 {"date and time", Date::FromParts({2024, 3, 1, 13, 5, 9}), "2024-03-01 13:05:09"},
                 {"Null", Variant::Null(), {}, kErrInvalidNull},
                 {"object", Variant(NewDictionary()), {}, kErrTypeMismatch},
             },
             [](const Variant& v) { return v.ToString(); });
}

TEST(VariantConversion, ToDouble) {
    // True converts to -1, as in the Long table, not to 1. The text "inf" must be refused,
    // although the C library's number parser accepts it.
    RunTable("CDbl",
             {
                 {"text", " -12.25 ", -12.25},
                 {"Decimal", Dec("0.1"), 0.1},
                 {"True", true, -1.0},
                 {"Empty", Variant(), 0.0},
                 {"Null", Variant::Null(), {}, kErrInvalidNull},
                 {"text abc", "abc", {}, kErrTypeMismatch},
                 {"inf text", "inf", {}, kErrTypeMismatch},
             },
             [](const Variant& v) { return v.ToDouble(); });
}

TEST(VariantConversion, LeadingNumber) {
    // Takes the longest number at the front of the text and ignores the rest. In "7e" the letter
    // has no digits after it, so it ends the number, and in "2,75" the comma does. Text without a
    // number gives 0, where the plain conversions raise a type mismatch. Null and a number beyond
    // double still raise.
    RunTable("leading number",
             {
                 {"3 then blank", "3 ", 3.0},
                 {"blanks then 12abc", "  12abc", 12.0},
                 {"decimal point", "2.75|x", 2.75},
                 {"comma is no separator", "2,75", 2.0},
                 {"sign", "-4.5kg", -4.5},
                 {"exponent", "1e2x", 100.0},
                 {"lone e", "7e", 7.0},
                 {"no number", "abc", 0.0},
                 {"empty text", "", 0.0},
                 {"only a sign", "-", 0.0},
                 {"number as itself", int32_t{9}, 9.0},
                 {"Empty", Variant(), 0.0},
                 {"Null", Variant::Null(), {}, kErrInvalidNull},
                 {"beyond double", "1e999", {}, kErrOverflow},
             },
             [](const Variant& v) { return LeadingNumber(v); });
}

TEST(VariantConversion, ToDecimalIsExact) {
    // The last place of a Decimal is the 28th after the point. Half of it, 5e-29, rounds up to
    // 1e-28, where rounding to even would give 0. Smaller amounts vanish to 0 without an error,
    // while amounts that are too large raise. A double is first cut to 15 digits, so 0.1 + 0.2
    // becomes exactly 0.3, but text keeps all its digits.
    RunTable(
        "CDec",
        {
            {"28 digits text", "1234567890123456789012345678", Dec("1234567890123456789012345678")},
            {"decimal(28,4) text", "-999999999999999999999999.9999",
             Dec("-999999999999999999999999.9999")},
            {"double to 15 digits", 0.1 + 0.2, Dec("0.3")},
            {"Long", int32_t{7}, Dec("7")},
            {"Empty", Variant(), Dec("0")},
            {"double far below the last place", 1e-150, Dec("0")},
            {"text far below the last place", "-5e-60", Dec("0")},
            {"text half of the last place", "5e-29", Dec("0.0000000000000000000000000001")},
            {"text beyond the range", "1e200", {}, kErrOverflow},
            {"text abc", "abc", {}, kErrTypeMismatch},
            {"Null", Variant::Null(), {}, kErrInvalidNull},
        },
        [](const Variant& v) { return v.ToDecimal(); });
}

TEST(VariantConversion, ToDate) {
    // The whole part of a serial counts days from 1899-12-30 and the fraction is the time of day.
    // Both ends of the calendar are tried with noon of the last valid day and with the next whole
    // serial outside it: 2958465.5 converts and 2958466 overflows. A text with an impossible day,
    // such as 29 February 2023, is a type mismatch and is not moved to 1 March.
    RunTable("CDate",
             {
                 {"ISO date", "2024-02-29", Date::FromYmd(2024, 2, 29)},
                 {"slashes", "2024/02/29", Date::FromYmd(2024, 2, 29)},
                 {"date and time", "2024-02-29 08:30:00", Date::FromParts({2024, 2, 29, 8, 30, 0})},
                 {"Empty is the zero date", Variant(), Date()},
                 {"not a day", "2023-02-29", {}, kErrTypeMismatch},
                 {"not a date", "abc", {}, kErrTypeMismatch},
                 {"Null", Variant::Null(), {}, kErrInvalidNull},
                 {"serial of a day", 45351.0, Date::FromYmd(2024, 2, 29)},
                 {"noon of the last day", 2958465.5, Date::FromParts({9999, 12, 31, 12, 0, 0})},
                 {"past the last day", 2958466.0, {}, kErrOverflow},
                 {"noon of the first day", -657434.5, Date::FromParts({100, 1, 1, 12, 0, 0})},
                 {"before the first day", -657435.0, {}, kErrOverflow},
                 {"far beyond the calendar", 2.2e80, {}, kErrOverflow},
                 {"decimal far beyond", Dec("-1e20"), {}, kErrOverflow},
             },
             [](const Variant& v) { return v.ToDate(); });
}

TEST(Decimal, ArithmeticKeepsEveryDigit) {
    Decimal a = Dec("99999999999999999999999.9999");
    Decimal b = Dec("0.0001");
    // The carry runs through all 27 nines and the four decimals stay in the text. A double, with
    // about 16 digits, could not hold either number.
    EXPECT_EQ((a + b).ToString(), "100000000000000000000000.0000");
    EXPECT_EQ((a - a).ToShortString(), "0");
    EXPECT_EQ((Dec("1.05") * Dec("3")).ToString(), "3.15");
    EXPECT_EQ(Dec("1.2300").ToString(), "1.2300") << "the scale of a column value must stay";
    EXPECT_EQ(Dec("0.30"), Dec("0.3")) << "equal values of different scales compare equal";
    EXPECT_LT(Dec("-0.0001"), Dec("0"));
    EXPECT_EQ(Dec("0e50").ToString(), "0") << "zero with a large exponent is zero";
    // Rescaling uses another rule than the conversion to Long, which turns the same 2.5 into 2.
    // Exchanging one for the other would change results at exact halves.
    EXPECT_EQ(Dec("2.5").Rescaled(0).ToString(), "3") << "rescaling rounds half away from zero";
    EXPECT_FALSE(Decimal::Parse("1.2.3"));
    // Parse reports bad text by an empty result, both for malformed text and for these 41 digits,
    // which are more than it can hold.
    EXPECT_FALSE(Decimal::Parse("12345678901234567890123456789012345678901"));
}

TEST(Date, PartsAroundTheZeroDate) {
    struct DateCase {
        double serial;
        const char* text;
    };
    // Before the zero date the fraction still counts forward from midnight. For -1.25 the day is
    // -1, which is 1899-12-29, and 0.25 of a day is 06:00. Adding the serial as one signed number
    // would give 18:00 on the day before.
    const DateCase cases[] = {
        {0, "1899-12-30"},
        {1.5, "1899-12-31 12:00:00"},
        {-1.25, "1899-12-29 06:00:00"},
        {45351, "2024-02-29"},
        // A time that rounds to midnight belongs to the next day, before and after the zero date.
        {2 - 1e-9, "1900-01-01"},
        {-1 - 0.9999999999, "1899-12-30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Date(c.serial).ToString(), c.text) << "serial " << c.serial;
    // The way back must use the same rule: six in the morning of day -1 is -1.25, not -0.75.
    EXPECT_EQ(Date::FromParts({1899, 12, 29, 6, 0, 0}).Serial(), -1.25);
}

TEST(Errors, NumberSourceAndStandardText) {
    try {
        // No description is passed, so the error has to pick up the standard text of its number.
        Raise(kErrInvalidNull, "src");
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 94);
        EXPECT_EQ(e.Source(), "src");
        EXPECT_EQ(e.Description(), "Invalid use of Null");
    }
    for (int32_t n : {5, 6, 9, 13, 91, 94, 429, 438, 449, 450, 457})
        EXPECT_FALSE(DefaultDescription(n).empty()) << "error " << n << " needs its standard text";
}

TEST(Errors, PendingErrorIsKeptPerThreadAndRestored) {
    // The error state belongs to the thread, and all tests here run on one, so anything pending
    // from an earlier test is removed first.
    Err().Clear();
    Err().Set(Error(5, "caller", "pending", "help.chm", 12));
    // Takes a copy, because Err() refers to the live state that the next line clears.
    ErrState saved = Err();
    Err().Clear();
    EXPECT_FALSE(Err().Pending());
    bool other_thread_saw_pending = true;
    std::thread([&] { other_thread_saw_pending = Err().Pending(); }).join();
    EXPECT_FALSE(other_thread_saw_pending) << "error state must be per thread";
    // Assigns through the reference that Err() returns, which puts all five saved parts back into
    // this thread's state.
    Err() = saved;
    try {
        Err().RaiseAgain();
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 5);
        EXPECT_EQ(e.Source(), "caller");
        EXPECT_EQ(e.Description(), "pending");
        EXPECT_EQ(e.HelpFile(), "help.chm");
        EXPECT_EQ(e.HelpContext(), 12);
    }
    // Leaves nothing pending for the tests that run after this one on the same thread.
    Err().Clear();
}

}  // namespace
}  // namespace arp
