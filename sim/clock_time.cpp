// Calendar conversions through the standard library's civil calendar, and the strict text
// forms of time and date.
#include "sim/clock_time.h"

#include <chrono>
#include <cstdio>

namespace sim {

namespace {

using std::chrono::sys_days;
using std::chrono::sys_seconds;

// Builds the date without checking it, so an impossible day such as 30 February is held as given
// until a caller asks ok().
std::chrono::year_month_day civil_date(int year, int month, int day) {
    return std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
           std::chrono::day{static_cast<unsigned>(day)};
}

sys_seconds as_time(std::int64_t seconds_since_1970) {
    return sys_seconds{std::chrono::seconds{seconds_since_1970}};
}

std::int64_t seconds_of(sys_seconds t) { return t.time_since_epoch().count(); }

// Reads text[at] and text[at + 1] unchecked, so the caller must have tested the length first. On
// failure value is left as it was.
bool two_digits(std::string_view text, std::size_t at, int& value) {
    char a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return false;
    value = (a - '0') * 10 + (b - '0');
    return true;
}

}  // namespace

// Counts from 1970-01-01 as day 0; earlier dates come out negative.
std::int64_t days_from_civil(int year, int month, int day) {
    return sys_days{civil_date(year, month, day)}.time_since_epoch().count();
}

CivilTime civil_from_seconds(std::int64_t s) {
    const sys_seconds t = as_time(s);
    // Floor, not truncation, keeps times before 1970 right: -1 second falls on day -1, 1969-12-31,
    // and leaves 23:59:59 as the time of day.
    const sys_days day = std::chrono::floor<std::chrono::days>(t);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss time{t - day};
    CivilTime c;
    c.year = static_cast<int>(date.year());
    c.month = static_cast<int>(static_cast<unsigned>(date.month()));
    c.day = static_cast<int>(static_cast<unsigned>(date.day()));
    c.hour = static_cast<int>(time.hours().count());
    c.minute = static_cast<int>(time.minutes().count());
    c.second = static_cast<int>(time.seconds().count());
    return c;
}

// The parts are read into locals, so the caller's values change only when the whole text is
// accepted. A leap second such as 23:59:60 is refused.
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
    // The year is read as two pairs of digits: "2024" gives c = 20 and y = 24, hence 2024.
    int full_year = c * 100 + y;
    // The calendar check knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 does
    // not.
    if (!civil_date(full_year, m, d).ok()) return false;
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
    // The double remainder brings even a negative year into 0 to 9999, so -1 is written as 9999.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", (t.year % 10000 + 10000) % 10000,
                  t.month % 100, t.day % 100);
    return buffer;
}

ClockTime::ClockTime(std::int64_t seconds_since_1970, TimePoint at)
    : base_seconds_(seconds_since_1970), base_(at) {}

// Time is not stored as it runs but derived from the base pair; a part of a second is cut off, so
// 1.9 s after the base adds 1.
std::int64_t ClockTime::seconds(TimePoint at) const {
    return base_seconds_ + std::chrono::duration_cast<std::chrono::seconds>(at - base_).count();
}

CivilTime ClockTime::now(TimePoint at) const { return civil_from_seconds(seconds(at)); }

// Keeps the current date and replaces the time within it. The date must be worked out before the
// base pair moves, since seconds() reads both.
void ClockTime::set_time_of_day(int hour, int minute, int second, TimePoint at) {
    const sys_days today = std::chrono::floor<std::chrono::days>(as_time(seconds(at)));
    base_seconds_ = seconds_of(today + std::chrono::hours{hour} + std::chrono::minutes{minute} +
                               std::chrono::seconds{second});
    base_ = at;
}

void ClockTime::set_date(int year, int month, int day, TimePoint at) {
    const sys_seconds now = as_time(seconds(at));
    const auto time_of_day = now - std::chrono::floor<std::chrono::days>(now);
    // The time of day carries over in whole seconds, and counting restarts from the moment of the
    // call.
    base_seconds_ = seconds_of(sys_days{civil_date(year, month, day)} + time_of_day);
    base_ = at;
}

}  // namespace sim
