/*
 * Turns a SaveDocument into the bytes of one storage file and back. Encoding builds the body
 * first, because the header in front of it needs the body's length and checksum. Decoding goes the
 * other way: it checks the header and checksum, then walks the body with a bounds-checked cursor
 * until no byte is left. The write and read helpers form mirrored pairs, so a change to one side's
 * field order or width needs the same change on the other, and files already on disk still have to
 * decode.
 */
#include "engine/storage/save_codec.h"

#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

namespace velmora::engine {

namespace {

// Header layout, offsets in bytes:
//   0  magic (4)   4  format version (u16)   6  document kind (u8; 0 in untyped files)
//   7  flags (u8, must be 0)   8  body length (u32)   12  CRC-32 of the body (u32)
// Body: u32 entry count, then per entry: key (string), u8 type tag, value.
// Strings are a u32 byte count and the UTF-8 bytes. An int list is a u32 count and i32 values.
// A record list is a name table (u32 count, strings), a u32 record count and per record a u32
// field count and per field: u32 index into the name table, u8 scalar tag, value.

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    // Entry i is what eight single-bit CRC steps make of the byte i, so Crc32 can handle a whole
    // byte with one lookup. For example, 128 is shifted right seven times to 1, and the eighth
    // step sees the low bit set and gives 0xEDB88320.
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

class ByteWriter {
  public:
    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v) { Unsigned(v, 2); }
    void U32(uint32_t v) { Unsigned(v, 4); }
    void U64(uint64_t v) { Unsigned(v, 8); }
    // The cast to unsigned keeps the two's complement bits, so -1 is stored as FF FF FF FF and the
    // reader's I32 turns it back into -1.
    void I32(int v) { U32(static_cast<uint32_t>(v)); }
    void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    // The size is tested before it is narrowed: a length of 4294967296 would otherwise be stored
    // as 0. The error is of kind Io, since the document in memory is not damaged, just too big for
    // the format.
    void Count(size_t n) {
        if (n > std::numeric_limits<uint32_t>::max())
            throw SaveFileError(SaveErrorKind::Io, "a list or string is too long to store");
        U32(static_cast<uint32_t>(n));
    }
    void String(std::string_view s) {
        Count(s.size());
        out_.insert(out_.end(), s.begin(), s.end());
    }
    std::vector<uint8_t>& Bytes() { return out_; }

  private:
    // Shifting picks the bytes by value, lowest first, so the machine's own byte order plays no
    // part. 0x0102 with width 2 becomes 02 01.
    void Unsigned(uint64_t v, int width) {
        for (int i = 0; i < width; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::vector<uint8_t> out_;
};

// A cursor over bytes it does not own: both the span and the file name must outlive the reader. A
// failed check throws through Fail, so callers never see a partly read value.
class ByteReader {
  public:
    ByteReader(std::span<const uint8_t> bytes, std::string_view fileName)
        : bytes_(bytes), fileName_(fileName) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw SaveFileError(SaveErrorKind::Damaged,
                            std::string(fileName_) + ": damaged save data (" + what + ")");
    }
    // Cannot wrap below zero, because pos_ moves forward only after a check that enough bytes are
    // left.
    size_t Remaining() const { return bytes_.size() - pos_; }

    uint8_t U8() { return static_cast<uint8_t>(Unsigned(1)); }
    uint32_t U32() { return static_cast<uint32_t>(Unsigned(4)); }
    int I32() { return static_cast<int>(U32()); }
    int64_t I64() { return static_cast<int64_t>(Unsigned(8)); }
    float F32() { return std::bit_cast<float>(U32()); }
    bool Bool() {
        uint8_t v = U8();
        // Accepting just 0 and 1 gives each bool a single stored form, so a decoded document
        // encodes to the same byte again.
        if (v > 1) Fail("bool byte " + std::to_string(v));
        return v == 1;
    }
    // A count of items that each take at least `minItemSize` bytes, checked against the bytes
    // left so a damaged count can never make us allocate more than the file holds.
    size_t Count(size_t minItemSize) {
        // Dividing the bytes left avoids the overflow that multiplying the count could cause. With
        // 20 bytes left and items of at least 6 bytes, 20 / 6 gives 3, so a count of 3 passes and
        // 4 fails. The minimum size must not be 0.
        size_t n = U32();
        if (n > Remaining() / minItemSize) Fail("count " + std::to_string(n) + " exceeds the file");
        return n;
    }
    std::string String() {
        // A minimum of 1 byte per item makes this the bounds check for the copy below.
        size_t n = Count(1);
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return s;
    }

  private:
    uint64_t Unsigned(int width) {
        if (Remaining() < static_cast<size_t>(width)) Fail("ends early");
        uint64_t v = 0;
        // The byte is widened to 64 bits before the shift; as a plain int it could not be shifted
        // by up to 56.
        for (int i = 0; i < width; ++i) v |= static_cast<uint64_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += width;
        return v;
    }

    std::span<const uint8_t> bytes_;
    std::string_view fileName_;
    size_t pos_ = 0;
};

// Writes the value without its type tag; the caller must have written the tag just before, or the
// reader cannot tell how many bytes follow.
void WriteScalar(ByteWriter& w, const SaveScalar& value) {
    std::visit(
        [&w](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>)
                w.I32(v);
            else if constexpr (std::is_same_v<T, int64_t>)
                w.I64(v);
            else if constexpr (std::is_same_v<T, float>)
                w.F32(v);
            else if constexpr (std::is_same_v<T, bool>)
                w.U8(v ? 1 : 0);
            else
                w.String(v);
        },
        value);
}

// The tag comes straight from the file and may be any byte. List tags also end in the default
// case, so a record field cannot hold a list.
SaveScalar ReadScalar(ByteReader& r, uint8_t tag) {
    switch (static_cast<SaveType>(tag)) {
        case SaveType::Int:
            return r.I32();
        case SaveType::Long:
            return r.I64();
        case SaveType::Float:
            return r.F32();
        case SaveType::Bool:
            return r.Bool();
        case SaveType::String:
            return r.String();
        default:
            r.Fail("field type tag " + std::to_string(tag));
    }
}

// Stores each distinct field name once and lets the fields refer to it by index. Records with the
// fields {a, b} and {b, c} give the table a, b, c, and the second record then writes the indices 1
// and 2. The views point into the records' own names, so the records must stay unchanged until the
// end.
void WriteRecords(ByteWriter& w, const SaveRecordList& records) {
    std::vector<std::string_view> names;
    std::unordered_map<std::string_view, uint32_t> indexOf;
    for (const SaveRecord& record : records)
        for (const SaveField& field : record.Fields())
            if (indexOf.emplace(field.name, static_cast<uint32_t>(names.size())).second)
                names.push_back(field.name);
    w.Count(names.size());
    for (std::string_view name : names) w.String(name);
    w.Count(records.size());
    for (const SaveRecord& record : records) {
        w.Count(record.Fields().size());
        for (const SaveField& field : record.Fields()) {
            w.U32(indexOf.at(field.name));
            w.U8(static_cast<uint8_t>(TypeOf(field.value)));
            WriteScalar(w, field.value);
        }
    }
}

SaveRecordList ReadRecords(ByteReader& r) {
    // Each name takes at least the 4 bytes of its length, and each record below at least the 4
    // bytes of its field count.
    std::vector<std::string> names(r.Count(4));
    for (std::string& name : names) name = r.String();
    SaveRecordList records(r.Count(4));
    // lastRecord[i] is the number (from 1) of the last record that used name i, so a repeated
    // field is found without searching the record's fields.
    std::vector<size_t> lastRecord(names.size(), 0);
    // Numbering starts at 1 so that the initial 0 in lastRecord means the name has not been used
    // yet.
    size_t recordNumber = 0;
    for (SaveRecord& record : records) {
        ++recordNumber;
        std::vector<SaveField> fields(r.Count(6));  // index, tag, at least one value byte
        for (SaveField& field : fields) {
            uint32_t index = r.U32();
            // Has to come before the index is used on lastRecord and names, since it is read
            // unchecked from the file.
            if (index >= names.size()) r.Fail("field name index " + std::to_string(index));
            if (lastRecord[index] == recordNumber) r.Fail("field repeated: " + names[index]);
            lastRecord[index] = recordNumber;
            field.name = names[index];
            // The argument r.U8() is evaluated before ReadScalar runs, so the tag is consumed
            // ahead of its value.
            field.value = ReadScalar(r, r.U8());
        }
        record = SaveRecord(std::move(fields));
    }
    return records;
}

void WriteValue(ByteWriter& w, const SaveValue& value) {
    w.U8(static_cast<uint8_t>(TypeOf(value)));
    std::visit(
        [&w](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, SaveIntList>) {
                w.Count(v.size());
                for (int item : v) w.I32(item);
            } else if constexpr (std::is_same_v<T, SaveRecordList>) {
                WriteRecords(w, v);
            } else {
                WriteScalar(w, SaveScalar(v));
            }
        },
        value);
}

// Handles the two list types itself and leaves other tags to ReadScalar, which also rejects
// unknown ones. The visit then lifts the scalar into the wider SaveValue.
SaveValue ReadValue(ByteReader& r) {
    uint8_t tag = r.U8();
    switch (static_cast<SaveType>(tag)) {
        case SaveType::IntList: {
            SaveIntList list(r.Count(4));
            for (int& item : list) item = r.I32();
            return list;
        }
        case SaveType::RecordList:
            return ReadRecords(r);
        default:
            return std::visit([](auto&& v) -> SaveValue { return std::move(v); },
                              ReadScalar(r, tag));
    }
}

}  // namespace

uint32_t Crc32(std::span<const uint8_t> bytes) {
    // Starting from all ones makes leading zero bytes change the result; from 0 they would leave
    // it at 0. Empty input gives 0, as the final inversion undoes the start value.
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

const char* KindName(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::Legacy:
            return "legacy";
        case DocumentKind::Autosave:
            return "autosave";
        case DocumentKind::Collectables:
            return "collectables";
        case DocumentKind::Preferences:
            return "preferences";
    }
    // Reached for numbers outside the enum, which DecodeSaveFile can pass when it casts a stored
    // kind byte for its message.
    return "unknown";
}

const FileMagic& MagicOf(DocumentKind kind) {
    return kind == DocumentKind::Preferences ? kPreferenceMagic : kSaveDocumentMagic;
}

std::vector<uint8_t> EncodeSaveFile(const SaveDocument& document, DocumentKind kind) {
    ByteWriter body;
    // An empty document still writes this count, so its body is 4 bytes and its file 20.
    body.Count(document.size());
    for (const auto& [key, value] : document) {
        body.String(key);
        WriteValue(body, value);
    }
    std::vector<uint8_t>& bodyBytes = body.Bytes();

    ByteWriter file;
    for (char c : MagicOf(kind)) file.U8(static_cast<uint8_t>(c));
    file.U16(kSaveFormatVersion);
    file.U8(static_cast<uint8_t>(kind));
    file.U8(0);  // flags: none defined yet
    file.Count(bodyBytes.size());
    file.U32(Crc32(bodyBytes));
    std::vector<uint8_t>& out = file.Bytes();
    out.insert(out.end(), bodyBytes.begin(), bodyBytes.end());
    // `out` is a reference to the writer's buffer, so a plain return would copy the whole file.
    return std::move(out);
}

SaveDocument DecodeSaveFile(std::span<const uint8_t> bytes, DocumentKind kind,
                            std::string_view fileName) {
    const FileMagic& magic = MagicOf(kind);
    ByteReader header(bytes, fileName);
    if (bytes.empty()) header.Fail("empty file");
    // Must pass before the memcmp and the subspans below, which read at fixed header offsets.
    if (bytes.size() < kSaveHeaderSize) header.Fail("shorter than its header");
    if (std::memcmp(bytes.data(), magic.data(), magic.size()) != 0)
        header.Fail("not a file of this kind");
    ByteReader fields(bytes.subspan(magic.size(), kSaveHeaderSize - magic.size()), fileName);
    // Reads version, kind and flags as one little-endian number. The bytes 02 00 04 00 give
    // 0x00040002: version 2 in the low 16 bits, kind 4 above it, flags 0 on top.
    uint32_t versionAndFlags = fields.U32();
    uint32_t version = versionAndFlags & 0xFFFFu;
    uint32_t stored = (versionAndFlags >> 16) & 0xFFu;
    uint32_t flags = versionAndFlags >> 24;
    if (version == kUntypedFormatVersion) {
        // In this version the byte is not a kind and must be 0, so the file passes for whichever
        // kind was asked for.
        if (stored != 0) header.Fail("unknown flags " + std::to_string(stored));
    } else if (version == kSaveFormatVersion) {
        if (stored != static_cast<uint32_t>(kind))
            header.Fail(std::string("holds a document of the ") +
                        KindName(static_cast<DocumentKind>(stored)) + " kind, not " +
                        KindName(kind));
    } else {
        header.Fail("format version " + std::to_string(version));
    }
    if (flags != 0) header.Fail("unknown flags " + std::to_string(flags));
    uint32_t bodyLength = fields.U32();
    uint32_t checksum = fields.U32();
    std::span<const uint8_t> body = bytes.subspan(kSaveHeaderSize);
    if (body.size() < bodyLength) header.Fail("cut short");
    if (body.size() > bodyLength) header.Fail("bytes after the end");
    // Checked before any entry is parsed, so altered bytes are normally reported here and not as
    // some odd tag or count further on.
    if (Crc32(body) != checksum) header.Fail("checksum mismatch");

    ByteReader r(body, fileName);
    SaveDocument document;
    size_t count = r.Count(6);  // key length, tag, at least one value byte
    for (size_t i = 0; i < count; ++i) {
        std::string key = r.String();
        SaveValue value = ReadValue(r);
        if (!document.emplace(std::move(key), std::move(value)).second) r.Fail("key repeated");
    }
    // The length check above compares the header with the file; this one compares the entry count
    // with the body, as when the count says 1 but two entries follow.
    if (r.Remaining() != 0) r.Fail("bytes after the last entry");
    return document;
}

}  // namespace velmora::engine
