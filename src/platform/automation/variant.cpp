#include "platform/automation/variant.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace arp {
namespace {

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A whole text that is a number ("12", " -3.5 ", "1e3"); false for anything else.
bool ParseNumberText(std::string_view text, double& out) {
    std::string t(TrimBlanks(text));
    if (t.empty()) return false;
    // strtod also reads hex, inf and nan, which the platform's conversion does not.
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    char* end = nullptr;
    out = std::strtod(t.c_str(), &end);
    return end == t.c_str() + t.size();
}

double TextToDouble(const std::string& s) {
    double d;
    if (!ParseNumberText(s, d)) Raise(kErrTypeMismatch);
    // "1e400" is well-formed but reads as infinity, so it is an overflow and not a type mismatch.
    if (!std::isfinite(d)) Raise(kErrOverflow);
    return d;
}

int64_t RoundToInt(double d, int64_t lo, int64_t hi) {
    // NaN needs its own test, since both range comparisons would be false for it.
    if (std::isnan(d)) Raise(kErrOverflow);
    double r = std::nearbyint(d);  // the default rounding mode is half to even
    if (r < static_cast<double>(lo) || r > static_cast<double>(hi)) Raise(kErrOverflow);
    return static_cast<int64_t>(r);
}

std::string DoubleText(double d) {
    // Also catches negative zero, which would otherwise print as "-0".
    if (d == 0) return "0";
    char buf[64];
    // Fifteen digits hide the noise of binary fractions: 0.1 + 0.2 prints as 0.3.
    std::snprintf(buf, sizeof buf, "%.15g", d);
    std::string s = buf;
    auto e = s.find('e');
    if (e != std::string::npos) {
        // 1e+20 -> 1E+20, 1e-05 -> 1E-05
        s[e] = 'E';
    }
    return s;
}

}  // namespace

Variant::Variant(const Variant&) = default;
Variant::Variant(Variant&&) noexcept = default;
Variant& Variant::operator=(const Variant&) = default;
Variant& Variant::operator=(Variant&&) noexcept = default;
Variant::~Variant() = default;

Variant Variant::Long(int64_t v) {
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        Raise(kErrOverflow);
    return Variant(static_cast<int32_t>(v));
}

Variant Variant::Array(std::vector<Variant> items) {
    return Variant(std::make_shared<std::vector<Variant>>(std::move(items)));
}

VarType Variant::Type() const {
    // The numbers are the positions of the alternatives in v_; reordering or inserting one there
    // requires the same change here.
    switch (v_.index()) {
        case 0:
            return VarType::Empty;
        case 1:
            return VarType::Null;
        case 2:
            return VarType::Integer;
        case 3:
            return VarType::Long;
        case 4:
            return VarType::Double;
        case 5:
            return VarType::Date;
        case 6:
            return VarType::String;
        case 7:
            return VarType::Object;
        case 8:
            return VarType::Boolean;
        case 9:
            return VarType::Decimal;
        default:
            return VarType::Array;
    }
}

bool Variant::IsNumeric() const {
    switch (Type()) {
        case VarType::Integer:
        case VarType::Long:
        case VarType::Double:
        case VarType::Decimal:
        case VarType::Boolean:
            return true;
        default:
            return false;
    }
}

bool Variant::ToBool() const {
    switch (Type()) {
        case VarType::Empty:
            return false;
        case VarType::Null:
            Raise(kErrInvalidNull);
        case VarType::Boolean:
            return GetBool();
        case VarType::Integer:
            return GetInteger() != 0;
        case VarType::Long:
            return GetLong() != 0;
        case VarType::Double:
            return GetDouble() != 0;
        case VarType::Decimal:
            return !GetDecimal().IsZero();
        case VarType::Date:
            return GetDate().Serial() != 0;
        case VarType::String: {
            std::string_view t = TrimBlanks(GetString());
            // The two words are tried before the number, in any case and with blanks around them.
            // Other text must be a number, so "0.0" is false, "2" is true and an empty text
            // raises.
            if (EqualsNoCase(t, "True")) return true;
            if (EqualsNoCase(t, "False")) return false;
            return TextToDouble(GetString()) != 0;
        }
        default:
            Raise(kErrTypeMismatch);
    }
}

double Variant::ToDouble() const {
    switch (Type()) {
        case VarType::Empty:
            return 0;
        case VarType::Null:
            Raise(kErrInvalidNull);
        case VarType::Boolean:
            // True is -1 as a number, and ToLong, ToInteger and ToDecimal agree with that.
            return GetBool() ? -1 : 0;
        case VarType::Integer:
            return GetInteger();
        case VarType::Long:
            return GetLong();
        case VarType::Double:
            return GetDouble();
        case VarType::Decimal:
            return GetDecimal().ToDouble();
        case VarType::Date:
            return GetDate().Serial();
        case VarType::String:
            return TextToDouble(GetString());
        default:
            Raise(kErrTypeMismatch);
    }
}

int32_t Variant::ToLong() const {
    switch (Type()) {
        case VarType::Long:
            return GetLong();
        case VarType::Integer:
            return GetInteger();
        case VarType::Decimal: {
            // Half to even on the exact value, not on its double.
            __int128 m = GetDecimal().Mantissa(), div = 1;
            for (int i = 0; i < GetDecimal().Scale(); ++i) div *= 10;
            // 2.5 has mantissa 25 and divisor 10, so q is 2 and r is 5; twice r equals the divisor
            // and q is even, so it stays 2. For 3.5 the odd 3 becomes 4.
            __int128 q = m / div, r = m % div;
            __int128 twice = (r < 0 ? -r : r) * 2;
            // The direction comes from m and not from q, because q has lost the sign when it is 0:
            // -0.6 gives q 0 and must become -1.
            if (twice > div || (twice == div && q % 2 != 0)) q += m < 0 ? -1 : 1;
            if (q < std::numeric_limits<int32_t>::min() || q > std::numeric_limits<int32_t>::max())
                Raise(kErrOverflow);
            return static_cast<int32_t>(q);
        }
        default:
            return static_cast<int32_t>(RoundToInt(ToDouble(), std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
    }
}

int16_t Variant::ToInteger() const {
    // Rounds within the 32-bit range first and then checks the 16-bit one, so 32767.4 gives 32767
    // and 40000 overflows. A decimal goes through ToLong to keep its exact rounding.
    int64_t v = Type() == VarType::Decimal
                    ? ToLong()
                    : RoundToInt(ToDouble(), std::numeric_limits<int32_t>::min(),
                                 std::numeric_limits<int32_t>::max());
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        Raise(kErrOverflow);
    return static_cast<int16_t>(v);
}

Decimal Variant::ToDecimal() const {
    switch (Type()) {
        case VarType::Empty:
            return Decimal();
        case VarType::Null:
            Raise(kErrInvalidNull);
        case VarType::Boolean:
            return Decimal::FromInt(GetBool() ? -1 : 0);
        case VarType::Integer:
            return Decimal::FromInt(GetInteger());
        case VarType::Long:
            return Decimal::FromInt(GetLong());
        case VarType::Decimal:
            return GetDecimal();
        case VarType::Double:
            return Decimal::FromDouble(GetDouble());
        case VarType::Date:
            return Decimal::FromDouble(GetDate().Serial());
        case VarType::String: {
            double ignored;
            // Parsed only to choose the error: text that is no number is a type mismatch, while a
            // number Decimal::Parse refuses is an overflow.
            if (!ParseNumberText(GetString(), ignored)) Raise(kErrTypeMismatch);
            auto d = Decimal::Parse(TrimBlanks(GetString()));
            if (!d) Raise(kErrOverflow);
            return *d;
        }
        default:
            Raise(kErrTypeMismatch);
    }
}

Date Variant::ToDate() const {
    switch (Type()) {
        case VarType::Empty:
            return Date();
        case VarType::Null:
            Raise(kErrInvalidNull);
        case VarType::Date:
            return GetDate();
        case VarType::String: {
            // Text goes to the date parser alone; it is not tried as a serial number first.
            auto d = Date::Parse(GetString());
            if (!d) Raise(kErrTypeMismatch);
            return *d;
        }
        case VarType::Boolean:
        case VarType::Integer:
        case VarType::Long:
        case VarType::Double:
        case VarType::Decimal: {
            // A number past the last day names no date: CDate overflows, and nothing reads the
            // parts of a serial no calendar holds.
            const double serial = ToDouble();
            if (!Date::InRange(serial)) Raise(kErrOverflow);
            return Date(serial);
        }
        default:
            Raise(kErrTypeMismatch);
    }
}

std::string Variant::ToString() const {
    switch (Type()) {
        case VarType::Empty:
            return {};
        case VarType::Null:
            Raise(kErrInvalidNull);
        case VarType::Boolean:
            // Fixed English words, which ToBool reads back.
            return GetBool() ? "True" : "False";
        case VarType::Integer:
            return std::to_string(GetInteger());
        case VarType::Long:
            return std::to_string(GetLong());
        case VarType::Double:
            return DoubleText(GetDouble());
        case VarType::Decimal:
            return GetDecimal().ToShortString();
        case VarType::Date:
            return GetDate().ToString();
        case VarType::String:
            return GetString();
        default:
            Raise(kErrTypeMismatch);
    }
}

// The stored types must match as well as the values: an Integer 1 and a Long 1 are not equal.
bool operator==(const Variant& a, const Variant& b) { return a.v_ == b.v_; }

ObjectPtr Variant::ToObject() const {
    if (!IsObject()) Raise(kErrTypeMismatch);
    return std::get<ObjectPtr>(v_);
}

double LeadingNumber(const Variant& v) {
    if (v.IsNull()) Raise(kErrInvalidNull);
    if (v.Type() != VarType::String) return v.ToDouble();
    const std::string& s = v.GetString();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
    size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    // A lone sign or point has no digits and counts as no number.
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is taken only when a digit follows, so j looks ahead and i moves on
        // success: "3e5" gives 300000, but "3e+" gives 3.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
            i = j;
        }
    }
    double d = std::strtod(s.substr(start, i - start).c_str(), nullptr);
    if (!std::isfinite(d)) Raise(kErrOverflow);
    return d;
}

double RoundHalfEven(double v, int digits) {
    double f = std::pow(10.0, digits);
    // Scales, rounds and scales back: 0.125 to 2 digits becomes 12.5, then 12, then 0.12.
    return std::nearbyint(v * f) / f;
}

// Folds only A to Z, whatever the locale; other bytes must match exactly, so accented letters in
// different case are unequal. ToLowerAscii folds the same letters, which keeps map keys built with
// it in line with this comparison.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string ToUpperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string ToLowerAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

}  // namespace arp
