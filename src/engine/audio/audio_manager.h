// The audio manager: named categories with volumes; items addressed by audio ID, each with
// sub-items holding one clip, a volume, an instance limit, a loop mode and a pick mode; and the
// voices playing them: effects on mixing channels, one current music track on the music stream,
// and plain clips of sound sources (sound_source.h) outside the categories. Fades, delays,
// pauses and end callbacks run in game time from the loop's frame hook, so they behave the
// same on the SDL_mixer device and on the silent and recording back-ends.
// A context service (`AudioManager::Ins()`); main picks the back-end (silent until then).
// Clips are read through the resource store. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_configuration.h"

namespace velmora::engine {

class Loop;

struct AudioItem {
    std::string id;                 // the audio ID
    std::vector<ClipRef> subItems;  // one clip each
    float volume = 1.0f;            // 0..1, times the category's volume
    int maxInstances = 0;           // voices at once; the oldest gives way; 0: no limit
    LoopMode loop = LoopMode::Once;
    PickMode pick = PickMode::Random;
};

// A playing (or scheduled) voice. A default handle, or one whose voice is over, ignores calls.
class AudioHandle {
  public:
    AudioHandle() = default;
    uint64_t Id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    bool operator==(const AudioHandle&) const = default;

    bool IsPlaying() const;                 // scheduled, sounding or paused, and not being stopped
    void Stop(double fadeOut = 0.0) const;  // seconds
    // Runs once when the voice plays to its end (never when it is stopped); replaces the last.
    void SetOnEnd(std::function<void()> fn) const;

  private:
    friend class AudioManager;
    explicit AudioHandle(uint64_t id) : id_(id) {}
    uint64_t id_ = 0;
};

struct PlayOptions {
    float volume = 1.0f;  // 0..1, times the item's and the category's volume
    double delay = 0.0;   // seconds before it starts
};

struct MusicOptions {
    float volume = 1.0f;            // 0..1, times the item's and the category's volume
    double delay = 0.0;             // seconds before it starts (after the previous track has faded)
    double startTime = 0.0;         // seconds into the clip
    std::optional<double> fadeOut;  // seconds for the track it replaces; default: configuration
    std::optional<double> fadeIn;   // seconds for this track; default: configuration
};

struct CurrentMusic {
    std::string id;        // audio ID
    std::string category;  // its category's name
};

// A plain clip on a mixing channel, outside the categories (sound sources).
struct ClipPlay {
    bool loop = false;
    float volume = 1.0f;  // 0..1
    std::string label;    // for logs
};

class AudioManager {
  public:
    AudioManager();  // on the silent back-end; registers the frame hook with the loop
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    static AudioManager& Ins();   // the manager of the current context, created on first use
    static AudioManager* Find();  // the current context's manager if it exists

    // Replaces the device; whatever was playing is dropped.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& Backend() { return *backend_; }

    // A clip by resource path ("Sounds/efm_menu_click"; .wav and .ogg are tried when the path
    // has no extension), read once and kept. nullptr when it is missing or not audio; `error`
    // then says why. Reports nothing itself (a refused path is reported by the resource store).
    ClipRef LoadClip(std::string_view path, std::string* error = nullptr);

    // Creates the configuration's categories (or sets the volumes of existing ones), loads the
    // clips and adds the items. A missing or non-audio clip is reported naming `source` and
    // left out; an item left without clips is reported and not added.
    void Configure(const AudioConfiguration& config, std::string_view source);
    // Reads the JSON file at `path` through the resource store and configures from it; false
    // (reported) when it cannot be read.
    bool LoadConfiguration(std::string_view path);

    // Categories.
    bool HasCategory(std::string_view name) const;
    bool CreateCategory(std::string_view name, float volume);  // false when it exists
    std::optional<float> CategoryVolume(std::string_view name) const;
    bool SetCategoryVolume(std::string_view name, float volume);  // applies at once
    std::vector<std::string> CategoryItems(
        std::string_view name) const;  // audio IDs, in order added

    // Items. Adding refuses (and reports) an unknown category, an empty ID and an ID in use.
    bool AddItem(std::string_view category, AudioItem item);
    bool RemoveItem(std::string_view id);  // stops its voices
    // The item to inspect or change (sub-items, volume, limit, modes); changes apply to voices
    // from the next frame. nullptr for an unknown ID.
    AudioItem* FindItem(std::string_view id);
    const AudioItem* FindItem(std::string_view id) const;
    std::string CategoryOf(std::string_view id) const;  // "" for an unknown ID
    bool IsValidId(std::string_view id) const;          // an item with at least one clip
    bool IsPlaying(std::string_view id) const;          // a voice of it that is not being stopped

    // Playing. An unknown ID plays nothing and answers a default handle.
    AudioHandle Play(std::string_view id, const PlayOptions& options = {});
    // Makes `id` the one current music track: the current one fades out (the new one starts
    // once it has), then the new one fades in.
    AudioHandle PlayMusic(std::string_view id, const MusicOptions& options = {});
    std::optional<CurrentMusic> GetCurrentMusic() const;
    AudioHandle PlayClip(ClipRef clip, const ClipPlay& options);

    void Stop(std::string_view id, double fadeOut = 0.0);  // every voice of the item; seconds
    void StopMusic(double fadeOut = 0.0);
    void StopCategory(std::string_view name, double fadeOut = 0.0);
    void Stop(AudioHandle handle, double fadeOut = 0.0);
    bool IsPlaying(AudioHandle handle) const;
    void SetOnEnd(AudioHandle handle, std::function<void()> fn);
    void SetVolume(AudioHandle handle, float volume);  // the voice's own level, 0..1, at once

    // Pauses every voice there is (fading it out first; one being stopped goes at once), and
    // resumes them with a fade in. Plays asked for meanwhile wait for the resume.
    void PauseAll(double fadeOut = 0.0);
    void UnPauseAll(double fadeIn = 0.0);
    bool IsPaused() const { return paused_; }

    // Silences the voices of items played as effects (music and sources go on).
    void SetEffectsMuted(bool muted);
    bool EffectsMuted() const { return effectsMuted_; }

    size_t VoiceCount() const;  // scheduled and sounding

  private:
    enum class Phase { Waiting, Intro, Main, Outro };
    enum class AfterFade { Nothing, Stop, Pause };
    struct Fade {
        bool active = false;
        float from = 1.0f, to = 1.0f;
        double start = 0.0, duration = 0.0;  // game seconds
        AfterFade then = AfterFade::Nothing;
    };
    struct Voice {
        uint64_t id = 0;
        std::string itemId;  // "" for a plain clip
        std::string label;   // the audio ID or the source's name, for the device's logs
        std::string category;
        AudioBackend::Stream stream = AudioBackend::Stream::Effect;
        ClipRef intro, main, outro;  // main is the clip of a plain voice
        bool loopMain = false;
        float volume = 1.0f;  // the play's own volume
        double startTime = 0.0;
        double startAt = 0.0;          // game seconds it may start
        double pausedRemaining = 0.0;  // seconds of delay left when paused while waiting
        double fadeIn = 0.0;
        Phase phase = Phase::Waiting;
        AudioBackend::VoiceId device = 0;
        float level = 1.0f;  // fade level, 0..1
        float sent = -1.0f;  // the last volume given to the device
        Fade fade;
        bool stopping = false;
        bool paused = false;  // by PauseAll
        bool devicePaused = false;
        bool gone = false;  // off the device; removed at the end of the frame
        std::function<void()> onEnd;
    };
    struct Category {
        std::string name;
        float volume = 1.0f;  // 0..1
        std::vector<std::string> items;
    };
    struct Entry {
        AudioItem item;
        std::string category;
        int lastPick = -1;  // sub-item index of the last play
    };

    double Now() const;
    AudioBackend& Device();  // the back-end with its time set
    void Update();           // the frame hook
    Category* FindCategory(std::string_view name);
    const Category* FindCategory(std::string_view name) const;
    Voice* FindVoice(uint64_t id);
    const Voice* FindVoice(uint64_t id) const;
    // A voice of the item's clips; gives way to the item's instance limit first.
    Voice MakeItemVoice(Entry& entry, float volume);
    AudioHandle AddVoice(Voice voice, double delay);  // starts it at once when it can
    ClipRef PickClip(Entry& entry);
    bool StreamBusy(const Voice& except) const;
    bool StartPhase(Voice& v, Phase phase);  // false when the device refused the clip
    void StopVoice(Voice& v, double fadeOut);
    void StopNow(Voice& v);  // to the outro when there is one, else gone
    void Drop(Voice& v);     // off the device and marked for removal
    void BeginFade(Voice& v, float to, double seconds, AfterFade then);
    void StepFade(Voice& v, double now);
    float EffectiveVolume(const Voice& v) const;
    void PushVolume(Voice& v);
    void PushAllVolumes();

    Loop* loop_;
    uint64_t hook_ = 0;  // the loop's frame hook id
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Category> categories_;                 // in creation order
    std::map<std::string, Entry, std::less<>> items_;  // by audio ID
    std::vector<std::unique_ptr<Voice>> voices_;       // oldest first
    std::unordered_map<std::string, ClipRef> clips_;   // by the file's relative path
    uint64_t nextVoice_ = 1;
    uint64_t musicVoice_ = 0;    // the current music voice (not being stopped); 0: none
    double musicFadeOut_ = 1.0;  // seconds; from the configuration
    double musicFadeIn_ = 0.0;   // seconds
    bool paused_ = false;
    bool effectsMuted_ = false;
};

}  // namespace velmora::engine
