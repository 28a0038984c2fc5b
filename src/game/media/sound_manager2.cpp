/*
 * Registers sounds as items of the audio manager while the game runs and plays them by name. The
 * Add calls load a clip and file it under the music or effect category; PlayMusic and PlaySound
 * register a missing item before playing it. Constructing a SoundManager2 puts the category names
 * into the shared State, and while a name is empty, adding to that category does nothing. Effects
 * are played through PlayPooled, which bounds how many run at once and forgets each handle when
 * its effect ends.
 */
#include "game/media/sound_manager2.h"

#include <algorithm>
#include <utility>

#include "engine/core/context.h"
#include "game/config/define.h"
#include "game/media/sound_manager.h"
#include "game/storage/data_manager.h"
#include "game/story/data_error.h"

namespace velmora {
namespace {

engine::AudioManager& Audio() { return engine::AudioManager::Ins(); }

// The category behind a set-up handle, if both exist.
bool HasCategory(const std::string& handle) {
    return !handle.empty() && Audio().HasCategory(handle);
}

bool InCategory(std::string_view id, const std::string& category) {
    return !category.empty() && Audio().FindItem(id) && Audio().CategoryOf(id) == category;
}

// The item is named by the short name alone, so "a/click" and "b/click" share one entry and the
// second call changes nothing. The clip is loaded before the other checks, so a missing one is
// reported even when the category is not set up.
void AddEffect(std::string_view path, float volume, int limit) {
    if (path.empty()) return;
    engine::ClipRef clip = SoundManager2::LoadClip(path);
    const std::string& category = SoundManager2::Get().m_soundCategory;
    if (!clip || !HasCategory(category)) return;
    const std::string_view name = SoundManager2::ShortName(path);
    if (InCategory(name, category)) return;  // the first registration keeps its clip, volume, limit
    Audio().AddItem(category, engine::AudioItem{std::string(name),
                                                {std::move(clip)},
                                                volume,
                                                limit,
                                                engine::LoopMode::Once,
                                                engine::PickMode::Random});
}

void AddMusicItem(std::string_view path, float volume) {
    if (path.empty()) return;
    engine::ClipRef clip = SoundManager2::LoadClip(path);
    const std::string& category = SoundManager2::Get().m_musicCategory;
    if (!clip || !HasCategory(category)) return;
    Audio().AddItem(category, engine::AudioItem{std::string(SoundManager2::ShortName(path)),
                                                {std::move(clip)},
                                                volume,
                                                1,
                                                engine::LoopMode::IntroLoopOutro,
                                                engine::PickMode::Random});
}

// The group name is used whole, not shortened, and lives among the effects: if AddSound has
// already registered that name, the clip joins that effect.
void AddToGroup(std::string_view group, std::string_view path, float volume, int limit) {
    if (group.empty()) return;
    engine::ClipRef clip = SoundManager2::LoadClip(path);
    const std::string& category = SoundManager2::Get().m_soundCategory;
    if (!clip || !HasCategory(category)) return;
    if (InCategory(group, category)) {
        engine::AudioItem& item = *Audio().FindItem(group);
        item.subItems.push_back(std::move(clip));
        // With one clip there is nothing else to pick, so a group starts as Random and changes
        // over when its second clip arrives.
        item.pick = engine::PickMode::RandomNoRepeat;
        return;
    }
    Audio().AddItem(category, engine::AudioItem{std::string(group),
                                                {std::move(clip)},
                                                volume,
                                                limit,
                                                engine::LoopMode::Once,
                                                engine::PickMode::Random});
}

// Clips go in one at a time, and one that fails to load is left out without stopping the rest. For
// a new group of three paths with the first missing, the second makes the group and the third
// joins it.
void AddToGroup(std::string_view group, const std::vector<std::string>& paths, float volume,
                int limit) {
    if (group.empty()) return;
    for (const std::string& path : paths) AddToGroup(group, path, volume, limit);
}

// Every effect play: the pool keeps at most the bound + 1 handles, stopping the oldest.
void PlayPooled(std::string_view id) {
    if (id.empty()) return;
    const engine::AudioHandle handle = Audio().Play(id);
    if (!handle) return;
    SoundManager2::State& state = SoundManager2::Get();
    // A limit of 0 skips the pool, and so does a State without one because no SoundManager2 was
    // constructed; the effect still plays.
    if (state.m_audioPool && state.m_totalLimitSoundPlayCount != 0) {
        auto& pool = *state.m_audioPool;
        // The test runs before the new handle is added: with a limit of 5, nothing is stopped
        // until six handles are held. A negative limit counts as 0 here, which leaves room for one
        // effect.
        if (pool.size() > static_cast<size_t>(std::max(0, state.m_totalLimitSoundPlayCount))) {
            pool.front().Stop();
            pool.erase(pool.begin());
        }
        pool.push_back(handle);
    }
    handle.SetOnEnd([handle] {
        // The pool is looked up again when the effect ends, because it may have been replaced
        // since then or may have dropped this handle already; in both cases there is nothing to
        // erase.
        auto& pool = SoundManager2::Get().m_audioPool;
        if (!pool) return;
        if (auto it = std::find(pool->begin(), pool->end(), handle); it != pool->end())
            pool->erase(it);
    });
}

// The volume is written to the item, so later plays without a volume keep using it. A volume of 0
// counts as given.
void SetVolumeIfGiven(std::string_view id, std::optional<float> volume) {
    if (engine::AudioItem* item = Audio().FindItem(id); item && volume) item->volume = *volume;
}

}  // namespace

SoundManager2::State& SoundManager2::Get() { return engine::Context::Current().Service<State>(); }

// A category that already exists keeps its volume; the volumes in State apply only to categories
// created here. Constructing again puts an empty pool in place of the old one, so effects already
// playing no longer count towards the limit.
SoundManager2::SoundManager2() {
    State& state = Get();
    engine::AudioManager& audio = Audio();
    if (!audio.HasCategory(SoundManager::MUSIC_CATEGORY))
        audio.CreateCategory(SoundManager::MUSIC_CATEGORY, state.m_musicCategoryVolume);
    state.m_musicCategory = SoundManager::MUSIC_CATEGORY;
    if (!audio.HasCategory(SoundManager::SOUND_CATEGORY))
        audio.CreateCategory(SoundManager::SOUND_CATEGORY, state.m_soundCategoryVolume);
    state.m_soundCategory = SoundManager::SOUND_CATEGORY;
    state.m_audioPool.emplace();
}

// Comes after the constructor, since AddEffect registers nothing while State has no effect
// category name.
void SoundManager2::Init() { AddSound(Define::UI_CLICK_EFM); }

// The value is stored even without a category, so a call before set-up still counts: the
// constructor uses it if it has to create the category.
void SoundManager2::MusicVolum(float volume) {
    State& state = Get();
    state.m_musicCategoryVolume = volume;
    if (HasCategory(state.m_musicCategory))
        Audio().SetCategoryVolume(state.m_musicCategory, volume);
}

// The stored value is also the default for items added later; items already registered keep the
// volume they were given.
void SoundManager2::SoundVolum(float volume) {
    State& state = Get();
    state.m_soundCategoryVolume = volume;
    if (HasCategory(state.m_soundCategory))
        Audio().SetCategoryVolume(state.m_soundCategory, volume);
}

void SoundManager2::LimitSoundPlay(int count) { Get().m_limitSoundPlayCount = count; }
// Read at each effect play. Lowering it stops nothing by itself, and a play pushes out one old
// handle at a time.
void SoundManager2::TotalLimitSoundPlay(int count) { Get().m_totalLimitSoundPlayCount = count; }

engine::ClipRef SoundManager2::LoadClip(std::string_view name) {
    if (name.empty()) return nullptr;
    const std::string path = std::string(SOUND_PATH) + std::string(name);
    std::string why;
    engine::ClipRef clip = Audio().LoadClip(path, &why);
    if (!clip) {
        if (why != "not found") ReportDataError(path + ": " + why);
        ReportDataError("Sound Resource is null : " + std::string(name) +
                        "/id:" + std::to_string(DataManager::Id()));
    }
    return clip;
}

void SoundManager2::AddMusic(std::string_view path) {
    AddMusicItem(path, Get().m_soundCategoryVolume);
}
void SoundManager2::AddMusic(std::string_view path, float volume) { AddMusicItem(path, volume); }

void SoundManager2::AddSound(std::string_view path) {
    AddEffect(path, Get().m_soundCategoryVolume, Get().m_limitSoundPlayCount);
}
void SoundManager2::AddSound(std::string_view path, float volume) {
    AddEffect(path, volume, Get().m_limitSoundPlayCount);
}
// The type of the second argument picks the overload: AddSound(path, 1) sets an instance limit of
// 1, AddSound(path, 1.0f) a volume of 1. A plain 1.0 is a double and does not compile, because
// both conversions are equally good.
void SoundManager2::AddSound(std::string_view path, int limit) {
    AddEffect(path, Get().m_soundCategoryVolume, limit);
}
void SoundManager2::AddSound(std::string_view path, float volume, int limit) {
    AddEffect(path, volume, limit);
}

void SoundManager2::AddRandomSoundGroup(std::string_view group, std::string_view path) {
    AddToGroup(group, path, Get().m_soundCategoryVolume, Get().m_limitSoundPlayCount);
}
void SoundManager2::AddRandomSoundGroup(std::string_view group, std::string_view path,
                                        float volume) {
    AddToGroup(group, path, volume, Get().m_limitSoundPlayCount);
}
void SoundManager2::AddRandomSoundGroup(std::string_view group, std::string_view path, int limit) {
    AddToGroup(group, path, Get().m_soundCategoryVolume, limit);
}
void SoundManager2::AddRandomSoundGroup(std::string_view group, std::string_view path, float volume,
                                        int limit) {
    AddToGroup(group, path, volume, limit);
}
void SoundManager2::AddRandomSoundGroup(std::string_view group,
                                        const std::vector<std::string>& paths) {
    AddToGroup(group, paths, Get().m_soundCategoryVolume, Get().m_limitSoundPlayCount);
}
void SoundManager2::AddRandomSoundGroup(std::string_view group,
                                        const std::vector<std::string>& paths, float volume) {
    AddToGroup(group, paths, volume, Get().m_limitSoundPlayCount);
}
void SoundManager2::AddRandomSoundGroup(std::string_view group,
                                        const std::vector<std::string>& paths, int limit) {
    AddToGroup(group, paths, Get().m_soundCategoryVolume, limit);
}
void SoundManager2::AddRandomSoundGroup(std::string_view group,
                                        const std::vector<std::string>& paths, float volume,
                                        int limit) {
    AddToGroup(group, paths, volume, limit);
}

// A track that is already playing goes on without a restart, unlike in SoundManager::Music_Play,
// though a given volume is still written to its item.
void SoundManager2::PlayMusic(std::string_view path, std::optional<float> volume) {
    const std::string_view name = ShortName(path);
    if (!InCategory(name, Get().m_musicCategory))
        AddMusicItem(name, volume.value_or(Get().m_soundCategoryVolume));
    else
        SetVolumeIfGiven(name, volume);
    if (!Audio().IsPlaying(name))
        Audio().PlayMusic(name, engine::MusicOptions{1.0f, 0.0, 0.0, {}, {}});
}

void SoundManager2::PlaySound(std::string_view path, std::optional<float> volume) {
    const std::string_view name = ShortName(path);
    if (!InCategory(name, Get().m_soundCategory))
        AddEffect(name, volume.value_or(Get().m_soundCategoryVolume), Get().m_limitSoundPlayCount);
    else
        SetVolumeIfGiven(name, volume);
    PlayPooled(name);
}

// Sets up the effect category by itself, so it needs no SoundManager2 to have been constructed. It
// does not make the pool, so the limit applies only once a constructor has run.
void SoundManager2::PlaySound2(std::string_view id) {
    State& state = Get();
    if (!Audio().HasCategory(SoundManager::SOUND_CATEGORY))
        Audio().CreateCategory(SoundManager::SOUND_CATEGORY, state.m_soundCategoryVolume);
    state.m_soundCategory = SoundManager::SOUND_CATEGORY;
    PlayPooled(id);
}

// A group that was never added is ignored, since its name gives no clip path to register it from.
void SoundManager2::PlayRandomSoundGroup(std::string_view group, std::optional<float> volume) {
    if (!InCategory(group, Get().m_soundCategory)) return;
    SetVolumeIfGiven(group, volume);
    PlayPooled(group);
}

void SoundManager2::RemoveAudio(std::string_view path) { Audio().RemoveItem(ShortName(path)); }
void SoundManager2::StopMusic(float fadeOut) { Audio().StopMusic(fadeOut); }
void SoundManager2::StopSound(std::string_view path, float fadeOut) {
    Audio().Stop(ShortName(path), fadeOut);
}
void SoundManager2::StopSound(engine::AudioHandle handle, float fadeOut) { handle.Stop(fadeOut); }
void SoundManager2::StopSoundAll(float fadeOut) {
    StopCategory(SoundManager::SOUND_CATEGORY, fadeOut);
}
void SoundManager2::StopCategory(std::string_view name, float fadeOut) {
    Audio().StopCategory(name, fadeOut);
}
void SoundManager2::SoundMuted(bool muted) { Audio().SetEffectsMuted(muted); }
void SoundManager2::PauseAll(float fadeOut) { Audio().PauseAll(fadeOut); }
void SoundManager2::UnPauseAll(float fadeIn) { Audio().UnPauseAll(fadeIn); }
void SoundManager2::Click() { PlaySound(Define::UI_CLICK_EFM); }

// A name without '/' comes back whole, and "ui/" gives an empty name. The result points into the
// caller's text and must not outlive it.
std::string_view SoundManager2::ShortName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace velmora
