// Set-up pieces the game's test fixtures share: configuration, character and text rows in
// the current context's tables, table files for a data folder, a recording audio back-end that
// knows one effect, and a tap through the canvas's input. Header-only on the game and engine
// libraries (no test framework), so the storage benchmark uses it too; included by the
// fixtures under tests/game/.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_manager.h"
#include "engine/audio/recording_backend.h"
#include "engine/ui/node.h"
#include "engine/ui/ui_root.h"
#include "game/media/sound_manager.h"
#include "game/tables/binary_writer.h"
#include "game/tables/record_schema.h"
#include "game/tables/table.h"

namespace velmora::testing {

// A configuration row with its two number columns.
inline SettingValue SettingRow(int num, const char* key, int intValue, float floatValue) {
    SettingValue row;
    row.num = num;
    row.key = key;
    row.intValue = intValue;
    row.floatValue = floatValue;
    return row;
}

// A configuration row holding `value` both as a whole number and as a float.
inline SettingValue IntSetting(int num, const char* key, int value) {
    return SettingRow(num, key, value, static_cast<float>(value));
}

// Registers a configuration row in the current context's table.
inline void AddSetting(int num, const char* key, int intValue, float floatValue) {
    Table::Ins().SettingValue.Insert(num, SettingRow(num, key, intValue, floatValue));
}

// Registers `count` Character rows, numbered from 0, with every other column at its default.
inline void AddCharacters(int count) {
    for (int i = 0; i < count; ++i) {
        Character row;
        row.num = i;
        Table::Ins().Character.Insert(i, row);
    }
}

// Registers a Language row with the same text in every column a test may read.
inline void AddText(int id, const std::string& text) {
    Language row;
    row.num = id;
    row.content = row.kor = row.eng = text;
    Table::Ins().Language.Insert(id, row);
}

// Writes `rows` as the table file of `R` in the data folder `dir`.
template <typename R>
void WriteTable(const std::filesystem::path& dir, const std::vector<R>& rows) {
    BinaryWriter writer;
    for (const auto& row : rows) WriteRecord(row, writer);
    std::ofstream(dir / (std::string(R::kFileName) + ".bytes"), std::ios::binary) << writer.Bytes();
}

// Gives the audio manager a recording back-end, the sound category and the effect `effect`
// (a silent 0.1 s clip "Sounds/<effect>"); answers the back-end, which the manager owns.
inline engine::RecordingBackend* UseRecordingAudio(std::string_view effect) {
    engine::AudioManager& audio = engine::AudioManager::Ins();
    auto backend = std::make_unique<engine::RecordingBackend>();
    engine::RecordingBackend* recording = backend.get();
    audio.SetBackend(std::move(backend));
    audio.CreateCategory(SoundManager::SOUND_CATEGORY, 1.0f);
    const std::vector<int16_t> samples(800, 0);
    const std::vector<uint8_t> wav = engine::EncodeWav(samples, 1, 8000);
    engine::AudioItem item;
    item.id = std::string(effect);
    item.subItems.push_back(std::make_shared<const engine::AudioClip>(
        "Sounds/" + std::string(effect), *engine::ProbeClip(wav), wav));
    audio.AddItem(SoundManager::SOUND_CATEGORY, std::move(item));
    return recording;
}

// A tap on the middle of `node` as the canvas lays it out now.
inline void Tap(const engine::Node& node) {
    engine::UiRoot::Ins().Layout();
    const engine::Rect r = node.WorldRect();
    engine::UiRoot::Ins().Tap({r.x + r.w / 2, r.y + r.h / 2});
}

}  // namespace velmora::testing
