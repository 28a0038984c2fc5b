// Clip facts from file headers: WAV and Ogg Vorbis accepted with their length, everything
// else refused with a reason, whatever back-end later plays the clip.
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace velmora::engine {
namespace {

using Bytes = std::vector<uint8_t>;

// The samples are interleaved, so the vector holds frames times channels: 1.5 s of stereo at 44100
// Hz is 66150 frames and 132300 samples. The cast drops any fraction of a frame, so the tests use
// lengths that come to whole frames.
Bytes Wav(double seconds, int channels = 1, int rate = 8000) {
    const std::vector<int16_t> samples(
        static_cast<size_t>(seconds * rate) * static_cast<size_t>(channels), 0);
    return EncodeWav(samples, channels, rate);
}

// Overwrites two bytes in place, low byte first as RIFF stores its numbers. Nothing checks the
// range, so `at + 1` must lie inside the vector.
void Put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// An Ogg stream of two pages: the codec's identification packet, then a last page at `granule`.
Bytes Ogg(const std::string& firstPacket, int64_t granule) {
    Bytes out;
    // Builds a 27-byte page header, then a one-entry segment table and the packet, or neither when
    // the packet is empty. One length byte can describe a packet of at most 254 bytes, since 255
    // would mean that the packet goes on in another segment.
    auto page = [&out](uint8_t type, int64_t position, uint32_t sequence,
                       const std::string& packet) {
        const char* magic = "OggS";
        out.insert(out.end(), magic, magic + 4);
        out.push_back(0);  // version
        out.push_back(type);
        for (int i = 0; i < 8; ++i)
            out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(position) >> (8 * i)));
        // The checksum stays 0 and the length test still expects the stream to be read, so these
        // pages suit only a reader that does not verify it.
        for (uint32_t v : {0x1234u, sequence, 0u})  // serial, sequence, checksum
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        out.push_back(packet.empty() ? 0 : 1);  // segments
        if (!packet.empty()) out.push_back(static_cast<uint8_t>(packet.size()));
        out.insert(out.end(), packet.begin(), packet.end());
    };
    // Type 2 marks the first page of a stream and type 4 the last, which carries no packet here,
    // just the position that gives the length.
    page(2, 0, 0, firstPacket);
    page(4, granule, 1, "");
    return out;
}

// The channel count lands at byte 11 and the rate at bytes 12 to 15, low byte first: 44100 is
// 0xAC44 and is written 44 AC 00 00.
std::string VorbisId(uint8_t channels, uint32_t rate) {
    std::string p("\x01vorbis", 7);
    p += std::string(4, '\0');  // version
    p += static_cast<char>(channels);
    for (int i = 0; i < 4; ++i) p += static_cast<char>(rate >> (8 * i));
    p += std::string(13, '\0');  // bit rates, block sizes, framing
    return p;
}

TEST(AudioClipTest, EncodedWavReadsBackWithItsFormatAndLength) {
    const auto mono = ProbeClip(Wav(0.25));
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->format, ClipFormat::Wav);
    EXPECT_EQ(mono->channels, 1);
    EXPECT_EQ(mono->sampleRate, 8000);
    EXPECT_DOUBLE_EQ(mono->duration, 0.25);
    const auto stereo = ProbeClip(Wav(1.5, 2, 44100));
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->channels, 2);
    EXPECT_DOUBLE_EQ(stereo->duration, 1.5);

    const Bytes bytes = Wav(0.1);
    // 0.1 s at 8000 Hz is 800 samples of two bytes behind a 44-byte header. The refused cases
    // below patch and cut files at fixed offsets, which hold only while EncodeWav keeps this
    // layout.
    ASSERT_EQ(bytes.size(), 44u + 800 * 2);
    EXPECT_EQ(std::memcmp(bytes.data() + 36, "data", 4), 0);
}

TEST(AudioClipTest, OggVorbisTakesItsLengthFromTheLastPage) {
    const auto info = ProbeClip(Ogg(VorbisId(2, 44100), 88200));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->format, ClipFormat::OggVorbis);
    EXPECT_EQ(info->channels, 2);
    EXPECT_EQ(info->sampleRate, 44100);
    // 88200 samples at 44100 per second make 2 s.
    EXPECT_DOUBLE_EQ(info->duration, 2.0);
}

struct BadCase {
    const char* name;
    // A function rather than the bytes themselves, so each file is built when its test runs and
    // not while the cases are registered.
    std::function<Bytes()> bytes;
    const char* why;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadClipTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadClipTest, IsRefusedWithItsReason) {
    std::string why;
    EXPECT_FALSE(ProbeClip(GetParam().bytes(), &why));
    EXPECT_EQ(why, GetParam().why);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadClipTest,
    ::testing::Values(
        BadCase{"Empty", [] { return Bytes{}; }, "not a WAV or Ogg file"},
        BadCase{"Text",
                [] { return Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}; },
                "not a WAV or Ogg file"},
        BadCase{"RiffButNotWave",
                [] {
                    Bytes b = Wav(0.1);
                    // Bytes 8 to 11 spell WAVE; changing the last one leaves the RIFF mark at the
                    // front intact, so the refusal must come from the second check.
                    b[11] = 'X';
                    return b;
                },
                "RIFF file is not WAVE"},
        BadCase{"NoDataChunk",
                [] {
                    Bytes b = Wav(0.1);
                    // 36 bytes are the 12 of the RIFF header and the 24 of the fmt chunk, so the
                    // file ends just where the data chunk would begin.
                    b.resize(36);
                    return b;
                },
                "WAV data chunk missing"},
        BadCase{"NoFmtChunk",
                [] {
                    Bytes b = Wav(0.1);
                    // Keeps the RIFF mark, the size and WAVE, and no chunk at all.
                    b.resize(12);
                    return b;
                },
                "WAV fmt chunk missing"},
        BadCase{"CompressedWav",
                [] {
                    Bytes b = Wav(0.1);
                    // The body of the fmt chunk starts at byte 20 with the encoding tag; the
                    // channel count follows at byte 22.
                    Put16(b, 20, 2);  // MS ADPCM
                    return b;
                },
                "WAV encoding is not PCM or float"},
        BadCase{"NoChannels",
                [] {
                    Bytes b = Wav(0.1);
                    Put16(b, 22, 0);
                    return b;
                },
                "WAV fmt chunk has impossible values"},
        BadCase{"OggOpus",
                [] { return Ogg(std::string("OpusHead") + std::string(11, '\0'), 48000); },
                "Ogg Opus is not supported (use Vorbis)"},
        BadCase{"OggTheora",
                [] { return Ogg(std::string("\x80theora") + std::string(30, '\0'), 0); },
                "Ogg stream is not Vorbis"},
        BadCase{"VorbisWithoutRate", [] { return Ogg(VorbisId(2, 0), 100); },
                "Vorbis header has impossible values"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(AudioClipTest, AWavWhoseDataRunsShortCountsWhatIsThere) {
    Bytes b = Wav(1.0);
    // The data shrinks from 16000 bytes to 8000, which is 4000 samples or 0.5 s. A length taken
    // from the header alone would still be 1 s.
    b.resize(b.size() - 8000);  // half the samples gone, the header still claims all
    const auto info = ProbeClip(b);
    ASSERT_TRUE(info);
    EXPECT_DOUBLE_EQ(info->duration, 0.5);
}

}  // namespace
}  // namespace velmora::engine
