/*
 * Encodes table-file fields by appending their bytes to one growing buffer, with every multi-byte
 * number and array element going through WriteUInt32.
 */
#include "game/tables/binary_writer.h"

#include <bit>
#include <cstring>

namespace velmora {

void BinaryWriter::WriteUInt32(uint32_t value) {
    char raw[4];
    std::memcpy(raw, &value, 4);  // little-endian host, checked in binary_reader.cpp
    bytes_.append(raw, 4);
}

void BinaryWriter::WriteInt32(int32_t value) { WriteUInt32(static_cast<uint32_t>(value)); }

void BinaryWriter::WriteSingle(float value) { WriteUInt32(std::bit_cast<uint32_t>(value)); }

void BinaryWriter::WriteBoolean(bool value) { bytes_.push_back(value ? '\1' : '\0'); }

void BinaryWriter::WriteString(std::string_view utf8) {
    uint64_t length = utf8.size();
    // Seven bits go out per byte, lowest first, with 0x80 marking that more follow: length 300
    // becomes AC 02. Testing at the bottom of the loop gives an empty string its single 0 byte.
    do {
        unsigned char b = length & 0x7F;
        length >>= 7;
        if (length != 0) b |= 0x80;
        bytes_.push_back(static_cast<char>(b));
    } while (length != 0);
    bytes_.append(utf8);
}

void BinaryWriter::WriteArray(std::span<const uint32_t> values) {
    WriteInt32(static_cast<int32_t>(values.size()));
    for (uint32_t v : values) WriteUInt32(v);
}

void BinaryWriter::WriteArray(std::span<const int32_t> values) {
    WriteInt32(static_cast<int32_t>(values.size()));
    for (int32_t v : values) WriteInt32(v);
}

}  // namespace velmora
