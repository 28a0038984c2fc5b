// BinaryWriter: the inverse of BinaryReader. Appends table-file fields to a byte buffer in the
// same little-endian, 7-bit length-prefixed layout. Used by storyc's build, by tests that make
// fixtures and by the table benchmark.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace velmora {

class BinaryWriter {
  public:
    void WriteInt32(int32_t value);
    void WriteUInt32(uint32_t value);
    void WriteSingle(float value);
    void WriteBoolean(bool value);            // 1 or 0
    void WriteString(std::string_view utf8);  // written as given, not re-encoded
    void WriteArray(std::span<const uint32_t> values);
    void WriteArray(std::span<const int32_t> values);
    void WriteBytes(std::string_view raw) { bytes_.append(raw); }  // already encoded fields

    const std::string& Bytes() const { return bytes_; }
    std::string Take() { return std::move(bytes_); }

  private:
    std::string bytes_;
};

}  // namespace velmora
