// Shared set-up of the audio tests: a fresh context with its virtual-clock loop (1/60 s
// frames), a data folder in a temporary directory for clips and configurations, and the
// recording back-end installed in the audio manager. Clips are small silent WAV files of a
// chosen length, written on demand.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_manager.h"
#include "engine/audio/recording_backend.h"
#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/loop/loop.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/temp_folder.h"

namespace velmora::engine::testing {

inline constexpr int kClipRate = 8000;  // frames per second of the test clips

// A mono WAV of `seconds` of silence.
inline std::vector<uint8_t> SilentWav(double seconds) {
    const std::vector<int16_t> samples(static_cast<size_t>(seconds * kClipRate), 0);
    return EncodeWav(samples, 1, kClipRate);
}

inline void WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

class AudioFixture : public ::testing::Test {
  protected:
    AudioFixture() {
        std::filesystem::create_directories(DataDir());
        ResourceStore::Ins().SetRoot(DataDir());
        auto backend = std::make_unique<RecordingBackend>();
        device_ = backend.get();
        audio_.SetBackend(std::move(backend));
    }

    std::filesystem::path DataDir() const { return folder_.Path() / "data"; }
    // Writes a clip of `seconds` at `path` under the data folder ("Sounds/a.wav").
    void Clip(const std::string& path, double seconds) {
        WriteFile(DataDir() / path, SilentWav(seconds));
    }
    void Text(const std::string& path, const std::string& text) {
        WriteFile(DataDir() / path, std::vector<uint8_t>(text.begin(), text.end()));
    }

    // An item of clips already written, in `category` (created when missing).
    void Item(const std::string& category, AudioItem item, const std::vector<std::string>& clips) {
        audio_.CreateCategory(category, 1.0f);
        for (const auto& path : clips) item.subItems.push_back(audio_.LoadClip(path));
        ASSERT_TRUE(audio_.AddItem(category, std::move(item)));
    }

    static double Now() { return Loop::Ins().Now(); }
    static void Run(double seconds) { Loop::Ins().RunFor(seconds); }
    static void Frames(uint64_t count) { Loop::Ins().RunFrames(count); }
    static const DiagnosticsLog& Log() { return DiagnosticsLog::Ins(); }
    RecordingBackend& Device() { return *device_; }
    // The level a voice of `label` was last given (play or volume call), or -1.
    float LastVolume(const std::string& label) const {
        float level = -1.0f;
        for (const auto& call : device_->Calls())
            if (call.label == label && (call.what == "play" || call.what == "volume"))
                level = call.volume;
        return level;
    }

    TempFolder folder_;
    Context ctx_;
    AudioManager& audio_ = AudioManager::Ins();

  private:
    RecordingBackend* device_ = nullptr;
};

}  // namespace velmora::engine::testing
