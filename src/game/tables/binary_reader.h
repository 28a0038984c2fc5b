// BinaryReader: reads table-file fields from an in-memory buffer (little-endian Int32, UInt32,
// Single, Boolean; 7-bit length-prefixed UTF-8 strings; Int32-counted arrays).
// Malformed UTF-8 decodes to U+FFFD, one per maximal invalid subpart. Bad framing never throws:
// the first failure (a field cut off by the end, an impossible count or string length) is kept,
// every later read answers a default, and the caller asks `Failed()` once per row.
// Texts read as TableText are repaired copies, or, for bytes the registry keeps (Texts::View),
// views of those bytes, checked and repaired when first read (table_text.h).
// Used by the record types (records.h) through their field lists and by storyc's dump.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "game/tables/table_ids.h"
#include "game/tables/table_text.h"

namespace velmora {

class BinaryReader {
  public:
    enum class Failure {
        None,
        CutOff,            // a field needs more bytes than are left
        BadArrayCount,     // negative, or more elements than bytes left
        BadStringLength,   // the string runs past the end of the buffer
        LongStringPrefix,  // the length prefix runs over 5 bytes
    };

    enum class Texts {
        Copy,  // every TableText owns its (repaired) text
        View,  // TableTexts view `bytes`, which outlive the rows read from them
    };

    explicit BinaryReader(std::string_view bytes, Texts texts = Texts::Copy)
        : bytes_(bytes), texts_(texts) {}

    std::size_t Position() const { return pos_; }
    std::size_t Length() const { return bytes_.size(); }
    bool HasMore() const { return pos_ < bytes_.size(); }

    int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
    uint32_t ReadUInt32() {
        if (!Need(4)) return 0;
        uint32_t value;
        std::memcpy(&value, bytes_.data() + pos_, 4);
        pos_ += 4;
        return value;
    }
    float ReadSingle() { return std::bit_cast<float>(ReadUInt32()); }
    bool ReadBoolean() {
        if (!Need(1)) return false;
        return bytes_[pos_++] != 0;
    }
    std::string ReadString();
    void ReadString(std::string& out);  // reuses out's storage
    TableText ReadText() {
        const std::size_t start = pos_;
        const std::string_view raw = ReadRawText();
        if (raw.empty()) return {};
        if (texts_ == Texts::View) return TableText::View(bytes_.data() + start);
        return RepairedCopy(raw);
    }
    std::vector<uint32_t> ReadUInt32Array();
    std::vector<int32_t> ReadInt32Array();
    void ReadArray(std::vector<uint32_t>& out);
    void ReadArray(TableIds& out);
    void ReadArray(std::vector<int32_t>& out);

    bool Failed() const { return failure_ != Failure::None; }
    Failure failure() const { return failure_; }
    std::size_t FailurePosition() const { return failurePos_; }  // byte offset of the bad field
    int64_t FailureValue() const { return failureValue_; }       // the bad count or length
    // "string length 900 at byte 12 runs past the end (20 bytes)" and so on; empty when fine.
    std::string FailureText() const;

  private:
    // True when count bytes are left, else records CutOff.
    bool Need(std::size_t count) {
        if (failure_ == Failure::None && bytes_.size() - pos_ >= count) return true;
        NeedFailed(count);
        return false;
    }
    void NeedFailed(std::size_t count);
    // Reads a length prefix and answers the text after it; empty on a failure. Prefixes of one
    // and two bytes (texts up to 16383 bytes) are read here, the rest and every failure by
    // ReadLongRawText.
    std::string_view ReadRawText() {
        const std::size_t left = bytes_.size() - pos_;
        if (failure_ == Failure::None && left >= 2) {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_);
            PrefetchAhead(p);
            std::size_t prefix = 1, length = p[0];
            if (p[0] >= 0x80) {
                prefix = 2;
                length = (p[0] & 0x7Fu) | static_cast<std::size_t>(p[1]) << 7;
            }
            if (p[prefix - 1] < 0x80 && length <= left - prefix) {
                const std::string_view raw(bytes_.data() + pos_ + prefix, length);
                pos_ += prefix + length;
                return raw;
            }
        }
        return ReadLongRawText();
    }
    std::string_view ReadLongRawText();
    // Each text's length prefix says where the next one starts, so walking a text table waits
    // on memory at every text. Texts run to one or two hundred bytes: loading the three cache
    // lines a kilobyte ahead at each text keeps the bytes arriving before the walk needs them.
    // A prefetch never faults, so running past the end of the bytes is harmless.
    static void PrefetchAhead(const unsigned char* at) {
        const auto ahead = reinterpret_cast<uintptr_t>(at) + 1024;
        for (uintptr_t line = 0; line < 3 * 64; line += 64)
            __builtin_prefetch(reinterpret_cast<const void*>(ahead + line));
    }
    static TableText RepairedCopy(std::string_view raw);
    void Fail(Failure failure, std::size_t pos, int64_t value);
    template <typename T>
    void ReadArrayOf(std::vector<T>& out);

    std::string_view bytes_;
    Texts texts_;
    std::size_t pos_ = 0;
    Failure failure_ = Failure::None;
    std::size_t failurePos_ = 0;
    int64_t failureValue_ = 0;
};

// Appends `bytes` to `out` as UTF-8, replacing every maximal invalid subpart with U+FFFD.
void AppendUtf8Sanitized(std::string_view bytes, std::string& out);
bool IsValidUtf8(std::string_view bytes);

}  // namespace velmora
