/*
 * Recognises a sound file by its leading tag, reads channels, rate and length out of WAV or Ogg
 * Vorbis headers, and builds 16-bit PCM WAV files. ProbeClip picks the parser; each parser checks
 * its header fields before using them and leaves through Fail with a reason when one does not
 * hold. The small integer readers do no bounds checks, so the parsers compare sizes before calling
 * them.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cstring>

namespace velmora::engine {
namespace {

// Little-endian; the caller must have checked that b[at + 1] exists.
uint16_t U16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
// Each byte is widened before its shift, because a top byte of 0x80 or more shifted by 24 would
// not fit a signed int.
uint32_t U32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint64_t U64(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint64_t>(U32(b, at)) | (static_cast<uint64_t>(U32(b, at + 4)) << 32);
}
// False when the tag would run past the end, so callers may test any offset without a size check.
bool Tag(std::span<const uint8_t> b, size_t at, const char* tag) {
    const size_t n = std::strlen(tag);
    return at + n <= b.size() && std::memcmp(b.data() + at, tag, n) == 0;
}
std::optional<ClipInfo> Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}

constexpr uint16_t kWavPcm = 1;
constexpr uint16_t kWavFloat = 3;
constexpr uint16_t kWavExtensible = 0xFFFE;
constexpr int kMaxChannels = 8;
constexpr uint32_t kMaxRate = 384000;

// The lower bounds keep the length divisions away from zero; the upper one keeps the rate within
// an int.
bool PlausibleFormat(uint32_t channels, uint32_t rate) {
    return channels >= 1 && channels <= kMaxChannels && rate >= 1 && rate <= kMaxRate;
}

std::optional<ClipInfo> ProbeWav(std::span<const uint8_t> b, std::string* error) {
    if (!Tag(b, 8, "WAVE")) return Fail(error, "RIFF file is not WAVE");
    std::optional<ClipInfo> info;
    uint16_t blockAlign = 0;
    // The chunks follow the RIFF tag, the file size and the WAVE tag, 4 bytes each.
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint32_t size = U32(b, at + 4);
        const size_t body = at + 8;
        if (Tag(b, at, "fmt ")) {
            if (size < 16 || body + 16 > b.size()) return Fail(error, "WAV fmt chunk too short");
            const uint16_t encoding = U16(b, body);
            if (encoding != kWavPcm && encoding != kWavFloat && encoding != kWavExtensible)
                return Fail(error, "WAV encoding is not PCM or float");
            const uint16_t channels = U16(b, body + 2);
            const uint32_t rate = U32(b, body + 4);
            blockAlign = U16(b, body + 12);
            if (!PlausibleFormat(channels, rate) || blockAlign == 0)
                return Fail(error, "WAV fmt chunk has impossible values");
            info = ClipInfo{ClipFormat::Wav, channels, static_cast<int>(rate), 0.0};
        } else if (Tag(b, at, "data")) {
            // The length needs the frame size and rate from fmt, so the order of the chunks
            // matters.
            if (!info) return Fail(error, "WAV data chunk before its fmt chunk");
            // Writers that stream sometimes leave the size too large: count what is there.
            const size_t bytes = std::min<size_t>(size, b.size() - body);
            // The integer division drops an incomplete last frame: 176402 bytes at 4 per frame and
            // 44100 Hz give 44100 frames, 1.0 s.
            info->duration = static_cast<double>(bytes / blockAlign) / info->sampleRate;
            return info;
        }
        // Chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
        at = body + size + (size & 1u);
    }
    return Fail(error, info ? "WAV data chunk missing" : "WAV fmt chunk missing");
}

constexpr size_t kOggHeader = 27;  // bytes of a page header before its segment table

std::optional<ClipInfo> ProbeOgg(std::span<const uint8_t> b, std::string* error) {
    if (b.size() < kOggHeader || b[4] != 0) return Fail(error, "Ogg page header damaged");
    // Byte 26 counts the segment table's one-byte entries, so with one entry the first packet
    // starts at 28.
    const size_t packet = kOggHeader + b[26];
    if (Tag(b, packet, "OpusHead")) return Fail(error, "Ogg Opus is not supported (use Vorbis)");
    if (!Tag(b, packet, "\x01vorbis") || packet + 16 > b.size())
        return Fail(error, "Ogg stream is not Vorbis");
    const uint8_t channels = b[packet + 11];
    const uint32_t rate = U32(b, packet + 12);
    if (!PlausibleFormat(channels, rate)) return Fail(error, "Vorbis header has impossible values");
    const uint32_t serial = U32(b, 14);
    // The length is the granule position (frames) of the stream's last page.
    for (size_t at = b.size() - kOggHeader + 1; at-- > 0;) {
        // Searched backwards from the last offset where a whole header fits; the serial skips
        // pages of other streams.
        if (!Tag(b, at, "OggS") || U32(b, at + 14) != serial) continue;
        const auto granule = static_cast<int64_t>(U64(b, at + 6));
        if (granule < 0) continue;  // a page on which no packet ends
        return ClipInfo{ClipFormat::OggVorbis, channels, static_cast<int>(rate),
                        static_cast<double>(granule) / rate};
    }
    return Fail(error, "Ogg stream has no page with a position");
}

}  // namespace

// A RIFF file under 12 bytes has no room for the WAVE tag and gets the general message.
std::optional<ClipInfo> ProbeClip(std::span<const uint8_t> bytes, std::string* error) {
    if (Tag(bytes, 0, "RIFF") && bytes.size() >= 12) return ProbeWav(bytes, error);
    if (Tag(bytes, 0, "OggS")) return ProbeOgg(bytes, error);
    return Fail(error, "not a WAV or Ogg file");
}

std::vector<uint8_t> EncodeWav(std::span<const int16_t> interleaved, int channels, int sampleRate) {
    const auto dataBytes = static_cast<uint32_t>(interleaved.size() * 2);
    const auto ch = static_cast<uint32_t>(channels);
    const auto rate = static_cast<uint32_t>(sampleRate);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    // Lowest byte first, whatever the byte order of the machine.
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto tag = [&out](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    // The bytes after this field: 36 of header plus the samples. 100 mono samples give 236 here
    // and a file of 244.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(kWavPcm, 2);
    put(ch, 2);
    put(rate, 4);
    put(rate * ch * 2, 4);  // bytes per second
    put(ch * 2, 2);         // bytes per frame
    put(16, 2);             // bits per sample
    tag("data");
    put(dataBytes, 4);
    for (const int16_t s : interleaved) put(static_cast<uint16_t>(s), 2);
    return out;
}

}  // namespace velmora::engine
