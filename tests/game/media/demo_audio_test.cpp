// The demo's audio set as the build makes it: the configuration in the data folder loads
// without a report, defines every audio ID the code and the demo's scripts name, and the
// synthesised clips are short effects and music beds that loop without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/audio/audio_manager.h"
#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/resources/resource_store.h"
#include "game/config/define.h"
#include "game/media/audio_controller_launcher.h"
#include "game/media/sound_manager.h"
#include "game/support/table_sources.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(VELMORA_BINARY_DIR) / "data";
const fs::path& kContent = kDemoContent;

// Every audio ID the demo's data asks for: Play commands with BGM or EFM in the chapter
// scripts, and the music of the endings and prologues.
std::set<std::string> ScriptAudioIds() {
    std::set<std::string> ids;
    for (const auto& entry : fs::directory_iterator(kContent)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("ChatData") || !name.ends_with(".tsv")) continue;
        for (auto& row : TableSourceRows(entry.path()))
            for (int slot = 1; slot <= 4; ++slot) {
                const std::string n = std::to_string(slot);
                const std::string& param = row["param" + n];
                if (row["command" + n] == "Play" && (param == "BGM" || param == "EFM"))
                    ids.insert(row["value" + n]);
            }
    }
    for (const char* table : {"End.tsv", "Prologue.tsv"})
        for (auto& row : TableSourceRows(kContent / table))
            if (!row["bgm"].empty()) ids.insert(row["bgm"]);
    return ids;
}

class DemoAudioTest : public ::testing::Test {
  protected:
    DemoAudioTest() { engine::ResourceStore::Ins().SetRoot(kData); }
    engine::Context ctx_;
    engine::AudioManager& audio_ = engine::AudioManager::Ins();
};

TEST_F(DemoAudioTest, TheConfigurationLoadsCleanlyAndNamesEveryIdInUse) {
    AudioControllerLauncher().LoadSync();
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Messages().empty())
        << ::testing::PrintToString(engine::DiagnosticsLog::Ins().Messages());
    EXPECT_TRUE(audio_.HasCategory(SoundManager::MUSIC_CATEGORY));
    EXPECT_TRUE(audio_.HasCategory(SoundManager::SOUND_CATEGORY));
    std::set<std::string> ids = ScriptAudioIds();
    EXPECT_TRUE(ids.contains("bgm_chapter1"));
    for (std::string_view id : {Define::UI_CLICK_EFM, Define::SELECT_CLICK_EFM,
                                Define::INTRO_CLICK_EFM, Define::ENDING_BGM})
        ids.insert(std::string(id));
    for (const std::string& id : ids) EXPECT_TRUE(audio_.IsValidId(id)) << id;
}

// 16-bit samples of a clip made by our WAV writer (the data chunk follows a 44-byte header).
std::vector<int16_t> Samples(const engine::AudioClip& clip) {
    const auto bytes = clip.Bytes();
    std::vector<int16_t> out((bytes.size() - 44) / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(bytes[44 + 2 * i] | (bytes[45 + 2 * i] << 8));
    return out;
}

TEST_F(DemoAudioTest, EffectsAreShortAndMusicBedsLoopWithoutASeam) {
    AudioControllerLauncher().LoadSync();
    for (const std::string& id : audio_.CategoryItems(SoundManager::SOUND_CATEGORY)) {
        for (const engine::ClipRef& clip : audio_.FindItem(id)->subItems) {
            EXPECT_EQ(clip->Info().sampleRate, 44100) << id;
            EXPECT_LE(clip->Duration(), 1.5) << id;
            const auto s = Samples(*clip);
            ASSERT_FALSE(s.empty()) << id;
            EXPECT_LT(std::abs(s.back()), 300) << id << " ends with a click";
        }
    }
    for (const std::string& id : audio_.CategoryItems(SoundManager::MUSIC_CATEGORY)) {
        const engine::AudioItem& item = *audio_.FindItem(id);
        EXPECT_EQ(item.loop, engine::LoopMode::Loop) << id;
        for (const engine::ClipRef& clip : item.subItems) {
            EXPECT_EQ(clip->Info().channels, 2) << id;
            EXPECT_GE(clip->Duration(), 8.0) << id;
            const auto s = Samples(*clip);
            for (size_t ch = 0; ch < 2; ++ch) {
                int widestStep = 0;
                for (size_t i = ch + 2; i < s.size(); i += 2)
                    widestStep = std::max(widestStep, std::abs(s[i] - s[i - 2]));
                const int seam = std::abs(s[ch] - s[s.size() - 2 + ch]);
                EXPECT_LE(seam, widestStep) << id << " jumps where it loops";
                EXPECT_GT(widestStep, 0) << id << " is silent";
            }
        }
    }
}

}  // namespace
}  // namespace velmora::testing
