// The Show command on the real save files: what endings, dream endings, deaths and the second
// dream have saved by the time their panel opens, what they change afterwards, and alerts.
#include <map>
#include <optional>
#include <ostream>

#include "command_fixture.h"
#include "game/story/notification_requests.h"

namespace velmora::testing {
namespace {

constexpr int kEndId = 7;
constexpr int kRestartNode = 10000500;  // End row 7's resetID, same chapter as kCurrentNode
constexpr int kEvent = 42;

// The progress a flow leaves, read from the save files where it is saved there.
struct Progress {
    int storedId;                  // "ChatID" in the file
    std::vector<int> storedStats;  // "CharactersData" in the file
    size_t storedChatRows;         // "ChatDataList" in the file
    bool eventSet;                 // event 42 (written at once)
    int clearCount;
    std::string musicToRestore;  // written at once
    int id;                      // DataManager::Id in memory
    size_t chatRowsInMemory;     // the runner's list
    bool operator==(const Progress&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Progress& p) {
    out << "{storedId " << p.storedId << ", storedStats";
    for (int s : p.storedStats) out << " " << s;
    return out << ", storedChatRows " << p.storedChatRows << ", event " << p.eventSet
               << ", clearCount " << p.clearCount << ", music '" << p.musicToRestore << "', id "
               << p.id << ", rowsInMemory " << p.chatRowsInMemory << "}";
}

class ShowTest : public CommandTest {
  protected:
    ShowTest() {
        End row;
        row.num = kEndId;
        row.resetID = kRestartNode;
        Table::Ins().End.Insert(kEndId, row);
        velmora::Language alert;
        alert.num = 12;
        alert.eng = "Someone is at the door.";
        Table::Ins().Language.Insert(12, alert);

        // A game in progress: a stat raised, an event, two endings cleared, music playing,
        // chat rows stored and shown.
        DataManager::SetCharacterStat(1, 80);
        DataManager::SetEventContains(kEvent);
        DataManager::SetClearCount(2);
        DataManager::SetBackgroundMusicHistory("theme");
        DataManager::SaveChatData({{10000100, 80.0f, false}, {10000200, 60.0f, false}});
        DataManager::SaveGameDataToAutoSavedGameData();
        fake_.chatList = {
            {10000100, 80.0f, false}, {10000200, 60.0f, false}, {kCurrentNode, 0.0f, false}};
        fake_.observe = [this](const std::string& call) { seen_[call] = Now(); };
        engine::DiagnosticsLog::Ins().Clear();
    }

    Progress Now() const {
        return {StoredChatId(),
                StoredStats(),
                StoredChatRows(),
                DataManager::GetEventContains(kEvent),
                DataManager::ClearCount(),
                DataManager::GetBackgroundMusicHistory(),
                DataManager::Id(),
                fake_.chatList.size()};
    }

    // The progress at the moment of each recorded call.
    std::map<std::string, Progress> seen_;
};

const Progress kBefore{kCurrentNode, {50, 80, 50, 50}, 2, true, 2, "theme", kCurrentNode, 3};

struct ShowCase {
    const char* name;
    Parameter param;
    std::vector<std::string> calls;
    std::string panelCall;
    std::optional<Progress> atRelease;  // when the animation clips are released
    Progress atPanel;                   // when the panel opens
    Progress after;                     // when the task has ended
};
void PrintTo(const ShowCase& c, std::ostream* out) { *out << c.name; }

const ShowCase kShowCases[] = {
    {"End",
     Parameter::End,
     {"ReleaseAnimationClips()", "ShowEnd(7,End)"},
     "ShowEnd(7,End)",
     kBefore,  // released before anything is counted or saved
     {kRestartNode, {50, 50, 50, 50}, 0, false, 3, "theme", kRestartNode, 3},
     // Only the music to restore goes afterwards; the rows in memory stay (the panel only
     // takes the cells off the screen).
     {kRestartNode, {50, 50, 50, 50}, 0, false, 3, "", kRestartNode, 3}},
    {"Dream",
     Parameter::Dream,
     {"ReleaseAnimationClips()", "ShowEnd(7,Dream)", "ClearSaveChatDataList()"},
     "ShowEnd(7,Dream)",
     kBefore,
     // Stats, events and the clear count stay; the position and the empty list are saved.
     {kRestartNode, {50, 80, 50, 50}, 0, true, 2, "theme", kRestartNode, 3},
     {kRestartNode, {50, 80, 50, 50}, 0, true, 2, "", kRestartNode, 0}},
    {"Death",
     Parameter::Death,
     {"ReleaseAnimationClips()", "MoveToDeathScene(7)"},
     "MoveToDeathScene(7)",
     // The music to restore is forgotten first, before the clips go.
     Progress{kCurrentNode, {50, 80, 50, 50}, 2, true, 2, "", kCurrentNode, 3},
     {kRestartNode, {50, 80, 50, 50}, 0, true, 2, "", kRestartNode, 3},
     {kRestartNode, {50, 80, 50, 50}, 0, true, 2, "", kRestartNode, 3}},
    {"Dream2",
     Parameter::Dream2,
     {"ShowDream2(7,Dream2)", "OnComponentDisappears()"},
     "ShowDream2(7,Dream2)",
     std::nullopt,  // the clips stay: the chat goes on where it paused
     // Nothing is saved.
     {kCurrentNode, {50, 80, 50, 50}, 2, true, 2, "", kCurrentNode, 3},
     {kCurrentNode, {50, 80, 50, 50}, 2, true, 2, "", kCurrentNode, 3}},
};

class ShowFlowTest : public ShowTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowFlowTest, SavesTheRestartPointBeforeThePanelOpens) {
    const ShowCase& c = GetParam();
    ASSERT_EQ(Now(), kBefore);
    RunOneFrame(Command::Show, c.param, "7");
    EXPECT_EQ(fake_.calls, c.calls);
    if (c.atRelease) {
        EXPECT_EQ(seen_.at("ReleaseAnimationClips()"), *c.atRelease);
    }
    ASSERT_TRUE(seen_.count(c.panelCall));
    EXPECT_EQ(seen_.at(c.panelCall), c.atPanel);
    EXPECT_EQ(Now(), c.after);
    EXPECT_TRUE(Diagnostics().empty());
    // What the next launch resumes with.
    EXPECT_EQ(DataManager::LoadChatData().size(), c.after.storedChatRows);
}

INSTANTIATE_TEST_SUITE_P(Flows, ShowFlowTest, ::testing::ValuesIn(kShowCases),
                         [](const ::testing::TestParamInfo<ShowCase>& test) {
                             return std::string(test.param.name);
                         });

TEST_F(ShowTest, AnEndingWithoutItsRowKeepsThePositionAndStillOpens) {
    RunOneFrame(Command::Show, Parameter::End, "99");
    EXPECT_EQ(Diagnostics(), std::vector<std::string>{"id:99 / Table.End is none !!"});
    EXPECT_EQ(DataManager::Id(), kCurrentNode);
    EXPECT_EQ(StoredChatId(), kCurrentNode);
    EXPECT_EQ(DataManager::ClearCount(), 3);
    EXPECT_EQ(fake_.calls,
              (std::vector<std::string>{"ReleaseAnimationClips()", "ShowEnd(99,End)"}));
}

TEST_F(ShowTest, AlertsQueueTheirTextAsAToast) {
    RunOneFrame(Command::Show, Parameter::PushAlram, " 12");
    RunOneFrame(Command::Show, Parameter::PushAlram, "13");  // no such text: an empty line
    const auto& pending = NotificationRequests::Ins().Pending();
    EXPECT_EQ(std::vector<MessageInfo>(pending.begin(), pending.end()),
              (std::vector<MessageInfo>{{MessageType::AlramMsg, 0, 0, "Someone is at the door."},
                                        {MessageType::AlramMsg, 0, 0, ""}}));
    EXPECT_TRUE(fake_.calls.empty());
    EXPECT_EQ(Now(), kBefore);
}

TEST_F(ShowTest, AValueThatIsNoIntegerIsReportedAndReadsAsZero) {
    velmora::Language alert;
    alert.num = 0;
    alert.eng = "Alert zero";
    Table::Ins().Language.Insert(0, alert);
    RunOneFrame(Command::Show, Parameter::PushAlram, "twelve");
    EXPECT_EQ(Diagnostics(),
              std::vector<std::string>{"Command.Show/ value :twelve check !!!!ID : 10000300"});
    ASSERT_FALSE(NotificationRequests::Ins().Empty());
    EXPECT_EQ(NotificationRequests::Ins().Pending().back().textMsg, "Alert zero");
}

TEST_F(ShowTest, OtherParametersShowNothing) {
    for (Parameter param : {Parameter::Prologue, Parameter::Event, Parameter::None}) {
        SCOPED_TRACE(ParameterName(static_cast<int>(param)));
        RunOneFrame(Command::Show, param, "7");
    }
    EXPECT_TRUE(fake_.calls.empty());
    EXPECT_EQ(Now(), kBefore);
    EXPECT_TRUE(NotificationRequests::Ins().Empty());
}

}  // namespace
}  // namespace velmora::testing
