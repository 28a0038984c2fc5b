// Crash-safe whole-file writes on the local disk (POSIX), and the saves' whole-file read, for
// which a missing file is no error.
// A write goes to a temporary file beside the target, is flushed to disk, renamed over the
// target and the folder is flushed, so after a crash at any moment the target holds either the
// old bytes or the new ones. Failures raise SaveFileError(Io) naming the file and leave the old
// file as it was. Used by the save-file library and the preference store; main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/save_value.h"

namespace velmora::engine {

// The steps of one atomic write, in order.
enum class WriteStep {
    CreateTemporary,   // open the temporary file
    WriteTemporary,    // write the bytes into it
    FlushTemporary,    // fsync it
    RenameOverTarget,  // rename it over the target
    FlushFolder,       // fsync the folder so the rename itself is durable
    // Not part of a write: the save-file library's renames and deletions ask the same seam,
    // so a test can stop a backup rotation or a repair between any two of its steps.
    RenameFile,
    DeleteFile,
};
const char* StepName(WriteStep step);

// Test seam for faults no test can cause for real (disk full, a failed flush, a power cut).
// Called before each step. `Fail` makes the step fail as the system would (the write is undone,
// SaveFileError(Io) is raised); `Crash` stops dead before the step, leaving the disk exactly as
// a killed process would (the temporary file stays), and raises SaveFileError(Io).
enum class FaultAction { Proceed, Fail, Crash };
using WriteFaultHook =
    std::function<FaultAction(WriteStep step, const std::filesystem::path& target)>;

// The temporary file a write of `target` goes through: ".<name>.tmp" in the same folder.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& target);
bool IsTemporaryFileName(const std::string& fileName);
// A staged copy, "<name>.new": written whole and then renamed into place by its owner, so a
// crash can leave one behind that holds nothing its owner still needs.
std::string StagingNameFor(std::string_view fileName);
bool IsStagingFileName(const std::string& fileName);

// Whether a write waits for the disk. Unflushed, a crash of the game still leaves the old bytes
// or the new ones, but a power cut may leave an empty file: for files that can be made again.
enum class Durability { Flushed, Unflushed };

// Writes `bytes` as the whole of `target`, atomically (see above); Unflushed skips both flushes.
void WriteFileAtomically(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                         const WriteFaultHook& faults = {},
                         Durability durability = Durability::Flushed);

// The whole file (read with ReadWholeFile), or nullopt when it does not exist. Other failures
// raise SaveFileError(Io).
std::optional<std::vector<uint8_t>> ReadFileIfExists(const std::filesystem::path& file);

// Makes renames and deletions in `folder` durable. Raises SaveFileError(Io) on failure.
void FlushFolder(const std::filesystem::path& folder);

// Removes the temporary and staging files that a crash left in `folder`; returns how many.
// Missing folders and files that cannot be removed are passed over silently.
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder);

}  // namespace velmora::engine
