// storyc check's text measuring: with the demo's templates and the build's fonts, a message too
// long for the chat list and a focused message reaching above the chat tab are named in the
// language they overflow in, a short message is not, and many line breaks in a short text
// still overflow; without fonts the texts the bounds cannot clear are left unmeasured, with a
// note.
#include "tools/storyc/engine/text_fit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "tools/story_fixture.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using storyc::testing::Row;
using storyc::testing::Text;

// The fonts sit in the build tree, not the source tree, so a build configured without them has no
// manifest.json here and the measuring test skips itself.
const fs::path kFonts = fs::path(VELMORA_BINARY_DIR) / "data" / "Fonts";

// Zero or negative `times` gives an empty string.
std::string Repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Each test gets a freshly written story folder from the constructor, then calls Warnings with the
// font folder it wants to try. The story is the same for every test; only the fonts differ.
class TextFit : public ::testing::Test {
  protected:
    // Five nodes form one chain, 10000100 to 10000500, linked by nextIndices. The last has no
    // successor and shows End 5001, whose resetID leads back to the first node. The order of the
    // Chat1KOR texts matters: the expected warnings quote file lines, so inserting or moving a
    // text shifts them.
    TextFit() {
        const auto row = [](const char* num, const char* type, const char* next) {
            return Row("ChatData1",
                       {{"num", num}, {"type", type}, {"position", "1"}, {"nextIndices", next}});
        };
        // The texts are sized for one case each. 60 repeats of a 44-character sentence make 2640
        // characters, too tall for the list by wrapping; 40 repeats of "a;" make only 80
        // characters but forty lines; 150 repeats of 14 characters make 2100 for the focused box.
        // The first and last are short and must stay unreported.
        storyc::testing::WriteStory(
            folder_,
            {{"ChatData1",
              {row("10000100", "NormalDialog", "10000200"),
               row("10000200", "NormalDialog", "10000300"),
               row("10000300", "NormalDialog", "10000400"),
               row("10000400", "NormalDialog_Focused", "10000500"),
               Row("ChatData1", {{"num", "10000500"},
                                 {"type", "SystemMessage"},
                                 {"nextIndices", "0"},
                                 {"command1", "Show"},
                                 {"param1", "End"},
                                 {"value1", "5001"}})}},
             {"Chat1KOR",
              {Text(10000100, "Are you awake? I keep hearing the radio downstairs."),
               Text(10000200, Repeated("The tide came in past the lighthouse again. ", 60)),
               Text(10000300, Repeated("a;", 40)), Text(10000400, Repeated("Listen to me. ", 150)),
               Text(10000500, "The end.")}},
             {"End",
              {Row("End", {{"num", "5001"}, {"resetID", "10000100"}, {"subtitleCode", "1"}})}},
             {"LanguageKOR", {Text(1, "The end")}}});
        // The templates come from the demo itself, so a change to its prefabs can move the results
        // of these tests. Without an overwrite option, fs::copy throws if a target file already
        // exists.
        fs::copy(fs::path(VELMORA_TEST_SOURCE_DIR) / ".." / "content" / "demo" / "Prefabs",
                 folder_ / "Prefabs", fs::copy_options::recursive);
    }

    // Loads the story, runs the text check and returns its findings as printed lines. Findings
    // made while loading go to `loading` and are not returned, so an empty result speaks for the
    // check alone. `notes` may be null.
    std::vector<std::string> Warnings(const fs::path& fonts, std::vector<std::string>* notes) {
        engine::Context context;
        std::vector<storyc::Finding> loading;
        const storyc::StoryFolder story = storyc::StoryFolder::Load(folder_, loading);
        // The check object is a temporary that lives until the end of this statement, long enough
        // for CheckStory to use the raw pointer; the report must not be expected to keep it alive.
        const storyc::StoryCheckReport report =
            storyc::CheckStory(story, storyc::MakeTextFitCheck(story, fonts).get());
        if (notes) *notes = report.notes;
        std::vector<std::string> out;
        for (const storyc::Finding& f : report.findings) out.push_back(f.ToString());
        return out;
    }

    // One folder per test: the tests run in parallel processes.
    fs::path folder_ =
        fs::path(::testing::TempDir()) /
        ("velmora-text-fit-" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
};

bool AnyMentions(const std::vector<std::string>& lines, const std::string& piece) {
    for (const std::string& line : lines)
        if (line.find(piece) != std::string::npos) return true;
    return false;
}

// Needs real fonts, since the verdicts depend on measured text.
TEST_F(TextFit, OverlongMessagesAreNamedPerLanguageAndShortOnesAreNot) {
    if (!fs::exists(kFonts / "manifest.json")) GTEST_SKIP() << "the build has no fonts";
    std::vector<std::string> notes;
    const std::vector<std::string> warnings = Warnings(kFonts, &notes);
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty vector.
    EXPECT_TRUE(notes.empty()) << notes.front();
    // Joined only to show every warning when an expectation below fails.
    std::string all;
    for (const std::string& w : warnings) all += w + "\n";

    EXPECT_FALSE(AnyMentions(warnings, "node 10000100")) << all;
    EXPECT_FALSE(AnyMentions(warnings, "node 10000500")) << all;
    // The same overflow must be reported separately for each language column, so one language's
    // warning cannot stand in for another's.
    for (const char* column : {"kor", "eng", "tha", "jpn"}) {
        SCOPED_TRACE(column);
        EXPECT_TRUE(AnyMentions(warnings, "Chat1KOR.tsv:3: warning: node 10000200: the " +
                                              std::string(column) + " text makes a bubble "))
            << all;
        // Forty lines of one letter: short, but taller than the list.
        EXPECT_TRUE(AnyMentions(warnings, "Chat1KOR.tsv:4: warning: node 10000300: the " +
                                              std::string(column) + " text makes a bubble "))
            << all;
        EXPECT_TRUE(AnyMentions(warnings, "Chat1KOR.tsv:5: warning: node 10000400: the " +
                                              std::string(column) + " text's focused box ("))
            << all;
    }
    EXPECT_TRUE(AnyMentions(warnings, "taller than the chat list (1600): it is never seen whole"))
        << all;
    EXPECT_TRUE(AnyMentions(warnings, " above the top of the chat tab")) << all;
}

// The fixture never creates "no-fonts", so the path names a missing folder. The check must then
// give no warnings and one note, rather than fail.
TEST_F(TextFit, WithoutFontsTheTextsAreLeftUnmeasured) {
    std::vector<std::string> notes;
    EXPECT_TRUE(Warnings(folder_ / "no-fonts", &notes).empty());
    // An ASSERT, because notes[0] is read next and must exist.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("texts that may not fit left unmeasured: no fonts"), std::string::npos)
        << notes[0];
}

}  // namespace
}  // namespace velmora
