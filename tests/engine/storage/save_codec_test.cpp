#include "engine/storage/save_codec.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace velmora::engine {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes AsBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Every kind of value, with the edge values of each.
SaveDocument EveryType() {
    return SaveDocument{
        {"int.min", INT_MIN},
        {"int.max", INT_MAX},
        {"long", int64_t{-1234567890123456789}},
        {"float", 1.25f},
        {"float.negative-zero", -0.0f},
        {"float.tiny", std::numeric_limits<float>::denorm_min()},
        {"bool.true", true},
        {"bool.false", false},
        {"string", std::string("Velmora 채팅 ✓")},
        {"string.empty", std::string()},
        {"string.nul", std::string("a\0b", 3)},
        {"ints", SaveIntList{0, -1, 10000100, INT_MAX}},
        {"ints.empty", SaveIntList{}},
        {"records",
         SaveRecordList{
             SaveRecord{{"stat", 5}, {"isUnlocked", true}},
             SaveRecord{{"id", 40000100}, {"height", 182.5f}, {"isNameCell", false}},
             SaveRecord{},
             SaveRecord{{"name", std::string("x")}, {"stamp", int64_t{1700000000}}},
         }},
        {"records.empty", SaveRecordList{}},
    };
}

// Bit-exact comparison, so -0.0 and 0.0 count as different.
void ExpectSameDocument(const SaveDocument& expected, const SaveDocument& actual) {
    EXPECT_EQ(EncodeSaveFile(expected, DocumentKind::Legacy),
              EncodeSaveFile(actual, DocumentKind::Legacy));
    EXPECT_EQ(expected, actual);
}

// A file of our format around a hand-made body, with a correct checksum, so the body's own
// checks are what is tested.
Bytes WithHeader(const Bytes& body) {
    Bytes file = {'V', 'L', 'M', 'S', 2, 0, static_cast<uint8_t>(DocumentKind::Legacy), 0};
    auto put32 = [&file](uint32_t v) {
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put32(static_cast<uint32_t>(body.size()));
    put32(Crc32(body));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

TEST(SaveCodecTest, Crc32MatchesTheStandardCheckValue) {
    EXPECT_EQ(Crc32(AsBytes("123456789")), 0xCBF43926u);
    EXPECT_EQ(Crc32(Bytes{}), 0u);
}

TEST(SaveCodecTest, EveryValueTypeRoundTrips) {
    SaveDocument document = EveryType();
    Bytes bytes = EncodeSaveFile(document, DocumentKind::Legacy);
    ExpectSameDocument(document, DecodeSaveFile(bytes, DocumentKind::Legacy, "all.bytes"));
}

// The cloud copy moves raw bytes between machines, so the layout is pinned byte for byte:
// little-endian counts and values, IEEE floats, header fields in a fixed order.
TEST(SaveCodecTest, EncodingIsFixedLittleEndian) {
    SaveDocument document{{"f", 1.5f}, {"a", -2}, {"b", true}};
    const Bytes expected = {
        'V',  'L',  'M',  'S',  0x02, 0x00, 0x02, 0x00,              // magic, version 2, autosave
        0x1F, 0x00, 0x00, 0x00, 0xE7, 0xEB, 0x2A, 0x9E,              // body length 31, CRC-32
        0x03, 0x00, 0x00, 0x00,                                      // three entries, sorted by key
        0x01, 0x00, 0x00, 0x00, 'a',  0x01, 0xFE, 0xFF, 0xFF, 0xFF,  // "a": int -2
        0x01, 0x00, 0x00, 0x00, 'b',  0x04, 0x01,                    // "b": bool true
        0x01, 0x00, 0x00, 0x00, 'f',  0x03, 0x00, 0x00, 0xC0, 0x3F,  // "f": float 1.5
    };
    EXPECT_EQ(EncodeSaveFile(document, DocumentKind::Autosave), expected);
}

TEST(SaveCodecTest, EveryChangedOrMissingByteIsDetected) {
    const Bytes good = EncodeSaveFile(EveryType(), DocumentKind::Legacy);
    for (size_t offset = 0; offset < good.size(); ++offset) {
        for (uint8_t mask : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
            Bytes bad = good;
            bad[offset] ^= mask;
            EXPECT_THROW(DecodeSaveFile(bad, DocumentKind::Legacy, "x"), SaveFileError)
                << "byte " << offset << " xor " << int(mask);
        }
    }
    for (size_t length = 0; length < good.size(); ++length) {
        Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(DecodeSaveFile(cut, DocumentKind::Legacy, "x"), SaveFileError)
            << "cut to " << length << " bytes";
    }
}

// Each kind reads only as itself, so an unlock file in the autosave's place (or the preference
// file in either) is damaged there; a file of the untyped first version reads as any kind of
// its magic, since it cannot say which it is.
TEST(SaveCodecTest, ADocumentReadsOnlyAsItsOwnKind) {
    const DocumentKind kinds[] = {DocumentKind::Legacy, DocumentKind::Autosave,
                                  DocumentKind::Collectables, DocumentKind::Preferences};
    const SaveDocument document{{"ChatID", 7}};
    for (DocumentKind written : kinds) {
        const Bytes bytes = EncodeSaveFile(document, written);
        for (DocumentKind read : kinds) {
            SCOPED_TRACE(std::string(KindName(written)) + " read as " + KindName(read));
            if (written == read) {
                EXPECT_EQ(DecodeSaveFile(bytes, read, "x"), document);
                continue;
            }
            try {
                DecodeSaveFile(bytes, read, "AutoSavedGameData.bytes");
                ADD_FAILURE() << "accepted";
            } catch (const SaveFileError& error) {
                EXPECT_EQ(error.Kind(), SaveErrorKind::Damaged);
                EXPECT_NE(std::string(error.what()).find("AutoSavedGameData.bytes"),
                          std::string::npos);
            }
        }
    }

    Bytes untyped = EncodeSaveFile(document, DocumentKind::Autosave);
    untyped[4] = 1;  // version 1: the kind byte was part of the flags and zero
    untyped[6] = 0;
    for (DocumentKind read : {DocumentKind::Autosave, DocumentKind::Collectables})
        EXPECT_EQ(DecodeSaveFile(untyped, read, "x"), document) << KindName(read);
    EXPECT_THROW(DecodeSaveFile(untyped, DocumentKind::Preferences, "x"), SaveFileError);
    untyped[6] = 2;  // a version-1 file with a flag set is not one we wrote
    EXPECT_THROW(DecodeSaveFile(untyped, DocumentKind::Autosave, "x"), SaveFileError);
}

// Bodies with a valid checksum but an impossible structure: what a foreign writer or a bug
// of ours could produce. Each must be rejected, never read as garbage or over-allocated.
struct MalformedBody {
    const char* what;
    Bytes body;
};

class SaveCodecMalformedTest : public ::testing::TestWithParam<MalformedBody> {};

TEST_P(SaveCodecMalformedTest, IsDamaged) {
    try {
        DecodeSaveFile(WithHeader(GetParam().body), DocumentKind::Legacy, "x");
        FAIL() << "accepted: " << GetParam().what;
    } catch (const SaveFileError& error) {
        EXPECT_EQ(error.Kind(), SaveErrorKind::Damaged) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, SaveCodecMalformedTest,
    ::testing::Values(
        MalformedBody{"empty body", {}},
        MalformedBody{"unknown value tag", {1, 0, 0, 0, 1, 0, 0, 0, 'k', 9, 0}},
        MalformedBody{"bool byte 2", {1, 0, 0, 0, 1, 0, 0, 0, 'k', 4, 2}},
        MalformedBody{"entry count beyond the file", {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 'k'}},
        MalformedBody{"key longer than the file", {1, 0, 0, 0, 0xFF, 0, 0, 0, 'k', 4, 1}},
        MalformedBody{"value cut short", {1, 0, 0, 0, 1, 0, 0, 0, 'k', 1, 7, 0}},
        MalformedBody{"key repeated", {2, 0, 0, 0, 1, 0, 0, 0, 'k', 4, 1, 1, 0, 0, 0, 'k', 4, 0}},
        MalformedBody{"bytes after the last entry", {1, 0, 0, 0, 1, 0, 0, 0, 'k', 4, 1, 0}},
        MalformedBody{"int list count beyond the file",
                      {1, 0, 0, 0, 1, 0, 0, 0, 'k', 6, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}},
        // record list: one name "n", one record with one field
        MalformedBody{"record field name index out of range",
                      {1, 0,   0, 0, 1, 0, 0, 0, 'k', 7, 1, 0, 0, 0, 1, 0, 0,
                       0, 'n', 1, 0, 0, 0, 1, 0, 0,   0, 5, 0, 0, 0, 4, 1}},
        MalformedBody{"record field repeated",
                      {1, 0, 0, 0, 1, 0, 0, 0, 'k', 7, 1, 0, 0, 0, 1, 0, 0, 0, 'n', 1,
                       0, 0, 0, 2, 0, 0, 0, 0, 0,   0, 0, 4, 1, 0, 0, 0, 0, 4, 0}},
        MalformedBody{"list inside a record",
                      {1,   0, 0, 0, 1, 0, 0, 0, 'k', 7, 1, 0, 0, 0, 1, 0, 0, 0,
                       'n', 1, 0, 0, 0, 1, 0, 0, 0,   0, 0, 0, 0, 6, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<MalformedBody>& row) {
        std::string name = row.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

}  // namespace
}  // namespace velmora::engine
