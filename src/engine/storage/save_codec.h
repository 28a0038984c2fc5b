// The byte encoding of our storage files: a 16-byte header (magic, format version, flags, body
// length, CRC-32 of the body) and a body holding a sorted list of typed key/value entries.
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

using FileMagic = std::array<char, 4>;
inline constexpr FileMagic kSaveDocumentMagic{'V', 'L', 'M', 'S'};  // save documents
inline constexpr FileMagic kPreferenceMagic{'V', 'L', 'M', 'P'};    // the preference file
inline constexpr uint16_t kSaveFormatVersion = 1;
inline constexpr size_t kSaveHeaderSize = 16;  // bytes before the body

// CRC-32 as used by zip and PNG (reflected, polynomial 0xEDB88320).
uint32_t Crc32(std::span<const uint8_t> bytes);

std::vector<uint8_t> EncodeSaveFile(const SaveDocument& document, const FileMagic& magic);

// Throws SaveFileError(Damaged) naming `fileName` when the bytes are not a document of this
// magic and version with an intact body.
SaveDocument DecodeSaveFile(std::span<const uint8_t> bytes, const FileMagic& magic,
                            std::string_view fileName);

}  // namespace velmora::engine
