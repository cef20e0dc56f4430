// Calendar conversions (days-from-civil and back, after the well-known era algorithm) and
// the strict text forms of time and date.
#include "sim/clock_time.h"

#include <cstdio>

namespace sim {

std::int64_t days_from_civil(int year, int month, int day) {
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilTime civil_from_seconds(std::int64_t s) {
    std::int64_t days = s >= 0 ? s / 86400 : (s - 86399) / 86400;
    std::int64_t rem = s - days * 86400;
    CivilTime t;
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem / 60 % 60);
    t.second = static_cast<int>(rem % 60);
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
    return t;
}

namespace {

bool two_digits(std::string_view text, std::size_t at, int& value) {
    char a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return false;
    value = (a - '0') * 10 + (b - '0');
    return true;
}

int days_in_month(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool parse_time_of_day(std::string_view text, int& hour, int& minute, int& second) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
    int h = 0, m = 0, s = 0;
    if (!two_digits(text, 0, h) || !two_digits(text, 3, m) || !two_digits(text, 6, s)) return false;
    if (h > 23 || m > 59 || s > 59) return false;
    hour = h;
    minute = m;
    second = s;
    return true;
}

bool parse_date(std::string_view text, int& year, int& month, int& day) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    int c = 0, y = 0, m = 0, d = 0;
    if (!two_digits(text, 0, c) || !two_digits(text, 2, y) || !two_digits(text, 5, m) ||
        !two_digits(text, 8, d))
        return false;
    int full_year = c * 100 + y;
    if (m < 1 || m > 12 || d < 1 || d > days_in_month(full_year, m)) return false;
    year = full_year;
    month = m;
    day = d;
    return true;
}

std::string format_time_of_day(const CivilTime& t) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour % 100, t.minute % 100,
                  t.second % 100);
    return buffer;
}

std::string format_date(const CivilTime& t) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", (t.year % 10000 + 10000) % 10000,
                  t.month % 100, t.day % 100);
    return buffer;
}

ClockTime::ClockTime(std::int64_t seconds_since_1970, TimePoint at)
    : base_seconds_(seconds_since_1970), base_(at) {}

std::int64_t ClockTime::seconds(TimePoint at) const {
    return base_seconds_ + std::chrono::duration_cast<std::chrono::seconds>(at - base_).count();
}

CivilTime ClockTime::now(TimePoint at) const { return civil_from_seconds(seconds(at)); }

void ClockTime::set_time_of_day(int hour, int minute, int second, TimePoint at) {
    std::int64_t s = seconds(at);
    std::int64_t day_start = s - ((s % 86400) + 86400) % 86400;
    base_seconds_ = day_start + hour * 3600 + minute * 60 + second;
    base_ = at;
}

void ClockTime::set_date(int year, int month, int day, TimePoint at) {
    std::int64_t s = seconds(at);
    std::int64_t time_of_day = ((s % 86400) + 86400) % 86400;
    base_seconds_ = days_from_civil(year, month, day) * 86400 + time_of_day;
    base_ = at;
}

}  // namespace sim
