/*
 * Supplies the current time through a replaceable source and converts time points to and from the
 * stored UTC text. Formatting drops fractions of a second, so a time read back can be up to a
 * second earlier than the one written.
 */
#include "game/storage/wall_clock.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "engine/core/context.h"

namespace velmora {

WallClock& WallClock::Ins() { return engine::Context::Current().Service<WallClock>(); }

// The conversion uses local time, so the day changes at the device's midnight rather than at
// midnight UTC.
int WallClock::DayOfMonth() const {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(Now());
    std::tm local{};
    localtime_r(&seconds, &local);
    return local.tm_mday;
}

std::string FormatUtcTime(WallTime time) {
    // Flooring rounds towards the past, which keeps the time of day non-negative before 1970 as
    // well: one second before the epoch gives 1969-12-31T23:59:59Z.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    const auto day = std::chrono::floor<std::chrono::days>(seconds);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss clock{seconds - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

WallTime ParseUtcTime(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    // Text made only of blanks becomes an empty string, which then fails the scan.
    const std::string trimmed(first == std::string_view::npos
                                  ? std::string_view{}
                                  : text.substr(first, last - first + 1));
    int year = 0;
    unsigned month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
    char zone = 0;
    int consumed = 0;
    // The seven counted items end with the zone letter; %n is not counted and records how far the
    // scan got.
    const bool read = std::sscanf(trimmed.c_str(), "%4d-%2u-%2uT%2d:%2d:%2d%c%n", &year, &month,
                                  &day, &hour, &minute, &second, &zone, &consumed) == 7;
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                                           std::chrono::day{day}};
    // Comparing consumed with the length rejects trailing text: "2024-05-01T09:30:00Zx" stops at
    // 20 of 21 characters. date.ok() refuses days such as 30 February, and the checks below zero
    // are needed because %2d accepts a minus sign.
    if (!read || zone != 'Z' || static_cast<size_t>(consumed) != trimmed.size() || !date.ok() ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw std::runtime_error("\"" + std::string(text) + "\" is not a UTC date-time text");
    return std::chrono::sys_days{date} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
           std::chrono::seconds{second};
}

}  // namespace velmora
