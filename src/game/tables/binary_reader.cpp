/*
 * Reads numbers, strings and arrays from a little-endian byte buffer and delivers text as valid
 * UTF-8. Each read moves pos_ forward; the first failure is recorded and puts pos_ at the end, so
 * a caller can run a series of reads and check for failure afterwards. Length prefixes and array
 * counts are compared with the remaining bytes before they are used. Text is first validated, by
 * 32-byte AVX2 blocks or by a scalar loop, and only invalid text takes the slower repair path.
 */
#include "game/tables/binary_reader.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/text/utf8.h"

namespace velmora {

// Array elements are copied straight from the buffer into integers, so the host's byte order has
// to match the file's.
static_assert(std::endian::native == std::endian::little,
              "table files are little-endian; add byte swapping for this platform");

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Appends `bytes`, replacing each maximal invalid subpart with U+FFFD (the careful path).
void AppendRepaired(std::string_view bytes, std::string& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    std::size_t runStart = 0;  // start of the pending run of valid bytes
    while (i < n) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        std::size_t subpart = 0;
        if (const std::size_t len = engine::utf8::WellFormedLength(s, n, i, &subpart)) {
            i += len;
            continue;
        }
        // Flushes the valid run before the bad bytes, then restarts the run behind them. For 'A'
        // FF 'B' this writes "A" and U+FFFD, and the final append adds "B". The loop needs subpart
        // to be at least 1 here, or i would never advance.
        out.append(bytes.data() + runStart, i - runStart);
        out.append(kReplacement);
        i += subpart;
        runStart = i;
    }
    out.append(bytes.data() + runStart, n - runStart);
}

bool IsValidUtf8Scalar(const unsigned char* s, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        // ASCII fast path, eight bytes at a time.
        while (i + 8 <= n) {
            uint64_t word;
            // memcpy because s + i need not be aligned for a 64-bit load.
            std::memcpy(&word, s + i, 8);
            // The mask picks the top bit of all eight bytes; a set bit means at least one is not
            // ASCII, and the code below then steps to it byte by byte.
            if (word & 0x8080808080808080ull) break;
            i += 8;
        }
        // The eight-byte loop can stop exactly at n, where s[i] would lie past the end.
        if (i >= n) break;
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        std::size_t subpart = 0;
        const std::size_t len = engine::utf8::WellFormedLength(s, n, i, &subpart);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

#if defined(__x86_64__)
// Vectorised validation, 32 bytes per block: each byte is classified by lookups on the high
// and low nibble of the byte before it and on its own high nibble; the three class masks are
// ANDed, so any bit left marks an error (too short or long, overlong, surrogate, above
// U+10FFFF). Continuation bytes in third and fourth position are matched against the lead
// bytes two and three places back.
class Utf8BlockChecker {
  public:
    __attribute__((target("avx2"))) Utf8BlockChecker() {
        // One bit per kind of error. kTooLarge1000 and kOverlong4 can share bit 6 because both
        // mean an F_ byte followed by 8_, and either one is an error: F0 is overlong there, F5 and
        // up are too large.
        constexpr char kTooShort = 1 << 0, kTooLong = 1 << 1, kOverlong3 = 1 << 2,
                       kTooLarge = 1 << 3, kSurrogate = 1 << 4, kOverlong2 = 1 << 5,
                       kTooLarge1000 = 1 << 6, kOverlong4 = 1 << 6;
        // Not an error by itself: it marks a continuation byte after another one, which Check
        // weighs against the lead bytes further back.
        constexpr char kTwoConts = static_cast<char>(1 << 7);
        // These classes do not depend on the low nibble of the previous byte, so every low-nibble
        // entry must carry them or the AND would lose them.
        constexpr char kCarry = kTooShort | kTooLong | kTwoConts;
        constexpr char kLead2 = kTooShort | kOverlong2,
                       kLead3 = kTooShort | kOverlong3 | kSurrogate,
                       kLead4 = kTooShort | kTooLarge | kTooLarge1000 | kOverlong4;
        // Indexed by the high nibble of the previous byte. The 16 entries appear twice because the
        // shuffle looks up each 128-bit half separately; a change to one half must be made in the
        // other. Example: for C0 80 the three tables share only kOverlong2, so the pair is
        // rejected.
        byte1High_ = _mm256_setr_epi8(
            kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
            kTwoConts, kTwoConts, kTwoConts, kTwoConts, kLead2, kTooShort, kLead3, kLead4, kTooLong,
            kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTwoConts,
            kTwoConts, kTwoConts, kTwoConts, kLead2, kTooShort, kLead3, kLead4);
        constexpr char kLow0 = kCarry | kOverlong3 | kOverlong2 | kOverlong4,
                       kLow1 = kCarry | kOverlong2, kLow4 = kCarry | kTooLarge,
                       kLarge = kCarry | kTooLarge | kTooLarge1000, kLowD = kLarge | kSurrogate;
        byte1Low_ = _mm256_setr_epi8(kLow0, kLow1, kCarry, kCarry, kLow4, kLarge, kLarge, kLarge,
                                     kLarge, kLarge, kLarge, kLarge, kLarge, kLowD, kLarge, kLarge,
                                     kLow0, kLow1, kCarry, kCarry, kLow4, kLarge, kLarge, kLarge,
                                     kLarge, kLarge, kLarge, kLarge, kLarge, kLowD, kLarge, kLarge);
        constexpr char kCont8 =
            kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4;
        constexpr char kCont9 = kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge;
        constexpr char kContAB = kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge;
        constexpr char kS = kTooShort;
        byte2High_ = _mm256_setr_epi8(kS, kS, kS, kS, kS, kS, kS, kS, kCont8, kCont9, kContAB,
                                      kContAB, kS, kS, kS, kS, kS, kS, kS, kS, kS, kS, kS, kS,
                                      kCont8, kCont9, kContAB, kContAB, kS, kS, kS, kS);
        // Lead bytes in the last three places that the block cannot finish.
        constexpr char kAny = static_cast<char>(0xFF);
        // Subtracted with saturation, this leaves a non-zero byte only for a lead too near the
        // end: F0 or more in the third last place, E0 or more in the second last, C0 or more in
        // the last. A block ending in E2 leaves E2 - BF = 23.
        incompleteLimit_ = _mm256_setr_epi8(
            kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny,
            kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny,
            kAny, static_cast<char>(0xEF), static_cast<char>(0xDF), static_cast<char>(0xBF));
        error_ = _mm256_setzero_si256();
        previousIncomplete_ = _mm256_setzero_si256();
    }

    // Checks the 32 bytes at `block`; `before` points at the 32 bytes preceding them (only the
    // last three matter), or nullptr at the start of the text.
    __attribute__((target("avx2"))) void Check(const unsigned char* block,
                                               const unsigned char* before) {
        const __m256i input = Load(block);
        if (_mm256_movemask_epi8(input) == 0) {  // all ASCII
            // ASCII cannot continue a sequence, so anything left open by the block before is an
            // error. previousIncomplete_ may keep its value here, as its bits are now in error_
            // anyway.
            error_ = _mm256_or_si256(error_, previousIncomplete_);
            return;
        }
        const __m256i previous = before ? Load(before) : _mm256_setzero_si256();
        const __m256i lowNibble = _mm256_set1_epi8(0x0F);
        // Joins the upper half of the previous block to the lower half of this one. The byte align
        // below works within 128-bit halves, so without this step the first bytes of each half
        // would get the wrong predecessors.
        const __m256i carried = _mm256_permute2x128_si256(previous, input, 0x21);
        const __m256i prev1 = _mm256_alignr_epi8(input, carried, 15);
        const __m256i prev2 = _mm256_alignr_epi8(input, carried, 14);
        const __m256i prev3 = _mm256_alignr_epi8(input, carried, 13);
        // The shift works on 16-bit units and drags in bits of the neighbouring byte; the mask
        // removes them.
        const __m256i c1 = _mm256_shuffle_epi8(
            byte1High_, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), lowNibble));
        const __m256i c2 = _mm256_shuffle_epi8(byte1Low_, _mm256_and_si256(prev1, lowNibble));
        const __m256i c3 = _mm256_shuffle_epi8(
            byte2High_, _mm256_and_si256(_mm256_srli_epi16(input, 4), lowNibble));
        const __m256i special = _mm256_and_si256(_mm256_and_si256(c1, c2), c3);
        // The saturating subtraction sets the top bit only for leads of three or four bytes: E2 -
        // 60 = 82, but DF - 60 = 7F. The next line does the same for F0 and up, three places back.
        const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(0xE0 - 0x80));
        const __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8(0xF0 - 0x80));
        const __m256i must23 = _mm256_and_si256(_mm256_or_si256(third, fourth),
                                                _mm256_set1_epi8(static_cast<char>(0x80)));
        // The 80 bit must be in both masks or in neither. In E2 82 AC, the AC follows a
        // continuation byte and has E2 two places back, so the bits cancel. A missing or surplus
        // continuation leaves the bit set, and the other error bits pass through unchanged.
        error_ = _mm256_or_si256(error_, _mm256_xor_si256(must23, special));
        previousIncomplete_ = _mm256_subs_epu8(input, incompleteLimit_);
    }

    // True when no block had an error and the text does not end inside a sequence.
    __attribute__((target("avx2"))) bool Valid() const {
        const __m256i error = _mm256_or_si256(error_, previousIncomplete_);
        return _mm256_testz_si256(error, error) != 0;
    }

  private:
    __attribute__((target("avx2"))) static __m256i Load(const unsigned char* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }

    __m256i byte1High_, byte1Low_, byte2High_, incompleteLimit_;
    // error_ only gains bits, so a single Valid call after the last block answers for the whole
    // text. Blocks must be checked in text order, since previousIncomplete_ carries over to the
    // next one.
    __m256i error_, previousIncomplete_;
};

__attribute__((target("avx2"))) bool IsValidUtf8Avx2(const unsigned char* s, std::size_t n) {
    Utf8BlockChecker checker;
    const std::size_t whole = n & ~std::size_t{31};
    for (std::size_t i = 0; i < whole; i += 32) checker.Check(s + i, i ? s + i - 32 : nullptr);
    if (whole != n) {
        // The block at n - 32 needs its predecessor at n - 64, hence the limit. With n = 70 the
        // blocks start at 0, 32 and 38; with n = 40 the last 8 bytes go through the padded buffer.
        if (n >= 64) {
            // The last 32 bytes again, overlapping the block before: rechecking bytes is
            // harmless, and the block ends exactly at the end of the text.
            checker.Check(s + n - 32, s + n - 64);
        } else {
            alignas(32) unsigned char tail[32] = {};  // zeros after the end cut any sequence
            std::memcpy(tail, s + whole, n - whole);
            checker.Check(tail, whole ? s : nullptr);
        }
    }
    return checker.Valid();
}

// Must be asked before IsValidUtf8Avx2 is called, because a processor without AVX2 cannot execute
// its instructions. The answer is found once and kept.
bool HasAvx2() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return has;
}
#endif

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
#if defined(__x86_64__)
    // Length and processor decide the path, so both validators must accept exactly the same texts.
    if (bytes.size() >= 32 && HasAvx2()) return IsValidUtf8Avx2(s, bytes.size());
#endif
    return IsValidUtf8Scalar(s, bytes.size());
}

// Adds to what `out` already holds. `bytes` must not be a view of `out`: the repair path appends
// in several steps, and a reallocation would leave the view dangling.
void AppendUtf8Sanitized(std::string_view bytes, std::string& out) {
    if (IsValidUtf8(bytes))
        out.append(bytes);
    else
        AppendRepaired(bytes, out);
}

// Keeps the first failure only. Once pos_ is at the end, later reads may fail as well, and they
// must not hide the place where the data went wrong.
void BinaryReader::Fail(Failure failure, std::size_t pos, int64_t value) {
    if (failure_ != Failure::None) return;
    failure_ = failure;
    failurePos_ = pos;
    failureValue_ = value;
    pos_ = bytes_.size();  // nothing more is read from a broken buffer
}

void BinaryReader::NeedFailed(std::size_t count) {
    Fail(Failure::CutOff, pos_, static_cast<int64_t>(count));
}

// The length comes in groups of seven bits, lowest first, with the top bit of a byte meaning that
// another follows: AC 02 is 44 + 2 * 128 = 300. The result is a view into the buffer, not a copy,
// so it is valid only as long as those bytes are.
std::string_view BinaryReader::ReadLongRawText() {
    const std::size_t start = pos_;
    uint64_t length = 0;
    for (int shift = 0;; shift += 7) {
        // Five bytes use the shifts 0 to 28; a sixth is refused before it is read.
        if (shift == 35) {
            Fail(Failure::LongStringPrefix, start, 0);
            return {};
        }
        if (!Need(1)) return {};
        const auto b = static_cast<unsigned char>(bytes_[pos_++]);
        length |= static_cast<uint64_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) break;
    }
    if (length > bytes_.size() - pos_) {
        // Reports the start of the prefix, not of the text, as the place of the failure.
        Fail(Failure::BadStringLength, start, static_cast<int64_t>(length));
        return {};
    }
    const std::string_view raw = bytes_.substr(pos_, static_cast<std::size_t>(length));
    pos_ += raw.size();
    return raw;
}

// The old content of `out` is gone even when the read fails.
void BinaryReader::ReadString(std::string& out) {
    out.clear();
    AppendUtf8Sanitized(ReadRawText(), out);
}

TableText BinaryReader::RepairedCopy(std::string_view raw) {
    std::string repaired;
    AppendUtf8Sanitized(raw, repaired);
    return TableText(repaired);
}

std::string BinaryReader::ReadString() {
    std::string out;
    ReadString(out);
    return out;
}

// T must be a plain four-byte type, since sizes are computed as count * 4 and the elements are
// copied as raw bytes.
template <typename T>
void BinaryReader::ReadArrayOf(std::vector<T>& out) {
    out.clear();
    const std::size_t start = pos_;
    const int32_t count = ReadInt32();
    if (Failed()) return;
    // Widened to 64 bits so that a large count cannot overflow when multiplied. The test comes
    // before the resize, so a damaged count cannot cause a huge allocation. With 10 bytes left, a
    // count of 3 needs 12 and fails.
    if (count < 0 || static_cast<uint64_t>(count) * 4 > bytes_.size() - pos_) {
        Fail(Failure::BadArrayCount, start, count);
        return;
    }
    out.resize(static_cast<std::size_t>(count));
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (count > 0) std::memcpy(out.data(), bytes_.data() + pos_, out.size() * 4);
    pos_ += out.size() * 4;
}

void BinaryReader::ReadArray(std::vector<uint32_t>& out) { ReadArrayOf(out); }

void BinaryReader::ReadArray(TableIds& out) {
    out = {};
    const std::size_t start = pos_;
    const int32_t count = ReadInt32();
    if (Failed()) return;
    if (count < 0 || static_cast<uint64_t>(count) * 4 > bytes_.size() - pos_) {
        Fail(Failure::BadArrayCount, start, count);
        return;
    }
    const auto n = static_cast<std::size_t>(count);
    // Short lists (the usual ones) go through the stack; the bytes need not be aligned.
    uint32_t few[3];
    // Stays empty for up to three values, which use `few`; a fourth moves the whole list here.
    std::vector<uint32_t> many(n > std::size(few) ? n : 0);
    uint32_t* values = n > std::size(few) ? many.data() : few;
    if (n > 0) std::memcpy(values, bytes_.data() + pos_, n * 4);
    // The span points at local memory, so Assign must take the values over and not keep the
    // pointer.
    out.Assign({values, n});
    pos_ += n * 4;
}
void BinaryReader::ReadArray(std::vector<int32_t>& out) { ReadArrayOf(out); }

// An empty result can mean a count of zero or a failed read; only the reader's failure state tells
// them apart.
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
    // Example: a count of -1 read at byte 12 of 40 gives "impossible array count -1 at byte 12 (40
    // bytes)".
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
