// Whole-file reads: the one way the engine, the game and the tools read a file into memory.
// A read fills the caller's buffer from the file's start to its real end (the size the file
// system reports is only the first guess, so a growing or special file is still read whole)
// and answers the system's reason when it cannot: no_such_file_or_directory for a missing
// file, is_a_directory for a folder, whatever open or read reported otherwise. Callers word
// their own diagnostics from it (`error.message()`). POSIX; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace velmora::engine {

// Replaces `out` with the whole of `file`. Answers no error on success; on failure `out` is
// empty.
std::error_code ReadWholeFile(const std::filesystem::path& file, std::string& out);
std::error_code ReadWholeFile(const std::filesystem::path& file, std::vector<uint8_t>& out);

}  // namespace velmora::engine
