#include "game/storage/data_manager.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "engine/core/context.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/save_file.h"
#include "game/config/game_setting.h"
#include "game/config/setting.h"
#include "game/storage/option_setting.h"
#include "game/storage/save_records.h"
#include "game/storage/system_language.h"
#include "game/story/data_error.h"
#include "game/story/node_id.h"
#include "game/story/notification_requests.h"
#include "game/tables/table.h"

namespace velmora {

namespace {

// Keys of "AutoSavedGameData.bytes".
constexpr const char* kChatId = "ChatID";
constexpr const char* kTimeLineChatId = "TimeLineChatID";
constexpr const char* kRouteId = "RouteId";
constexpr const char* kCharactersData = "CharactersData";
constexpr const char* kBackGroundImg = "BackGroundImg";
constexpr const char* kBackgroundMusicHistory = "BackgroundMusicHistory";
constexpr const char* kChatDataList = "ChatDataList";
constexpr const char* kCharacterInfoAddList = "CharacterInfoAddList";
constexpr std::string_view kEventPrefix = "EventsData_";
// Keys of "CollectableItemData.bytes".
constexpr const char* kAchievementDataUpdated = "AchievementDataUpdated";
constexpr const char* kHistoryDataUpdated = "HistoryDataUpdated";
// Preference-store keys.
constexpr const char* kUserTicketAmount = "UserTicketAmount";
constexpr const char* kTicketAgreement = "PlayerTicketManagingAgreementState";
constexpr const char* kLastInterstitialAd = "LastInterstitialAdDisplayTime";
constexpr const char* kLastRewardedAd = "LastRewardedAdDisplayTime";

constexpr const char* kDefaultBackground = "default";
constexpr int kInterstitialAdvanceSeconds = 120;

constexpr std::string_view AUTO = DataManager::AUTO_SAVED_GAME_DATA;
constexpr std::string_view COLLECT = DataManager::COLLECTABLE_ITEM_DATA;

// "AutoSavedGameData.bytes" -> "AutoSavedGameData"
std::string BaseName(std::string_view file) { return std::string(file.substr(0, file.rfind('.'))); }

// The in-memory part of the progress store, one per context.
struct ProgressState {
    int id = 0;              // current chat node; 0 until loaded
    int timeLineChatId = 0;  // highest node reached
    int route = 0;
    std::vector<CharacterData> characters;            // empty until loaded
    std::string currentBackImg = kDefaultBackground;  // cached "BackGroundImg"
    bool saveDataBrokenAlarm = false;
    bool enableSaveGameData = true;
    bool convertedCharacterInfoAddList = false;  // the list lives in the autosave file
    std::string firstSaveFailure;                // "" while every save succeeded
    std::function<void(const std::string&)> onSaveFailure;
};
ProgressState& State() { return engine::Context::Current().Service<ProgressState>(); }

// The library of the context, told which kind of document each save file holds.
engine::SaveFileLibrary& Files() {
    engine::SaveFileLibrary& files = engine::SaveFileLibrary::Ins();
    if (files.KindOf(AUTO) != engine::DocumentKind::Autosave) {
        files.SetDocumentKind(BaseName(AUTO), engine::DocumentKind::Autosave);
        files.SetDocumentKind(BaseName(COLLECT), engine::DocumentKind::Collectables);
    }
    return files;
}
engine::PreferenceStore& Preferences() { return engine::PreferenceStore::Ins(); }
const Setting& Settings() { return Setting::Ins(); }
bool AllUnlock() { return GameSetting::Ins().ROUTE_ALL_UNLOCK; }

// A call before the boot (the --lang flag, a lookup test) creates the option stores.
OptionSetting& Options() { return OptionSetting::Ins(); }
OpitonSettingWithPlaying& PlayOptions() { return OpitonSettingWithPlaying::Ins(); }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Runs one storage step; a failure is reported (the library's message names the file) and
// answered false, so the game goes on with what it has.
bool Attempt(std::string_view what, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        ReportDataError(std::string(what) + ": " + error.what());
        return false;
    }
}

// A value of a document, or the fallback when absent or of another type (reported).
template <typename T>
T Pick(const engine::SaveDocument& document, std::string_view file, std::string_view key,
       T fallback) {
    auto it = document.find(key);
    if (it == document.end()) return fallback;
    if (const T* typed = std::get_if<T>(&it->second)) return *typed;
    ReportDataError(std::string(file) + ": key " + Quoted(key) + " holds " +
                    engine::TypeName(engine::TypeOf(it->second)) + ", read as " +
                    engine::TypeName(engine::SaveTypeOf<T>()) + "; using the default");
    return fallback;
}

// The whole document; empty after a reported read failure.
engine::SaveDocument ReadDocument(std::string_view file) {
    engine::SaveDocument document;
    Attempt("reading " + std::string(file), [&] { document = Files().ReadDocument(file); });
    return document;
}

template <typename T>
T Read(std::string_view file, std::string_view key, T fallback) {
    T value = fallback;
    Attempt("reading " + std::string(key),
            [&] { value = Files().Load<T>(file, key, std::move(fallback)); });
    return value;
}

// Attempt for a step that saves progress: a failure is also a save failure.
bool AttemptSave(std::string_view what, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        ReportDataError(std::string(what) + ": " + error.what());
        DataManager::ReportSaveFailure(error.what());
        return false;
    }
}

bool Write(std::string_view file, std::string_view key, engine::SaveValue value) {
    return AttemptSave("saving " + std::string(key),
                       [&] { Files().Save(file, key, std::move(value)); });
}

bool KeyExists(std::string_view file, std::string_view key) {
    bool exists = false;
    Attempt("reading " + std::string(key), [&] { exists = Files().KeyExists(file, key); });
    return exists;
}

std::string Numbered(const char* prefix, int number, const char* suffix) {
    return prefix + std::to_string(number) + suffix;
}
std::string EventKey(int id) { return std::string(kEventPrefix) + std::to_string(id); }

// --- Characters ----------------------------------------------------------------------------

std::vector<CharacterData> NewCharacterList() {
    const int stat = Settings().ToInt("DEFAULT_CHARACTER_STAT");
    return std::vector<CharacterData>(Table::Ins().Character.size(), CharacterData{stat});
}

void EnsureCharacterList() {
    auto& characters = State().characters;
    if (characters.empty()) characters = NewCharacterList();
}

CharacterData* CharacterAt(int index) {
    auto& characters = State().characters;
    if (index < 0 || static_cast<size_t>(index) >= characters.size()) return nullptr;
    return &characters[static_cast<size_t>(index)];
}

// --- Chat log --------------------------------------------------------------------------------

// Algorithm of the chat-log load on a document already read: the trailing rows of the current
// node go, and a log with a row of another chapter is dropped whole.
std::vector<SavedChatData> FilterChatLog(std::vector<SavedChatData> rows, int currentId) {
    while (!rows.empty() && rows.back().id == currentId) rows.pop_back();
    const int chapter = ChapterOf(currentId);
    const bool foreign = std::any_of(rows.begin(), rows.end(), [&](const SavedChatData& row) {
        return ChapterOf(row.id) != chapter;
    });
    if (foreign) rows.clear();
    return rows;
}

std::vector<SavedChatData> ChatLogOf(const engine::SaveDocument& document) {
    return ChatRowsFromRecords(
        Pick<engine::SaveRecordList>(document, AUTO, kChatDataList, engine::SaveRecordList{}));
}

// --- Backups and repair --------------------------------------------------------------------

using FileState = engine::SaveFileLibrary::FileState;

// "AutoSavedGameData.bytes", 2 -> "AutoSavedGameData.bak2"
std::string GenerationName(std::string_view file, int generation) {
    return BaseName(file) + ".bak" + std::to_string(generation);
}

// Backup rotation of one file. Nothing happens while the file does not exist, so no
// generation is dropped for a copy that cannot be made. The copy is staged first, so one that
// fails (disk full) leaves every generation as it was; then the generations present move down
// one name from the oldest up (closing a gap a crash may have left) and the staged copy
// becomes ".bak1". Each step is one rename, so every generation always sits under some name.
void DoBackupSaveGameDataFile(std::string_view file) {
    AttemptSave("backing up " + std::string(file), [&] {
        if (!Files().FileExists(file)) return;
        const std::string staging = engine::StagingNameFor(GenerationName(file, 1));
        Files().CopyFile(file, staging);
        std::vector<std::string> present;  // newest first
        for (int n = 1; n <= DataManager::BACKUP_GENERATIONS; ++n)
            if (Files().FileExists(GenerationName(file, n)))
                present.push_back(GenerationName(file, n));
        const int kept =
            std::min<int>(static_cast<int>(present.size()), DataManager::BACKUP_GENERATIONS - 1);
        for (int i = kept - 1; i >= 0; --i) {
            const std::string target = GenerationName(file, i + 2);
            if (present[static_cast<size_t>(i)] != target)
                Files().RenameFile(present[static_cast<size_t>(i)], target);
        }
        Files().RenameFile(staging, GenerationName(file, 1));
    });
}

enum class Repair { Untouched, Restored, Lost };

// Start-up repair of one save file, on its own: a file that reads (or that the system refuses
// to read, which says nothing about its bytes) is left alone. A damaged file, a missing one
// with generations behind it, or a folder in its place is restored from the newest generation
// that reads by renaming it over the file, so a crash at any step leaves the damaged file or
// the restored one. Damaged newer generations are removed before, the older generations move up
// to the newest names after. With no generation that reads, the newest damaged copy is kept
// aside as "<base>.damaged" and the progress of this file is lost.
Repair RepairSaveFile(std::string_view file) {
    const engine::SaveFileLibrary::Inspection inspected = Files().Inspect(file);
    if (inspected.state == FileState::Readable) return Repair::Untouched;
    if (inspected.state == FileState::Unreadable) {
        ReportDataError("checking " + std::string(file) + ": " + inspected.problem +
                        "; left as it is");
        return Repair::Untouched;
    }
    std::vector<FileState> generations(DataManager::BACKUP_GENERATIONS + 1, FileState::Missing);
    for (int n = 1; n <= DataManager::BACKUP_GENERATIONS; ++n)
        generations[static_cast<size_t>(n)] = Files().Inspect(GenerationName(file, n)).state;
    const bool anyGeneration =
        std::any_of(generations.begin() + 1, generations.end(),
                    [](FileState state) { return state != FileState::Missing; });
    if (inspected.state == FileState::Missing && !anyGeneration) return Repair::Untouched;

    ReportDataError("checking " + std::string(file) + ": " +
                    (inspected.state == FileState::Missing
                         ? std::string("missing beside its backups")
                         : inspected.problem));
    const std::string aside = BaseName(file) + std::string(DataManager::DAMAGED_SUFFIX);
    Repair result = Repair::Lost;
    Attempt("repairing " + std::string(file), [&] {
        // A folder in the file's place goes aside first: nothing can be renamed over it.
        if (inspected.state == FileState::NotAFile) Files().RenameFile(file, aside + ".folder");
        int source = 0;
        for (int n = 1; n <= DataManager::BACKUP_GENERATIONS && source == 0; ++n)
            if (generations[static_cast<size_t>(n)] == FileState::Readable) source = n;
        if (source == 0) {
            // Nothing reads: the damaged generations go, then the newest damaged copy aside.
            std::string newest = inspected.state == FileState::Damaged ? std::string(file) : "";
            for (int n = 1; n <= DataManager::BACKUP_GENERATIONS; ++n) {
                if (generations[static_cast<size_t>(n)] != FileState::Damaged) continue;
                if (newest.empty())
                    newest = GenerationName(file, n);
                else
                    Files().DeleteFile(GenerationName(file, n));
            }
            if (!newest.empty()) Files().RenameFile(newest, aside);
            return;
        }
        // Damaged generations newer than the source go first, so a crash never leaves one
        // beside a file that reads (nothing would look at it again).
        for (int n = 1; n < source; ++n)
            if (generations[static_cast<size_t>(n)] == FileState::Damaged)
                Files().DeleteFile(GenerationName(file, n));
        Files().RenameFile(GenerationName(file, source), file);
        result = Repair::Restored;
        int slot = 1;
        for (int n = source + 1; n <= DataManager::BACKUP_GENERATIONS; ++n) {
            if (generations[static_cast<size_t>(n)] == FileState::Missing) continue;
            if (n != slot) Files().RenameFile(GenerationName(file, n), GenerationName(file, slot));
            ++slot;
        }
    });
    if (result == Repair::Restored)
        ReportDataError(std::string(file) + ": restored from its newest backup that reads");
    return result;
}

struct RepairResult {
    bool restored = false;
    bool lost = false;
};

RepairResult RepairSaveFiles() {
    RepairResult result;
    for (std::string_view file : {AUTO, COLLECT}) {
        const Repair repair = RepairSaveFile(file);
        result.restored |= repair == Repair::Restored;
        result.lost |= repair == Repair::Lost;
    }
    return result;
}

// A file removed by a cloud load takes its generations with it, so the next start does not
// bring back what the download replaced.
void DeleteGenerations(std::string_view file) {
    for (int n = 1; n <= DataManager::BACKUP_GENERATIONS; ++n)
        if (Files().FileExists(GenerationName(file, n)))
            Files().DeleteFile(GenerationName(file, n));
}

// --- Unlock states ---------------------------------------------------------------------------

bool CollectableState(const std::string& key) { return Read<bool>(COLLECT, key, false); }

// Writes an unlock state; on locked -> unlocked also the file's updated flag, in the same
// write. Answers whether this call unlocked it.
bool SetUnlockState(const std::string& key, bool value, const char* updatedFlag) {
    const bool unlocking = value && !CollectableState(key);
    const bool written = AttemptSave("saving " + key, [&] {
        Files().Update(COLLECT, [&](engine::SaveDocument& document) {
            if (unlocking) document[updatedFlag] = true;
            document[key] = value;
        });
    });
    return written && unlocking;
}

}  // namespace

// --- Play position ---------------------------------------------------------------------------

int DataManager::Id() { return State().id; }

void DataManager::SetId(int id) {
    auto& state = State();
    if (id > state.timeLineChatId) state.timeLineChatId = id;
    state.id = id;
}

int DataManager::TimeLineChatID() { return State().timeLineChatId; }
int DataManager::Chapter() { return ChapterOf(State().id); }
bool DataManager::IsChatIdInitiativeId() { return State().id % CHAPTER_DIGIT_VAR == 100; }
int DataManager::Route() { return State().route; }
void DataManager::SetRoute(int route) { State().route = route; }

bool DataManager::SaveDataBrokenAlarm() { return State().saveDataBrokenAlarm; }
void DataManager::SetSaveDataBrokenAlarm(bool alarm) { State().saveDataBrokenAlarm = alarm; }
bool DataManager::EnableSaveGameData() { return State().enableSaveGameData; }
void DataManager::SetEnableSaveGameData(bool enable) { State().enableSaveGameData = enable; }

// --- Start-up --------------------------------------------------------------------------------

void DataManager::InitDefaultSaveSetting() {
    Files();
    Preferences();
}

void DataManager::ReportSaveFailure(const std::string& reason) {
    auto& state = State();
    if (!state.firstSaveFailure.empty()) return;
    state.firstSaveFailure = reason.empty() ? "unknown failure" : reason;
    if (state.onSaveFailure) state.onSaveFailure(state.firstSaveFailure);
}

const std::string& DataManager::FirstSaveFailure() { return State().firstSaveFailure; }

void DataManager::SetSaveFailureListener(std::function<void(const std::string&)> listener) {
    State().onSaveFailure = std::move(listener);
}

bool DataManager::FlushPreferences() {
    if (Preferences().Flush()) return true;
    ReportSaveFailure(Preferences().FlushFailure());
    return false;
}

void DataManager::InitPlayerData() {
    ValidationSaveData();
    auto& state = State();
    state.convertedCharacterInfoAddList = KeyExists(AUTO, kCharacterInfoAddList);
    if (state.convertedCharacterInfoAddList) return;
    bool playerDataExists = false;
    Attempt("checking " + std::string(PLAYER_DATA),
            [&] { playerDataExists = Files().FileExists(PLAYER_DATA); });
    if (playerDataExists) {
        // An unreadable legacy list counts as none; the key is written either way, so the
        // move happens once.
        engine::SaveIntList list;
        try {
            list = Files().Load<engine::SaveIntList>(PLAYER_DATA, kCharacterInfoAddList, {});
        } catch (const std::exception&) {
            list.clear();
        }
        Write(AUTO, kCharacterInfoAddList, std::move(list));
    }
    state.convertedCharacterInfoAddList = true;
}

void DataManager::ValidationSaveData() {
    if (RepairSaveFiles().lost) State().saveDataBrokenAlarm = true;
}

bool DataManager::ReStoreByBackup() { return RepairSaveFiles().restored; }

void DataManager::Backup() {
    DoBackupSaveGameDataFile(AUTO);
    DoBackupSaveGameDataFile(COLLECT);
}

// --- Save and load of the position -----------------------------------------------------------

void DataManager::LoadGameDataFromAutoSavedGameData() {
    auto& state = State();
    const int defaultId = Settings().ToInt("DEFAULT_CHAT_DATA_ID");
    const int defaultRoute = Settings().ToInt("DEFAULT_ROUTE_ID");
    const engine::SaveDocument document = ReadDocument(AUTO);

    state.timeLineChatId = Pick<int>(document, AUTO, kTimeLineChatId, defaultId);
    SetId(Pick<int>(document, AUTO, kChatId, defaultId));
    if (state.id == 0) {
        // No stored node: resume at the last node of a log made of chapter-0 rows.
        const std::vector<SavedChatData> log = FilterChatLog(ChatLogOf(document), 0);
        for (auto row = log.rbegin(); row != log.rend(); ++row) {
            if (row->id != 0) {
                SetId(row->id);
                break;
            }
        }
    }
    state.route = Pick<int>(document, AUTO, kRouteId, defaultRoute);
    state.characters.clear();
    if (document.contains(kCharactersData))
        state.characters =
            CharactersFromRecords(Pick<engine::SaveRecordList>(document, AUTO, kCharactersData, {}),
                                  Settings().ToInt("DEFAULT_CHARACTER_STAT"));
    EnsureCharacterList();  // a stored list is kept as it is, whatever its length
    if (state.id == 0) SetId(defaultId);
}

namespace {

// One atomic write for the whole position (and the chat log when given): a crash or a failed
// write never leaves the node of one save with the characters or the log of another. The
// backups follow only a write that worked.
void SavePosition(const std::vector<SavedChatData>* chatLog) {
    auto& state = State();
    EnsureCharacterList();
    const bool written = AttemptSave("saving the play position", [&] {
        Files().Update(AUTO, [&](engine::SaveDocument& document) {
            document[kChatId] = state.id;
            document[kTimeLineChatId] = state.timeLineChatId;
            document[kRouteId] = state.route;
            document[kCharactersData] = ToRecords(state.characters);
            document[kBackGroundImg] = state.currentBackImg;
            if (chatLog) document[kChatDataList] = ToRecords(*chatLog);
        });
    });
    if (written) DataManager::Backup();
}

}  // namespace

void DataManager::SaveGameDataToAutoSavedGameData() { SavePosition(nullptr); }

void DataManager::TryToSaveUserGameData(const std::vector<SavedChatData>* chatLog) {
    SavePosition(chatLog);
    FlushPreferences();
}

std::vector<SavedChatData> DataManager::LoadChatData() {
    bool exists = false;
    Attempt("checking " + std::string(AUTO), [&] { exists = Files().FileExists(AUTO); });
    if (!exists) return {};
    const auto records = Read<engine::SaveRecordList>(AUTO, kChatDataList, {});
    return FilterChatLog(ChatRowsFromRecords(records), State().id);
}

void DataManager::SaveChatData(const std::vector<SavedChatData>& chatLog) {
    Write(AUTO, kChatDataList, ToRecords(chatLog));
}

void DataManager::SaveChatDataWithEmptyData() { SaveChatData({}); }
void DataManager::ResetSaveData() { SaveChatDataWithEmptyData(); }

std::string DataManager::BackGroundImg() {
    State().currentBackImg = Read<std::string>(AUTO, kBackGroundImg, kDefaultBackground);
    return State().currentBackImg;
}

void DataManager::SetBackGroundImg(const std::string& name) {
    Write(AUTO, kBackGroundImg, name);
    State().currentBackImg = name;
}

std::string DataManager::GetBackgroundMusicHistory() {
    return Read<std::string>(AUTO, kBackgroundMusicHistory, "");
}

void DataManager::SetBackgroundMusicHistory(const std::string& fileName) {
    Write(AUTO, kBackgroundMusicHistory, fileName);
}

std::vector<int> DataManager::GetCharacterInfoAddList() {
    const std::string_view source = State().convertedCharacterInfoAddList ? AUTO : PLAYER_DATA;
    std::optional<engine::SaveValue> stored;
    Attempt("reading " + std::string(kCharacterInfoAddList),
            [&] { stored = Files().LoadValue(source, kCharacterInfoAddList); });
    if (stored)
        if (const auto* list = std::get_if<engine::SaveIntList>(&*stored)) return *list;
    Write(AUTO, kCharacterInfoAddList, engine::SaveIntList{});
    return {};
}

void DataManager::SetCharacterInfoAddList(int number) {
    std::vector<int> list = GetCharacterInfoAddList();
    if (std::find(list.begin(), list.end(), number) != list.end()) return;
    list.push_back(number);
    Write(AUTO, kCharacterInfoAddList, std::move(list));
}

GameDataContainer DataManager::GenerateUploadSaveData() {
    GameDataContainer container;
    Attempt("reading " + std::string(AUTO),
            [&] { container.autoSavedData = Files().ReadBytes(AUTO); });
    Attempt("reading " + std::string(COLLECT),
            [&] { container.collectibleItemData = Files().ReadBytes(COLLECT); });
    return container;
}

void DataManager::ApplyDownloadedSaveData(const GameDataContainer& container) {
    const std::pair<std::string_view, const std::vector<uint8_t>*> parts[] = {
        {AUTO, &container.autoSavedData}, {COLLECT, &container.collectibleItemData}};
    for (const auto& part : parts) {
        const std::string_view file = part.first;
        const std::vector<uint8_t>* bytes = part.second;
        AttemptSave("writing " + std::string(file), [&] {
            // No bytes: the other device had no such file. A zero-length file would read as
            // damaged at the next start.
            if (bytes->empty()) {
                Files().DeleteFile(file);
                DeleteGenerations(file);
            } else {
                Files().WriteBytes(file, *bytes);
            }
        });
    }
}

std::string DataManager::DownloadedSaveDataProblem(const GameDataContainer& container) {
    if (container.autoSavedData.empty()) return "the copy holds no " + std::string(AUTO);
    const std::pair<std::string_view, const std::vector<uint8_t>*> parts[] = {
        {AUTO, &container.autoSavedData}, {COLLECT, &container.collectibleItemData}};
    for (const auto& [file, bytes] : parts) {
        if (bytes->empty()) continue;
        try {
            engine::DecodeSaveFile(*bytes, Files().KindOf(file), file);
        } catch (const engine::SaveFileError& e) {
            return e.what();
        }
    }
    return {};
}

// --- Characters ------------------------------------------------------------------------------

const std::vector<CharacterData>& DataManager::Characters() { return State().characters; }

int DataManager::GetCharacterStat(int index) {
    const CharacterData* c = CharacterAt(index);
    return c ? c->stat : 0;
}

void DataManager::SetCharacterStat(int index, int value) {
    if (CharacterData* c = CharacterAt(index)) c->stat = value;
}

void DataManager::AdjustCharacterStat(int index, int value) {
    CharacterData* c = CharacterAt(index);
    if (!c) return;
    const int64_t sum = static_cast<int64_t>(c->stat) + value;
    int stat = static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
    stat = std::min(stat, Settings().ToInt("CHARACTER_STAT_MAX"));
    stat = std::max(stat, Settings().ToInt("CHARACTER_STAT_MIN"));
    c->stat = stat;
    if (c->isUnlocked) NotificationRequests::Ins().Append(index, value);
}

void DataManager::ResetCharactersStat() {
    const int stat = Settings().ToInt("DEFAULT_CHARACTER_STAT");
    for (CharacterData& c : State().characters) {
        c.stat = stat;
        c.relocked = false;
    }
}

bool DataManager::GetCharacterState(int index) {
    if (AllUnlock()) return true;
    const CharacterData* c = CharacterAt(index);
    return c && c->isUnlocked;
}

void DataManager::SetCharacterState(int index, bool unlocked) {
    EnsureCharacterList();
    if (CharacterData* c = CharacterAt(index)) c->isUnlocked = unlocked;
}

void DataManager::SetCharacterUnLock(int index) {
    EnsureCharacterList();
    if (CharacterData* c = CharacterAt(index)) {
        c->relocked = false;
        c->isUnlocked = true;
    }
}

void DataManager::SetCharacterLock(int index) {
    EnsureCharacterList();
    CharacterData* c = CharacterAt(index);
    if (!c) return;
    if (c->isUnlocked)
        c->relocked = true;
    else
        ReportDataError("Character:" + std::to_string(index) + " is not UnLocked!!!");
}

bool DataManager::GetCharacterLock(int index) {
    const CharacterData* c = CharacterAt(index);
    return c && c->relocked;
}

bool DataManager::GetCharacterActivate(int index) {
    const CharacterData* c = CharacterAt(index);
    return c && c->isUnlocked && !c->relocked;
}

// --- Unlock states ---------------------------------------------------------------------------

bool DataManager::GetAchievementState(int number) {
    return AllUnlock() || CollectableState(Numbered("Achievement_", number, "_State"));
}

void DataManager::SetAchievementState(int number, bool unlocked) {
    if (SetUnlockState(Numbered("Achievement_", number, "_State"), unlocked,
                       kAchievementDataUpdated))
        NotificationRequests::Ins().Append(MessageType::AchievementUnlocked);
}

bool DataManager::GetAchievementHintState(int number) {
    return AllUnlock() || CollectableState(Numbered("AchievementHint_", number, "_State"));
}

void DataManager::SetAchievementHintState(int number, bool revealed) {
    Write(COLLECT, Numbered("AchievementHint_", number, "_State"), revealed);
}

bool DataManager::GetHistoryState(int number) {
    return AllUnlock() || CollectableState(Numbered("History_", number, "_State"));
}

void DataManager::SetHistoryState(int number, bool unlocked) {
    SetUnlockState(Numbered("History_", number, "_State"), unlocked, kHistoryDataUpdated);
}

bool DataManager::GetHistoryHintState(int number) {
    return AllUnlock() || CollectableState(Numbered("HistoryHint_", number, "_State"));
}

void DataManager::SetHistoryHintState(int number, bool revealed) {
    Write(COLLECT, Numbered("HistoryHint_", number, "_State"), revealed);
}

bool DataManager::GetHistoryDisableState(int number) {
    return CollectableState(Numbered("HistoryDisable_", number, "_State"));
}

void DataManager::SetHistoryDisableState(int number, bool disabled) {
    Write(COLLECT, Numbered("HistoryDisable_", number, "_State"), disabled);
}

bool DataManager::GetRouteState(int number) {
    return AllUnlock() || CollectableState(Numbered("Route_", number, "_State"));
}

void DataManager::SetRouteState(int number, bool reached) {
    Write(COLLECT, Numbered("Route_", number, "_State"), reached);
}

std::unordered_set<int> DataManager::ReachedRoutes() {
    const bool all = AllUnlock();
    const engine::SaveDocument document = all ? engine::SaveDocument{} : ReadDocument(COLLECT);
    std::unordered_set<int> reached;
    for (const auto& [number, route] : Table::Ins().Route)
        if (all || Pick<bool>(document, COLLECT, Numbered("Route_", number, "_State"), false))
            reached.insert(number);
    return reached;
}

bool DataManager::CheckUnlockRouteByChapter(int chapter) {
    for (const auto& [number, route] : Table::Ins().Route)
        if (route.chapter == chapter && GetRouteState(number)) return true;
    return false;
}

bool DataManager::AchievementUpdated() { return CollectableState(kAchievementDataUpdated); }
void DataManager::SetAchievementUpdated(bool updated) {
    Write(COLLECT, kAchievementDataUpdated, updated);
}
bool DataManager::HistoryUpdated() { return CollectableState(kHistoryDataUpdated); }
void DataManager::SetHistoryUpdated(bool updated) { Write(COLLECT, kHistoryDataUpdated, updated); }

// --- Events ----------------------------------------------------------------------------------

bool DataManager::GetEventContains(int id) { return KeyExists(AUTO, EventKey(id)); }

void DataManager::SetEventContains(int id) {
    const std::string key = EventKey(id);
    // An existing key is kept as it is, and an unchanged document is not rewritten.
    AttemptSave("saving " + key, [&] {
        Files().Update(AUTO,
                       [&](engine::SaveDocument& document) { document.try_emplace(key, id); });
    });
}

void DataManager::UnsetEventContains(int id) {
    const std::string key = EventKey(id);
    AttemptSave("deleting " + key, [&] { Files().DeleteKey(AUTO, key); });
}

void DataManager::ResetEventLog() {
    AttemptSave("clearing the event log", [] {
        Files().DeleteKeysIf(AUTO, [](std::string_view key) {
            return key.find(kEventPrefix) != std::string_view::npos;
        });
    });
}

void DataManager::NewGame() {
    ResetEventLog();
    ResetCharactersStat();
    SaveChatDataWithEmptyData();
    SetId(Settings().ToInt("DEFAULT_CHAT_DATA_ID"));
}

// --- Tickets and advertising -----------------------------------------------------------------

int DataManager::GetTicketAmount() {
    return Preferences().GetInt(kUserTicketAmount, Settings().ToInt("USER_TICKET_DEFAULT_AMOUNT"));
}

void DataManager::AdjustTicketAmount(int amount) {
    const int64_t sum = static_cast<int64_t>(GetTicketAmount()) + amount;
    Preferences().SetInt(kUserTicketAmount, static_cast<int>(std::clamp<int64_t>(sum, 0, INT_MAX)));
    FlushPreferences();
}

bool DataManager::TicketManagingAgreementState() {
    return Preferences().GetBool(kTicketAgreement, false);
}

void DataManager::SetTicketManagingAgreementState(bool agreed) {
    Preferences().SetBool(kTicketAgreement, agreed);
    FlushPreferences();
}

void DataManager::SetLastInterstitialAdDisplayedTime() {
    Preferences().SetString(kLastInterstitialAd, FormatUtcTime(WallClock::Ins().Now()));
    FlushPreferences();
}

void DataManager::UpdateLastInterstitialAdDisplayedTime() {
    const WallTime stored = ParseUtcTime(Preferences().GetString(kLastInterstitialAd, ""));
    Preferences().SetString(
        kLastInterstitialAd,
        FormatUtcTime(stored + std::chrono::seconds(kInterstitialAdvanceSeconds)));
    FlushPreferences();
}

bool DataManager::IsSkipForCoolTime() {
    const float coolTime = Settings().ToFloat("INTERSTITIAL_AD_COOL_SEC_TIME_MAX");
    const std::string stored = Preferences().GetString(kLastInterstitialAd, "");
    if (stored.find_first_not_of(" \t\r\n") == std::string::npos) return false;  // never shown
    const std::chrono::duration<double> elapsed = WallClock::Ins().Now() - ParseUtcTime(stored);
    return elapsed.count() < coolTime;
}

std::string DataManager::GetLastRewardedAdDisplayTime() {
    return Preferences().GetString(kLastRewardedAd, "");
}

void DataManager::SetLastRewardedAdDisplayTime(WallTime time) {
    Preferences().SetString(kLastRewardedAd, FormatUtcTime(time));
    FlushPreferences();
}

// --- Options ---------------------------------------------------------------------------------

Languages DataManager::LanguageSetting() { return Options().LanguageSetting(); }
void DataManager::SetLanguageSetting(Languages language) { Options().SetLanguageSetting(language); }

void DataManager::InitLanguageSetting() {
    Options().InitLanguage();
    if (Options().LanguageSetting() == Languages::NONE)
        Options().SetLanguageSetting(GetSystemLanguageSetting());
}

Languages DataManager::GetSystemLanguageSetting() { return SystemLocale::Ins().Language(); }

float DataManager::BackgroundMusicVolume() { return Options().BackgroundMusicVolume(); }
void DataManager::SetBackgroundMusicVolume(float volume) {
    Options().SetBackgroundMusicVolume(volume);
}
float DataManager::EffectSoundVolume() { return Options().EffectSoundVolume(); }
void DataManager::SetEffectSoundVolume(float volume) { Options().SetEffectSoundVolume(volume); }
float DataManager::ChatAppearingSpeed() { return Options().ChatAppearingSpeed(); }
void DataManager::SetChatAppearingSpeed(float speed) { Options().SetChatAppearingSpeed(speed); }
bool DataManager::DidEndCreditDisplayed() { return PlayOptions().DidEndCreditDisplayed(); }
void DataManager::SetDidEndCreditDisplayed(bool displayed) {
    PlayOptions().SetDidEndCreditDisplayed(displayed);
}
int DataManager::ClearCount() { return PlayOptions().ClearCount(); }
void DataManager::SetClearCount(int count) { PlayOptions().SetClearCount(count); }
GameReview DataManager::GetGameReviewCheck() { return PlayOptions().GetGameReviewCheck(); }
void DataManager::SetGameReviewCheck(GameReview state) { PlayOptions().SetGameReviewCheck(state); }
bool DataManager::GetNoticeForceCloseCheckDAY() {
    return PlayOptions().GetNoticeForceCloseCheckDAY();
}
void DataManager::SetNoticeForceCloseCheckDAY() { PlayOptions().SetNoticeForceCloseCheckDAY(); }

}  // namespace velmora
