// Automation dates: days since 1899-12-30 as a double, the fraction being the time of day.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace arp {

struct DateParts {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

class Date {
  public:
    constexpr Date() = default;  // the zero date, 1899-12-30 00:00:00
    constexpr explicit Date(double serial) : serial_(serial) {}
    static Date FromParts(const DateParts& p);
    static Date FromYmd(int y, int m, int d) { return FromParts({y, m, d, 0, 0, 0}); }
    // "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]", "YYYY/MM/DD", with "T" allowed before the time.
    static std::optional<Date> Parse(std::string_view text);
    static Date Today();  // local date, no time
    static Date Now();    // local date and time, whole seconds

    double Serial() const { return serial_; }
    // The days a date can be: 0100-01-01 through 9999-12-31 23:59:59. The time of day counts
    // forward from the day on both sides of the zero date, so the first day spans (-657435,
    // -657434].
    static bool InRange(double serial) { return serial > -657435.0 && serial < 2958466.0; }
    DateParts Parts() const;
    Date DateOnly() const;
    bool HasTime() const;
    std::string ToIsoDate() const;      // YYYY-MM-DD
    std::string ToIsoDateTime() const;  // YYYY-MM-DD HH:MM:SS
    // The text form of a date variant: date alone when there is no time of day.
    std::string ToString() const { return HasTime() ? ToIsoDateTime() : ToIsoDate(); }

    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;

  private:
    double serial_ = 0;
};

}  // namespace arp
