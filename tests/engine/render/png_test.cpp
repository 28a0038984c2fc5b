/*
 * Checks writing pictures to PNG and reading them back, from a file and from bytes in memory.
 * Pattern() makes pictures whose pixels reveal a lost or altered channel, and SamePixels()
 * compares them after the round trip. The refusal tests start from a file that was just saved,
 * then cut it short or overwrite header bytes, and look for the matching error text. Files go to a
 * folder of their own under the test temp directory.
 */
#include "engine/render/png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace velmora::engine {
namespace {

namespace fs = std::filesystem;

// Creates the folder but not the file, so a name that was never saved serves as a missing file.
fs::path TempFile(const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / "velmora_png_test";
    fs::create_directories(dir);
    return dir / name;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector, not an error.
std::vector<uint8_t> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every channel differs from pixel to pixel, including colours under zero alpha, which a
// premultiplying writer would lose.
Image Pattern(int w, int h) {
    // The casts wrap modulo 256. Pixel (1, 2) becomes (39, 109, 14, 0): 1 + 2 is divisible by 3,
    // so its alpha is 0 while its colour stays.
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.At(x, y) = {static_cast<uint8_t>(x * 37 + y),
                              static_cast<uint8_t>(y * 53 + x * 3), static_cast<uint8_t>(x * y * 7),
                              static_cast<uint8_t>((x + y) % 3 == 0 ? 0 : x * 29 + y * 11)};
    return image;
}

// The sizes are compared first because std::equal takes its length from a alone and would read
// past the end of a smaller b.
bool SamePixels(const Image& a, const Image& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Data(), a.Data() + a.ByteSize() / sizeof(Rgba8), b.Data());
}

TEST(Png, RoundTripKeepsEveryByteIncludingStraightAlphaAndIsRepeatable) {
    const Image original = Pattern(17, 9);  // odd width: rows are not 4-pixel aligned
    const fs::path file = TempFile("round_trip.png");
    std::string error;
    ASSERT_TRUE(SavePng(original, file, &error)) << error;
    const auto loaded = LoadPng(file, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_TRUE(SamePixels(original, *loaded));

    const fs::path again = TempFile("round_trip_again.png");
    ASSERT_TRUE(SavePng(original, again));
    EXPECT_EQ(ReadAll(file), ReadAll(again));  // same picture, same file bytes

    const auto decoded = DecodePng(ReadAll(file));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(SamePixels(original, *decoded));
}

TEST(Png, RefusesWhatIsNotAReadablePng) {
    std::string error;
    EXPECT_FALSE(LoadPng(TempFile("does_not_exist.png"), &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;

    const std::string text = "just some text, not a picture";
    EXPECT_FALSE(DecodePng(std::vector<uint8_t>(text.begin(), text.end()), &error));
    EXPECT_EQ(error, "not a PNG file");

    ASSERT_TRUE(SavePng(Pattern(8, 8), TempFile("cut.png")));
    auto bytes = ReadAll(TempFile("cut.png"));
    bytes.resize(bytes.size() / 2);  // signature intact, data cut off
    EXPECT_FALSE(DecodePng(bytes, &error));
    EXPECT_NE(error.find("damaged PNG"), std::string::npos) << error;

    EXPECT_FALSE(SavePng(Image(), TempFile("empty.png"), &error));
    // The folder in this path is never created, so the file cannot be opened for writing.
    EXPECT_FALSE(SavePng(Pattern(2, 2), TempFile("no_such_folder") / "x.png", &error));
}

// A few bytes may declare a picture of gigabytes: the declared size is checked before decoding.
TEST(Png, PicturesLargerThanTheLimitAreRefusedBeforeDecoding) {
    ASSERT_TRUE(SavePng(Pattern(4, 4), TempFile("small.png")));
    const std::vector<uint8_t> small = ReadAll(TempFile("small.png"));
    // Width and height are big-endian at bytes 16 and 20, after the 8-byte signature and the
    // header chunk's length and type. 20000 is written as 00 00 4E 20. The chunk's checksum is
    // left as it was, yet the tests expect the size error, so the size has to be checked before a
    // checksum mismatch is reported.
    const auto declaring = [&](uint32_t w, uint32_t h) {
        std::vector<uint8_t> bytes = small;
        for (int i = 0; i < 4; ++i) {
            bytes[16 + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
            bytes[20 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));
        }
        return bytes;
    };
    std::string error;
    // 100000 x 100000 pixels overflow a 32-bit count. The last two are one pixel wide or high, so
    // a limit on the area alone would not catch the first of them.
    for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{20000, 20000},
                               {100000, 100000},
                               {kMaxPngSide + 1, 1},
                               {1, 0xFFFFFFFF}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        EXPECT_FALSE(DecodePng(declaring(w, h), &error));
        EXPECT_NE(error.find("larger than the 8192 x 8192 limit"), std::string::npos) << error;
    }
    std::vector<uint8_t> headless = small;
    headless[12] = 'X';  // the first chunk is not the header
    EXPECT_FALSE(DecodePng(headless, &error));
    EXPECT_EQ(error, "damaged PNG: no header chunk");
    // The unedited bytes still decode, so the refusals above come from the edits.
    EXPECT_TRUE(DecodePng(small));
}

// On Linux /dev/full opens normally but fails writes as if the disk were full, so the error must
// be noticed while writing or flushing, not at opening.
TEST(Png, AWriteThatFailsIsReported) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    std::string error;
    EXPECT_FALSE(SavePng(Pattern(64, 64), "/dev/full", &error));
    EXPECT_NE(error.find("cannot write /dev/full"), std::string::npos) << error;
}

}  // namespace
}  // namespace velmora::engine
