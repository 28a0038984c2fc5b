/*
 * Turns play requests into voices and carries each through waiting, intro, main part and outro on
 * the back-end. The play calls build a voice and start it at once when nothing holds it back;
 * otherwise Update, run by the loop's frame hook, starts it later. Update also steps fades,
 * notices clips that have ended and runs end callbacks. Ending a voice only marks it gone, and
 * Update erases it, so references stay good while the methods call one another. musicVoice_ names
 * the current track and is cleared as soon as that track begins to stop.
 */
#include "engine/audio/audio_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/audio/silent_backend.h"
#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/loop/loop.h"
#include "engine/loop/random.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/file_read.h"

namespace velmora::engine {
namespace {

constexpr double kTimeEpsilon = 1e-9;    // seconds; virtual-clock sums are not exact
constexpr float kVolumeEpsilon = 1e-4f;  // smaller level changes are not sent to the device

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

void Report(const std::string& message) { DiagnosticsLog::Ins().Report(message); }

}  // namespace

// ---- handles ----

bool AudioHandle::IsPlaying() const {
    // Find gives null when there is no current context, so a handle kept past the manager's life
    // reads as not playing, and its other calls do nothing.
    const AudioManager* m = AudioManager::Find();
    return m && m->IsPlaying(*this);
}

void AudioHandle::Stop(double fadeOut) const {
    if (AudioManager* m = AudioManager::Find()) m->Stop(*this, fadeOut);
}

void AudioHandle::SetOnEnd(std::function<void()> fn) const {
    if (AudioManager* m = AudioManager::Find()) m->SetOnEnd(*this, std::move(fn));
}

// ---- set-up ----

AudioManager::AudioManager() : loop_(&Loop::Ins()), backend_(std::make_unique<SilentBackend>()) {
    // The hook captures this, so it has to be removed before the manager goes.
    hook_ = loop_->AddFrameHook([this] { Update(); }, this);
}

// The loop was created before this manager (see the constructor), so it is still there.
AudioManager::~AudioManager() {
    // Removed first, so that no frame runs Update while the voices are being stopped.
    loop_->RemoveHook(hook_);
    for (auto& v : voices_)
        if (v->device) backend_->Stop(v->device);
}

AudioManager& AudioManager::Ins() { return Context::Current().Service<AudioManager>(); }

AudioManager* AudioManager::Find() {
    return Context::HasCurrent() ? Context::Current().Find<AudioManager>() : nullptr;
}

// Voice IDs belong to the back-end that issued them, so the old one is told to stop its voices
// before it is replaced, and all records go with it: no outro, no end callback. A null back-end
// means silence.
void AudioManager::SetBackend(std::unique_ptr<AudioBackend> backend) {
    for (auto& v : voices_)
        if (v->device) backend_->Stop(v->device);
    voices_.clear();
    musicVoice_ = 0;
    backend_ = backend ? std::move(backend) : std::make_unique<SilentBackend>();
}

double AudioManager::Now() const { return loop_->Now(); }

// Gives the back-end the current game time before handing it out, so go through here for calls
// that play, pause or change a voice.
AudioBackend& AudioManager::Device() {
    backend_->SetTime(Now());
    return *backend_;
}

// ---- clips and configuration ----

ClipRef AudioManager::LoadClip(std::string_view path, std::string* error) {
    auto fail = [error](std::string why) -> ClipRef {
        if (error) *error = std::move(why);
        return nullptr;
    };
    ResourceStore& store = ResourceStore::Ins();
    const auto file = store.Resolve(path, {".wav", ".ogg"});
    if (!file) {
        // The reason is asked for only after the lookup failed, to tell a refused path from a
        // missing file.
        if (const auto reason = ResourceStore::RefusalReason(path))
            return fail("path refused (" + std::string(*reason) + ")");
        return fail("not found");
    }
    // The cache key is the resolved file relative to the root, so a path with and without its
    // extension share one clip.
    const std::string key = file->lexically_relative(store.Root()).generic_string();
    if (const auto it = clips_.find(key); it != clips_.end()) return it->second;
    std::vector<uint8_t> bytes;
    // A true result here means the read failed.
    if (ReadWholeFile(*file, bytes)) return fail("unreadable");
    std::string why;
    // Failures are not cached; the next call for the same path tries the file again.
    const auto info = ProbeClip(bytes, &why);
    if (!info) return fail("not audio: " + why);
    auto clip = std::make_shared<const AudioClip>(std::string(path), *info, std::move(bytes));
    clips_.emplace(key, clip);
    return clip;
}

// Adds to what is already there: an existing category only gets the new volume, and an item whose
// ID is in use is reported by AddItem and keeps its old settings.
void AudioManager::Configure(const AudioConfiguration& config, std::string_view source) {
    musicFadeOut_ = config.musicFadeOut;
    musicFadeIn_ = config.musicFadeIn;
    for (const AudioCategoryConfig& category : config.categories) {
        if (!CreateCategory(category.name, category.volume))
            SetCategoryVolume(category.name, category.volume);
        for (const AudioItemConfig& c : category.items) {
            AudioItem item{c.id, {}, c.volume, c.maxInstances, c.loop, c.pick};
            for (const std::string& path : c.clips) {
                std::string why;
                if (ClipRef clip = LoadClip(path, &why))
                    item.subItems.push_back(std::move(clip));
                else
                    Report(std::string(source) + ": " + c.id + ": clip " + path + " " + why +
                           "; left out");
            }
            // Some missing clips are tolerated, but an item with none left could not be played.
            if (item.subItems.empty()) {
                Report(std::string(source) + ": " + c.id + " has no playable clip; not added");
                continue;
            }
            AddItem(category.name, std::move(item));
        }
    }
}

// On failure the categories, items and fades stay as they were.
bool AudioManager::LoadConfiguration(std::string_view path) {
    const auto json = ResourceStore::Ins().ReadJson(path);
    if (!json) {
        Report("audio configuration " + std::string(path) + " could not be read; no sound");
        return false;
    }
    Configure(AudioConfiguration::FromJson(*json, path), path);
    return true;
}

// ---- categories and items ----

AudioManager::Category* AudioManager::FindCategory(std::string_view name) {
    for (Category& c : categories_)
        if (c.name == name) return &c;
    return nullptr;
}

const AudioManager::Category* AudioManager::FindCategory(std::string_view name) const {
    return const_cast<AudioManager*>(this)->FindCategory(name);
}

bool AudioManager::HasCategory(std::string_view name) const {
    return FindCategory(name) != nullptr;
}

// False for an empty or taken name; Configure relies on this to tell a new category from one that
// needs its volume set.
bool AudioManager::CreateCategory(std::string_view name, float volume) {
    if (name.empty() || HasCategory(name)) return false;
    categories_.push_back(Category{std::string(name), Clamp01(volume), {}});
    return true;
}

std::optional<float> AudioManager::CategoryVolume(std::string_view name) const {
    const Category* c = FindCategory(name);
    return c ? std::optional<float>(c->volume) : std::nullopt;
}

bool AudioManager::SetCategoryVolume(std::string_view name, float volume) {
    Category* c = FindCategory(name);
    if (!c) return false;
    c->volume = Clamp01(volume);
    // Voices already sounding follow the new volume at once, without waiting for the next frame.
    PushAllVolumes();
    return true;
}

std::vector<std::string> AudioManager::CategoryItems(std::string_view name) const {
    const Category* c = FindCategory(name);
    return c ? c->items : std::vector<std::string>{};
}

bool AudioManager::AddItem(std::string_view category, AudioItem item) {
    Category* c = FindCategory(category);
    // Items are looked up by ID alone, so an ID must be unique across all categories, not just
    // within its own.
    if (!c || item.id.empty() || items_.contains(item.id)) {
        Report("audio item \"" + item.id + "\" not added to " + std::string(category) + ": " +
               (!c                ? "no such category"
                : item.id.empty() ? "empty audio ID"
                                  : "the audio ID is in use in " + CategoryOf(item.id)));
        return false;
    }
    c->items.push_back(item.id);
    // The key is copied first because the item, with its ID, is moved in the same call. The last
    // pick starts at -1, which makes a sequential item begin with index 0.
    std::string id = item.id;
    items_.emplace(std::move(id), Entry{std::move(item), c->name, -1});
    return true;
}

bool AudioManager::RemoveItem(std::string_view id) {
    const auto it = items_.find(id);
    if (it == items_.end()) return false;
    // Voices end without a fade before the entry goes; one with an outro still plays it, from the
    // clip reference it holds itself.
    Stop(id, 0.0);
    if (Category* c = FindCategory(it->second.category)) std::erase(c->items, it->first);
    items_.erase(it);
    return true;
}

AudioItem* AudioManager::FindItem(std::string_view id) {
    const auto it = items_.find(id);
    return it == items_.end() ? nullptr : &it->second.item;
}

const AudioItem* AudioManager::FindItem(std::string_view id) const {
    return const_cast<AudioManager*>(this)->FindItem(id);
}

std::string AudioManager::CategoryOf(std::string_view id) const {
    const auto it = items_.find(id);
    return it == items_.end() ? std::string() : it->second.category;
}

// An item can exist without a playable clip; the play calls use this test to refuse it.
bool AudioManager::IsValidId(std::string_view id) const {
    const AudioItem* item = FindItem(id);
    return item && std::any_of(item->subItems.begin(), item->subItems.end(),
                               [](const ClipRef& c) { return c != nullptr; });
}

// A voice still waiting for its start counts as playing; one that is fading out or in its outro
// does not.
bool AudioManager::IsPlaying(std::string_view id) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const auto& v) { return !v->gone && !v->stopping && v->itemId == id; });
}

// ---- playing ----

ClipRef AudioManager::PickClip(Entry& entry) {
    const auto& subs = entry.item.subItems;
    const int n = static_cast<int>(subs.size());
    if (n == 0) return nullptr;
    int pick = 0;
    switch (entry.item.pick) {
        case PickMode::Sequential:
            // Wraps round: with 3 sub-items, index 2 is followed by (2 + 1) % 3 = 0.
            pick = (entry.lastPick + 1) % n;
            break;
        case PickMode::Random:
            pick = Random::Ins().Range(0, n);
            break;
        case PickMode::RandomNoRepeat:
            // Nothing was picked yet, or the list has become shorter since, so there is no index
            // to avoid.
            if (entry.lastPick < 0 || entry.lastPick >= n) {
                pick = Random::Ins().Range(0, n);
            } else if (n > 1) {
                pick = Random::Ins().Range(0, n - 1);  // every index but the last one's
                // Closes the gap left by the last pick: with 4 sub-items and last pick 1, the
                // draws 0, 1, 2 become 0, 2, 3.
                if (pick >= entry.lastPick) ++pick;
            }
            break;
    }
    entry.lastPick = pick;
    return subs[static_cast<size_t>(pick)];
}

// Makes room under the item's instance limit and chooses the clips; the voice is not in voices_
// until AddVoice takes it.
AudioManager::Voice AudioManager::MakeItemVoice(Entry& entry, float volume) {
    const AudioItem& item = entry.item;
    if (item.maxInstances > 0) {
        std::vector<Voice*> mine;
        for (auto& v : voices_)
            if (!v->gone && !v->stopping && v->itemId == item.id) mine.push_back(v.get());
        // Drops the oldest, which stand first, until one place is free: with a limit of 2 and 2
        // playing, one goes. They end without fade, outro or callback.
        for (size_t i = 0; i + static_cast<size_t>(item.maxInstances) <= mine.size(); ++i)
            Drop(*mine[i]);
    }
    Voice v;
    v.itemId = item.id;
    v.label = item.id;
    v.category = entry.category;
    v.volume = Clamp01(volume);
    v.loopMain = item.loop != LoopMode::Once;
    // Here the clips have fixed parts by position, so the pick mode is not used.
    if (item.loop == LoopMode::IntroLoopOutro && item.subItems.size() >= 2) {
        v.intro = item.subItems[0];
        v.main = item.subItems[1];
        if (item.subItems.size() >= 3) v.outro = item.subItems[2];
    } else {
        v.main = PickClip(entry);
    }
    return v;
}

AudioHandle AudioManager::AddVoice(Voice voice, double delay) {
    delay = std::max(0.0, delay);
    voice.id = nextVoice_++;
    voice.startAt = Now() + delay;
    // A voice added during a pause keeps its delay aside; UnPauseAll turns it into a start time
    // again.
    if (paused_) {
        voice.paused = true;
        voice.pausedRemaining = delay;
    }
    // Set before the start, so that a failed start can clear it again through Drop.
    if (voice.stream == AudioBackend::Stream::Music) musicVoice_ = voice.id;
    // Each voice has its own allocation, so references to it hold when the vector grows.
    voices_.push_back(std::make_unique<Voice>(std::move(voice)));
    Voice& v = *voices_.back();
    // Starting at once puts the sound in the frame it was asked for.
    if (!v.paused && delay == 0.0 && !StreamBusy(v) &&
        !StartPhase(v, v.intro ? Phase::Intro : Phase::Main))
        return AudioHandle();
    // A voice held back by a delay, a pause or a busy music stream also gets its handle; Update
    // starts it when it can.
    return AudioHandle(v.id);
}

AudioHandle AudioManager::Play(std::string_view id, const PlayOptions& options) {
    const auto it = items_.find(id);
    if (it == items_.end() || !IsValidId(id)) return AudioHandle();
    return AddVoice(MakeItemVoice(it->second, options.volume), options.delay);
}

AudioHandle AudioManager::PlayMusic(std::string_view id, const MusicOptions& options) {
    const auto it = items_.find(id);
    if (it == items_.end() || !IsValidId(id)) return AudioHandle();
    // This has to come before the new voice is made. The old track is then marked as stopping, so
    // the instance limit does not count it and cut its fade short, even when the same item is
    // played again. The new track waits until the old one is gone: with a fade-out of 1.0 s and a
    // delay of 0.3 s, the fade decides.
    StopMusic(options.fadeOut.value_or(musicFadeOut_));
    Voice v = MakeItemVoice(it->second, options.volume);
    v.stream = AudioBackend::Stream::Music;
    v.startTime = std::max(0.0, options.startTime);
    v.fadeIn = std::max(0.0, options.fadeIn.value_or(musicFadeIn_));
    return AddVoice(std::move(v), options.delay);
}

std::optional<CurrentMusic> AudioManager::GetCurrentMusic() const {
    const Voice* v = FindVoice(musicVoice_);
    // A track that still waits for its predecessor to fade out is already the current one.
    if (!v || v->stopping) return std::nullopt;
    return CurrentMusic{v->itemId, v->category};
}

// The voice gets no item ID, so item and category volumes, the effects mute and StopCategory do
// not touch it.
AudioHandle AudioManager::PlayClip(ClipRef clip, const ClipPlay& options) {
    if (!clip) return AudioHandle();
    Voice v;
    v.label = options.label;
    v.main = std::move(clip);
    v.loopMain = options.loop;
    v.volume = Clamp01(options.volume);
    return AddVoice(std::move(v), 0.0);
}

// ---- voices ----

AudioManager::Voice* AudioManager::FindVoice(uint64_t id) {
    // 0 is the ID of an empty handle.
    if (id == 0) return nullptr;
    for (auto& v : voices_)
        if (v->id == id) return v->gone ? nullptr : v.get();
    return nullptr;
}

const AudioManager::Voice* AudioManager::FindVoice(uint64_t id) const {
    return const_cast<AudioManager*>(this)->FindVoice(id);
}

size_t AudioManager::VoiceCount() const {
    return static_cast<size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const auto& v) { return !v->gone; }));
}

// Effects never wait. A music voice waits while another one has started and is not gone, which
// includes its fade-out and outro; voices that are themselves waiting do not block.
bool AudioManager::StreamBusy(const Voice& voice) const {
    if (voice.stream != AudioBackend::Stream::Music) return false;
    return std::any_of(voices_.begin(), voices_.end(), [&](const auto& v) {
        return v.get() != &voice && !v->gone && v->stream == AudioBackend::Stream::Music &&
               v->phase != Phase::Waiting;
    });
}

bool AudioManager::StartPhase(Voice& v, Phase phase) {
    // Must be read before the phase changes: the fade-in and the start offset apply only to the
    // first part, so the step from intro to main is not faded again.
    const bool first = v.phase == Phase::Waiting;
    if (first && v.fadeIn > 0.0) {
        // Set before the request's volume is worked out, so the clip starts silent.
        v.level = 0.0f;
        BeginFade(v, 1.0f, v.fadeIn, AfterFade::Nothing);
    }
    AudioBackend::PlayRequest request;
    request.clip = phase == Phase::Intro ? v.intro : phase == Phase::Outro ? v.outro : v.main;
    request.stream = v.stream;
    request.loop = phase == Phase::Main && v.loopMain;
    request.volume = EffectiveVolume(v);
    request.startTime = first ? v.startTime : 0.0;
    request.label = v.label;
    v.phase = phase;
    v.device = Device().Play(request);
    // Remembers the level the device was given, so PushVolume only sends later changes.
    v.sent = request.volume;
    // The device refused the clip: the voice is over, and the caller learns it from the result.
    if (v.device == 0) {
        Drop(v);
        return false;
    }
    return true;
}

// Ends a voice at once, without outro or callback. Only the mark is set here; the record stays
// until Update erases it.
void AudioManager::Drop(Voice& v) {
    if (v.device) Device().Stop(v.device);
    v.device = 0;
    v.gone = true;
    if (musicVoice_ == v.id) musicVoice_ = 0;
}

void AudioManager::StopNow(Voice& v) {
    // A stop during the intro or main part leads to the outro, if there is one, instead of
    // silence.
    if (v.outro && (v.phase == Phase::Intro || v.phase == Phase::Main)) {
        if (v.device) Device().Stop(v.device);
        v.device = 0;
        // A fade-out has brought the level to 0, and the outro would be inaudible without this.
        // The voice stays marked as stopping, so no end callback follows.
        v.level = 1.0f;
        v.fade = Fade{};
        StartPhase(v, Phase::Outro);
        return;
    }
    Drop(v);
}

void AudioManager::StopVoice(Voice& v, double fadeOut) {
    if (v.gone) return;
    if (musicVoice_ == v.id) musicVoice_ = 0;
    v.stopping = true;
    // Nothing sounds yet, so there is nothing to fade and no outro to play.
    if (v.phase == Phase::Waiting) {
        Drop(v);
    } else if (fadeOut <= 0.0 || v.devicePaused) {
        StopNow(v);
    } else {
        // The voice sounds on until the fade reaches 0; StepFade then calls StopNow.
        BeginFade(v, 0.0f, fadeOut, AfterFade::Stop);
    }
}

// Starts from the present level, so a fade that replaces an unfinished one makes no jump. The old
// fade's follow-up action is replaced as well.
void AudioManager::BeginFade(Voice& v, float to, double seconds, AfterFade then) {
    v.fade = Fade{true, v.level, to, Now(), seconds, then};
    StepFade(v, Now());  // without a duration it lands at once
}

void AudioManager::StepFade(Voice& v, double now) {
    Fade& f = v.fade;
    if (!f.active) return;
    // Fading from 1 to 0 over 2 s, 0.5 s after the start gives t = 0.25 and a level of 0.75. A
    // zero duration counts as finished.
    const double t = f.duration > 0.0 ? (now - f.start) / f.duration : 1.0;
    if (t < 1.0 - kTimeEpsilon) {
        v.level = f.from + (f.to - f.from) * static_cast<float>(std::max(0.0, t));
        PushVolume(v);
        return;
    }
    v.level = f.to;
    // The fade is closed before its follow-up action, since StopNow may reset it and start the
    // outro.
    f.active = false;
    PushVolume(v);
    if (f.then == AfterFade::Stop) {
        // The device is paused only now, at the end of the fade, so the fade itself can be heard.
        StopNow(v);
    } else if (f.then == AfterFade::Pause && v.device && !v.devicePaused) {
        Device().Pause(v.device);
        v.devicePaused = true;
    }
}

// Multiplies all levels: voice 0.5, fade 1, item 0.8 and category 0.5 give 0.2. The mute silences
// item voices on the effect stream and leaves music alone.
float AudioManager::EffectiveVolume(const Voice& v) const {
    float volume = v.volume * v.level;
    if (!v.itemId.empty()) {
        if (const AudioItem* item = FindItem(v.itemId)) volume *= item->volume;
        if (const Category* c = FindCategory(v.category)) volume *= c->volume;
        if (effectsMuted_ && v.stream == AudioBackend::Stream::Effect) volume = 0.0f;
    }
    return Clamp01(volume);
}

void AudioManager::PushVolume(Voice& v) {
    if (!v.device) return;
    const float volume = EffectiveVolume(v);
    // The sent level stays as it was when a change is skipped, so small steps add up until they
    // are large enough to send.
    if (std::abs(volume - v.sent) <= kVolumeEpsilon) return;
    Device().SetVolume(v.device, volume);
    v.sent = volume;
}

void AudioManager::PushAllVolumes() {
    for (auto& v : voices_)
        if (!v->gone) PushVolume(*v);
}

// Voices already stopping are passed over, so a second call neither restarts nor shortens their
// fade.
void AudioManager::Stop(std::string_view id, double fadeOut) {
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i]->itemId == id && !voices_[i]->stopping) StopVoice(*voices_[i], fadeOut);
}

// Takes in tracks that have not started yet; those are dropped at once.
void AudioManager::StopMusic(double fadeOut) {
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i]->stream == AudioBackend::Stream::Music && !voices_[i]->stopping)
            StopVoice(*voices_[i], fadeOut);
}

void AudioManager::StopCategory(std::string_view name, double fadeOut) {
    for (size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = *voices_[i];
        if (!v.itemId.empty() && v.category == name && !v.stopping) StopVoice(v, fadeOut);
    }
}

void AudioManager::Stop(AudioHandle handle, double fadeOut) {
    if (Voice* v = FindVoice(handle.Id()); v && !v->stopping) StopVoice(*v, fadeOut);
}

bool AudioManager::IsPlaying(AudioHandle handle) const {
    const Voice* v = FindVoice(handle.Id());
    return v && !v->stopping;
}

void AudioManager::SetOnEnd(AudioHandle handle, std::function<void()> fn) {
    // A later callback replaces an earlier one. For a voice that is already gone the function is
    // discarded without being called.
    if (Voice* v = FindVoice(handle.Id())) v->onEnd = std::move(fn);
}

void AudioManager::SetVolume(AudioHandle handle, float volume) {
    if (Voice* v = FindVoice(handle.Id())) {
        v->volume = Clamp01(volume);
        PushVolume(*v);
    }
}

void AudioManager::PauseAll(double fadeOut) {
    // Set first and kept, so voices added during the pause are held back too.
    paused_ = true;
    const double now = Now();
    for (size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = *voices_[i];
        if (v.gone || v.paused) continue;
        if (v.stopping) {  // on its way out anyway
            Drop(v);
            continue;
        }
        // Marked at once, though the device runs on until the fade-out is done.
        v.paused = true;
        // Keeps what is left of the delay: a start due at 12.0, paused at 10.5, has 1.5 s to go.
        if (v.phase == Phase::Waiting)
            v.pausedRemaining = std::max(0.0, v.startAt - now);
        else
            BeginFade(v, 0.0f, fadeOut, AfterFade::Pause);
    }
}

void AudioManager::UnPauseAll(double fadeIn) {
    paused_ = false;
    const double now = Now();
    for (size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = *voices_[i];
        if (v.gone || !v.paused) continue;
        v.paused = false;
        if (v.phase == Phase::Waiting) {
            v.startAt = now + v.pausedRemaining;
            continue;
        }
        // Not set when the pause fade was still running; the device then never paused and only the
        // level has to rise again.
        if (v.devicePaused) {
            Device().Resume(v.device);
            v.devicePaused = false;
        }
        // Also cancels a pause that was due at the end of an unfinished fade-out.
        BeginFade(v, 1.0f, fadeIn, AfterFade::Nothing);
    }
}

void AudioManager::SetEffectsMuted(bool muted) {
    effectsMuted_ = muted;
    PushAllVolumes();
}

// ---- the frame ----

void AudioManager::Update() {
    const double now = Now();
    AudioBackend& device = Device();
    device.Update();
    // Callbacks are collected and run last, because they may play or stop sounds and so change
    // voices_ during the loops.
    std::vector<std::function<void()>> ended;
    for (size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = *voices_[i];
        if (!v.gone) StepFade(v, now);
        // Checked again after the fade step, which may have dropped the voice. A paused voice
        // counts as active, so it is not taken for ended.
        if (v.gone || v.phase == Phase::Waiting || device.IsActive(v.device)) continue;
        v.device = 0;
        // The end of the intro is not the end of the voice: the main part follows in the same
        // frame and no callback runs.
        if (v.phase == Phase::Intro) {
            StartPhase(v, Phase::Main);
            continue;
        }
        v.gone = true;
        if (musicVoice_ == v.id) musicVoice_ = 0;
        // Only a voice that ran out by itself reports its end; one that was stopped does not.
        if (!v.stopping && v.onEnd) ended.push_back(std::move(v.onEnd));
    }
    // A second pass, after the ended voices are marked, so a track waiting for the music stream
    // starts in the frame that frees it.
    for (size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = *voices_[i];
        if (v.gone || v.paused || v.phase != Phase::Waiting || now + kTimeEpsilon < v.startAt ||
            StreamBusy(v))
            continue;
        StartPhase(v, v.intro ? Phase::Intro : Phase::Main);
    }
    // Catches item volumes changed through the pointer from FindItem, which send nothing
    // themselves.
    PushAllVolumes();
    std::erase_if(voices_, [](const auto& v) { return v->gone; });
    // A fade, a delayed start and a clip that ends by itself are noticed frame by frame; a
    // looping main part or a paused voice waits without frames.
    for (const auto& v : voices_) {
        // An intro, an outro and a waiting voice lead on to something; of the main parts only
        // those that do not loop end by themselves.
        const bool ends = v->phase != Phase::Main || !v->loopMain;
        if (v->fade.active || (!v->paused && !v->devicePaused && ends)) loop_->KeepAwake();
    }
    for (auto& fn : ended) {
        // Each callback is guarded on its own, so one that throws does not keep the others from
        // running.
        try {
            fn();
        } catch (const std::exception& e) {
            Report(std::string("audio end callback failed: ") + e.what());
        }
    }
}

}  // namespace velmora::engine
