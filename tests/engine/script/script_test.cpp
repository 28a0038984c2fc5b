// Scripted input: parsing with line-numbered errors, running the commands in order on the
// virtual clock against a recording host, and the game host's wait for lists to come to rest.
#include "engine/script/script.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/context.h"
#include "engine/listview/list_view.h"
#include "engine/loop/loop.h"
#include "engine/loop/scheduler.h"
#include "engine/script/ui_script_host.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_test_support.h"

namespace velmora::engine {
namespace {

// A parse result carries either a script or an error text, so each test asserts the script before
// reading its commands and prints the error if there is none.
TEST(ScriptParse, ReadsEveryCommandAndSkipsCommentsAndBlankLines) {
    const auto result = ParseScript(
        "# a demo run\n"
        "wait 1.5\n"
        "\n"
        "tap 540 1700\n"
        "tap-node LoadingUI/Touch\n"
        "key escape\n"
        "screenshot out/title.png\n"
        "transcript\n"
        "expect Tap to continue\n"
        "print done\n"
        "quit\n",
        "demo.script");
    ASSERT_TRUE(result.script) << result.error;
    using K = ScriptCommand::Kind;
    const auto& c = result.script->commands;
    ASSERT_EQ(c.size(), 9u);
    EXPECT_EQ(c[0].kind, K::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
    EXPECT_EQ(c[1].kind, K::Tap);
    EXPECT_EQ(c[1].point, (Vec2{540, 1700}));
    EXPECT_EQ(c[1].line, 4);
    EXPECT_EQ(c[2].text, "LoadingUI/Touch");
    EXPECT_EQ(c[3].key, Key::Escape);
    EXPECT_EQ(c[4].text, "out/title.png");
    EXPECT_EQ(c[5].kind, K::Transcript);
    EXPECT_EQ(c[6].text, "Tap to continue");
    EXPECT_EQ(c[8].kind, K::Quit);
}

// Only the first word after a timed command is taken as the limit, and what follows is kept whole
// with its spaces and full stops. "wait-for 30 Stay inside. Lock the door." becomes 30 seconds and
// "Stay inside. Lock the door.". tap-text has no limit, so its text begins at once.
TEST(ScriptParse, WaitsWithATimeLimitKeepTheRestOfTheLineAsTheirTarget) {
    const auto result = ParseScript(
        "wait-for 30 Stay inside. Lock the door.\n"
        "wait-node 2.5 GameUI/Panels/End\n"
        "tap-text Go. But keep texting me.\n"
        "wait-still 4 GameUI/Viewport/Chat View\n",
        "s");
    ASSERT_TRUE(result.script) << result.error;
    using K = ScriptCommand::Kind;
    const auto& c = result.script->commands;
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].kind, K::WaitFor);
    EXPECT_DOUBLE_EQ(c[0].seconds, 30);
    EXPECT_EQ(c[0].text, "Stay inside. Lock the door.");
    EXPECT_EQ(c[1].kind, K::WaitNode);
    EXPECT_DOUBLE_EQ(c[1].seconds, 2.5);
    EXPECT_EQ(c[1].text, "GameUI/Panels/End");
    EXPECT_EQ(c[2].kind, K::TapText);
    EXPECT_EQ(c[2].text, "Go. But keep texting me.");
    EXPECT_EQ(c[3].kind, K::WaitStill);
    EXPECT_DOUBLE_EQ(c[3].seconds, 4);
    EXPECT_EQ(c[3].text, "GameUI/Viewport/Chat View");
}

// A drag fills point, to and seconds. A wheel turn reuses point for its position and keeps the
// sign of its notches, so -2.5 stays negative. A wait, by contrast, rejects negative numbers.
TEST(ScriptParse, DragsWheelTurnsAndNegativeExpectations) {
    const auto result = ParseScript(
        "drag 540 700 540 1500 0.3\n"
        "wheel 540 1000 -2.5\n"
        "expect-not Are you awake?\n",
        "s");
    ASSERT_TRUE(result.script) << result.error;
    using K = ScriptCommand::Kind;
    const auto& c = result.script->commands;
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].kind, K::Drag);
    EXPECT_EQ(c[0].point, (Vec2{540, 700}));
    EXPECT_EQ(c[0].to, (Vec2{540, 1500}));
    EXPECT_DOUBLE_EQ(c[0].seconds, 0.3);
    EXPECT_EQ(c[1].kind, K::Wheel);
    EXPECT_EQ(c[1].point, (Vec2{540, 1000}));
    EXPECT_FLOAT_EQ(c[1].notches, -2.5f);
    EXPECT_EQ(c[2].kind, K::ExpectNot);
    EXPECT_EQ(c[2].text, "Are you awake?");
}

// The first word goes into text and the remainder into argument. Extra spaces between them are
// dropped, so "ad-load-failed  9" gives "9", while spaces inside the argument survive, as in "no
// network". With nothing after the name the argument is empty, which is no error.
TEST(ScriptParse, AServiceResultTakesItsNameAndTheRestOfTheLine) {
    const auto result = ParseScript(
        "service ad-rewarded\n"
        "service ad-load-failed  9\n"
        "service offerwall-request-failed no network\n",
        "s");
    ASSERT_TRUE(result.script) << result.error;
    const auto& c = result.script->commands;
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].kind, ScriptCommand::Kind::Service);
    EXPECT_EQ(c[0].text, "ad-rewarded");
    EXPECT_EQ(c[0].argument, "");
    EXPECT_EQ(c[1].argument, "9");
    EXPECT_EQ(c[2].text, "offerwall-request-failed");
    EXPECT_EQ(c[2].argument, "no network");
}

TEST(ScriptParse, ErrorsNameFileAndLine) {
    // Each message is the name given to ParseScript, the line and the reason. The words nan, inf
    // and infinity have rows of their own because common number parsers accept them; an infinite
    // wait would not end, and comparisons with NaN are false, so a plain range check can let it
    // through. wait-for gives the same message whether the limit or the text is absent.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"wait 1\ntapp 3 4\n", "s:2: unknown command 'tapp'"},
        {"wait soon\n", "s:1: wait needs a number of seconds, got 'soon'"},
        {"wait -1\n", "s:1: wait needs a number of seconds, got '-1'"},
        {"tap 10\n", "s:1: tap needs two canvas coordinates: tap X Y"},
        {"tap 10 20 30\n", "s:1: tap needs two canvas coordinates: tap X Y"},
        {"key f1\n", "s:1: unknown key 'f1' (escape, space, enter)"},
        {"# x\n\nscreenshot\n", "s:3: screenshot needs a file name"},
        {"expect\n", "s:1: expect needs a text"},
        {"quit now\n", "s:1: quit takes no argument"},
        {"tap-text\n", "s:1: tap-text needs a text"},
        {"wait-for Hello\n", "s:1: wait-for needs a time limit in seconds and a text"},
        {"wait-for 5\n", "s:1: wait-for needs a time limit in seconds and a text"},
        {"wait-node -2 GameUI\n", "s:1: wait-node needs a time limit in seconds and a node path"},
        {"wait-still GameUI\n", "s:1: wait-still needs a time limit in seconds and a node path"},
        {"wait 1\nwait nan\n", "s:2: wait needs a number of seconds, got 'nan'"},
        {"wait inf\n", "s:1: wait needs a number of seconds, got 'inf'"},
        {"wait infinity\n", "s:1: wait needs a number of seconds, got 'infinity'"},
        {"tap nan 5\n", "s:1: tap needs two canvas coordinates: tap X Y"},
        {"wait-for inf Hello\n", "s:1: wait-for needs a time limit in seconds and a text"},
        {"service\n", "s:1: service needs a result name: service NAME [ARGUMENT]"},
        {"drag 1 2 3 4\n",
         "s:1: drag needs two canvas points and seconds: drag X1 Y1 X2 Y2 SECONDS"},
        {"drag 1 2 3 4 -1\n",
         "s:1: drag needs two canvas points and seconds: drag X1 Y1 X2 Y2 SECONDS"},
        {"wheel 1 2\n", "s:1: wheel needs a canvas point and notches: wheel X Y NOTCHES"},
        {"wheel 1 2 nan\n", "s:1: wheel needs a canvas point and notches: wheel X Y NOTCHES"},
        {"expect-not\n", "s:1: expect-not needs a text"},
        {"type\n", "s:1: type needs a text"},
    };
    for (const auto& c : cases) {
        const auto result = ParseScript(c.text, "s");
        // One bad line leaves no script at all, even after valid ones: "wait 1" in the first case
        // is not kept.
        EXPECT_FALSE(result.script) << c.text;
        EXPECT_EQ(result.error, c.error);
    }
}

// A folder gets its own message instead of passing for an empty script, and a file that cannot be
// opened gets another.
TEST(ScriptParse, AFolderOrAMissingFileIsNoScript) {
    const auto folder = LoadScript(::testing::TempDir());
    EXPECT_FALSE(folder.script);
    EXPECT_NE(folder.error.find("is a folder, not a script"), std::string::npos) << folder.error;
    const auto missing = LoadScript(::testing::TempDir() + "/no-such.script");
    EXPECT_FALSE(missing.script);
    EXPECT_NE(missing.error.find("cannot open the script"), std::string::npos) << missing.error;
}

// Records what the script asks of its host, so tests can compare the order of calls. Methods that
// return a string answer with an empty one for success, and otherwise with the error that ends the
// script. Service results are not handled here, so the base class refuses them.
struct RecordingHost : ScriptHost {
    std::vector<std::string> calls;
    bool textVisible = true;
    void Tap(Vec2 p) override {
        // The frame number is stored with the tap, and tests read it back from behind the last
        // space to learn when the command ran.
        calls.push_back("tap " + std::to_string(static_cast<int>(p.x)) + " at " +
                        std::to_string(Loop::Ins().FrameCount()));
    }
    std::string TapNode(std::string_view path) override {
        // push_back returns nothing, so the comma expression records the call and then yields the
        // empty string that means success.
        return path == "Missing" ? "no node at 'Missing'" : (calls.push_back("node"), "");
    }
    std::string TapText(std::string_view text) override {
        return calls.push_back("text " + std::string(text)), "";
    }
    void PressKey(Key) override { calls.push_back("key"); }
    // Kept apart from calls because the drag test needs the full events, with type, position and
    // wheel.
    std::vector<InputEvent> pointer;
    void Pointer(const InputEvent& event) override { pointer.push_back(event); }
    void TypeText(std::string_view text) override { calls.push_back("type " + std::string(text)); }
    std::string Screenshot(const std::string& f) override {
        return calls.push_back("shot " + f), "";
    }
    // The script passes this on to Print, so a transcript command shows up in calls as "print
    // chat".
    std::string Transcript() override { return "chat"; }
    bool IsTextVisible(std::string_view) override { return textVisible; }
    // The node shows from game second `nodeShowsAt` on.
    double nodeShowsAt = 0;
    // Compares against the scheduler's clock, so a test can pick the moment a node appears without
    // stepping frames by hand.
    bool IsNodeActive(std::string_view) override { return Scheduler::Ins().Now() >= nodeShowsAt; }
    // Rest follows visibility here, which lets nodeShowsAt drive wait-still as well as wait-node.
    bool IsNodeStill(std::string_view path) override { return IsNodeActive(path); }
    void Print(std::string_view text) override { calls.push_back("print " + std::string(text)); }
};

TEST(ScriptRun, RunsInOrderAndWaitsInGameTime) {
    Context ctx;
    const auto parsed = ParseScript(
        "tap 1 1\nwait 0.5\ntap 2 2\ntranscript\ntype a@b.c  x\nquit\nprint never\n", "s");
    ASSERT_TRUE(parsed.script);
    RecordingHost host;
    ScriptOutcome outcome;
    // The script works on host and outcome while the loop runs, so both locals have to outlive the
    // RunUntil call.
    Scheduler::Ins().Start(RunScript(*parsed.script, host, outcome));
    // RunUntil answers whether the condition came true within the limit, so a script that hangs
    // fails here instead of blocking the test.
    ASSERT_TRUE(Loop::Ins().RunUntil([&] { return outcome.finished || outcome.failed; }, 5.0));
    EXPECT_FALSE(outcome.failed);
    // Two taps, the printed transcript and the typed text. The wait and the quit leave no record.
    ASSERT_EQ(host.calls.size(), 4u);
    EXPECT_EQ(host.calls[0], "tap 1 at 0");  // before the first frame
    // Half a second of 1/60 s frames after the frame that followed the first tap.
    EXPECT_GE(std::stoi(host.calls[1].substr(host.calls[1].rfind(' ') + 1)), 30);
    EXPECT_EQ(host.calls[2], "print chat");
    EXPECT_EQ(host.calls[3], "type a@b.c  x");  // quit stopped before "print never"
}

TEST(ScriptRun, AFailingCommandStopsTheScriptAndNamesItsLine) {
    // The commands after the failing one must leave no trace, which is why each script ends in
    // "print b". The limits in the scripts are 2 s at most, well inside the 5 s the loop is given.
    const struct {
        const char* text;
        bool visible;
        const char* error;
    } cases[] = {
        {"print a\nexpect Hello\nprint b\n", false, "s:2: expected text 'Hello' is not visible"},
        {"expect-not Hello\nprint b\n", true, "s:1: text 'Hello' is visible"},
        {"tap-node Missing\nprint b\n", true, "s:1: no node at 'Missing'"},
        {"print a\nwait-for 2 Hello\nprint b\n", false,
         "s:2: text 'Hello' did not show within 2 s"},
        {"wait-node 0.5 GameUI/Panels/End\nprint b\n", true,
         "s:1: node 'GameUI/Panels/End' did not show within 0.5 s"},
        {"wait-still 0.5 GameUI/Viewport\nprint b\n", true,
         "s:1: node 'GameUI/Viewport' did not come to rest within 0.5 s"},
        // A host without outside services refuses their results.
        {"service ad-rewarded\nprint b\n", true,
         "s:1: no outside service takes 'ad-rewarded' here"},
    };
    for (const auto& c : cases) {
        Context ctx;
        const auto parsed = ParseScript(c.text, "s");
        ASSERT_TRUE(parsed.script);
        RecordingHost host;
        host.textVisible = c.visible;
        // Far beyond the run, so the node does not show and both node waits reach their limits.
        host.nodeShowsAt = 1e9;
        ScriptOutcome outcome;
        Scheduler::Ins().Start(RunScript(*parsed.script, host, outcome));
        // The result can be ignored: a script that did not end leaves failed unset, and the next
        // check catches it.
        Loop::Ins().RunUntil([&] { return outcome.finished || outcome.failed; }, 5.0);
        EXPECT_TRUE(outcome.failed);
        EXPECT_FALSE(outcome.finished);
        EXPECT_EQ(outcome.error, c.error);
        for (const auto& call : host.calls) EXPECT_NE(call, "print b");
    }
}

TEST(ScriptRun, ADragPressesMovesSteadilyOverItsTimeAndReleasesWhereItEnds) {
    Context ctx;
    const auto parsed = ParseScript("drag 100 1000 100 400 0.5\nwheel 20 30 3\n", "s");
    ASSERT_TRUE(parsed.script);
    RecordingHost host;
    ScriptOutcome outcome;
    Scheduler::Ins().Start(RunScript(*parsed.script, host, outcome));
    ASSERT_TRUE(Loop::Ins().RunUntil([&] { return outcome.finished || outcome.failed; }, 5.0));
    using T = InputEvent::Type;
    const auto& e = host.pointer;
    // 0.5 s at 60 frames a second gives about 30 moves, with the press, the release and the wheel
    // turn on top.
    ASSERT_GE(e.size(), 30u);  // half a second of 1/60 s frames of moves
    EXPECT_EQ(e.front().type, T::PointerDown);
    EXPECT_EQ(e.front().position, (Vec2{100, 1000}));
    // The last two events are the release and the wheel turn, so i stops at the last move and e[i
    // + 1] reaches no further than the release, which shares its position.
    for (size_t i = 1; i + 2 < e.size(); ++i) {
        EXPECT_EQ(e[i].type, T::PointerMove);
        EXPECT_LE(e[i + 1].position.y, e[i].position.y);  // never back
        // 600 units in about 30 frames is 20 a frame; 40 allows for one double step but not for a
        // leap to the end.
        EXPECT_LT(e[i].position.y - e[i + 1].position.y, 40.0f) << "a jump at move " << i;
    }
    // Compared exactly, so the final move has to land on the end point and not merely close to it.
    EXPECT_EQ(e[e.size() - 3].position, (Vec2{100, 400}));  // the last move reaches the end
    EXPECT_EQ(e[e.size() - 2].type, T::PointerUp);
    EXPECT_EQ(e[e.size() - 2].position, (Vec2{100, 400}));
    EXPECT_EQ(e.back().type, T::Wheel);
    EXPECT_EQ(e.back().position, (Vec2{20, 30}));
    // Notches go into the vertical part and the horizontal one stays 0.
    EXPECT_EQ(e.back().wheel, (Vec2{0, 3}));
}

TEST(ScriptRun, WaitNodeGoesOnOnTheFrameTheNodeShows) {
    Context ctx;
    const auto parsed = ParseScript("wait-node 10 GameUI/Panels/End\ntap 7 7\n", "s");
    ASSERT_TRUE(parsed.script);
    RecordingHost host;
    host.nodeShowsAt = 3.0;
    ScriptOutcome outcome;
    Scheduler::Ins().Start(RunScript(*parsed.script, host, outcome));
    // The 20 s here exceed the script's own 10 s, so an overlooked node appears as a script error
    // and not as a loop that ran out.
    ASSERT_TRUE(Loop::Ins().RunUntil([&] { return outcome.finished || outcome.failed; }, 20.0));
    EXPECT_FALSE(outcome.failed) << outcome.error;
    ASSERT_EQ(host.calls.size(), 1u);
    // 3 s of 1/60 s frames: the tap follows within a frame or two, not at the 10 s limit.
    const int frame = std::stoi(host.calls[0].substr(host.calls[0].rfind(' ') + 1));
    // 3 s times 60 is frame 180. One frame less allows for rounding of the summed clock, and three
    // more for the frames it takes to resume.
    EXPECT_GE(frame, 179);
    EXPECT_LE(frame, 183);
}

// Ten rows of 100 units, each cell a plain node.
struct Rows : IListViewDataSource {
    int NumberOfCells() override { return 10; }
    float CellHeight(int) override { return 100; }
    Node* CellAt(ListView& list, int) override {
        // A cell is reused if the list has one to spare, and created otherwise. Both calls must
        // use the same "row" key, or added cells would not be found again.
        Node* cell = list.DequeueCell("row");
        return cell ? cell : list.AddCell(std::make_unique<Node>("row"), "row");
    }
};

// wait-still looks at the lists below the node: an entrance and a glide that outlasts it keep
// the script waiting, and it goes on within a frame or two of the glide's end.
TEST(ScriptRun, WaitStillGoesOnOnceTheListsBelowTheNodeAreAtRest) {
    Context ctx;
    Node& panel = UiRoot::Ins().Root().CreateChild("Panel");
    panel.SetTransform(testing::TopLeft(0, 0, 400, 300));
    Node& view = panel.CreateChild("List");
    view.SetTransform(testing::Stretch());
    // The list is given a pointer to this local, so it has to stay in scope while the list runs.
    // Ten rows of 100 make 1000 units, more than the view shows, which gives the later glide a
    // distance to cover.
    Rows rows;
    ListView& list = view.AddComponent<ListView>();
    list.SetDataSource(&rows);
    list.ReloadData(ReloadPosition::Start);
    UiScriptHost host;
    EXPECT_TRUE(host.IsNodeStill("Panel"));
    // A node that does not exist is not at rest, so a mistyped path runs into the time limit
    // instead of passing at once.
    EXPECT_FALSE(host.IsNodeStill("Missing"));

    list.AnimateEntrance(1, 0.2, 24);
    EXPECT_FALSE(host.IsNodeStill("Panel"));
    // The list's own node and the panel above it give the same answer.
    EXPECT_FALSE(host.IsNodeStill("Panel/List"));
    const auto parsed = ParseScript("wait-still 5 Panel\n", "s");
    ASSERT_TRUE(parsed.script);
    ScriptOutcome outcome;
    // Measured from here, because the limits below concern time since the script began and not the
    // clock's absolute value.
    const double start = Scheduler::Ins().Now();
    Scheduler::Ins().Start(RunScript(*parsed.script, host, outcome));
    Loop::Ins().RunFor(0.1);  // halfway through the entrance a glide begins
    ASSERT_FALSE(outcome.finished);
    list.ScrollToEnd(/*animated=*/true, 0.3);
    ASSERT_TRUE(Loop::Ins().RunUntil([&] { return outcome.finished || outcome.failed; }, 5.0));
    EXPECT_FALSE(outcome.failed) << outcome.error;
    // The glide starts at 0.1 s and lasts 0.3 s, so it ends at 0.4 s, well after the entrance's
    // 0.2 s. The upper limit of 0.45 s leaves three frames of 1/60 s.
    EXPECT_GE(Scheduler::Ins().Now() - start, 0.4);  // the glide's end, not the entrance's
    EXPECT_LE(Scheduler::Ins().Now() - start, 0.45);
    EXPECT_TRUE(host.IsNodeStill("Panel"));

    panel.SetActive(false);
    // Hiding the panel ends its rest even though nothing below it moves: a node has to be active
    // to count as still.
    EXPECT_FALSE(host.IsNodeStill("Panel"));
}

}  // namespace
}  // namespace velmora::engine
