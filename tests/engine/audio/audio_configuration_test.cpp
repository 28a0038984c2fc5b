// The audio configuration file: a full file reads into categories and items; wrong fields are
// reported and fall back; clips that are missing or not audio are reported and left out when
// the manager applies it, and nothing of it crashes.
#include "engine/audio/audio_configuration.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "audio_fixture.h"

namespace velmora::engine::testing {
namespace {

using Json = nlohmann::json;

TEST(AudioConfigurationTest, AFullFileReadsEveryField) {
    // The context is made before the file is read and outlives the checks on the log, which must
    // start empty for "no messages" to mean that a correct file raises no report.
    Context ctx;
    const Json json = Json::parse(R"({
      "musicFadeOut": 2.0, "musicFadeIn": 0.25,
      "categories": [
        { "name": "Music_Category", "volume": 0.7, "items": [
          { "id": "theme", "clips": ["Sounds/intro", "Sounds/loop"], "volume": 0.6,
            "loop": "introLoopOutro", "maxInstances": 1 } ] },
        { "name": "Sound_Category", "items": [
          { "id": "step", "clips": ["Sounds/a", "Sounds/b"], "pick": "randomNoRepeat", "loop": "loop" } ] } ] })");
    const AudioConfiguration config = AudioConfiguration::FromJson(json, "test");
    EXPECT_TRUE(DiagnosticsLog::Ins().Messages().empty());
    EXPECT_DOUBLE_EQ(config.musicFadeOut, 2.0);
    EXPECT_DOUBLE_EQ(config.musicFadeIn, 0.25);
    ASSERT_EQ(config.categories.size(), 2u);
    const AudioCategoryConfig& music = config.categories[0];
    EXPECT_EQ(music.name, "Music_Category");
    EXPECT_FLOAT_EQ(music.volume, 0.7f);
    ASSERT_EQ(music.items.size(), 1u);
    EXPECT_EQ(music.items[0].id, "theme");
    // The order of the clips matters as well as their names: with introLoopOutro the position in
    // the list decides which part a clip plays.
    EXPECT_EQ(music.items[0].clips, (std::vector<std::string>{"Sounds/intro", "Sounds/loop"}));
    EXPECT_FLOAT_EQ(music.items[0].volume, 0.6f);
    EXPECT_EQ(music.items[0].loop, LoopMode::IntroLoopOutro);
    EXPECT_EQ(music.items[0].maxInstances, 1);
    // Nothing has asserted that the second category has an item, so at() is used: it throws and
    // fails the test where operator[] would read past the end.
    const AudioItemConfig& step = config.categories[1].items.at(0);
    EXPECT_FLOAT_EQ(config.categories[1].volume, 1.0f);  // defaults
    EXPECT_FLOAT_EQ(step.volume, 1.0f);
    EXPECT_EQ(step.maxInstances, 0);
    EXPECT_EQ(step.pick, PickMode::RandomNoRepeat);
    EXPECT_EQ(step.loop, LoopMode::Loop);
}

// One wrong file, the report it must cause and what must survive it. The two counts show how far
// the damage spreads: a bad category or item is dropped alone, while a bad optional field leaves
// its item in place.
struct WrongCase {
    const char* name;
    // A string and not a pointer like the other texts, because ItemWith builds some of these at
    // run time and a pointer into its result would dangle.
    std::string json;
    const char* report;  // part of the message
    size_t categories;   // what remains
    size_t items;        // in the first category
};
void PrintTo(const WrongCase& c, std::ostream* os) { *os << c.name; }

class WrongFieldTest : public ::testing::TestWithParam<WrongCase> {};

TEST_P(WrongFieldTest, IsReportedAndFallsBack) {
    Context ctx;
    const WrongCase& c = GetParam();
    const AudioConfiguration config =
        AudioConfiguration::FromJson(Json::parse(c.json), "AudioController");
    // Only a part of the message is compared, and on failure the whole log is printed to show what
    // was reported instead.
    EXPECT_TRUE(DiagnosticsLog::Ins().Contains(c.report))
        << ::testing::PrintToString(DiagnosticsLog::Ins().Messages());
    // The second argument of FromJson has to show up in the report, so that a reader of the log
    // can tell which file is wrong.
    EXPECT_TRUE(DiagnosticsLog::Ins().Contains("AudioController: "));
    // This stops the test on a mismatch, because the next check indexes the first category. Rows
    // that expect no category give 0 items, and that number is then not looked at.
    ASSERT_EQ(config.categories.size(), c.categories);
    if (c.categories > 0) {
        EXPECT_EQ(config.categories[0].items.size(), c.items);
    }
}

// A file of one category with one good item plus `fields`.
std::string ItemWith(const std::string& fields) {
    // The item is still open when `fields` is added, so `fields` must be empty or start with a
    // comma. With `, "volume": 1.5` the item becomes {"id": "x", "clips": ["Sounds/x"], "volume":
    // 1.5}, and the closing text ends the item, its list, the category, its list and the file.
    return R"({"categories": [{"name": "S", "items": [{"id": "x", "clips": ["Sounds/x"])" + fields +
           "}]}]}";
}

// The rows go from the outside in: the whole file, categories, items, clips, then single fields.
// An item with an empty clip list is dropped (1, 0), but one with a bad clip beside a good one
// stays (1, 1). UnknownLoop gives a wrong word and UnknownPick a wrong type, and both must list
// the accepted words. NegativeFade has an empty category list, so that the fade is the one thing
// wrong with it.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrongFieldTest,
    ::testing::Values(
        WrongCase{"NotAnObject", "[1, 2]", "must be an object", 0, 0},
        WrongCase{"NoCategories", R"({"musicFadeOut": 1})", "\"categories\" must be a list", 0, 0},
        WrongCase{"NamelessCategory", R"({"categories": [{"volume": 1}]})",
                  "category without a \"name\"", 0, 0},
        WrongCase{"CategoryTwice", R"({"categories": [{"name": "S"}, {"name": "S"}]})",
                  "named twice", 1, 0},
        WrongCase{"ItemsNotAList", R"({"categories": [{"name": "S", "items": 3}]})",
                  "\"items\" must be a list", 1, 0},
        WrongCase{"ItemWithoutId",
                  R"({"categories": [{"name": "S", "items": [{"clips": ["a"]}]}]})",
                  "item without an \"id\"", 1, 0},
        WrongCase{"ItemWithoutClips",
                  R"({"categories": [{"name": "S", "items": [{"id": "x", "clips": []}]}]})",
                  "item without \"clips\"", 1, 0},
        WrongCase{"ClipNotAPath",
                  R"({"categories": [{"name": "S", "items": [{"id": "x", "clips": [4, "a"]}]}]})",
                  "a clip must be a resource path", 1, 1},
        WrongCase{"VolumeTooLoud", ItemWith(R"(, "volume": 1.5)"),
                  "\"volume\" must be a number from 0 to 1; using 1", 1, 1},
        WrongCase{"NegativeLimit", ItemWith(R"(, "maxInstances": -2)"),
                  "\"maxInstances\" must be a number", 1, 1},
        WrongCase{"UnknownLoop", ItemWith(R"(, "loop": "forever")"),
                  "\"loop\" must be one of once, loop, introLoopOutro", 1, 1},
        WrongCase{"UnknownPick", ItemWith(R"(, "pick": 2)"),
                  "\"pick\" must be one of sequential, random, randomNoRepeat", 1, 1},
        WrongCase{"NegativeFade", R"({"musicFadeOut": -1, "categories": []})",
                  "\"musicFadeOut\" must be a number from 0 to 60", 0, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// These tests go through the manager and real files in the data folder, where the ones above stop
// at the parsed configuration.
class ConfigureTest : public AudioFixture {};

// The three items cover the outcomes: one loses one of its two clips and stays, one loses its only
// clip and is not added, and one is untouched. A bad item must not stop the ones after it, which
// is why the good item comes last.
TEST_F(ConfigureTest, MissingAndNonAudioClipsAreReportedAndLeftOut) {
    Clip("Sounds/good.wav", 0.2);
    Text("Sounds/readme.txt", "not a sound");
    Text("AudioController/AudioController.json", R"({
      "musicFadeOut": 0.5,
      "categories": [
        { "name": "Sound_Category", "volume": 0.6, "items": [
          { "id": "mixed", "clips": ["Sounds/good", "Sounds/absent"] },
          { "id": "text", "clips": ["Sounds/readme.txt"] },
          { "id": "fine", "clips": ["Sounds/good"] } ] } ] })");
    ASSERT_TRUE(audio_.LoadConfiguration("AudioController/AudioController"));
    EXPECT_TRUE(Log().Contains("mixed: clip Sounds/absent not found; left out"));
    EXPECT_TRUE(
        Log().Contains("text: clip Sounds/readme.txt not audio: not a WAV or Ogg file; left out"));
    EXPECT_TRUE(Log().Contains("text has no playable clip; not added"));
    EXPECT_EQ(audio_.CategoryVolume("Sound_Category"), 0.6f);
    // The exact list also checks the order, which follows the file with the refused item skipped.
    EXPECT_EQ(audio_.CategoryItems("Sound_Category"), (std::vector<std::string>{"mixed", "fine"}));
    EXPECT_EQ(audio_.FindItem("mixed")->subItems.size(), 1u);
    EXPECT_FALSE(audio_.Play("text"));
    // The item still plays from the one clip it has left.
    EXPECT_TRUE(audio_.Play("mixed"));
}

// Two ways to fail: the first file was never written, and the second breaks off in the middle of a
// list. Each must return false and leave its own message, and the broken one is reported both as
// bad JSON and as a configuration that could not be read.
TEST_F(ConfigureTest, AnUnreadableConfigurationIsReportedAndLeavesNoCategories) {
    EXPECT_FALSE(audio_.LoadConfiguration("AudioController/AudioController"));
    Text("AudioController/Broken.json", "{ \"categories\": [");
    EXPECT_FALSE(audio_.LoadConfiguration("AudioController/Broken"));
    EXPECT_TRUE(Log().Contains("resource not found: AudioController/AudioController"));
    EXPECT_TRUE(Log().Contains("is not valid JSON"));
    EXPECT_TRUE(Log().Contains("audio configuration AudioController/Broken could not be read"));
    EXPECT_FALSE(audio_.HasCategory("Sound_Category"));
}

TEST_F(ConfigureTest, ConfiguringAgainKeepsCategoriesAndTakesTheirNewVolumes) {
    Clip("Sounds/good.wav", 0.2);
    // The category exists at 0.5 before the file is loaded, so 0.9 afterwards shows that the
    // file's level wins, and the valid id shows that its item was added to the category already
    // there.
    audio_.CreateCategory("Music_Category", 0.5f);
    Text("a.json", R"({"categories": [{"name": "Music_Category", "volume": 0.9,
                       "items": [{"id": "bgm", "clips": ["Sounds/good"]}]}]})");
    ASSERT_TRUE(audio_.LoadConfiguration("a"));
    EXPECT_EQ(audio_.CategoryVolume("Music_Category"), 0.9f);
    EXPECT_TRUE(audio_.IsValidId("bgm"));
}

}  // namespace
}  // namespace velmora::engine::testing
