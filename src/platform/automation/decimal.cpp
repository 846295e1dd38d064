#include "platform/automation/decimal.h"

#include <cmath>
#include <cstdio>

#include "platform/automation/error.h"

namespace arp {
namespace {

// n may be at most 38: 10^39 no longer fits a signed 128-bit integer.
__int128 Pow10(int n) {
    __int128 r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

int DigitCount(__int128 v) {
    if (v < 0) v = -v;
    int n = 0;
    do {
        ++n;
        v /= 10;
    } while (v != 0);
    return n;
}

// Brings both to the larger scale; raises overflow when that does not fit.
void Align(Decimal a, Decimal b, __int128& ma, __int128& mb, int& scale) {
    scale = std::max(a.Scale(), b.Scale());
    ma = a.Rescaled(scale).Mantissa();
    mb = b.Rescaled(scale).Mantissa();
}

}  // namespace

std::optional<Decimal> Decimal::Parse(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t end = text.size();
    while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    if (i == end) return std::nullopt;
    bool neg = false;
    if (text[i] == '+' || text[i] == '-') {
        neg = text[i] == '-';
        ++i;
    }
    __int128 m = 0;
    int digits = 0, scale = 0;
    bool any = false, point = false;
    for (; i < end; ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            any = true;
            // Leading zeros use up none of the 38 digits but still count as decimals after the
            // point: "0.05" ends with m = 5, digits = 1, scale = 2.
            if (m == 0 && c == '0') {
                if (point) ++scale;
                continue;
            }
            if (++digits > kMaxDigits) return std::nullopt;
            m = m * 10 + (c - '0');
            if (point) ++scale;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any) return std::nullopt;
    if (i < end) {
        if (text[i] != 'e' && text[i] != 'E') return std::nullopt;
        ++i;
        bool eneg = false;
        if (i < end && (text[i] == '+' || text[i] == '-')) eneg = text[i++] == '-';
        if (i == end) return std::nullopt;
        int e = 0;
        for (; i < end; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            // Past 1000 further digits are checked but not added, so e stays at 10009 or below and
            // cannot overflow.
            if (e <= 1000) e = e * 10 + (text[i] - '0');
        }
        // A large negative exponent only makes the value smaller: it rounds to zero below.
        if (!eneg && e > 100) return std::nullopt;
        // The exponent moves the point: "1.5e-3" has m = 15 and scale 1 + 3 = 4, while "1e3" has
        // scale -3 and is filled up to m = 1000 by the loop below.
        scale += eneg ? e : -e;
        if (m == 0 && scale < 0) scale = 0;  // zero with any exponent is zero
        while (scale < 0) {
            if (++digits > kMaxDigits) return std::nullopt;
            m *= 10;
            ++scale;
        }
    }
    if (scale > kMaxScale) {
        // Too many decimals: round half away from zero to the maximum scale.
        Decimal d(m, 0);
        __int128 q = 0;
        // Beyond 38 places below the last kept one even the largest mantissa is less than half.
        if (scale - kMaxScale <= kMaxDigits) {
            __int128 div = Pow10(scale - kMaxScale);
            __int128 r = m % div;
            q = m / div;
            // r is compared with div - r because doubling r could overflow when div is 10^38. With
            // one decimal too many and m = 15, div is 10, r and div - r are both 5, and q goes
            // from 1 to 2.
            if (r >= div - r) ++q;
        }
        d.mantissa_ = q;
        d.scale_ = kMaxScale;
        if (neg) d.mantissa_ = -d.mantissa_;
        return d;
    }
    return Decimal(neg ? -m : m, scale);
}

Decimal Decimal::FromDouble(double v) {
    if (!std::isfinite(v)) Raise(kErrOverflow);
    char buf[64];
    // Fifteen digits hide binary noise: 0.1 + 0.2 prints as 0.3. Normalized below also turns a
    // tiny value that Parse rounded to zero at scale 28 into a plain 0.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    auto d = Parse(buf);
    if (!d) Raise(kErrOverflow);
    return d->Normalized();
}

std::string Decimal::ToString() const {
    bool neg = mantissa_ < 0;
    __int128 v = neg ? -mantissa_ : mantissa_;
    // Leading zeros are added until a digit stands before the point: mantissa 5 at scale 2 goes
    // from "5" to "005" to "0.05".
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v != 0);
    while (static_cast<int>(digits.size()) <= scale_) digits.insert(digits.begin(), '0');
    if (scale_ > 0) digits.insert(digits.end() - scale_, '.');
    if (neg) digits.insert(digits.begin(), '-');
    return digits;
}

std::string Decimal::ToShortString() const { return Normalized().ToString(); }

double Decimal::ToDouble() const { return std::strtod(ToString().c_str(), nullptr); }

Decimal Decimal::Rescaled(int scale) const {
    if (scale == scale_) return *this;
    if (scale > scale_) {
        __int128 m = mantissa_;
        for (int i = scale_; i < scale; ++i) {
            if (DigitCount(m) >= kMaxDigits && m != 0) Raise(kErrOverflow);
            m *= 10;
        }
        return Decimal(m, scale);
    }
    __int128 div = Pow10(scale_ - scale);
    // Works on the absolute value, so both signs round away from zero: -12.345 to two places has q
    // = 1234 and r = 5, and gives -12.35.
    __int128 a = mantissa_ < 0 ? -mantissa_ : mantissa_;
    __int128 q = a / div, r = a % div;
    if (r * 2 >= div) ++q;
    return Decimal(mantissa_ < 0 ? -q : q, scale);
}

Decimal Decimal::Make(__int128 m, int s) {
    if (DigitCount(m) > kMaxDigits) Raise(kErrOverflow);
    return Decimal(m, s);
}

Decimal Decimal::Normalized() const {
    __int128 m = mantissa_;
    int s = scale_;
    // Stops at scale 0, so the zeros of a whole number such as 100 stay, and 0.00 becomes 0.
    while (s > 0 && m % 10 == 0) {
        m /= 10;
        --s;
    }
    return Decimal(m, s);
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    __int128 ma, mb;
    int s;
    Align(a, b, ma, mb, s);
    return Decimal::Make(ma + mb, s);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    __int128 ma, mb;
    int s;
    Align(a, b, ma, mb, s);
    return Decimal::Make(ma - mb, s);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    int s = a.scale_ + b.scale_;
    Decimal na = a.Normalized(), nb = b.Normalized();
    // A product has at most as many digits as its factors together, so this test before
    // multiplying keeps the product within 38 digits.
    if (DigitCount(na.mantissa_) + DigitCount(nb.mantissa_) > Decimal::kMaxDigits)
        Raise(kErrOverflow);
    s = na.scale_ + nb.scale_;
    __int128 m = na.mantissa_ * nb.mantissa_;
    if (s > Decimal::kMaxScale) return Decimal(m, s).Rescaled(Decimal::kMaxScale);
    return Decimal::Make(m, s);
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    if (a.scale_ == b.scale_) return a.mantissa_ <=> b.mantissa_;
    // Compare without risking overflow: the integer parts first, then the fractions.
    int s = std::max(a.scale_, b.scale_);
    // With room for the added zeros on both sides, Rescaled cannot raise. 1.5 and 1.50 become 150
    // and 150 and compare equal.
    if (DigitCount(a.mantissa_) + (s - a.scale_) <= Decimal::kMaxDigits &&
        DigitCount(b.mantissa_) + (s - b.scale_) <= Decimal::kMaxDigits)
        return a.Rescaled(s).mantissa_ <=> b.Rescaled(s).mantissa_;
    double da = a.ToDouble(), db = b.ToDouble();
    if (da < db) return std::strong_ordering::less;
    if (da > db) return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

}  // namespace arp
