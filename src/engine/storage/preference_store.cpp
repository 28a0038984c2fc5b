/*
 * Keeps the preferences in memory as a map from key to typed value, loaded from one file at
 * construction and written back whole. Setters and deletions change only the map and raise dirty_;
 * Flush, or the destructor as a last chance, has WriteFile encode the map and replace the file.
 * How the load ended is carried into WriteFile, which refuses to replace a file that could not be
 * read. A store with an empty path never touches the disk.
 */
#include "engine/storage/preference_store.h"

#include <cstdio>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/storage/platform_folders.h"
#include "engine/storage/save_codec.h"

namespace velmora::engine {

namespace {

void Report(const std::string& message) {
    if (Context::HasCurrent()) DiagnosticsLog::Ins().Report(message);
}

}  // namespace

PreferenceStore::PreferenceStore() : PreferenceStore(PlatformFolders::Ins().PreferenceFile()) {}

// file_ stays empty, which is what Flush and the destructor test before writing.
PreferenceStore::PreferenceStore(InMemory) {}

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
    const std::string name = file_.filename().string();
    try {
        std::optional<std::vector<uint8_t>> bytes = ReadFileIfExists(file_);
        if (!bytes) {
            // A missing file is the normal first start: nothing is reported and the map stays
            // empty.
            loaded_ = LoadResult::Fresh;
            return;
        }
        SaveDocument document = DecodeSaveFile(*bytes, DocumentKind::Preferences, name);
        // Only scalars belong here; anything else means the file is not one of ours.
        for (const auto& [key, value] : document) {
            SaveType type = TypeOf(value);
            // The throw lands in the catch below as Damaged, so a list is handled just like a file
            // the decoder finds damaged.
            if (type == SaveType::IntList || type == SaveType::RecordList)
                throw SaveFileError(SaveErrorKind::Damaged, name + ": damaged save data (key \"" +
                                                                key + "\" holds " + TypeName(type) +
                                                                ")");
        }
        // Taken over only after every entry has passed, so a failure above leaves the map empty
        // and the getters answer their fallbacks.
        values_ = std::move(document);
        loaded_ = LoadResult::Loaded;
    } catch (const SaveFileError& error) {
        // Damaged content is already lost to the game, so a new file may take its place. After any
        // other error, such as a denied read, the file may still be good, so its reason is kept
        // and blocks writing.
        bool damaged = error.Kind() == SaveErrorKind::Damaged;
        loaded_ = damaged ? LoadResult::Damaged : LoadResult::Unreadable;
        keepDamaged_ = damaged;
        if (!damaged) readRefused_ = error.what();
        Report(std::string("preferences start from defaults: ") + error.what());
    }
}

PreferenceStore::~PreferenceStore() {
    // The context may be half torn down by now, so failures go to standard error, not the log.
    if (!dirty_ || file_.empty()) return;
    // WriteFile answers its errors as text, so a failed save does not throw out of the destructor.
    std::string problem = WriteFile();
    if (!problem.empty()) std::fprintf(stderr, "[error] %s\n", problem.c_str());
}

PreferenceStore& PreferenceStore::Ins() { return Context::Current().Service<PreferenceStore>(); }

template <typename T>
T PreferenceStore::Get(std::string_view key, T fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // The stored type must match exactly: a value held as int is not widened for GetLong, which
    // then answers its fallback.
    if (const T* typed = std::get_if<T>(&it->second)) return *typed;
    // The emplace succeeds only the first time for a key, so a getter called every frame reports a
    // mismatch once.
    if (reportedMismatches_.emplace(key).second)
        Report("preference \"" + std::string(key) + "\" holds " + TypeName(TypeOf(it->second)) +
               ", read as " + TypeName(SaveTypeOf<T>()) + "; using the default");
    return fallback;
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const { return Get(key, fallback); }
int64_t PreferenceStore::GetLong(std::string_view key, int64_t fallback) const {
    return Get(key, fallback);
}
float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
    return Get(key, fallback);
}
bool PreferenceStore::GetBool(std::string_view key, bool fallback) const {
    return Get(key, fallback);
}
std::string PreferenceStore::GetString(std::string_view key, std::string fallback) const {
    return Get(key, std::move(fallback));
}

void PreferenceStore::Set(std::string_view key, SaveScalar value) {
    // Moves whichever alternative is held into the wider SaveValue, so a long string is not
    // copied.
    SaveValue stored =
        std::visit([](auto&& v) -> SaveValue { return std::move(v); }, std::move(value));
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(stored));
    else
        it->second = std::move(stored);
    // The new value may have another type, so a later mismatch on this key deserves its own
    // report.
    reportedMismatches_.erase(std::string(key));
    // Raised even when the new value equals the old one; values are not compared.
    dirty_ = true;
}

void PreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PreferenceStore::SetLong(std::string_view key, int64_t value) { Set(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PreferenceStore::SetBool(std::string_view key, bool value) { Set(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string value) {
    Set(key, std::move(value));
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.contains(key); }

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Deleting an absent key leaves dirty_ alone and so causes no write.
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PreferenceStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

bool PreferenceStore::Flush() {
    // With nothing to write, or no file to write to, this counts as success.
    if (!dirty_ || file_.empty()) return true;
    // A failed write leaves dirty_ set, so the next Flush, or else the destructor, tries again.
    flushFailure_ = WriteFile();
    if (flushFailure_.empty()) return true;
    Report("preferences not saved: " + flushFailure_);
    return false;
}

// Answers an empty text on success, else the reason. Callers check dirty_ and file_ first; this
// method does not.
std::string PreferenceStore::WriteFile() {
    // Comes before any step that touches the disk, so a file that could not be read is neither
    // renamed nor replaced.
    if (!readRefused_.empty())
        return readRefused_ + " (the file could not be read, so it is not written over)";
    try {
        if (keepDamaged_) {
            // Keep the damaged file for whoever wants to recover it; a crash right after this
            // leaves no preference file, which starts from defaults just as the damaged one did.
            std::filesystem::path aside = file_;
            aside += ".damaged";
            std::error_code ec;
            std::filesystem::rename(file_, aside, ec);
            keepDamaged_ = false;
        }
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);  // failures show below
        WriteFileAtomically(file_, EncodeSaveFile(values_, DocumentKind::Preferences), faults_);
        // Reached only when the write did not throw; until then the changes still count as
        // unsaved.
        dirty_ = false;
        return {};
    } catch (const std::exception& error) {
        // Catches more than SaveFileError: running out of memory while encoding also ends as a
        // text for the caller.
        return error.what();
    }
}

}  // namespace velmora::engine
