// Calendar time for the progress and option stores: the current UTC time (advertising
// timestamps), today's day of the month on the device (the notice rule), and the date-time
// text they store, ISO 8601 in UTC ("2024-05-01T09:30:00Z"). The time source is a seam (a
// context service) so tests can step across days and months. Standard library only.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace velmora {

using WallTime = std::chrono::system_clock::time_point;

class WallClock {
  public:
    static WallClock& Ins();  // the system clock unless a test replaced it

    void SetSource(std::function<WallTime()> source) { source_ = std::move(source); }
    WallTime Now() const { return source_(); }
    int DayOfMonth() const;  // 1..31, in the device's time zone

  private:
    std::function<WallTime()> source_ = [] { return std::chrono::system_clock::now(); };
};

// Whole seconds, UTC, with the "Z" suffix.
std::string FormatUtcTime(WallTime time);
// Reads text written by FormatUtcTime (surrounding blanks allowed). Throws std::runtime_error
// naming the text when it is not such a time.
WallTime ParseUtcTime(std::string_view text);

}  // namespace velmora
