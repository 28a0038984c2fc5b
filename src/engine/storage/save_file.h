// The save-file library: named documents of typed values, one document per file, in one folder
// (the persistent data folder from PlatformFolders unless given). Every change rewrites its file
// at once through an atomic write (atomic_file.h), so a crash leaves the old or the new document;
// every read decodes the file afresh (no cache to go stale across copies, renames and raw
// writes). Each file holds one kind of document (save_codec.h), chosen by its name's stem (the
// part before the first dot, so "AutoSavedGameData.bak1" is of the same kind as
// "AutoSavedGameData.bytes"); a file of another kind reads as damaged. Damaged or foreign files
// raise SaveFileError(Damaged). Temporary and staging files a crash left are removed when the
// library opens its folder. A context service reached with `SaveFileLibrary::Ins()`; the game's
// progress store calls it. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/atomic_file.h"
#include "engine/storage/save_codec.h"
#include "engine/storage/save_value.h"

namespace velmora::engine {

class SaveFileLibrary {
  public:
    SaveFileLibrary();  // the persistent data folder of PlatformFolders::Ins()
    explicit SaveFileLibrary(std::filesystem::path folder);

    static SaveFileLibrary& Ins();  // the library of the current context

    const std::filesystem::path& Folder() const { return folder_; }
    // Test seam for write faults and simulated crashes (atomic_file.h), also asked before each
    // rename and deletion; empty: none.
    void SetWriteFaultHook(WriteFaultHook hook) { faults_ = std::move(hook); }

    // The kind of document the files of a stem hold; stems never registered hold Legacy.
    void SetDocumentKind(std::string stem, DocumentKind kind);
    DocumentKind KindOf(std::string_view file) const;

    // What a file is, for the start-up check; `problem` says why for the last three states.
    enum class FileState { Missing, Readable, Damaged, Unreadable, NotAFile };
    struct Inspection {
        FileState state = FileState::Missing;
        std::string problem;
    };
    Inspection Inspect(std::string_view file) const;

    // File names are plain names inside the folder ("AutoSavedGameData.bytes"). A name with a
    // path separator, "..", a leading dot (reserved for temporary files) or an empty name
    // raises SaveFileError(BadName). The game's names are constants, never player or table
    // data, but the check keeps any mistake inside the folder.

    bool FileExists(std::string_view file) const;
    // False when the file is missing; a damaged file raises.
    bool KeyExists(std::string_view file, std::string_view key) const;
    // Keys in sorted order; none when the file is missing; a damaged file raises.
    std::vector<std::string> ListKeys(std::string_view file) const;

    // The stored value, nullopt when the file or key is missing; a damaged file raises.
    std::optional<SaveValue> LoadValue(std::string_view file, std::string_view key) const;

    // T: int, int64_t, float, bool, std::string, SaveIntList or SaveRecordList.
    // Without a default: a missing file or key raises Missing, another stored type WrongType.
    template <typename T>
    T Load(std::string_view file, std::string_view key) const;
    // With a default: the default when the file or key is missing or holds another type (the
    // wrong type is reported to the diagnostics log). A damaged file still raises.
    template <typename T>
    T Load(std::string_view file, std::string_view key, T fallback) const;

    // Stores one value; creates the file when missing, keeps the other keys. Writing the value
    // a key already holds leaves the file untouched. A damaged file raises and is not replaced.
    void Save(std::string_view file, std::string_view key, SaveValue value);
    // False when the file or key was missing (nothing is written then).
    bool DeleteKey(std::string_view file, std::string_view key);
    // Deletes every key the predicate accepts, in one write; returns how many.
    int DeleteKeysIf(std::string_view file, const std::function<bool(std::string_view key)>& pred);
    // Reads the document (empty when missing), lets `edit` change it and writes it once when it
    // changed: several keys in one atomic step. A damaged file raises before `edit` runs.
    void Update(std::string_view file, const std::function<void(SaveDocument&)>& edit);

    // The whole document (empty when the file is missing); a damaged file raises.
    SaveDocument ReadDocument(std::string_view file) const;
    // Reads and decodes the file, raising SaveFileError when it is missing (Missing) or damaged
    // or foreign (Damaged). The start-up check of the save files uses this.
    void Validate(std::string_view file) const;

    // False when the file was missing.
    bool DeleteFile(std::string_view file);
    // Copies the bytes as they are (also a damaged file), replacing the destination atomically.
    // Does nothing and returns false when the source is missing.
    bool CopyFile(std::string_view from, std::string_view to);
    // Renames, replacing the destination atomically (also a folder in the file's place). Does
    // nothing and returns false when the source is missing.
    bool RenameFile(std::string_view from, std::string_view to);

    // The file's bytes as they are; empty when the file is missing.
    std::vector<uint8_t> ReadBytes(std::string_view file) const;
    // Writes the bytes as the whole file, atomically, without checking them (the cloud copy
    // carries a document from another device; the start-up check judges it).
    void WriteBytes(std::string_view file, std::span<const uint8_t> bytes);

  private:
    std::filesystem::path PathOf(std::string_view file) const;  // checks the name
    std::optional<SaveDocument> Read(std::string_view file) const;
    // Atomic whole-file write; creates the folder when it is missing.
    void WriteWhole(const std::filesystem::path& path, std::span<const uint8_t> bytes);
    void ReportWrongType(std::string_view file, std::string_view key, SaveType stored,
                         SaveType wanted) const;
    [[noreturn]] static void ThrowMissing(std::string_view file, std::string_view key);
    [[noreturn]] static void ThrowWrongType(std::string_view file, std::string_view key,
                                            SaveType stored, SaveType wanted);

    // Asks the fault seam about a rename or deletion: raises as the system or a crash would.
    void CheckFault(WriteStep step, const std::filesystem::path& target) const;

    std::filesystem::path folder_;
    WriteFaultHook faults_;
    std::map<std::string, DocumentKind, std::less<>> kinds_;  // by stem
};

template <typename T>
T SaveFileLibrary::Load(std::string_view file, std::string_view key) const {
    std::optional<SaveValue> value = LoadValue(file, key);
    if (!value) ThrowMissing(file, key);
    if (T* typed = std::get_if<T>(&*value)) return std::move(*typed);
    ThrowWrongType(file, key, TypeOf(*value), SaveTypeOf<T>());
}

template <typename T>
T SaveFileLibrary::Load(std::string_view file, std::string_view key, T fallback) const {
    std::optional<SaveValue> value = LoadValue(file, key);
    if (!value) return fallback;
    if (T* typed = std::get_if<T>(&*value)) return std::move(*typed);
    ReportWrongType(file, key, TypeOf(*value), SaveTypeOf<T>());
    return fallback;
}

}  // namespace velmora::engine
