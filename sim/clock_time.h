// The clock's time of day and date: a count of seconds that runs with the steady clock and
// that "TD" and "DT" move. Calendar arithmetic is proleptic Gregorian, UTC (std::chrono's civil
// calendar).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sim/sim_time.h"

namespace sim {

struct CivilTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Days since 1970-01-01 of a date, and the other way round.
std::int64_t days_from_civil(int year, int month, int day);
CivilTime civil_from_seconds(std::int64_t seconds_since_1970);

// "HH:MM:SS" and "YYYY-MM-DD", the forms the clock speaks.
bool parse_time_of_day(std::string_view text, int& hour, int& minute, int& second);
bool parse_date(std::string_view text, int& year, int& month, int& day);
std::string format_time_of_day(const CivilTime& t);
std::string format_date(const CivilTime& t);

class ClockTime {
public:
    ClockTime(std::int64_t seconds_since_1970, TimePoint at);
    CivilTime now(TimePoint at) const;
    void set_time_of_day(int hour, int minute, int second, TimePoint at);
    void set_date(int year, int month, int day, TimePoint at);

private:
    std::int64_t seconds(TimePoint at) const;
    std::int64_t base_seconds_;
    TimePoint base_;
};

}  // namespace sim
