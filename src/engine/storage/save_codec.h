// The byte encoding of our storage files: a 16-byte header (magic, format version, document
// kind, flags, body length, CRC-32 of the body) and a body holding a sorted list of typed
// key/value entries.
// Everything is little-endian on every machine, since the cloud copy carries raw bytes between
// devices. Decoding checks every length and tag, so a cut, altered or foreign file raises
// SaveFileError(Damaged) instead of yielding garbage. Used by save_file and preference_store.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/storage/save_value.h"

namespace velmora::engine {

// What a document is, stored in its header so that one kind of file put in the place of
// another reads as damaged. The numbers are part of the file format: never reuse one.
enum class DocumentKind : uint8_t {
    Legacy = 1,        // files of an earlier version, and any save file of no registered kind
    Autosave = 2,      // the current play-through
    Collectables = 3,  // unlock states
    Preferences = 4,   // the preference file
};
const char* KindName(DocumentKind kind);  // "autosave", ...

using FileMagic = std::array<char, 4>;
inline constexpr FileMagic kSaveDocumentMagic{'V', 'L', 'M', 'S'};  // save documents
inline constexpr FileMagic kPreferenceMagic{'V', 'L', 'M', 'P'};    // the preference file
inline constexpr uint16_t kSaveFormatVersion = 2;
// Files written before the header carried a kind; they are read as the kind asked for and
// written back in the current version at their next change.
inline constexpr uint16_t kUntypedFormatVersion = 1;
inline constexpr size_t kSaveHeaderSize = 16;  // bytes before the body

// CRC-32 as used by zip and PNG (reflected, polynomial 0xEDB88320).
uint32_t Crc32(std::span<const uint8_t> bytes);

// The preference file has a magic of its own; every save document shares the other one.
const FileMagic& MagicOf(DocumentKind kind);

std::vector<uint8_t> EncodeSaveFile(const SaveDocument& document, DocumentKind kind);

// Throws SaveFileError(Damaged) naming `fileName` when the bytes are not a document of this
// kind (an untyped one of the same magic passes) with an intact body.
SaveDocument DecodeSaveFile(std::span<const uint8_t> bytes, DocumentKind kind,
                            std::string_view fileName);

}  // namespace velmora::engine
