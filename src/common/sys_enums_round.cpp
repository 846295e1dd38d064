// Commercial rounding. The platform rounds halves to the even neighbour and works on the
// double, where 2.675 is stored just below the half; amounts must instead round the way the
// accountant reads them. So the value is taken by its decimal text (at most 15 significant
// digits), and a text with at most decimals + 1 decimals is rounded exactly, half away from zero.
// A text with more decimals than that cannot lie on a half, so there the ordinary rounding is
// the same rounding; it keeps the value's type.
#include <cmath>

#include "common/sys_enums.h"
#include "platform/automation/error.h"

namespace arp::SysEnums {
namespace {

constexpr double kMagnitudeBound = 922337203685478.0;

// The exact decimal rounded to `decimals` places, half away from zero.
Decimal RoundDecimal(const Decimal& d, int32_t decimals) {
    return d.Scale() <= decimals ? d : d.Rescaled(decimals);
}

Variant OrdinaryRound(const Variant& v, int32_t decimals) {
    switch (v.Type()) {
        case VarType::Integer:
        case VarType::Long:
            return v;
        case VarType::Decimal:
            return Variant(RoundDecimal(v.GetDecimal(), decimals));
        default: {
            double x = v.ToDouble();
            return Variant(RoundDecimal(Decimal::FromDouble(x), decimals).ToDouble());
        }
    }
}

}  // namespace

Variant RoundHalfUp(const Variant& value, int32_t decimals) {
    Variant v = value.IsNull() ? Variant(int16_t{0}) : value;
    std::string text = v.ToString();
    double number = LeadingNumber(Variant(text));
    if (std::fabs(number) > kMagnitudeBound || number == 0) return Variant(int16_t{0});
    if (decimals < 0) Raise(kErrInvalidCall, "RoundHalfUp");

    size_t dot = text.find('.');
    if (dot != std::string::npos && text.size() - dot - 1 <= static_cast<size_t>(decimals) + 1) {
        std::optional<Decimal> exact = Decimal::Parse(text);
        Decimal d = exact ? *exact : Decimal::FromDouble(number);
        return Variant(RoundDecimal(d, decimals).ToDouble());
    }
    return OrdinaryRound(v, decimals);
}

}  // namespace arp::SysEnums
