// Processes that change progress and sound, on the real save files: one case per command,
// parameter and value. Every process does its work at once and ends one frame later.
#include <algorithm>
#include <ostream>

#include "command_fixture.h"
#include "game/story/notification_requests.h"

namespace velmora::testing {
namespace {

// Each table row names a command, its parameter and value, and a check of the resulting state; the
// parameterised test runs the row on a fresh fixture. Control goes from the optional setup to the
// process, which must end after exactly one frame, then to the row's check and to the checks that
// rows share. Pending toasts sit in a global queue, which the fixture drains after seeding, so
// what this helper copies out was raised by the row itself. A separate test at the end covers
// commands that must change nothing, by comparing stats read back from the save file.
std::vector<MessageInfo> Toasts() {
    const auto& pending = NotificationRequests::Ins().Pending();
    return {pending.begin(), pending.end()};
}
// The amount is signed: a loss of 5 for character 1 is StatToast(1, -5).
MessageInfo StatToast(int id, int amount) { return {MessageType::StatChanged, id, amount, "null"}; }

struct ProcessCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only characters
    // that GoogleTest accepts in names.
    const char* name;
    Command command;
    Parameter param;
    const char* value;
    // Receives only the fake, because progress and toasts are reached through global accessors.
    std::function<void(const FakeCommandContext&)> check;  // state after the process
    // The default lets a row leave this out; the test skips an empty function.
    std::function<void()> setup = nullptr;                 // state before, beyond the fixture's
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name for a parameter
// instead of its raw bytes.
void PrintTo(const ProcessCase& c, std::ostream* out) { *out << c.name; }

// CommandTest already derives from ::testing::Test, so only the parameter interface is added; it
// supplies GetParam.
class ProcessTest : public CommandTest, public ::testing::WithParamInterface<ProcessCase> {
  protected:
    ProcessTest() {
        // Character 1 is introduced (its changes raise toasts), 2 is locked again, 3 never met.
        DataManager::SetCharacterUnLock(1);
        DataManager::SetCharacterUnLock(2);
        DataManager::SetCharacterLock(2);
        // Chosen to make both directions visible: adding 70 passes the maximum of 100, while
        // subtracting 5 stays within the range.
        DataManager::SetCharacterStat(1, 40);
        DataManager::SetHistoryState(5, true);
        DataManager::SetHistoryDisableState(5, true);
        DataManager::SetEventContains(7);
        // Reset after history 5 has been unlocked above, so a flag found set later comes from the
        // row's own command.
        DataManager::SetHistoryUpdated(false);
        // Music and background get recognisable values, so a row can tell "left alone" from
        // "cleared".
        DataManager::SetBackgroundMusicHistory("theme");
        DataManager::SetBackGroundImg("classroom");
        // Takes entries until the queue reports none. It must follow the seeding, as the changes
        // above may raise toasts of their own.
        while (NotificationRequests::Ins().TakeNext()) {
        }
        engine::DiagnosticsLog::Ins().Clear();
    }
};

// Checks that nothing changed beyond what the case looks at.
void NoToasts() { EXPECT_TRUE(NotificationRequests::Ins().Empty()); }
// Called by the shared test for most rows, and directly by a row whose parameter is Background.
void NoCalls(const FakeCommandContext& fake) { EXPECT_TRUE(fake.calls.empty()); }

// The lambdas only run inside the test body, so they read the state of that moment, not of the
// table's construction. In the row for the lowest amount, taking -2147483648 from 40 means adding
// 2147483648, which doesn't fit in a 32-bit int; the expected result is the maximum, 100, and not
// a wrapped value.
const ProcessCase kProcessCases[] = {
    {"UnlockAchievement", Command::Unlock, Parameter::Achievement, "3",
     [](const FakeCommandContext&) {
         EXPECT_TRUE(DataManager::GetAchievementState(3));
         EXPECT_EQ(Toasts(),
                   (std::vector<MessageInfo>{{MessageType::AchievementUnlocked, 0, 0, ""}}));
     }},
    {"UnlockValueThatIsNoIntegerMeansZero", Command::Unlock, Parameter::Achievement, "three",
     [](const FakeCommandContext&) {
         // Unlock reads "three" as id 0. The commands differ here: Set with Route ignores such a
         // value, and Set, Add and Sub with Event turn to the current node.
         EXPECT_TRUE(DataManager::GetAchievementState(0));
         EXPECT_FALSE(DataManager::GetAchievementState(3));
     }},
    {"UnlockHistoryClearsItsDisable", Command::Unlock, Parameter::History, "5",
     [](const FakeCommandContext&) {
         EXPECT_TRUE(DataManager::GetHistoryState(5));
         EXPECT_FALSE(DataManager::GetHistoryDisableState(5));
         // History 5 was unlocked during seeding, so only its disable flag changes and it doesn't
         // count as new; history 6 in the next row does.
         EXPECT_FALSE(DataManager::HistoryUpdated()) << "it was unlocked already";
         NoToasts();
     }},
    {"UnlockNewHistory", Command::Unlock, Parameter::History, "6",
     [](const FakeCommandContext&) {
         EXPECT_TRUE(DataManager::GetHistoryState(6));
         EXPECT_TRUE(DataManager::HistoryUpdated());
     }},
    {"UnlockCharacter", Command::Unlock, Parameter::Character, "3",
     [](const FakeCommandContext&) { EXPECT_TRUE(DataManager::GetCharacterActivate(3)); }},
    {"UnlockRelockedCharacter", Command::Unlock, Parameter::Character, "2",
     [](const FakeCommandContext&) {
         EXPECT_TRUE(DataManager::GetCharacterActivate(2));
         // Both flags are checked, because a character that was met and then locked needs its lock
         // removed before it is active.
         EXPECT_FALSE(DataManager::GetCharacterLock(2));
     }},
    {"UnlockAchievementHint", Command::Unlock, Parameter::AchievementHint, "6",
     [](const FakeCommandContext&) {
         EXPECT_TRUE(DataManager::GetAchievementHintState(6));
         // A hint is kept apart from the unlock itself, so id 6 gains the hint and stays locked.
         EXPECT_FALSE(DataManager::GetAchievementState(6));
     }},
    {"UnlockHistoryHint", Command::Unlock, Parameter::HistoryHint, "6",
     [](const FakeCommandContext&) {
         EXPECT_TRUE(DataManager::GetHistoryHintState(6));
         EXPECT_FALSE(DataManager::GetHistoryState(6));
     }},
    {"UnlockCharacterInfo", Command::Unlock, Parameter::CharacterInfo, "11",
     [](const FakeCommandContext&) {
         // The whole list is compared, so exactly one id was added.
         EXPECT_EQ(DataManager::GetCharacterInfoAddList(), std::vector<int>{11});
     }},
    {"UnlockUnknownParameter", Command::Unlock, Parameter::Route, "2",
     [](const FakeCommandContext&) { EXPECT_FALSE(DataManager::GetRouteState(2)); }},
    {"DisableCharacter", Command::Disable, Parameter::Character, "1",
     [](const FakeCommandContext&) {
         EXPECT_TRUE(DataManager::GetCharacterLock(1));
         EXPECT_FALSE(DataManager::GetCharacterActivate(1));
     }},
    {"DisableHistory", Command::Disable, Parameter::History, "4",
     [](const FakeCommandContext&) { EXPECT_TRUE(DataManager::GetHistoryDisableState(4)); }},
    {"SetEvent", Command::Set, Parameter::Event, "9",
     [](const FakeCommandContext&) { EXPECT_TRUE(DataManager::GetEventContains(9)); }},
    {"SetEventWithoutValueRecordsTheCurrentNode", Command::Set, Parameter::Event, "",
     [](const FakeCommandContext&) {
         EXPECT_TRUE(DataManager::GetEventContains(kCurrentNode));
         // Rules out the reading that Unlock uses, where text that is no integer means 0.
         EXPECT_FALSE(DataManager::GetEventContains(0));
     }},
    {"SetRoute", Command::Set, Parameter::Route, " 4 ",
     [](const FakeCommandContext&) {
         EXPECT_EQ(DataManager::Route(), 4);
         // Setting a route does two things: it becomes the current one and is also recorded as
         // reached. The blanks around the 4 are accepted.
         EXPECT_TRUE(DataManager::GetRouteState(4));
     }},
    {"SetRouteThatIsNoIntegerDoesNothing", Command::Set, Parameter::Route, "four",
     [](const FakeCommandContext&) {
         EXPECT_EQ(DataManager::Route(), kDefaultRoute);
         EXPECT_FALSE(DataManager::GetRouteState(0));
     }},
    {"SetCharacterIsExactAndSilent", Command::Set, Parameter::Character, "1,250",
     [](const FakeCommandContext&) {
         // 250 lies above kStatMax: Set stores the amount as given, whereas Add limits it.
         // Character 1 is introduced, so the missing toast is due to Set itself.
         EXPECT_EQ(DataManager::GetCharacterStat(1), 250);
         NoToasts();
     }},
    {"SetCharacterWithThreePartsDoesNothing", Command::Set, Parameter::Character, "1,5,1",
     [](const FakeCommandContext&) { EXPECT_EQ(DataManager::GetCharacterStat(1), 40); }},
    {"SetBackgroundStoresThenShows", Command::Set, Parameter::Background, "park_night",
     [](const FakeCommandContext& fake) {
         EXPECT_EQ(DataManager::BackGroundImg(), "park_night");
         EXPECT_EQ(fake.calls, std::vector<std::string>{"SetBackGroundImg(park_night)"});
     }},
    {"AddCharacterClampsAndToasts", Command::Add, Parameter::Character, "1, 70",
     [](const FakeCommandContext&) {
         // 40 + 70 = 110, limited to 100. The toast still carries the requested 70, not the 60
         // that was really gained.
         EXPECT_EQ(DataManager::GetCharacterStat(1), kStatMax);
         EXPECT_EQ(Toasts(), std::vector<MessageInfo>{StatToast(1, 70)});
     }},
    {"AddCharacterNeverMetIsSilent", Command::Add, Parameter::Character, "3,5",
     [](const FakeCommandContext&) {
         // The stat of a character that was never met still moves, from 50 to 55; only the toast
         // is withheld.
         EXPECT_EQ(DataManager::GetCharacterStat(3), kDefaultStat + 5);
         NoToasts();
     }},
    {"AddCharacterWithThreePartsDoesNothing", Command::Add, Parameter::Character, "2,5,1",
     [](const FakeCommandContext&) {
         // Character 2 was unlocked and locked again but its stat was never set, so it must still
         // have the default.
         EXPECT_EQ(DataManager::GetCharacterStat(2), kDefaultStat);
         NoToasts();
     }},
    {"AddEvent", Command::Add, Parameter::Event, "12",
     [](const FakeCommandContext&) { EXPECT_TRUE(DataManager::GetEventContains(12)); }},
    {"AddEventWithoutIntegerRecordsTheCurrentNode", Command::Add, Parameter::Event, "x",
     [](const FakeCommandContext&) { EXPECT_TRUE(DataManager::GetEventContains(kCurrentNode)); }},
    {"SubCharacter", Command::Sub, Parameter::Character, "1,5",
     [](const FakeCommandContext&) {
         EXPECT_EQ(DataManager::GetCharacterStat(1), 35);
         EXPECT_EQ(Toasts(), std::vector<MessageInfo>{StatToast(1, -5)});
     }},
    {"SubCharacterOfTheLowestAmountStaysInRange", Command::Sub, Parameter::Character,
     "1,-2147483648",
     [](const FakeCommandContext&) { EXPECT_EQ(DataManager::GetCharacterStat(1), kStatMax); }},
    {"SubEvent", Command::Sub, Parameter::Event, "7",
     [](const FakeCommandContext&) { EXPECT_FALSE(DataManager::GetEventContains(7)); }},
    {"SubEventWithoutIntegerForgetsTheCurrentNode", Command::Sub, Parameter::Event, "",
     [](const FakeCommandContext&) {
         EXPECT_FALSE(DataManager::GetEventContains(kCurrentNode));
         // Event 7 from the seeding has to survive, which shows that only the current node's entry
         // was removed.
         EXPECT_TRUE(DataManager::GetEventContains(7));
     },
     [] { DataManager::SetEventContains(kCurrentNode); }},
    {"PlayMusicIsRememberedToRestore", Command::Play, Parameter::BGM, "rain_theme",
     [](const FakeCommandContext&) {
         EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), "rain_theme");
     }},
    {"PlayEffectLeavesTheMusicToRestore", Command::Play, Parameter::EFM, "door",
     [](const FakeCommandContext&) {
         EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), "theme");
     }},
    {"StopMusicForgetsTheMusicToRestore", Command::Stop, Parameter::BGM, "ignored",
     [](const FakeCommandContext&) { EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), ""); }},
    {"StopOtherParameterDoesNothing", Command::Stop, Parameter::EFM, "",
     [](const FakeCommandContext&) {
         EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), "theme");
     }},
    {"PlayUnknownParameterDoesNothing", Command::Play, Parameter::Background, "park",
     [](const FakeCommandContext& fake) {
         EXPECT_EQ(DataManager::BackGroundImg(), "classroom");
         EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), "theme");
         // This row checks the calls itself, because the shared test leaves out rows with the
         // Background parameter.
         NoCalls(fake);
     }},
};

TEST_P(ProcessTest, ChangesItsStateAndTakesOneFrame) {
    const ProcessCase& c = GetParam();
    // Runs in the test body, after the fixture's seeding and its clearing of toasts and
    // diagnostics.
    if (c.setup) c.setup();
    RunOneFrame(c.command, c.param, c.value);
    c.check(fake_);
    // Setting a background is the one row that calls the context, so Background rows do their own
    // check and the others must leave the fake untouched.
    if (c.param != Parameter::Background) NoCalls(fake_);
    // These commands act on progress or sound; none of them may move the story to another node.
    EXPECT_EQ(DataManager::Id(), kCurrentNode);
}

// Turns each row into its own test with its own fixture, so no state set by one row's command has
// to be undone for the next.
INSTANTIATE_TEST_SUITE_P(Commands, ProcessTest, ::testing::ValuesIn(kProcessCases),
                         [](const ::testing::TestParamInfo<ProcessCase>& test) {
                             // Without this generator the tests would be numbered, and a failure
                             // would not name its row.
                             return std::string(test.param.name);
                         });

// The test commands change nothing and still take their frame.
TEST_F(CommandTest, TestCommandsOnlyTakeTheirFrame) {
    // Saved first so that the baseline read from the file matches what is in memory.
    DataManager::SaveGameDataToAutoSavedGameData();
    const std::vector<int> stats = StoredStats();
    for (Command command :
         {Command::None, Command::Contains, Command::Is, Command::Bigger, Command::BiggerOrEqual,
          Command::Less, Command::LessOrEqual, Command::Insert}) {
        SCOPED_TRACE(CommandName(static_cast<int>(command)));
        // The values would leave a trace under other commands: Add or Sub would move character 1
        // by 5, and Set or Add would record event 3.
        RunOneFrame(command, Parameter::Character, "1,5");
        RunOneFrame(command, Parameter::Event, "3");
    }
    // A changed stat would so far be only in memory, and the file would match the baseline
    // regardless; saving again makes the comparison meaningful.
    DataManager::SaveGameDataToAutoSavedGameData();
    EXPECT_EQ(StoredStats(), stats);
    EXPECT_FALSE(DataManager::GetEventContains(3));
    EXPECT_TRUE(fake_.calls.empty());
    EXPECT_TRUE(NotificationRequests::Ins().Empty());
}

}  // namespace
}  // namespace velmora::testing
