// The rewarded-ad cool-down: how many ads paid out on the day of the record, when that record
// was taken and when the running cool-down ends, mirrored in the preference store. Every payout
// starts a cool-down of 30 s plus 10 s for each earlier payout of the same day, at most 300 s;
// a new day starts the count over. Time stamps are the device's local wall-clock reading taken
// as if it were UTC, in whole seconds since 1970. One instance lives in the core services; the
// store screen is its only user. Main thread only.
#pragma once

#include <chrono>
#include <cstdint>

#include "game/storage/wall_clock.h"

namespace velmora {

class RewardADCoolTime {
  public:
    static constexpr int DefaultCoolSecTime = 30;  // first ad of a day
    static constexpr int AddCoolSecTime = 10;      // per earlier ad of the same day
    static constexpr int MaxCoolSecTime = 300;
    static constexpr const char* kWatchingCountKey = "WatchingCountKey";
    static constexpr const char* kRecordUnixTimestampKey = "RecordUnixTimestamp";
    static constexpr const char* kExpireCoolTimeUnixTimestampKey = "ExpireCoolTimeUnixTimestamp";

    // Reads the three values (missing ones are 0); a record stamp of 0 becomes now, stored.
    void Init();
    // When the store window opens: a record from another day starts the count over at 0.
    void InitConfiguration();
    // After a payout: the cool-down from the count before it, then the count grows by one (a
    // record of another day starts over at 1, dated now).
    void UpdateCoolTime();
    // Zero when no cool-down was ever started; negative once it has passed. Whole seconds.
    std::chrono::duration<double> GetRemainCoolTime() const;

    int WatchingCount() const { return _watchingCount; }
    int64_t RecordUnixTimestamp() const { return _recordUnixTimestamp; }
    int64_t ExpireCoolTimeUnixTimestamp() const { return _expireCoolTimeUnixTimestamp; }

    // Seconds from the epoch to the local wall-clock reading of `time` read as UTC, rounded to
    // the nearest second.
    static int64_t LocalUnixTimestamp(WallTime time);

  private:
    bool IsRecordToday() const;  // the record's date equals the local date now
    void StoreCount(int count);
    void StoreRecordNow();

    int _watchingCount = 0;
    int64_t _recordUnixTimestamp = 0;
    int64_t _expireCoolTimeUnixTimestamp = 0;  // 0: no cool-down
};

}  // namespace velmora
