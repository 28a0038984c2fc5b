/*
 * Tracks rewarded-ad payouts and the cool-down after each, writing every change to the preference
 * store. Init loads the values and must run before the others. InitConfiguration resets the count
 * on a new day, UpdateCoolTime turns the count into an end stamp, and GetRemainCoolTime measures
 * the distance to that stamp. All stamps use the same local reading, so they can be subtracted
 * directly.
 */
#include "game/services/reward_ad_cool_time.h"

#include <algorithm>
#include <ctime>

#include "engine/storage/preference_store.h"

namespace velmora {

namespace {

engine::PreferenceStore& Preferences() { return engine::PreferenceStore::Ins(); }

std::tm LocalDate(WallTime time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

}  // namespace

int64_t RewardADCoolTime::LocalUnixTimestamp(WallTime time) {
    std::tm local = LocalDate(time);
    // In a zone nine hours ahead of UTC, epoch second 0 reads 09:00 and gives 32400.
    const std::time_t wall = timegm(&local);  // the local reading, taken as UTC
    const auto whole = std::chrono::system_clock::to_time_t(time);
    const double fraction =
        std::chrono::duration<double>(time - std::chrono::system_clock::from_time_t(whole)).count();
    // 10.4 s gives 10 and 10.5 s gives 11.
    return static_cast<int64_t>(wall) + (fraction >= 0.5 ? 1 : 0);
}

void RewardADCoolTime::Init() {
    _watchingCount = std::max(0, Preferences().GetInt(kWatchingCountKey, 0));  // damaged: none
    _recordUnixTimestamp = Preferences().GetLong(kRecordUnixTimestampKey, 0);
    _expireCoolTimeUnixTimestamp = Preferences().GetLong(kExpireCoolTimeUnixTimestampKey, 0);
    if (_recordUnixTimestamp == 0) StoreRecordNow();
}

bool RewardADCoolTime::IsRecordToday() const {
    // The stamp is a wall-clock reading stored as UTC, so it converts back with gmtime.
    const std::time_t stamp = static_cast<std::time_t>(_recordUnixTimestamp);
    std::tm record{};
    // A stamp whose year does not fit a tm counts as another day, so the count starts over.
    if (!gmtime_r(&stamp, &record)) return false;
    const std::tm now = LocalDate(WallClock::Ins().Now());
    return record.tm_year == now.tm_year && record.tm_mon == now.tm_mon &&
           record.tm_mday == now.tm_mday;
}

void RewardADCoolTime::StoreCount(int count) {
    _watchingCount = count;
    Preferences().SetInt(kWatchingCountKey, count);
}

void RewardADCoolTime::StoreRecordNow() {
    _recordUnixTimestamp = LocalUnixTimestamp(WallClock::Ins().Now());
    Preferences().SetLong(kRecordUnixTimestampKey, _recordUnixTimestamp);
}

void RewardADCoolTime::InitConfiguration() {
    // The dates are compared for equality, so a clock set back to an earlier day also resets the
    // count.
    if (IsRecordToday()) return;
    StoreCount(0);
    StoreRecordNow();
}

void RewardADCoolTime::UpdateCoolTime() {
    const bool today = IsRecordToday();
    const int64_t earlier = _watchingCount;
    // No earlier payout gives 30 s, three give 60 s, and 27 or more give 300 s. The product is
    // taken in 64 bits, so a huge stored count cannot overflow it.
    const int64_t seconds =
        today ? std::min<int64_t>(DefaultCoolSecTime + AddCoolSecTime * earlier, MaxCoolSecTime)
              : DefaultCoolSecTime;
    _expireCoolTimeUnixTimestamp = LocalUnixTimestamp(WallClock::Ins().Now()) + seconds;
    Preferences().SetLong(kExpireCoolTimeUnixTimestampKey, _expireCoolTimeUnixTimestamp);
    // The count stops at the largest int instead of overflowing.
    StoreCount(_watchingCount == INT32_MAX ? _watchingCount : _watchingCount + 1);
    if (!today) {
        // This payout is the first of the new day, so it replaces the count just stored.
        StoreCount(1);
        StoreRecordNow();
    }
    Preferences().Flush();
}

std::chrono::duration<double> RewardADCoolTime::GetRemainCoolTime() const {
    // Without this case an unset end would read as a huge negative time.
    if (_expireCoolTimeUnixTimestamp == 0) return std::chrono::duration<double>(0.0);
    // Both ends in whole seconds, so a countdown started now reads its full length.
    return std::chrono::duration<double>(static_cast<double>(
        _expireCoolTimeUnixTimestamp - LocalUnixTimestamp(WallClock::Ins().Now())));
}

}  // namespace velmora
