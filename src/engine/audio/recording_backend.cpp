/*
 * Puts a call log over the silent back-end: each override adds an entry to one list and hands the
 * call to the base class, which does the timing. Play, the voice operations and natural ends share
 * that list, so its order is the order in which entries were added. CallsOf copies the matching
 * entries out.
 */
#include "engine/audio/recording_backend.h"

namespace velmora::engine {

AudioBackend::VoiceId RecordingBackend::Play(const PlayRequest& request) {
    // The base runs first here because it hands out the voice ID that the entry needs.
    const VoiceId voice = SilentBackend::Play(request);
    Call call;
    call.time = Now();
    call.what = "play";
    call.label = request.label;
    call.voice = voice;
    call.clip = request.clip ? request.clip->Path() : std::string();
    call.music = request.stream == Stream::Music;
    call.loop = request.loop;
    call.volume = request.volume;
    call.startTime = request.startTime;
    calls_.push_back(std::move(call));
    return voice;
}

void RecordingBackend::SetVolume(VoiceId voice, float volume) {
    Log("volume", voice, volume);
    SilentBackend::SetVolume(voice, volume);
}

void RecordingBackend::Pause(VoiceId voice) {
    Log("pause", voice);
    SilentBackend::Pause(voice);
}

void RecordingBackend::Resume(VoiceId voice) {
    Log("resume", voice);
    SilentBackend::Resume(voice);
}

void RecordingBackend::Stop(VoiceId voice) {
    // Logged before the base acts, so Log looks up the label while the voice is still as the
    // caller left it.
    Log("stop", voice);
    SilentBackend::Stop(voice);
}

std::vector<RecordingBackend::Call> RecordingBackend::CallsOf(std::string_view what,
                                                              std::string_view label) const {
    std::vector<Call> out;
    for (const Call& c : calls_)
        if (c.what == what && (label.empty() || c.label == label)) out.push_back(c);
    return out;
}

void RecordingBackend::OnVoiceEnded(VoiceId voice, const VoiceState& state) {
    calls_.push_back(Call{Now(), "end", state.label, voice, {}, false, false, state.volume, 0.0});
}

void RecordingBackend::Log(std::string_view what, VoiceId voice, float volume) {
    // A call on an unknown voice is still logged, with an empty label.
    const VoiceState* state = Voice(voice);
    calls_.push_back(Call{Now(),
                          std::string(what),
                          state ? state->label : std::string(),
                          voice,
                          {},
                          false,
                          false,
                          volume,
                          0.0});
}

}  // namespace velmora::engine
