/*
 * Plays clips through SDL_mixer and maps its own voice IDs to the music stream or a mixing
 * channel. Play decodes the clip, or takes the cached form, starts it and records who owns the
 * stream or channel. Later calls check that ownership through IsActive before touching the device,
 * so an old ID cannot disturb a newer sound. Update, called regularly, drops finished voices and
 * then frees decoded clips that are no longer needed.
 */
#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/silent_backend.h"
#include "engine/core/diagnostics.h"

namespace velmora::engine {
namespace {

constexpr int kRate = 44100;        // frames per second
constexpr int kChunkFrames = 1024;  // mixing buffer, about 23 ms

// Maps 0..1 to SDL_mixer's integer scale of 0..128, clamping first: 0.7 gives 89.6, rounded to 90,
// and 1.5 gives 128.
int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Wraps the clip's bytes without copying them, so the clip must outlive every reader made from it.
SDL_RWops* ReadFrom(const AudioClip& clip) {
    const auto bytes = clip.Bytes();
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string* error) {
    auto fail = [error](const char* what) -> std::unique_ptr<SdlMixerBackend> {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("no audio driver");
    Mix_Init(MIX_INIT_OGG);  // without it WAV still plays; an Ogg clip then reports when used
    if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
        // The message is built before the clean-up calls, which could replace SDL's error text.
        auto result = fail("audio device did not open");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return result;
    }
    // The count must match channelVoice_, which is indexed by channel number.
    Mix_AllocateChannels(kChannels);
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(driver ? driver : "unknown"));
}

SdlMixerBackend::SdlMixerBackend(std::string driver)
    : name_("sdl_mixer/" + std::move(driver)), channelVoice_(kChannels, 0) {}

SdlMixerBackend::~SdlMixerBackend() {
    // Playback halts before the decoded data is freed, and that data is freed while the mixer is
    // still open.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [key, d] : decoded_) Free(d);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerBackend::Free(Decoded& d) {
    if (d.chunk) Mix_FreeChunk(d.chunk);
    if (d.music) Mix_FreeMusic(d.music);
    d.chunk = nullptr;
    d.music = nullptr;
}

SdlMixerBackend::Decoded* SdlMixerBackend::Decode(const ClipRef& clip, Stream stream) {
    // The key is a bare pointer; the ClipRef kept in the entry stops that address being reused by
    // another clip while the entry exists.
    Decoded& d = decoded_[clip.get()];
    if (!d.clip) d.clip = clip;
    if (d.failed) return nullptr;
    // Each stream needs its own decoded form, so a clip played both ways holds both. The final 1
    // hands the reader to SDL_mixer to close.
    if (stream == Stream::Music && !d.music) d.music = Mix_LoadMUS_RW(ReadFrom(*clip), 1);
    if (stream == Stream::Effect && !d.chunk) d.chunk = Mix_LoadWAV_RW(ReadFrom(*clip), 1);
    if (stream == Stream::Music ? d.music != nullptr : d.chunk != nullptr) return &d;
    // The flag covers both forms: after a failed music load, the clip is refused as an effect too.
    d.failed = true;
    DiagnosticsLog::Ins().Report("audio clip " + clip->Path() +
                                 " could not be decoded: " + SDL_GetError());
    return nullptr;
}

AudioBackend::VoiceId SdlMixerBackend::Play(const PlayRequest& request) {
    if (!request.clip) return 0;
    // Decoding comes before anything is halted, so a clip that cannot be decoded leaves the
    // current music playing.
    Decoded* d = Decode(request.clip, request.stream);
    if (!d) return 0;
    const VoiceId id = nextId_++;
    if (request.stream == Stream::Music) {
        Mix_HaltMusic();  // one stream: the new track ends the one before
        // Clears musicVoice_ as well, so if the new track fails to start no voice owns the stream.
        // With no previous track the ID is 0 and nothing happens.
        Forget(musicVoice_);
        Mix_VolumeMusic(MixVolume(request.volume));
        const int loops = request.loop ? -1 : 0;
        // The fade call is used for its start position; its fade time of 0 ms means the track
        // starts at full level.
        const int started = request.startTime > 0.0
                                ? Mix_FadeInMusicPos(d->music, loops, 0, request.startTime)
                                : Mix_PlayMusic(d->music, loops);
        if (started != 0) {
            DiagnosticsLog::Ins().Report("music " + request.label +
                                         " did not start: " + SDL_GetError());
            return 0;
        }
        musicVoice_ = id;
        voices_[id] = VoiceRecord{-1, request.clip.get()};
        return id;
    }
    // A free channel, given its volume before the clip starts so the first samples are right.
    int channel = 0;
    while (channel < kChannels && Mix_Playing(channel)) ++channel;
    if (channel == kChannels) return 0;
    // The channel's last voice may have ended since the last Update and still be on record.
    Forget(channelVoice_[static_cast<size_t>(channel)]);
    Mix_Volume(channel, MixVolume(request.volume));
    if (Mix_PlayChannel(channel, d->chunk, request.loop ? -1 : 0) < 0) return 0;
    channelVoice_[static_cast<size_t>(channel)] = id;
    voices_[id] = VoiceRecord{channel, request.clip.get()};
    return id;
}

void SdlMixerBackend::SetVolume(VoiceId voice, float volume) {
    // An inactive ID stops here: its channel may already carry another voice. Passing the check
    // also means the record exists for at().
    if (!IsActive(voice)) return;
    const int channel = voices_.at(voice).channel;
    if (channel < 0)
        Mix_VolumeMusic(MixVolume(volume));
    else
        Mix_Volume(channel, MixVolume(volume));
}

void SdlMixerBackend::Pause(VoiceId voice) {
    if (!IsActive(voice)) return;
    const int channel = voices_.at(voice).channel;
    if (channel < 0)
        Mix_PauseMusic();
    else
        Mix_Pause(channel);
}

void SdlMixerBackend::Resume(VoiceId voice) {
    if (!IsActive(voice)) return;
    const int channel = voices_.at(voice).channel;
    if (channel < 0)
        Mix_ResumeMusic();
    else
        Mix_Resume(channel);
}

void SdlMixerBackend::Stop(VoiceId voice) {
    if (IsActive(voice)) {
        const int channel = voices_.at(voice).channel;
        if (channel < 0)
            Mix_HaltMusic();
        else
            Mix_HaltChannel(channel);
    }
    Forget(voice);
}

// A voice is active while it still owns its channel or the stream and the mixer reports it
// playing, which includes paused. The ownership test matters because channels are reused.
bool SdlMixerBackend::IsActive(VoiceId voice) const {
    const auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    const int channel = it->second.channel;
    if (channel < 0) return musicVoice_ == voice && Mix_PlayingMusic();
    return channelVoice_[static_cast<size_t>(channel)] == voice && Mix_Playing(channel);
}

void SdlMixerBackend::Forget(VoiceId voice) {
    const auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    const int channel = it->second.channel;
    if (channel < 0 && musicVoice_ == voice) musicVoice_ = 0;
    // The slot is cleared only if this voice still holds it, so a later owner is not lost.
    if (channel >= 0 && channelVoice_[static_cast<size_t>(channel)] == voice)
        channelVoice_[static_cast<size_t>(channel)] = 0;
    voices_.erase(it);
}

void SdlMixerBackend::Update() {
    // IDs are collected first because Forget erases from voices_, which would invalidate the
    // iterator of the loop above it.
    std::vector<VoiceId> over;
    for (const auto& [id, record] : voices_)
        if (!IsActive(id)) over.push_back(id);
    for (const VoiceId id : over) Forget(id);
    // Decoded clips that nobody else holds any more and that are not playing are freed.
    for (auto it = decoded_.begin(); it != decoded_.end();) {
        const bool playing = std::any_of(voices_.begin(), voices_.end(),
                                         [&](const auto& v) { return v.second.clip == it->first; });
        // A count of 1 means that only this cache holds the clip. A clip still playing stays even
        // then, since its voice record has just a bare pointer. Failed entries leave the same way.
        if (it->second.clip.use_count() == 1 && !playing) {
            Free(it->second);
            it = decoded_.erase(it);
        } else {
            ++it;
        }
    }
}

std::unique_ptr<AudioBackend> OpenAudioBackend(bool headless) {
    // Returns before Open, so a headless run does not initialise SDL audio here.
    if (headless) return std::make_unique<SilentBackend>();
    std::string error;
    if (auto device = SdlMixerBackend::Open(&error)) return device;
    DiagnosticsLog::Ins().Warn("no audio device (" + error + "); playing without sound");
    return std::make_unique<SilentBackend>();
}

}  // namespace velmora::engine
