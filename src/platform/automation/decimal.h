// An exact decimal number: a 128-bit integer mantissa and a scale (digits after the point).
// Holds every value of a decimal(28,4) column digit for digit; database numerics travel as it.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace arp {

class Decimal {
  public:
    static constexpr int kMaxScale = 28;
    static constexpr int kMaxDigits = 38;

    constexpr Decimal() = default;
    static Decimal FromInt(int64_t v) { return Decimal(v, 0); }
    // Exact reading of a decimal text ("-12.3400", "+5", ".5", "1e3"); nullopt when it is no number
    // or has more digits than fit.
    static std::optional<Decimal> Parse(std::string_view text);
    // The nearest decimal with at most 15 significant digits (the text form of the double).
    static Decimal FromDouble(double v);

    __int128 Mantissa() const { return mantissa_; }
    int Scale() const { return scale_; }
    bool IsZero() const { return mantissa_ == 0; }
    bool IsNegative() const { return mantissa_ < 0; }

    // Digits as stored, scale kept: "123.4500".
    std::string ToString() const;
    // Trailing zeros after the point dropped: "123.45", "5".
    std::string ToShortString() const;
    double ToDouble() const;
    Decimal Rescaled(int scale) const;  // rounds half away from zero when shortening
    Decimal Normalized() const;         // trailing zeros dropped

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    Decimal operator-() const { return Decimal(-mantissa_, scale_); }
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

  private:
    static Decimal Make(__int128 m, int s);  // raises overflow past 38 digits
    constexpr Decimal(__int128 m, int s) : mantissa_(m), scale_(static_cast<int8_t>(s)) {}
    __int128 mantissa_ = 0;
    int8_t scale_ = 0;
};

}  // namespace arp
