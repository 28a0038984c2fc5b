// Field encodings of table files: writer and reader against hand-written bytes, UTF-8 repair,
// and the safe failures for cut-off data and impossible counts or lengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/text/utf8.h"
#include "game/tables/binary_reader.h"
#include "game/tables/binary_writer.h"

namespace velmora {
namespace {

// Takes ints so that values such as 0xFE and letters such as 'a' can share one list without casts.
// The result is a std::string because it keeps zero bytes, which a C string would end at.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// One row drives both directions against the same hand-written bytes, so a mistake made alike in
// writer and reader cannot cancel itself out.
struct EncodingCase {
    const char* what;
    std::function<void(BinaryWriter&)> write;
    std::string expected;
    std::function<void(BinaryReader&)> readBack;  // checks the value read from `expected`
};

TEST(BinaryEncoding, WriterBytesAndReaderValues) {
    // Captured by reference in the 200-byte case, so it has to outlive the table.
    const std::string s200(200, 'x');
    // Integers are little-endian: -2 is 0xFFFFFFFE and starts with FE. A string's length comes
    // first in groups of seven bits, lowest group first, with 0x80 set while more follow. For 200
    // the low group is 72 (0x48), written as 0xC8, and 200 >> 7 leaves 0x01. 16384 is 1 << 14, so
    // two empty groups 0x80 0x80 precede the 0x01.
    const EncodingCase cases[] = {
        {"Int32 -2", [](BinaryWriter& w) { w.WriteInt32(-2); }, Bytes({0xFE, 0xFF, 0xFF, 0xFF}),
         [](BinaryReader& r) { EXPECT_EQ(r.ReadInt32(), -2); }},
        {"UInt32 little-endian", [](BinaryWriter& w) { w.WriteUInt32(0x01020304u); },
         Bytes({4, 3, 2, 1}), [](BinaryReader& r) { EXPECT_EQ(r.ReadUInt32(), 0x01020304u); }},
        {"Single 1.0", [](BinaryWriter& w) { w.WriteSingle(1.0f); }, Bytes({0, 0, 0x80, 0x3F}),
         [](BinaryReader& r) { EXPECT_EQ(r.ReadSingle(), 1.0f); }},
        {"Single -0.25", [](BinaryWriter& w) { w.WriteSingle(-0.25f); }, Bytes({0, 0, 0x80, 0xBE}),
         [](BinaryReader& r) { EXPECT_EQ(r.ReadSingle(), -0.25f); }},
        {"Boolean true", [](BinaryWriter& w) { w.WriteBoolean(true); }, Bytes({1}),
         [](BinaryReader& r) { EXPECT_TRUE(r.ReadBoolean()); }},
        {"Boolean false", [](BinaryWriter& w) { w.WriteBoolean(false); }, Bytes({0}),
         [](BinaryReader& r) { EXPECT_FALSE(r.ReadBoolean()); }},
        {"empty string", [](BinaryWriter& w) { w.WriteString(""); }, Bytes({0}),
         [](BinaryReader& r) { EXPECT_EQ(r.ReadString(), ""); }},
        {"127-byte string: one prefix byte",
         [](BinaryWriter& w) { w.WriteString(std::string(127, 'a')); },
         Bytes({0x7F}) + std::string(127, 'a'),
         [](BinaryReader& r) { EXPECT_EQ(r.ReadString(), std::string(127, 'a')); }},
        {"128-byte string", [](BinaryWriter& w) { w.WriteString(std::string(128, 'b')); },
         Bytes({0x80, 0x01}) + std::string(128, 'b'),
         [](BinaryReader& r) { EXPECT_EQ(r.ReadString().size(), 128u); }},
        {"200-byte string", [&](BinaryWriter& w) { w.WriteString(s200); },
         Bytes({0xC8, 0x01}) + s200, [&](BinaryReader& r) { EXPECT_EQ(r.ReadString(), s200); }},
        {"16384-byte string: three prefix bytes",
         [](BinaryWriter& w) { w.WriteString(std::string(16384, 'c')); },
         Bytes({0x80, 0x80, 0x01}) + std::string(16384, 'c'),
         [](BinaryReader& r) { EXPECT_EQ(r.ReadString().size(), 16384u); }},
        {"prefix counts bytes, not characters", [](BinaryWriter& w) { w.WriteString("한"); },
         Bytes({3, 0xED, 0x95, 0x9C}), [](BinaryReader& r) { EXPECT_EQ(r.ReadString(), "한"); }},
        {"empty array", [](BinaryWriter& w) { w.WriteArray(std::span<const uint32_t>{}); },
         Bytes({0, 0, 0, 0}), [](BinaryReader& r) { EXPECT_TRUE(r.ReadUInt32Array().empty()); }},
        {"UInt32 array",
         [](BinaryWriter& w) {
             // The prefix of an array counts elements, not bytes: two values give 2, although 8
             // bytes follow.
             const uint32_t v[] = {1, 0xFFFFFFFFu};
             w.WriteArray(v);
         },
         Bytes({2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}),
         [](BinaryReader& r) {
             EXPECT_EQ(r.ReadUInt32Array(), (std::vector<uint32_t>{1, 0xFFFFFFFFu}));
         }},
        {"Int32 array",
         [](BinaryWriter& w) {
             const int32_t v[] = {-1};
             w.WriteArray(v);
         },
         Bytes({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}),
         [](BinaryReader& r) { EXPECT_EQ(r.ReadInt32Array(), (std::vector<int32_t>{-1})); }},
    };
    for (const auto& c : cases) {
        // Names the row in failures raised inside readBack too, since those lambdas do not know
        // which case they belong to.
        SCOPED_TRACE(c.what);
        BinaryWriter writer;
        c.write(writer);
        EXPECT_EQ(writer.Bytes(), c.expected);
        // Reads the hand-written bytes and not the writer's output, so the reader is judged on its
        // own even when the writer check above fails.
        BinaryReader reader(c.expected);
        c.readBack(reader);
        EXPECT_FALSE(reader.Failed()) << reader.FailureText();
        // A read can return the right value and still leave bytes behind or take too many, which
        // would shift the fields after it.
        EXPECT_EQ(reader.Position(), c.expected.size());  // consumed exactly
        EXPECT_FALSE(reader.HasMore());
    }
}

// Neither 0x02 nor 0xFF equals 1, so a reader that compared with 1 instead of testing for zero
// would fail here.
TEST(BinaryEncoding, AnyNonZeroByteIsTrue) {
    const std::string bytes = Bytes({0x02, 0xFF, 0x00});
    BinaryReader reader(bytes);
    EXPECT_TRUE(reader.ReadBoolean());
    EXPECT_TRUE(reader.ReadBoolean());
    EXPECT_FALSE(reader.ReadBoolean());
}

// Sends the same bytes through ReadString, a copied text, a viewed text and the engine's decoder,
// and expects one result from them. A text must not look different depending on the route it was
// loaded by.
TEST(BinaryEncoding, MalformedUtf8BecomesReplacementPerMaximalSubpart) {
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    // The texts are std::string, not const char*, because one of them contains a NUL and needs its
    // explicit length of 3.
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    // The number of replacements depends on how far a sequence could still have become valid. E2
    // 82 is a proper beginning, so it yields one. After E0 only A0 to BF may follow, so E0 80 80
    // yields three: the lead alone and two stray bytes. The last input is split after \x80 because
    // a hex escape takes all hex digits that follow and would swallow the next "0123".
    const Case cases[] = {
        {"valid text is kept", "한국어 😀 ok", "한국어 😀 ok"},
        {"embedded NUL is kept", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"lone continuation byte", "a\x80z", "a" + R + "z"},
        {"two lone continuation bytes", "\x80\xBF", R + R},
        {"truncated 2-byte sequence at the end", "ab\xC3", "ab" + R},
        {"truncated 3-byte sequence is one subpart", "\xE2\x82x", R + "x"},
        {"truncated 4-byte sequence is one subpart", "\xF0\x9F\x98!", R + "!"},
        {"truncated 3-byte sequence at the end", "\xE3\x81", R},
        {"truncated 4-byte sequence at the end", "ab\xF0\x9F\x98", "ab" + R},
        {"truncated sequence before a whole one", "\xE3\x81\xE3\x81\x82", R + "あ"},
        {"overlong 2-byte form", "\xC0\xAF", R + R},
        {"overlong 3-byte form", "\xE0\x80\x80", R + R + R},
        {"surrogate", "\xED\xA0\x80", R + R + R},
        {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"invalid lead byte", "\xFF\xFE", R + R},
        {"lead byte followed by a new lead", "\xE2\xC3\xA9", R + "\xC3\xA9"},
        {"ASCII run around a fault (fast path)",
         "0123456789abcdef\x80"
         "0123456789abcdef",
         "0123456789abcdef" + R + "0123456789abcdef"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BinaryWriter writer;
        writer.WriteString(c.in);
        BinaryReader reader(writer.Bytes());
        EXPECT_EQ(reader.ReadString(), c.out);
        EXPECT_FALSE(reader.Failed());
        EXPECT_EQ(reader.Position(), writer.Bytes().size());  // the raw length is consumed
        // The same as table texts: a copy is repaired at once, a view when first read, and a
        // copy taken of a view before that repairs on its own.
        BinaryReader copies(writer.Bytes());
        EXPECT_EQ(copies.ReadText(), c.out);
        BinaryReader views(writer.Bytes(), BinaryReader::Texts::View);
        const TableText viewed = views.ReadText();
        // Has to be taken before the first comparison of the original; afterwards the copy would
        // no longer start from an unread view.
        const TableText copyOfView = viewed;
        // Checked before the text is looked at: the reader must already be past the field, whether
        // or not the repair has been done.
        EXPECT_EQ(views.Position(), writer.Bytes().size());
        EXPECT_EQ(viewed, c.out);
        EXPECT_EQ(viewed.size(), c.out.size());
        EXPECT_EQ(copyOfView, c.out);
        // The text layer's decoder reads the same characters.
        std::string decoded;
        // The loop has no increment because Next moves i forward itself.
        for (size_t i = 0; i < c.in.size();)
            engine::utf8::Append(decoded, engine::utf8::Next(c.in, i));
        EXPECT_EQ(decoded, c.out);
    }
}

// An independent reference: the well-formed byte sequences of UTF-8 as ranges per position.
// At each position take the longest prefix of some well-formed sequence; a full match is
// kept, a partial one (or a byte that starts none) becomes one U+FFFD.
std::string ReferenceRepair(std::string_view in) {
    // Inclusive bounds for the byte at each position; only the first `length` entries count, the
    // others are zero.
    struct Form {
        int lo[4], hi[4], length;
    };
    // The second byte has a narrower range after four leads: E0 and F0 exclude overlong forms, ED
    // excludes the surrogates (ED A0 80 would be U+D800) and F4 excludes values above U+10FFFF.
    // C0, C1 and F5 to FF are in no row, so they start nothing.
    static const Form kForms[] = {
        {{0x00}, {0x7F}, 1},
        {{0xC2, 0x80}, {0xDF, 0xBF}, 2},
        {{0xE0, 0xA0, 0x80}, {0xE0, 0xBF, 0xBF}, 3},
        {{0xE1, 0x80, 0x80}, {0xEC, 0xBF, 0xBF}, 3},
        {{0xED, 0x80, 0x80}, {0xED, 0x9F, 0xBF}, 3},
        {{0xEE, 0x80, 0x80}, {0xEF, 0xBF, 0xBF}, 3},
        {{0xF0, 0x90, 0x80, 0x80}, {0xF0, 0xBF, 0xBF, 0xBF}, 4},
        {{0xF1, 0x80, 0x80, 0x80}, {0xF3, 0xBF, 0xBF, 0xBF}, 4},
        {{0xF4, 0x80, 0x80, 0x80}, {0xF4, 0x8F, 0xBF, 0xBF}, 4},
    };
    std::string out;
    size_t i = 0;
    while (i < in.size()) {
        int best = 0;
        bool complete = false;
        // The lead ranges do not overlap, so at most one row gets beyond its first byte, and
        // `best` and `complete` therefore speak of the same form.
        for (const Form& f : kForms) {
            int k = 0;
            // Stopping at the end of the input makes a sequence cut off there count as a partial
            // match, like one broken by a wrong byte.
            while (k < f.length && i + k < in.size()) {
                // Plain char may be signed; without the cast 0xE2 would be negative and fit no
                // range.
                const int b = static_cast<unsigned char>(in[i + k]);
                if (b < f.lo[k] || b > f.hi[k]) break;
                ++k;
            }
            if (k > best) best = k;
            if (k == f.length) complete = true;
        }
        // For E2 82 'x' the best match is 2 of 3 bytes, so one replacement is written, both bytes
        // are skipped and 'x' is kept on the next turn.
        if (complete) {
            out.append(in.substr(i, static_cast<size_t>(best)));
        } else {
            out += "\xEF\xBF\xBD";
        }
        // A byte that starts no form leaves `best` at 0; without the minimum of 1 the loop would
        // never end.
        i += static_cast<size_t>(std::max(best, 1));
    }
    return out;
}

// Random texts of every length up to a few blocks of the vectorised check, mixing valid
// sequences, stray bytes and cut sequences at every offset, against the reference.
TEST(BinaryEncoding, Utf8RepairMatchesTheReferenceOnRandomText) {
    // The first seven pieces must stay well-formed, because the pick below draws from them alone
    // in four cases out of five. New malformed pieces belong after them.
    const std::string pieces[] = {"a",
                                  "Z ",
                                  "é",
                                  "한",
                                  "😀",
                                  "\xF4\x8F\xBF\xBF",
                                  "\xEF\xBF\xBF",
                                  "\x80",
                                  "\xBF",
                                  "\xC0",
                                  "\xC1\x80",
                                  "\xC3",
                                  "\xE0\x9F\x80",
                                  "\xED\xA0\x80",
                                  "\xED\x9F\xBF",
                                  "\xE2\x82",
                                  "\xF0\x90",
                                  "\xF0\x8F\xBF\xBF",
                                  "\xF4\x90\x80\x80",
                                  "\xF5",
                                  "\xFF",
                                  std::string(31, 'x')};
    // A fixed seed, with plain remainders instead of library distributions, gives the same texts
    // on each run, so a reported round can be repeated.
    std::mt19937 rng(12345);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // The target is 0 to 139 bytes, but pieces are added whole, so a text can run past it.
        const size_t target = rng() % 140;
        while (text.size() < target) {
            // Mostly valid text, so long valid runs reach the fast paths too.
            const size_t pick = rng() % 100 < 80 ? rng() % 7 : rng() % std::size(pieces);
            // Neighbouring pieces may join into something new: E2 82 followed by 80 is a complete
            // character. The expected result therefore has to be worked out from the whole text,
            // not piece by piece.
            text += pieces[pick];
        }
        std::string repaired;
        // The function appends, so `repaired` has to start empty in each round.
        AppendUtf8Sanitized(text, repaired);
        ASSERT_EQ(repaired, ReferenceRepair(text)) << "round " << round;
        std::string decoded;
        for (size_t i = 0; i < text.size();)
            engine::utf8::Append(decoded, engine::utf8::Next(text, i));
        ASSERT_EQ(decoded, repaired) << "round " << round;
    }
}

// Id lists of every length read back whole, after a 1-byte field so the values are unaligned;
// short ones live in the row, long ones in their own block, and copies and moves keep them.
TEST(BinaryEncoding, IdListsOfAnyLengthReadBackIntoTableIds) {
    for (const size_t length : {0u, 1u, 3u, 4u, 40u}) {
        SCOPED_TRACE(length);
        std::vector<uint32_t> ids(length);
        // Distinct values show a lost or swapped element, and the set top bit shows a mistaken
        // signed conversion.
        for (size_t i = 0; i < length; ++i) ids[i] = 0xA0000000u + static_cast<uint32_t>(i);
        BinaryWriter writer;
        writer.WriteBoolean(true);
        writer.WriteArray(ids);
        // This sentinel reads back as 7 only if ReadArray consumed exactly its own bytes.
        writer.WriteInt32(7);
        BinaryReader reader(writer.Bytes());
        EXPECT_TRUE(reader.ReadBoolean());
        // Starts with old content, so a read that appends, or that leaves the list alone when the
        // count is 0, is noticed.
        TableIds read{9u, 9u};
        reader.ReadArray(read);
        EXPECT_EQ(reader.ReadInt32(), 7);
        ASSERT_FALSE(reader.Failed()) << reader.FailureText();
        EXPECT_EQ(read, ids);

        TableIds copy = read;
        TableIds moved = std::move(copy);
        // A list that was moved from must be empty and, as the assignment below shows, still
        // usable.
        EXPECT_TRUE(copy.empty());
        EXPECT_EQ(moved, ids);
        copy = moved;
        // The source is a part of the list's own storage, so Assign has to cope with overlap: with
        // 40 ids, elements 1 to 39 move down by one place. An empty list uses offset 0 because a
        // subspan may not start beyond its end.
        moved.Assign(std::span<const uint32_t>(moved).subspan(length > 0 ? 1 : 0));
        EXPECT_EQ(std::vector<uint32_t>(moved.begin(), moved.end()),
                  std::vector<uint32_t>(ids.begin() + (length > 0 ? 1 : 0), ids.end()));
        // Changing `moved` must not reach the list copied from it, so a long block cannot simply
        // be shared between the two.
        EXPECT_EQ(copy, ids);
    }
    const std::string truncated = Bytes({2, 0, 0, 0, 1, 0, 0, 0});  // the reader views it
    BinaryReader bad(truncated);
    // The count promises two ids (8 bytes) but only 4 bytes follow. The five old ids must be gone
    // afterwards, so that a failed read cannot pass for loaded data.
    TableIds ids{1u, 2u, 3u, 4u, 5u};
    bad.ReadArray(ids);
    EXPECT_TRUE(bad.Failed());
    EXPECT_TRUE(ids.empty());
}

// Lengths and counts come from the data, so they must be checked against the bytes left before
// anything is read or allocated by them.
TEST(BinaryReaderFailure, BadFramingIsReportedOnceAndReadsStopSafely) {
    using F = BinaryReader::Failure;
    // Positions are offsets from the start of the data. A bad length or count reports the start of
    // its prefix, while a prefix that itself breaks off reports the missing byte, hence 1 for the
    // lone 0x80.
    struct Case {
        const char* what;
        std::string bytes;
        std::function<void(BinaryReader&)> read;
        F failure;
        size_t position;   // where the bad field starts
        const char* text;  // part of FailureText
    };
    // Five prefix bytes can hold 32 bits, so FF FF FF FF 0F is still decoded, as 4294967295, and
    // fails only on its size; a sixth byte is a different failure. The count 0x40000000 times 4
    // bytes is 2^32, which wraps to 0 in 32-bit arithmetic and would then seem to fit.
    const Case cases[] = {
        {"Int32 with three bytes", Bytes({1, 2, 3}), [](BinaryReader& r) { r.ReadInt32(); },
         F::CutOff, 0, "cut off"},
        {"Int32 after a complete one", Bytes({1, 0, 0, 0, 9}),
         [](BinaryReader& r) {
             // The first read has to succeed, so that the failure is reported at the second field,
             // byte 4, and not at the start.
             EXPECT_EQ(r.ReadInt32(), 1);
             r.ReadInt32();
         },
         F::CutOff, 4, "at byte 4"},
        {"Boolean at the end", "", [](BinaryReader& r) { r.ReadBoolean(); }, F::CutOff, 0,
         "cut off"},
        {"string longer than the data", Bytes({5, 'a', 'b'}),
         [](BinaryReader& r) { r.ReadString(); }, F::BadStringLength, 0, "string length 5"},
        {"two-byte length longer than the data", Bytes({0xC8, 0x01, 'a'}),
         [](BinaryReader& r) { r.ReadString(); }, F::BadStringLength, 0, "string length 200"},
        {"huge string length", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'}),
         [](BinaryReader& r) { r.ReadString(); }, F::BadStringLength, 0,
         "string length 4294967295"},
        {"length prefix over 5 bytes", Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 'a'}),
         [](BinaryReader& r) { r.ReadString(); }, F::LongStringPrefix, 0, "longer than 5 bytes"},
        {"length prefix cut off", Bytes({0x80}), [](BinaryReader& r) { r.ReadString(); }, F::CutOff,
         1, "cut off"},
        {"negative array count", Bytes({0xFF, 0xFF, 0xFF, 0xFF}),
         [](BinaryReader& r) { r.ReadUInt32Array(); }, F::BadArrayCount, 0,
         "impossible array count -1"},
        {"more elements than bytes left", Bytes({3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}),
         [](BinaryReader& r) { r.ReadInt32Array(); }, F::BadArrayCount, 0,
         "impossible array count 3"},
        {"count whose byte size overflows 32 bits", Bytes({0, 0, 0, 0x40, 1, 2, 3, 4}),
         [](BinaryReader& r) { r.ReadUInt32Array(); }, F::BadArrayCount, 0,
         "impossible array count 1073741824"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BinaryReader reader(c.bytes);
        c.read(reader);
        // Stops the test here if no failure was recorded, since the checks below describe one.
        ASSERT_TRUE(reader.Failed());
        EXPECT_EQ(reader.failure(), c.failure);
        EXPECT_EQ(reader.FailurePosition(), c.position);
        EXPECT_NE(reader.FailureText().find(c.text), std::string::npos) << reader.FailureText();
        // Sticky: nothing more is read and later reads answer defaults.
        EXPECT_FALSE(reader.HasMore());
        // The default is due even where data remains: in the case with count 3, whole integers
        // still follow the count, yet 0 is answered.
        EXPECT_EQ(reader.ReadInt32(), 0);
        EXPECT_EQ(reader.ReadString(), "");
        EXPECT_TRUE(reader.ReadUInt32Array().empty());
        EXPECT_EQ(reader.failure(), c.failure);  // the first failure is the one kept
    }
}

}  // namespace
}  // namespace velmora
