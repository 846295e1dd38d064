// Commercial rounding: halves go away from zero, judged on the decimal text of the value.
#include <gtest/gtest.h>

#include <cmath>

#include "common/sys_enums.h"
#include "platform/automation/error.h"

namespace arp {
namespace {

using SysEnums::RoundHalfUp;

TEST(RoundHalfUp, TableOfValues) {
    struct Case {
        Variant value;
        int32_t decimals;
        double expected;
    };
    const Case cases[] = {
        {0.125, 2, 0.13},
        {-0.125, 2, -0.13},
        {0.135, 2, 0.14},
        {0.145, 2, 0.15},  // not to the even neighbour
        {2.5, 0, 3},
        {-2.5, 0, -3},
        {3.5, 0, 4},
        {2.675, 2, 2.68},  // its double lies just below the half
        {1.005, 2, 1.01},
        {0.12, 2, 0.12},
        {0.1249, 2, 0.12},
        {1.2345, 2, 1.23},  // more decimals than decimals + 1: ordinary rounding
        {1.2355, 2, 1.24},
        {Variant::Null(), 2, 0},
        {"abc", 2, 0},
        {"2.675", 2, 2.68},  // a numeric text counts by its number
        {1e15, 2, 0},        // beyond the bound
        {922337203685478.0, 2, 922337203685478.0},
        {-922337203685478.0, 0, -922337203685478.0},
        {Variant(Decimal::Parse("2.6750").value()), 2, 2.68},
        {Variant(Decimal::Parse("10.00500").value()), 2, 10.01},
        {int32_t{7}, 2, 7},
        {0.5, 0, 1},
        {-0.5, 0, -1},
        {0.0, 2, 0},
        {99.995, 2, 100},
        {123456789012.345, 2, 123456789012.35},  // large values keep their digits
        {"12", 2, 12},
        {1e-150, 2, 0},  // far below the last place: no error
        {-3e-120, 0, 0},
    };
    for (const auto& c : cases) {
        Variant got = RoundHalfUp(c.value, c.decimals);
        std::string shown = c.value.IsNull() ? "Null" : c.value.ToString();
        EXPECT_EQ(got.ToDouble(), c.expected) << shown << " to " << c.decimals << " decimals";
    }
}

TEST(RoundHalfUp, ResultTypes) {
    EXPECT_EQ(RoundHalfUp(Variant::Null(), 2).Type(), VarType::Integer) << "zero is the integer 0";
    EXPECT_EQ(RoundHalfUp(0.125, 2).Type(), VarType::Double) << "the lifted path gives a double";
    EXPECT_EQ(RoundHalfUp(int32_t{5}, 2).Type(), VarType::Long) << "a whole Long keeps its type";
    Variant dec(Decimal::Parse("1.23456").value());
    Variant r = RoundHalfUp(dec, 2);
    ASSERT_EQ(r.Type(), VarType::Decimal) << "many decimals keep the Decimal type";
    EXPECT_EQ(r.GetDecimal(), Decimal::Parse("1.23").value());
}

TEST(RoundHalfUp, NegativeDecimalsAreRefused) {
    try {
        RoundHalfUp(1.25, -1);
        FAIL() << "a negative decimals count must raise";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), kErrInvalidCall);
    }
}

}  // namespace
}  // namespace arp
