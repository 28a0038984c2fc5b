// The SDL_mixer back-end on SDL's dummy driver (no sound card needed): a generated WAV plays
// on a mixing channel to its end, music takes the one stream. Skipped when SDL cannot open
// even the dummy device. Also: a headless run never opens a device, and a missing device is a
// warning once, not a data diagnostic.
#include "engine/audio/sdl_mixer_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <thread>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"

namespace velmora::engine {
namespace {

ClipRef Tone(const std::string& name, double seconds) {
    constexpr int kRate = 44100;
    std::vector<int16_t> samples(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(
            8000 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / kRate));
    auto bytes = EncodeWav(samples, 1, kRate);
    const auto info = ProbeClip(bytes);
    return std::make_shared<const AudioClip>(name, *info, std::move(bytes));
}

// Polls the device (as the frame loop would) until `voice` is over or `limit` wall seconds pass.
bool WaitUntilOver(AudioBackend& device, AudioBackend::VoiceId voice, double limit) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    while (device.IsActive(voice)) {
        if (std::chrono::steady_clock::now() > until) return false;
        device.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(SdlMixerBackendTest, PlaysAGeneratedWavOnTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Context ctx;
    std::string error;
    std::unique_ptr<SdlMixerBackend> device = SdlMixerBackend::Open(&error);
    if (!device) GTEST_SKIP() << "SDL cannot open the dummy audio device: " << error;
    EXPECT_EQ(device->Name(), "sdl_mixer/dummy");

    const ClipRef blip = Tone("Sounds/blip", 0.2);
    const auto effect =
        device->Play({blip, AudioBackend::Stream::Effect, false, 0.5f, 0.0, "blip"});
    ASSERT_NE(effect, 0u);
    EXPECT_TRUE(device->IsActive(effect));
    device->SetVolume(effect, 0.25f);
    EXPECT_TRUE(WaitUntilOver(*device, effect, 3.0)) << "a 0.2 s clip was still playing after 3 s";

    const ClipRef bed = Tone("Sounds/bed", 1.0);
    const auto first = device->Play({bed, AudioBackend::Stream::Music, true, 1.0f, 0.0, "bed"});
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(device->IsActive(first));
    device->Pause(first);
    EXPECT_TRUE(device->IsActive(first));  // paused is not over
    device->Resume(first);
    const auto second = device->Play({bed, AudioBackend::Stream::Music, false, 1.0f, 0.5, "bed"});
    ASSERT_NE(second, 0u);
    EXPECT_FALSE(device->IsActive(first));  // one music stream
    EXPECT_TRUE(device->IsActive(second));
    device->Stop(second);
    EXPECT_FALSE(device->IsActive(second));
    unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlMixerBackendTest, NoAudioDeviceIsAWarningNotADataDiagnostic) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Context ctx;
    EXPECT_EQ(OpenAudioBackend(false)->Name(), "silent");
    EXPECT_EQ(OpenAudioBackend(false)->Name(), "silent");
    unsetenv("SDL_AUDIODRIVER");
    const DiagnosticsLog& log = DiagnosticsLog::Ins();
    EXPECT_TRUE(log.Messages().empty());
    ASSERT_EQ(log.Warnings().size(), 1u);  // once, however often the device is asked for
    EXPECT_NE(log.Warnings()[0].find("no audio device"), std::string::npos);
}

TEST(SdlMixerBackendTest, AHeadlessRunPlaysOnTheSilentBackend) {
    Context ctx;
    EXPECT_EQ(OpenAudioBackend(true)->Name(), "silent");
}

}  // namespace
}  // namespace velmora::engine
