// The rewarded-ad cool-down on an in-memory preference store with the wall clock stepped by
// hand: the day rule, the growing cool-down with its cap, the remaining time going negative,
// and a device clock moved back or forward.
#include "game/services/reward_ad_cool_time.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/storage/preference_store.h"
#include "engine/storage/storage_sandbox.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using Prefs = engine::PreferenceStore;

class CoolTimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Midday, so an hour either way stays on the same local date.
        const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
        now_ = today + 12h - std::chrono::seconds(LocalOffsetSeconds(today + 12h));
        WallClock::Ins().SetSource([this] { return now_; });
    }
    // The local clock's lead over UTC at `time`, whole seconds.
    static int64_t LocalOffsetSeconds(WallTime time) {
        return RewardADCoolTime::LocalUnixTimestamp(time) -
               std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
    }
    // A cool-down whose stored record was taken `ago` before now, with `count` payouts.
    RewardADCoolTime Stored(std::chrono::seconds ago, int count) {
        Prefs::Ins().SetInt(RewardADCoolTime::kWatchingCountKey, count);
        Prefs::Ins().SetLong(RewardADCoolTime::kRecordUnixTimestampKey,
                             RewardADCoolTime::LocalUnixTimestamp(now_ - ago));
        RewardADCoolTime coolTime;
        coolTime.Init();
        return coolTime;
    }
    int64_t Now() const { return RewardADCoolTime::LocalUnixTimestamp(now_); }

    engine::testing::StorageSandbox sandbox_{
        engine::testing::StorageSandbox::Preferences::InMemory};
    WallTime now_;
};

TEST_F(CoolTimeTest, EachPayoutOfADayAddsTenSecondsUpToFiveMinutesAndANewDayStartsOver) {
    const struct {
        std::chrono::seconds recordAgo;
        int countBefore;
        int64_t coolSeconds;
        int countAfter;
    } cases[] = {
        {48h, 7, 30, 1},  // the record is from another day: any count starts over
        {1h, 0, 30, 1},   // first payout today
        {1h, 2, 50, 3},   // third payout today
        {1h, 26, 290, 27}, {1h, 27, 300, 28},  // capped from the 28th payout on
        {1h, 90, 300, 91}, {1h, -4, 30, 1},    // a damaged count counts as none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.countBefore);
        RewardADCoolTime coolTime = Stored(c.recordAgo, c.countBefore);
        coolTime.UpdateCoolTime();
        EXPECT_EQ(coolTime.ExpireCoolTimeUnixTimestamp(), Now() + c.coolSeconds);
        EXPECT_EQ(coolTime.WatchingCount(), c.countAfter);
        EXPECT_EQ(Prefs::Ins().GetInt(RewardADCoolTime::kWatchingCountKey), c.countAfter);
        EXPECT_EQ(Prefs::Ins().GetLong(RewardADCoolTime::kExpireCoolTimeUnixTimestampKey),
                  Now() + c.coolSeconds);
        // The record is today's afterwards.
        EXPECT_EQ(coolTime.RecordUnixTimestamp() / 86400, Now() / 86400);
        EXPECT_NEAR(coolTime.GetRemainCoolTime().count(), static_cast<double>(c.coolSeconds), 1.0);
    }
}

TEST_F(CoolTimeTest, OpeningTheStoreOnANewDayResetsTheCountAndTheSameDayKeepsIt) {
    RewardADCoolTime sameDay = Stored(1h, 4);
    sameDay.InitConfiguration();
    EXPECT_EQ(sameDay.WatchingCount(), 4);

    RewardADCoolTime newDay = Stored(30h, 4);
    newDay.InitConfiguration();
    EXPECT_EQ(newDay.WatchingCount(), 0);
    EXPECT_EQ(Prefs::Ins().GetInt(RewardADCoolTime::kWatchingCountKey), 0);
    EXPECT_EQ(newDay.RecordUnixTimestamp(), Now());
}

TEST_F(CoolTimeTest, AFirstStartDatesTheRecordAndHasNoCoolDown) {
    RewardADCoolTime coolTime;
    coolTime.Init();
    EXPECT_EQ(coolTime.RecordUnixTimestamp(), Now());
    EXPECT_EQ(Prefs::Ins().GetLong(RewardADCoolTime::kRecordUnixTimestampKey), Now());
    EXPECT_EQ(coolTime.GetRemainCoolTime().count(), 0.0);
}

TEST_F(CoolTimeTest, RemainingTimeFollowsTheDeviceClockEvenWhenItIsMovedAndGoesNegative) {
    Prefs::Ins().SetLong(RewardADCoolTime::kExpireCoolTimeUnixTimestampKey, Now() - 20);
    RewardADCoolTime past = Stored(1h, 1);
    EXPECT_NEAR(past.GetRemainCoolTime().count(), -20.0, 1e-6);

    RewardADCoolTime coolTime = Stored(1h, 0);
    coolTime.UpdateCoolTime();  // 30 s
    now_ -= 100s;               // clock set back: longer
    EXPECT_NEAR(coolTime.GetRemainCoolTime().count(), 130.0, 1e-6);
    now_ += 1h;  // clock set forward: over
    EXPECT_LT(coolTime.GetRemainCoolTime().count(), 0.0);
    now_ -= 72h;  // a record "from the future" is simply not today
    coolTime.UpdateCoolTime();
    EXPECT_EQ(coolTime.WatchingCount(), 1);
}

}  // namespace
}  // namespace velmora
