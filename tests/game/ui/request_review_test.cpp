// The review request on the demo data (REVIEW_REQUEST_STEP_1_CHAPTER 2, STEP_2 3): which
// chapter and state bring which dialogue, every path through the dialogues with the state it
// leaves and the address it opens, and the escaped improvement mail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/device_info.h"
#include "engine/ui/text.h"
#include "game/config/define.h"
#include "game/storage/data_manager.h"
#include "game/support/demo_game_test.h"
#include "game/tables/data_base_manager.h"
#include "game/ui/button.h"
#include "game/ui/popup_message.h"
#include "game/ui/request_review_manager.h"

namespace velmora {
namespace {

using Review = DataManager::GameReview;

// Node ids are built as chapter times CHAPTER_DIGIT_VAR plus an offset inside the chapter. The
// offsets 100 and 4711 differ on purpose in kind: the dialogue has to follow from the chapter
// part, not from one exact node id.
constexpr int kChapter2 = 2 * Define::CHAPTER_DIGIT_VAR + 100;
constexpr int kChapter3 = 3 * Define::CHAPTER_DIGIT_VAR + 4711;

// Replaces the launcher with one that keeps the last argument of each command, which is the
// address to open. It answers true, so opening counts as successful and no real program starts.
class RequestReviewTest : public testing::DemoGameTest {
  protected:
    void SetUp() override {
        DemoGameTest::SetUp();
        engine::DeviceInfo::Ins().SetLauncher([this](const std::vector<std::string>& argv) {
            opened_.push_back(argv.back());
            return true;
        });
    }
    // Starts a request and answers whether the callback has run.
    void Request(int nodeId) {
        // Reset before the call, because a request without a dialogue runs the callback inside
        // RequestReview; a reset afterwards would wipe out that count.
        called_ = 0;
        RequestReviewManager::RequestReview(nodeId, [this] { ++called_; });
    }
    // The open message's text id among the dialogues' (0 when none is open).
    static int ShownDialogue() {
        // The dialogue is recognised by its main text, so the texts 28, 31 and 34 must differ in
        // the loaded language. An open message with some other text gives -1, which cannot pass
        // for the 0 of "none open".
        PopupMessage* message = OpenMessage();
        if (!message) return 0;
        for (const int id : {28, 31, 34}) {
            if (message->mainText->text == LangText(id)) return id;
        }
        return -1;
    }
    static void Press(int button) {
        PopupMessage* message = OpenMessage();
        // The assertion leaves only this helper, not the calling test, but it keeps a missing
        // message from being dereferenced on the next line.
        ASSERT_NE(message, nullptr);
        message->buttons[static_cast<size_t>(button)]->Click();
    }

    std::vector<std::string> opened_;
    int called_ = 0;
};

TEST_F(RequestReviewTest, TheChapterAndTheStoredStateDecideWhichDialogueComes) {
    struct Case {
        Review state;
        int node;
        int dialogue;  // text id of the message, 0: none and the game goes on at once
    };
    // More is the state a postponed first request leaves behind. It brings nothing at chapter 2
    // and dialogue 28 at chapter 3, while None at chapter 3 brings nothing, so the second request
    // depends on the first having been postponed.
    const Case cases[] = {
        {Review::None, kChapter2, 31},
        {Review::More, kChapter2, 0},
        {Review::Done, kChapter2, 0},
        {Review::More, kChapter3, 28},
        {Review::None, kChapter3, 0},
        {Review::Done, kChapter3, 0},
        {Review::None, Define::CHAPTER_DIGIT_VAR + 100, 0},
    };
    for (const Case& c : cases) {
        DataManager::SetGameReviewCheck(c.state);
        Request(c.node);
        EXPECT_EQ(ShownDialogue(), c.dialogue) << static_cast<int>(c.state) << " at " << c.node;
        // Either a dialogue is open and the callback waits, or no dialogue came and the callback
        // has already run exactly once.
        EXPECT_EQ(called_, c.dialogue == 0 ? 1 : 0);
        // Closes the message without pressing a button, so that the next case does not find this
        // one still open.
        if (PopupMessage* message = OpenMessage()) message->Dispose();
    }
    EXPECT_TRUE(opened_.empty());
}

TEST_F(RequestReviewTest, TheFirstRequestRatesOrPostponesOnce) {
    DataManager::SetGameReviewCheck(Review::None);
    Request(kChapter2);
    Press(1);  // "later"
    EXPECT_EQ(DataManager::GetGameReviewCheck(), Review::More);
    EXPECT_EQ(called_, 1);
    EXPECT_EQ(ShownDialogue(), 0);
    EXPECT_TRUE(opened_.empty());

    // Back to None, since the More left by the first press would bring no dialogue at chapter 2
    // and Press would find no message.
    DataManager::SetGameReviewCheck(Review::None);
    Request(kChapter2);
    Press(0);  // "rate"
    EXPECT_EQ(DataManager::GetGameReviewCheck(), Review::Done);
    // Request set the counter to 0 again, so this 1 belongs to the second round alone.
    EXPECT_EQ(called_, 1);
    EXPECT_EQ(opened_, std::vector<std::string>{"https://store.velmora.example/apps/velmora"});
}

TEST_F(RequestReviewTest, EveryPathOfTheSecondRequestEndsDone) {
    struct Path {
        std::vector<int> buttons;    // pressed in turn
        std::vector<int> dialogues;  // shown before each press
        std::string opened;          // "" when nothing opens
    };
    // Only the beginning of the mail link, which is why the check below uses starts_with; the
    // subject and body have a test of their own.
    const std::string mail = "mailto:support@velmora.example";
    // The first press chooses the second dialogue: button 0 of 28 leads to 31, button 1 leads to
    // 34. There button 0 opens an address and button 1 opens nothing, so {1, 0} goes 28, 34, mail.
    const Path paths[] = {
        {{0, 0}, {28, 31}, "https://store.velmora.example/apps/velmora"},
        {{0, 1}, {28, 31}, ""},
        {{1, 0}, {28, 34}, mail},
        {{1, 1}, {28, 34}, ""},
    };
    for (const Path& path : paths) {
        // The launcher keeps adding to this list, so an address from the previous path would break
        // the checks for one or no address.
        opened_.clear();
        DataManager::SetGameReviewCheck(Review::More);
        Request(kChapter3);
        for (size_t i = 0; i < path.buttons.size(); ++i) {
            EXPECT_EQ(ShownDialogue(), path.dialogues[i]);
            // Checked before each press, so a callback that ran between the first and second
            // dialogue would show up here.
            EXPECT_EQ(called_, 0) << "the game waits for the dialogue";
            Press(path.buttons[i]);
        }
        EXPECT_EQ(ShownDialogue(), 0);
        EXPECT_EQ(called_, 1);
        EXPECT_EQ(DataManager::GetGameReviewCheck(), Review::Done);
        if (path.opened.empty()) {
            EXPECT_TRUE(opened_.empty());
        } else {
            ASSERT_EQ(opened_.size(), 1u);
            EXPECT_TRUE(opened_[0].starts_with(path.opened)) << opened_[0];
        }
    }
}

TEST_F(RequestReviewTest, TheImprovementMailIsEscapedWithPercentTwentyForBlanks) {
    const std::string link = RequestReviewManager::ImprovementMailLink();
    const std::string head =
        "mailto:support@velmora.example?subject=Requirements for improvement (Velmora) &body=";
    // Must hold before the cut below: with a link shorter than the head, substr would throw.
    ASSERT_TRUE(link.starts_with(head)) << link;
    const std::string body = link.substr(head.size());
    EXPECT_TRUE(
        body.starts_with("Please%20write%20here%20%0A%0A%0A%0A________%0AApp%20%3A%20"
                         "Velmora%28"))
        << body;
    EXPECT_TRUE(body.ends_with("%0A%0A________")) << body;
    EXPECT_NE(body.find("%0A%0ADevice%20Model%20%3A%20"), std::string::npos) << body;
    // EscapeUrl writes a blank as "+", which a mail body would show literally, so the body must
    // carry %20 instead.
    EXPECT_EQ(body.find('+'), std::string::npos);
    EXPECT_EQ(body.find(' '), std::string::npos);
    // The link opens as it is: the blanks of the subject are no reason to refuse it.
    EXPECT_TRUE(engine::DeviceInfo::Ins().OpenUrl(link));
    EXPECT_EQ(opened_.back(), link);

    // A blank becomes "+" while a real plus becomes %2B, so the two stay distinguishable. The
    // accented letter is escaped byte by byte, C3 and A9, and "~-_." pass unchanged.
    EXPECT_EQ(RequestReviewManager::EscapeUrl("a b+c/\xC3\xA9\n~-_."), "a+b%2Bc%2F%C3%A9%0A~-_.");
}

}  // namespace
}  // namespace velmora
