// Progress operations: character stats and locks with their toasts, unlock states and the
// all-unlock switch, events, tickets and the advertising timestamps.
#include <gtest/gtest.h>

#include <stdexcept>
#include <unordered_set>

#include "game/story/notification_requests.h"
#include "storage_fixture.h"

namespace velmora::testing {
namespace {

// Drives the progress operations of DataManager on a booted game and observes them in three
// places: the getters, the queue of pending toasts, and the stored data. Unlock states go to the
// kCollect file and events to the kAuto file as they are set, tickets and advertising times go to
// the preferences, and character changes wait for a save of the position. Toasts stay queued
// within a test, so later expectations include earlier ones. The time text test at the end needs
// no game state and uses no fixture.
class ProgressTest : public StorageTest {
  protected:
    // Runs once the StorageTest constructor has finished and before gtest calls SetUp(), so what
    // Boot() needs must be ready by the end of the base constructor.
    ProgressTest() { Boot(); }
    // Returns a copy and leaves the queue as it is, so calling it twice gives the same toasts.
    std::vector<MessageInfo> Toasts() {
        const auto& pending = NotificationRequests::Ins().Pending();
        return {pending.begin(), pending.end()};
    }
    // The last field is the four-letter text "null", not a null pointer; achievement toasts carry
    // an empty string there.
    static MessageInfo StatToast(int id, int amount) {
        return {MessageType::StatChanged, id, amount, "null"};
    }
};

TEST_F(ProgressTest, AdjustClampsTheStatButTheToastCarriesTheRequestedChange) {
    // The last row also shows that SetCharacterStat does not clamp: kStatMax + 20 - 5 is still
    // above the top and comes back as kStatMax, whereas a clamped start would have ended at
    // kStatMax - 5.
    const struct {
        int start, change, expected;
    } cases[] = {
        {95, 10, kStatMax},             // clamped at the top; the toast still says 10
        {5, -10, kStatMin},             // clamped at the bottom
        {40, 0, 40},                    // a change of nothing is still a toast
        {kStatMax + 20, -5, kStatMax},  // a value set out of range comes back inside
    };
    // Needed for the toasts, since a character that was never unlocked changes its stat silently.
    DataManager::SetCharacterUnLock(0);
    std::vector<MessageInfo> expected;
    for (const auto& c : cases) {
        DataManager::SetCharacterStat(0, c.start);
        DataManager::AdjustCharacterStat(0, c.change);
        EXPECT_EQ(DataManager::GetCharacterStat(0), c.expected) << c.start << " + " << c.change;
        expected.push_back(StatToast(0, c.change));
    }
    // Compares count, order and content. One toast per adjustment is expected, so the
    // SetCharacterStat calls must raise none.
    EXPECT_EQ(Toasts(), expected);
}

TEST_F(ProgressTest, OnlyUnlockedCharactersRaiseToastsAndLockingNeedsAnUnlock) {
    DataManager::AdjustCharacterStat(1, 5);  // not introduced yet: silent
    EXPECT_EQ(DataManager::GetCharacterStat(1), kDefaultStat + 5);
    EXPECT_TRUE(NotificationRequests::Ins().Empty());

    // Locking a character never unlocked changes nothing and is reported.
    DataManager::SetCharacterLock(1);
    EXPECT_FALSE(DataManager::GetCharacterState(1));
    EXPECT_FALSE(DataManager::GetCharacterLock(1));
    EXPECT_TRUE(Log().Contains("Character:1 is not UnLocked!!!")) << LogText();

    DataManager::SetCharacterUnLock(1);
    DataManager::SetCharacterLock(1);
    EXPECT_TRUE(DataManager::GetCharacterState(1));
    EXPECT_TRUE(DataManager::GetCharacterLock(1));
    // Active means introduced and not relocked; here the first holds and the second does not.
    EXPECT_FALSE(DataManager::GetCharacterActivate(1));
    DataManager::AdjustCharacterStat(1, -3);  // relocked still counts as introduced
    EXPECT_EQ(Toasts(), std::vector<MessageInfo>{StatToast(1, -3)});

    DataManager::SetCharacterUnLock(1);  // clears the relock
    EXPECT_TRUE(DataManager::GetCharacterActivate(1));
    // Active also drops when the introduction itself is withdrawn, although the relock was cleared
    // just before.
    DataManager::SetCharacterState(1, false);
    EXPECT_FALSE(DataManager::GetCharacterActivate(1));
}

TEST_F(ProgressTest, IndexesOutsideTheListAreIgnored) {
    // The two indexes next to the valid range, one below the first row and one past the last.
    for (int index : {-1, static_cast<int>(kCharacterRows)}) {
        SCOPED_TRACE(index);
        DataManager::SetCharacterStat(index, 7);
        DataManager::AdjustCharacterStat(index, 7);
        DataManager::SetCharacterUnLock(index);
        DataManager::SetCharacterLock(index);
        // An invalid index reads as 0, not as kDefaultStat, which is what an untouched valid
        // character gives.
        EXPECT_EQ(DataManager::GetCharacterStat(index), 0);
        EXPECT_FALSE(DataManager::GetCharacterState(index));
        EXPECT_FALSE(DataManager::GetCharacterLock(index));
        EXPECT_FALSE(DataManager::GetCharacterActivate(index));
    }
    EXPECT_EQ(DataManager::Characters().size(), kCharacterRows);
    EXPECT_TRUE(NotificationRequests::Ins().Empty());
}

TEST_F(ProgressTest, ResetKeepsTheUnlocksButClearsStatsAndRelocks) {
    DataManager::SetCharacterUnLock(2);
    DataManager::SetCharacterLock(2);
    DataManager::SetCharacterStat(2, 90);
    // Character 3 was never unlocked, so the reset must reach locked characters too.
    DataManager::SetCharacterStat(3, 10);
    DataManager::ResetCharactersStat();
    for (const CharacterData& c : DataManager::Characters()) EXPECT_EQ(c.stat, kDefaultStat);
    EXPECT_TRUE(DataManager::GetCharacterState(2));
    EXPECT_FALSE(DataManager::GetCharacterLock(2));
    // Character changes reach the file with the next save of the position only.
    EXPECT_FALSE(Exists(kAuto));
}

TEST_F(ProgressTest, AnAchievementUnlocksOnceWithOneToast) {
    EXPECT_FALSE(DataManager::GetAchievementState(4));
    DataManager::SetAchievementState(4, true);
    // The repeat finds the state already set and must not queue a second toast.
    DataManager::SetAchievementState(4, true);
    EXPECT_TRUE(DataManager::GetAchievementState(4));
    EXPECT_TRUE(DataManager::AchievementUpdated());
    // The extra parentheses are required: the preprocessor would otherwise split the macro
    // argument at the commas inside the braces.
    EXPECT_EQ(Toasts(), (std::vector<MessageInfo>{{MessageType::AchievementUnlocked, 0, 0, ""}}));

    // Cleared by hand so that the check after locking can tell whether the flag was raised again.
    DataManager::SetAchievementUpdated(false);
    DataManager::SetAchievementState(4, false);  // locking again: stored, no toast, no flag
    EXPECT_FALSE(DataManager::GetAchievementState(4));
    EXPECT_FALSE(DataManager::AchievementUpdated());
    EXPECT_EQ(Toasts().size(), 1u);

    // A history entry sets its own flag and raises no toast.
    DataManager::SetHistoryState(2, true);
    EXPECT_TRUE(DataManager::HistoryUpdated());
    EXPECT_EQ(Toasts().size(), 1u);

    Restart();
    Boot();
    EXPECT_FALSE(DataManager::GetAchievementState(4));
    EXPECT_TRUE(DataManager::GetHistoryState(2));
    EXPECT_TRUE(Files().KeyExists(kCollect, "History_2_State"));
}

TEST_F(ProgressTest, EveryUnlockStateIsStoredUnderItsOwnKey) {
    using Get = bool (*)(int);
    using Set = void (*)(int, bool);
    // Each row pairs a key in the file with its getter and setter. Writing through the setter and
    // reading the file by key catches two states that share a key, or a getter that reads another
    // state's key.
    const struct {
        const char* key;
        Get get;
        Set set;
        bool allUnlock;  // reads true with ROUTE_ALL_UNLOCK on
    } states[] = {
        {"Achievement_7_State", DataManager::GetAchievementState, DataManager::SetAchievementState,
         true},
        {"AchievementHint_7_State", DataManager::GetAchievementHintState,
         DataManager::SetAchievementHintState, true},
        {"History_7_State", DataManager::GetHistoryState, DataManager::SetHistoryState, true},
        {"HistoryHint_7_State", DataManager::GetHistoryHintState, DataManager::SetHistoryHintState,
         true},
        {"HistoryDisable_7_State", DataManager::GetHistoryDisableState,
         DataManager::SetHistoryDisableState, false},
        {"Route_7_State", DataManager::GetRouteState, DataManager::SetRouteState, true},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(s.key);
        EXPECT_FALSE(s.get(7));
        s.set(7, true);
        EXPECT_TRUE(Files().Load<bool>(kCollect, s.key));
        EXPECT_TRUE(s.get(7));
        s.set(7, false);
        EXPECT_FALSE(Files().Load<bool>(kCollect, s.key));
    }
    // Every state was left stored as false, so a true reading from here on can come only from the
    // switch.
    GameSetting::Ins().ROUTE_ALL_UNLOCK = true;
    for (const auto& s : states) EXPECT_EQ(s.get(7), s.allUnlock) << s.key;
    // Character 0 was never unlocked in this test, so the switch covers character states as well.
    EXPECT_TRUE(DataManager::GetCharacterState(0));
    DataManager::SetHistoryDisableState(7, true);
    EXPECT_TRUE(DataManager::GetHistoryDisableState(7));  // the switch leaves disables alone
}

TEST_F(ProgressTest, UnlockReadsOfADamagedFileGiveFalse) {
    DataManager::SetRouteState(1, true);
    // The file is replaced while the game runs, and the next getter call already sees the damage,
    // so unlock states are read from the file at the time of the call.
    PutFileBytes(PathOf(kCollect), Bytes{'x'});
    EXPECT_FALSE(DataManager::GetRouteState(1));
    EXPECT_FALSE(DataManager::GetAchievementState(1));
    DataManager::SetAchievementState(1, true);  // refused: the damaged file is not replaced
    EXPECT_EQ(FileBytes(PathOf(kCollect)), Bytes{'x'});
    // The refused write must not announce an achievement that was never stored.
    EXPECT_TRUE(NotificationRequests::Ins().Empty());
    EXPECT_TRUE(Log().Contains("CollectableItemData.bytes")) << LogText();
}

TEST_F(ProgressTest, ARouteOfAChapterCountsWhenAnyOfItsRoutesIsReached) {
    auto& routes = Table::Ins().Route;
    // Routes 1 and 2 belong to chapter 3 and route 3 to chapter 4, so reaching route 2 alone opens
    // chapter 3 and leaves chapter 4 closed. Chapter 5 has no rows and is never reached.
    for (const auto& [num, chapter] : {std::pair{1, 3}, {2, 3}, {3, 4}}) {
        velmora::Route row;
        row.num = num;
        row.chapter = chapter;
        routes.Insert(num, row);
    }
    EXPECT_FALSE(DataManager::CheckUnlockRouteByChapter(3));
    DataManager::SetRouteState(2, true);
    EXPECT_TRUE(DataManager::CheckUnlockRouteByChapter(3));
    EXPECT_FALSE(DataManager::CheckUnlockRouteByChapter(4));
    EXPECT_FALSE(DataManager::CheckUnlockRouteByChapter(5));

    // All at once: the reached Route rows only; every row with ROUTE_ALL_UNLOCK on.
    DataManager::SetRouteState(9, true);  // no such row
    // Route 9 is stored as reached but has no row in the table, so it is left out.
    EXPECT_EQ(DataManager::ReachedRoutes(), (std::unordered_set<int>{2}));
    GameSetting::Ins().ROUTE_ALL_UNLOCK = true;
    EXPECT_EQ(DataManager::ReachedRoutes(), (std::unordered_set<int>{1, 2, 3}));
}

TEST_F(ProgressTest, EventsAreKeysAndTheResetRemovesOnlyThem) {
    // Fills the file with entries that are not events, so the reset below has something it must
    // leave in place.
    DataManager::SetId(kFirstNode + 500);
    DataManager::SaveGameDataToAutoSavedGameData();
    DataManager::SetBackgroundMusicHistory("bgm");
    for (int id : {3, 40, 512}) DataManager::SetEventContains(id);
    EXPECT_TRUE(DataManager::GetEventContains(40));
    EXPECT_FALSE(DataManager::GetEventContains(4));
    // Each event has its own key, and the value stored under it is the event id itself.
    EXPECT_EQ(Files().Load<int>(kAuto, "EventsData_512"), 512);

    // Setting an event again writes nothing.
    const auto written = fs::last_write_time(PathOf(kAuto));
    // Bytes and write time are both compared: the bytes alone would not reveal a rewrite of
    // identical content.
    const Bytes before = FileBytes(PathOf(kAuto));
    DataManager::SetEventContains(40);
    EXPECT_EQ(FileBytes(PathOf(kAuto)), before);
    EXPECT_EQ(fs::last_write_time(PathOf(kAuto)), written);

    DataManager::UnsetEventContains(3);
    EXPECT_FALSE(DataManager::GetEventContains(3));
    DataManager::UnsetEventContains(3);  // already gone: nothing happens

    // The order matters, because the whole list is compared. Upper case sorts before lower case,
    // which puts "BackGroundImg" ahead of "BackgroundMusicHistory".
    const std::vector<std::string> others{"BackGroundImg",  "BackgroundMusicHistory",
                                          "CharactersData", "ChatID",
                                          "RouteId",        "TimeLineChatID"};
    DataManager::ResetEventLog();
    EXPECT_EQ(Files().ListKeys(kAuto), others);
    EXPECT_EQ(Files().Load<int>(kAuto, "ChatID"), kFirstNode + 500);
    EXPECT_TRUE(Log().Messages().empty()) << LogText();
}

TEST_F(ProgressTest, NewGameClearsEventsStatsAndTheChatLogButNotUnlocks) {
    DataManager::SetEventContains(9);
    DataManager::SetCharacterUnLock(0);
    DataManager::SetCharacterStat(0, 99);
    DataManager::SetAchievementState(1, true);
    DataManager::SetId(kFirstNode + 800);
    DataManager::SaveChatData({{kFirstNode + 700, 30, false}});
    DataManager::NewGame();
    EXPECT_FALSE(DataManager::GetEventContains(9));
    EXPECT_EQ(DataManager::GetCharacterStat(0), kDefaultStat);
    EXPECT_TRUE(DataManager::GetCharacterState(0));
    EXPECT_TRUE(DataManager::GetAchievementState(1));
    // The current position returns to the first node, while the timeline position stays at the
    // node reached before the new game.
    EXPECT_EQ(DataManager::Id(), kFirstNode);
    EXPECT_EQ(DataManager::TimeLineChatID(), kFirstNode + 800);
    EXPECT_EQ(Files().Load<engine::SaveRecordList>(kAuto, "ChatDataList"),
              engine::SaveRecordList{});
}

TEST_F(ProgressTest, TicketsNeverGoBelowZeroAndSurviveARestart) {
    EXPECT_EQ(DataManager::GetTicketAmount(), kDefaultTickets);
    DataManager::AdjustTicketAmount(-5);
    // Taking away 5 is more than the default amount can cover, so the result stops at 0 instead of
    // turning negative.
    EXPECT_EQ(DataManager::GetTicketAmount(), 0);
    DataManager::AdjustTicketAmount(4);
    DataManager::SetTicketManagingAgreementState(true);
    EXPECT_FALSE(Preferences().HasUnsavedChanges());  // flushed at once

    Restart();
    EXPECT_EQ(DataManager::GetTicketAmount(), 4);
    EXPECT_TRUE(DataManager::TicketManagingAgreementState());
    // 4 + INT_MAX does not fit in an int, so the sum must be capped rather than wrap to a negative
    // amount.
    DataManager::AdjustTicketAmount(INT_MAX);
    EXPECT_EQ(DataManager::GetTicketAmount(), INT_MAX);
}

TEST_F(ProgressTest, TheInterstitialCoolDownFollowsTheStoredUtcTime) {
    EXPECT_FALSE(DataManager::IsSkipForCoolTime());  // never shown
    SetNow(Utc(2024, 12, 31, 23, 59, 0));
    DataManager::SetLastInterstitialAdDisplayedTime();
    EXPECT_EQ(Preferences().GetString("LastInterstitialAdDisplayTime"), "2024-12-31T23:59:00Z");

    // The cool time is 180 seconds and the limit itself no longer skips. From 23:59:00, 00:01:59
    // is 179 seconds later and 00:02:00 is 180, counted across the change of year.
    const struct {
        WallTime now;
        bool skip;
    } cases[] = {
        {Utc(2024, 12, 31, 23, 59, 0), true},
        {Utc(2025, 1, 1, 0, 1, 59), true},  // 179 s
        {Utc(2025, 1, 1, 0, 2, 0), false},  // exactly the cool time
    };
    for (const auto& c : cases) {
        SetNow(c.now);
        EXPECT_EQ(DataManager::IsSkipForCoolTime(), c.skip) << FormatUtcTime(c.now);
    }

    DataManager::UpdateLastInterstitialAdDisplayedTime();  // pushes the stored time 120 s on
    // The 120 seconds are added to the stored 23:59:00, not to the current time. The clock still
    // stands at 00:02:00, only 60 seconds after the new value, so the cool-down applies again.
    EXPECT_EQ(Preferences().GetString("LastInterstitialAdDisplayTime"), "2025-01-01T00:01:00Z");
    EXPECT_TRUE(DataManager::IsSkipForCoolTime());

    Preferences().SetString("LastInterstitialAdDisplayTime", "yesterday");
    // Text that is not a time is an error for both calls, whereas the blank string below counts as
    // never shown and does not throw.
    EXPECT_THROW(DataManager::IsSkipForCoolTime(), std::runtime_error);
    EXPECT_THROW(DataManager::UpdateLastInterstitialAdDisplayedTime(), std::runtime_error);
    Preferences().SetString("LastInterstitialAdDisplayTime", "  ");
    EXPECT_FALSE(DataManager::IsSkipForCoolTime());

    EXPECT_EQ(DataManager::GetLastRewardedAdDisplayTime(), "");
    DataManager::SetLastRewardedAdDisplayTime(Utc(2024, 2, 29, 8, 5, 3));
    EXPECT_EQ(DataManager::GetLastRewardedAdDisplayTime(), "2024-02-29T08:05:03Z");
}

// The text has whole seconds and must end in Z. Surrounding white space is accepted, but a missing
// or numeric zone, a date that does not exist such as 30 February, hour 24 and trailing characters
// are all refused.
TEST(UtcTimeText, ReadsWhatItWritesAndRejectsTheRest) {
    const WallTime times[] = {Utc(1970, 1, 1, 0, 0, 0), Utc(2024, 2, 29, 23, 59, 59),
                              Utc(2099, 12, 31, 0, 0, 1)};
    // The samples include the epoch itself and a leap day, and each must come back unchanged from
    // text.
    for (const WallTime t : times) EXPECT_EQ(ParseUtcTime(FormatUtcTime(t)), t);
    EXPECT_EQ(ParseUtcTime(" 2024-05-01T09:30:00Z\n"), Utc(2024, 5, 1, 9, 30, 0));
    for (const char* bad :
         {"", "2024-05-01", "2024-05-01T09:30:00", "2024-05-01T09:30:00+02:00",
          "2024-02-30T00:00:00Z", "2024-05-01T24:00:00Z", "2024-05-01T09:30:00Zx"})
        EXPECT_THROW(ParseUtcTime(bad), std::runtime_error) << bad;
}

}  // namespace
}  // namespace velmora::testing
