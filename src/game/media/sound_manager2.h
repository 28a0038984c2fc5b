// The run-time sound registry: builds music, effect and random-group items of the audio
// manager from clips under "Sounds/" (named by the last piece of their path), and plays
// effects through a bounded pool that stops the oldest when it is full. Its state is one set
// per process (a context service); constructing a SoundManager2 is the set-up a scene object
// carrying it runs. Shares the category names of SoundManager. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_manager.h"

namespace velmora {

class SoundManager2 {
  public:
    static constexpr std::string_view SOUND_PATH = "Sounds/";

    struct State {
        std::string m_musicCategory;         // the music category once set up; "" none
        std::string m_soundCategory;         // the effect category once set up; "" none
        int m_limitSoundPlayCount = 0;       // default instance limit of added effects; 0 none
        float m_musicCategoryVolume = 0.5f;  // 0..1
        float m_soundCategoryVolume = 1.0f;  // 0..1; also the default volume of added items
        int m_totalLimitSoundPlayCount = 5;  // pool bound; 0: no pool
        std::optional<std::vector<engine::AudioHandle>>
            m_audioPool;  // playing effects, oldest first
    };
    static State& Get();  // the state of the current context

    // Set-up: creates both categories if they do not exist yet and an empty pool.
    SoundManager2();

    static void Init();  // registers the interface click
    static void MusicVolum(float volume);
    static void SoundVolum(float volume);
    static void LimitSoundPlay(int count);
    static void TotalLimitSoundPlay(int count);

    // The clip "Sounds/" + name; reports "Sound Resource is null : " + name + "/id:" + the
    // current node when there is none.
    static engine::ClipRef LoadClip(std::string_view name);

    static void AddMusic(std::string_view path);
    static void AddMusic(std::string_view path, float volume);
    static void AddSound(std::string_view path);
    static void AddSound(std::string_view path, float volume);
    static void AddSound(std::string_view path, int limit);
    static void AddSound(std::string_view path, float volume, int limit);
    // Adds the clip(s) to the effect item `group`; from the second clip on it never picks the
    // same clip twice in a row. Volume and limit count only when the group is made.
    static void AddRandomSoundGroup(std::string_view group, std::string_view path);
    static void AddRandomSoundGroup(std::string_view group, std::string_view path, float volume);
    static void AddRandomSoundGroup(std::string_view group, std::string_view path, int limit);
    static void AddRandomSoundGroup(std::string_view group, std::string_view path, float volume,
                                    int limit);
    static void AddRandomSoundGroup(std::string_view group, const std::vector<std::string>& paths);
    static void AddRandomSoundGroup(std::string_view group, const std::vector<std::string>& paths,
                                    float volume);
    static void AddRandomSoundGroup(std::string_view group, const std::vector<std::string>& paths,
                                    int limit);
    static void AddRandomSoundGroup(std::string_view group, const std::vector<std::string>& paths,
                                    float volume, int limit);

    // Registers the short name on first use (clip "Sounds/" + short name), then plays it as the
    // music unless it is already playing. With a volume an existing item takes it.
    static void PlayMusic(std::string_view path, std::optional<float> volume = std::nullopt);
    // Registers the short name on first use, then plays it through the pool.
    static void PlaySound(std::string_view path, std::optional<float> volume = std::nullopt);
    static void PlaySound2(std::string_view id);  // through the pool, registering nothing
    static void PlayRandomSoundGroup(std::string_view group,
                                     std::optional<float> volume = std::nullopt);

    static void RemoveAudio(std::string_view path);
    static void StopMusic(float fadeOut);  // seconds
    static void StopSound(std::string_view path, float fadeOut);
    static void StopSound(engine::AudioHandle handle, float fadeOut);
    static void StopSoundAll(float fadeOut);
    static void StopCategory(std::string_view name, float fadeOut);
    static void SoundMuted(bool muted);
    static void PauseAll(float fadeOut);
    static void UnPauseAll(float fadeIn);
    static void Click();

    // The last piece of a "/"-separated path ("folder/name" -> "name").
    static std::string_view ShortName(std::string_view path);
};

}  // namespace velmora
