/*
 * Converts between calendar parts, text and an automation serial, whose whole part counts days
 * from 1899-12-30 and whose fraction is the time of day. FromParts and Parts are the two
 * directions; the methods that read a date go through Parts and so see time rounded to the nearest
 * second. Only Parse checks ranges.
 */
#include "platform/automation/date.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace arp {
namespace {

// Days from 1970-01-01 for a proleptic Gregorian date (H. Hinnant's algorithm).
long DaysFromCivil(long y, unsigned m, unsigned d) {
    // Years run from March so that the leap day comes last: February 2024 counts in 2023.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

void CivilFromDays(long z, int& y, int& m, int& d) {
    z += 719468;
    // The subtraction makes negative days round down: -1 gives era -1, not 0.
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long yy = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months from March, 0 to 11: day 306 gives 1532 / 153 = 10, which is January, so the year
    // goes up by one below.
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

constexpr long kEpochOffset = 25569;  // 1970-01-01 as an automation date

bool ValidDay(int y, int m, int d) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1) return false;
    int max = kDays[m - 1];
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) max = 29;
    return d <= max;
}

}  // namespace

Date Date::FromParts(const DateParts& p) {
    long days =
        DaysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) +
        kEpochOffset;
    double secs = p.hour * 3600.0 + p.minute * 60.0 + p.second;
    // Automation dates before the zero date count the time of day forward from the day.
    double frac = secs / 86400.0;
    // 1899-12-29 06:00 is day -1 and fraction 0.25, stored as -1.25, not -0.75.
    return Date(days >= 0 ? days + frac : days - frac);
}

DateParts Date::Parts() const {
    // Truncating, not flooring, splits -1.25 back into day -1 and 0.25.
    double whole = std::trunc(serial_);
    double frac = std::fabs(serial_ - whole);
    long secs = std::lround(frac * 86400.0);
    long days = static_cast<long>(whole);
    // Rounding can fill the day: 2.999999 gives 86400 seconds, which becomes midnight of day 3.
    if (secs >= 86400) {
        secs -= 86400;
        days += 1;  // the next day is one later, on either side of the zero date
    }
    DateParts p;
    CivilFromDays(days - kEpochOffset, p.year, p.month, p.day);
    p.hour = static_cast<int>(secs / 3600);
    p.minute = static_cast<int>(secs / 60 % 60);
    p.second = static_cast<int>(secs % 60);
    return p;
}

Date Date::DateOnly() const {
    DateParts p = Parts();
    return FromYmd(p.year, p.month, p.day);
}

bool Date::HasTime() const {
    DateParts p = Parts();
    return p.hour || p.minute || p.second;
}

std::string Date::ToIsoDate() const {
    DateParts p = Parts();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
    return buf;
}

std::string Date::ToIsoDateTime() const {
    DateParts p = Parts();
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
    return buf;
}

std::optional<Date> Date::Parse(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    size_t i = 0;
    // Reads up to max_digits digits and fails on none. A longer run is cut: in 2024-01-051 the day
    // is 05, and the left-over 1 fails as a separator.
    auto number = [&](int max_digits, int& out) {
        int n = 0, v = 0;
        while (i < text.size() && n < max_digits && text[i] >= '0' && text[i] <= '9') {
            v = v * 10 + (text[i++] - '0');
            ++n;
        }
        out = v;
        return n > 0;
    };
    DateParts p;
    if (!number(4, p.year) || i >= text.size() || (text[i] != '-' && text[i] != '/'))
        return std::nullopt;
    // The second separator must repeat the first: 2024/1/5 passes, 2024-1/5 does not.
    char sep = text[i++];
    if (!number(2, p.month) || i >= text.size() || text[i] != sep) return std::nullopt;
    ++i;
    if (!number(2, p.day)) return std::nullopt;
    // Needed before FromParts, which would turn 2023-02-30 into 2 March.
    if (!ValidDay(p.year, p.month, p.day)) return std::nullopt;
    if (i < text.size()) {
        if (text[i] != ' ' && text[i] != 'T') return std::nullopt;
        ++i;
        if (!number(2, p.hour) || i >= text.size() || text[i] != ':') return std::nullopt;
        ++i;
        if (!number(2, p.minute)) return std::nullopt;
        if (i < text.size() && text[i] == ':') {
            ++i;
            if (!number(2, p.second)) return std::nullopt;
            // Fractions of a second are accepted but dropped.
            if (i < text.size() && text[i] == '.') {
                ++i;
                while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
            }
        }
        if (i != text.size() || p.hour > 23 || p.minute > 59 || p.second > 59) return std::nullopt;
    }
    return FromParts(p);
}

Date Date::Today() { return Now().DateOnly(); }

Date Date::Now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0.
    return FromParts(
        {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec});
}

}  // namespace arp
