#pragma once

#include <cstdint>
#include <ctime>

// A calendar time in UTC, field by field as the clock is set from a request.
// The day of the week is carried but not used: the date decides it.
struct SystemTimeFields {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t dayOfWeek = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
};

// The point in time the fields name; false for a field out of its range
// (month 13, 31 April, hour 24 ...) or a year before 1970.
bool SystemTimeToTimespec(const SystemTimeFields& fields, timespec& time);

// Sets the system clock (needs the privilege to do so). False for fields
// that name no time, or when the system refused.
bool SetSystemClockUtc(const SystemTimeFields& fields);
