// The preference store: typed values by key (options, tickets, per-player flags) kept in memory
// and written on Flush to one small file, atomically, in the save-file encoding with its own
// magic and kind. A damaged or unreadable file never stops the game: the store starts empty and
// reports once to the diagnostics log. A damaged file is moved aside ("<name>.damaged") when a
// good one is written; a file the system refused to read (permissions, an I/O error) may still
// hold the player's values, so it is never written over: flushes fail until a later start reads
// it. Pending changes are also written on destruction. A context service
// (`PreferenceStore::Ins()`); the in-memory mode for tests writes nothing. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "engine/storage/atomic_file.h"
#include "engine/storage/save_value.h"

namespace velmora::engine {

class PreferenceStore {
  public:
    enum class LoadResult {
        InMemory,    // no file at all
        Fresh,       // the file did not exist yet
        Loaded,      // read in full
        Damaged,     // cut short, altered or foreign: started empty
        Unreadable,  // the system refused the read: started empty
    };
    struct InMemory {};  // tag: a store without a file

    PreferenceStore();  // PlatformFolders::Ins().PreferenceFile()
    explicit PreferenceStore(std::filesystem::path file);  // reads it now
    explicit PreferenceStore(InMemory);
    ~PreferenceStore();  // flushes unsaved changes; a failure goes to standard error
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    static PreferenceStore& Ins();  // the store of the current context

    // The stored value, or `fallback` when the key is missing or holds another type (the first
    // such mismatch of a key is reported to the diagnostics log).
    int GetInt(std::string_view key, int fallback = 0) const;
    int64_t GetLong(std::string_view key, int64_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    bool GetBool(std::string_view key, bool fallback = false) const;
    std::string GetString(std::string_view key, std::string fallback = {}) const;

    // Changes live in memory until Flush. A set replaces a value of any type.
    void SetInt(std::string_view key, int value);
    void SetLong(std::string_view key, int64_t value);
    void SetFloat(std::string_view key, float value);
    void SetBool(std::string_view key, bool value);
    void SetString(std::string_view key, std::string value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file when anything changed since the last flush. False when the write failed:
    // the failure is reported with the file name, the old file stays, and the changes stay
    // pending for the next flush. Always true for an in-memory store.
    bool Flush();
    bool HasUnsavedChanges() const { return dirty_; }
    const std::string& FlushFailure() const { return flushFailure_; }  // of the last Flush

    LoadResult Loaded() const { return loaded_; }
    const std::filesystem::path& File() const { return file_; }  // empty when in memory
    void SetWriteFaultHook(WriteFaultHook hook) { faults_ = std::move(hook); }

  private:
    template <typename T>
    T Get(std::string_view key, T fallback) const;
    void Set(std::string_view key, SaveScalar value);
    std::string WriteFile();  // "" on success, else what went wrong

    std::filesystem::path file_;  // empty: in memory
    SaveDocument values_;         // scalars only
    LoadResult loaded_ = LoadResult::InMemory;
    bool dirty_ = false;        // changes not yet flushed
    bool keepDamaged_ = false;  // the file on disk is damaged: move it aside before writing
    std::string readRefused_;   // why the file could not be read; never written over then
    std::string flushFailure_;  // what went wrong in the last Flush; "" when it worked
    WriteFaultHook faults_;
    mutable std::set<std::string, std::less<>> reportedMismatches_;  // keys reported once
};

}  // namespace velmora::engine
