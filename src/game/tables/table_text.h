// TableText: a text field of a table row, read as a std::string_view. A row the loader
// registers views its text in the file bytes the registry keeps (TableText::View), so loading
// copies no text and a field costs one pointer; a text made by code (tests, storyc sources,
// placeholders) holds its own copy. Both keep the table-file encoding: a 7-bit length prefix,
// then the bytes. A view's bytes are checked for UTF-8 when the text is first read; malformed
// text is then replaced by its repaired copy (U+FFFD for each maximal invalid subpart), so
// every reader sees valid UTF-8 and loading checks nothing. Copies of a view are views of the
// same bytes, valid while the registry that keeps them lives. Main loop only.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

namespace velmora {

// True when every byte is below 0x80, which makes the bytes valid UTF-8.
inline bool IsAscii(std::string_view bytes) {
    uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        high |= word;
    }
    for (; i < bytes.size(); ++i) high |= static_cast<unsigned char>(bytes[i]);
    return (high & 0x8080808080808080ull) == 0;
}

class TableText {
  public:
    TableText() = default;
    TableText(std::string_view text) { Own(text); }
    TableText(const char* text) : TableText(std::string_view(text)) {}
    TableText(const std::string& text) : TableText(std::string_view(text)) {}
    TableText(const TableText& other) { CopyFrom(other); }
    TableText(TableText&& other) noexcept : bits_(other.bits_) { other.bits_ = 0; }
    TableText& operator=(const TableText& other) {
        if (this != &other) {
            Release();
            CopyFrom(other);
        }
        return *this;
    }
    TableText& operator=(TableText&& other) noexcept {
        if (this != &other) {
            Release();
            bits_ = other.bits_;
            other.bits_ = 0;
        }
        return *this;
    }
    ~TableText() { Release(); }

    // A view of the length-prefixed text at `prefixed`, which must outlive every copy. Its
    // bytes are checked (and repaired if need be) when the text is first read.
    static TableText View(const char* prefixed) {
        TableText text;
        text.bits_ = reinterpret_cast<uintptr_t>(prefixed) | kUnchecked;
        return text;
    }

    std::string_view view() const {
        const char* s = Prefixed();
        if (!s) return {};
        uint64_t length = 0;
        for (int shift = 0;; shift += 7) {
            const auto b = static_cast<unsigned char>(*s++);
            length |= static_cast<uint64_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) break;
        }
        const std::string_view text(s, static_cast<std::size_t>(length));
        if (bits_ & kUnchecked) [[unlikely]] {
            // Most table texts are short and all ASCII: checked here, without a call.
            if (text.size() > kShortText || !IsAscii(text)) return Checked(text);
            bits_ &= ~kUnchecked;
        }
        return text;
    }
    operator std::string_view() const { return view(); }
    operator std::string() const { return std::string(view()); }
    std::string str() const { return std::string(view()); }
    const char* data() const { return view().data(); }
    std::size_t size() const { return view().size(); }
    bool empty() const { return view().empty(); }

    friend bool operator==(const TableText& a, const TableText& b) { return a.view() == b.view(); }
    template <typename T>
    requires(std::convertible_to<const T&, std::string_view> &&
             !std::same_as<T, TableText>) friend bool
    operator==(const TableText& a, const T& b) {
        return a.view() == std::string_view(b);
    }
    friend std::string operator+(std::string_view a, const TableText& b) {
        return std::string(a).append(b.view());
    }
    friend std::string operator+(const TableText& a, std::string_view b) {
        return a.str().append(b);
    }
    friend std::ostream& operator<<(std::ostream& out, const TableText& text);

  private:
    // The top two bits of the address mark an owned copy and a view not yet checked:
    // user-space addresses of the 64-bit platforms the game runs on leave them clear, and
    // telling the kinds apart must not touch the text (freeing the registry would otherwise
    // read every text it views).
    static_assert(sizeof(uintptr_t) == 8, "TableText marks its kind in the address's top bits");
    static constexpr uintptr_t kOwned = uintptr_t{1} << 63;
    static constexpr uintptr_t kUnchecked = uintptr_t{1} << 62;
    static constexpr std::size_t kShortText = 64;

    const char* Prefixed() const {
        return reinterpret_cast<const char*>(bits_ & ~(kOwned | kUnchecked));
    }
    // Checks a view's bytes, `text`: a valid text stays a view, a malformed one becomes its
    // repaired copy. Answers the text as it now reads.
    std::string_view Checked(std::string_view text) const;
    static uintptr_t CopyOf(std::string_view text);  // bits of an owned copy of `text`
    void Own(std::string_view text) { bits_ = CopyOf(text); }
    void CopyFrom(const TableText& other) {
        if (other.bits_ & kUnchecked) other.view();  // so copies never check the text again
        if (other.bits_ & kOwned)
            Own(other.view());
        else
            bits_ = other.bits_;
    }
    void Release() {
        if (bits_ & kOwned) delete[] Prefixed();
        bits_ = 0;
    }

    mutable uintptr_t bits_ = 0;  // the prefix's address and its kind; 0 when empty
};

}  // namespace velmora
