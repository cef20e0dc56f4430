// Sets the process's time zone through TZ for a scope and puts it back afterwards (POSIX TZ
// rules with their summer time; the Windows C library reads none of these, so the tests that
// change the zone run on POSIX systems only).
#pragma once

#ifndef _WIN32
#include <time.h>

#include <cstdlib>
#include <optional>
#include <string>

class InTimeZone {
public:
    explicit InTimeZone(const char* zone) {
        if (const char* before = std::getenv("TZ")) before_ = before;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~InTimeZone() {
        if (before_) {
            ::setenv("TZ", before_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    InTimeZone(const InTimeZone&) = delete;
    InTimeZone& operator=(const InTimeZone&) = delete;

private:
    std::optional<std::string> before_;
};
#endif
