#include "game/tables/binary_reader.h"

#include <bit>
#include <cstring>

namespace velmora {

static_assert(std::endian::native == std::endian::little,
              "table files are little-endian; add byte swapping for this platform");

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one. For an invalid start,
// *subpart receives the length of its maximal invalid subpart (at least 1).
std::size_t ValidSequenceAt(const unsigned char* s, std::size_t n, std::size_t i,
                            std::size_t* subpart) {
    const unsigned char c = s[i];
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        if (c == 0xE0) lo = 0xA0;  // no overlong forms
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        if (c == 0xF0) lo = 0x90;  // no overlong forms
        if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        *subpart = 1;
        return 0;
    }
    std::size_t k = 1;
    for (; k <= need; ++k) {
        if (i + k >= n) break;
        const unsigned char b = s[i + k];
        const bool ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
        if (!ok) break;
    }
    if (k > need) return need + 1;
    *subpart = k;  // the lead byte plus the continuation bytes that were still possible
    return 0;
}

}  // namespace

void AppendUtf8Sanitized(std::string_view bytes, std::string& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    std::size_t runStart = 0;  // start of the pending run of valid bytes
    while (i < n) {
        // ASCII fast path, eight bytes at a time.
        while (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, s + i, 8);
            if (word & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= n) break;
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        std::size_t subpart = 0;
        if (const std::size_t len = ValidSequenceAt(s, n, i, &subpart)) {
            i += len;
            continue;
        }
        out.append(bytes.data() + runStart, i - runStart);
        out.append(kReplacement);
        i += subpart;
        runStart = i;
    }
    out.append(bytes.data() + runStart, n - runStart);
}

void BinaryReader::Fail(Failure failure, std::size_t pos, int64_t value) {
    if (failure_ != Failure::None) return;
    failure_ = failure;
    failurePos_ = pos;
    failureValue_ = value;
    pos_ = bytes_.size();  // nothing more is read from a broken buffer
}

bool BinaryReader::Need(std::size_t count) {
    if (failure_ != Failure::None) return false;
    if (bytes_.size() - pos_ >= count) return true;
    Fail(Failure::CutOff, pos_, static_cast<int64_t>(count));
    return false;
}

int32_t BinaryReader::ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }

uint32_t BinaryReader::ReadUInt32() {
    if (!Need(4)) return 0;
    uint32_t value;
    std::memcpy(&value, bytes_.data() + pos_, 4);
    pos_ += 4;
    return value;
}

float BinaryReader::ReadSingle() { return std::bit_cast<float>(ReadUInt32()); }

bool BinaryReader::ReadBoolean() {
    if (!Need(1)) return false;
    return bytes_[pos_++] != 0;
}

void BinaryReader::ReadString(std::string& out) {
    out.clear();
    const std::size_t start = pos_;
    uint64_t length = 0;
    for (int shift = 0;; shift += 7) {
        if (shift == 35) {
            Fail(Failure::LongStringPrefix, start, 0);
            return;
        }
        if (!Need(1)) return;
        const auto b = static_cast<unsigned char>(bytes_[pos_++]);
        length |= static_cast<uint64_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) break;
    }
    if (length > bytes_.size() - pos_) {
        Fail(Failure::BadStringLength, start, static_cast<int64_t>(length));
        return;
    }
    const std::string_view raw = bytes_.substr(pos_, static_cast<std::size_t>(length));
    pos_ += raw.size();
    AppendUtf8Sanitized(raw, out);
}

std::string BinaryReader::ReadString() {
    std::string out;
    ReadString(out);
    return out;
}

template <typename T>
void BinaryReader::ReadArrayOf(std::vector<T>& out) {
    out.clear();
    const std::size_t start = pos_;
    const int32_t count = ReadInt32();
    if (Failed()) return;
    if (count < 0 || static_cast<uint64_t>(count) * 4 > bytes_.size() - pos_) {
        Fail(Failure::BadArrayCount, start, count);
        return;
    }
    out.resize(static_cast<std::size_t>(count));
    if (count > 0) std::memcpy(out.data(), bytes_.data() + pos_, out.size() * 4);
    pos_ += out.size() * 4;
}

void BinaryReader::ReadArray(std::vector<uint32_t>& out) { ReadArrayOf(out); }
void BinaryReader::ReadArray(std::vector<int32_t>& out) { ReadArrayOf(out); }

std::vector<uint32_t> BinaryReader::ReadUInt32Array() {
    std::vector<uint32_t> out;
    ReadArrayOf(out);
    return out;
}

std::vector<int32_t> BinaryReader::ReadInt32Array() {
    std::vector<int32_t> out;
    ReadArrayOf(out);
    return out;
}

std::string BinaryReader::FailureText() const {
    const std::string at = " at byte " + std::to_string(failurePos_);
    const std::string size = " (" + std::to_string(bytes_.size()) + " bytes)";
    switch (failure_) {
        case Failure::None:
            return {};
        case Failure::CutOff:
            return "field" + at + " is cut off by the end of the data" + size;
        case Failure::BadArrayCount:
            return "impossible array count " + std::to_string(failureValue_) + at + size;
        case Failure::BadStringLength:
            return "string length " + std::to_string(failureValue_) + at +
                   " runs past the end of the data" + size;
        case Failure::LongStringPrefix:
            return "string length prefix longer than 5 bytes" + at;
    }
    return {};
}

}  // namespace velmora
