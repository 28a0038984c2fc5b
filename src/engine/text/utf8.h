// Small UTF-8 helpers: the well-formed sequence at a place, decoding one code point (each
// maximal invalid subpart reads as one U+FFFD), encoding, and a cleaner that makes any byte
// string valid UTF-8 with "\n" as the only line break. Header only; used by the rich-text
// parser, layout and measurers, text fields, the table reader's repair and the JSON writer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::engine::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Length of the well-formed sequence that starts at s[i] (i < n), or 0 when none does; then
// *subpart receives the length of the maximal invalid subpart there: the lead byte and the
// continuation bytes that could still have completed it (at least 1). A sequence cut off by
// the end of the text is one subpart.
inline size_t WellFormedLength(const unsigned char* s, size_t n, size_t i, size_t* subpart) {
    const unsigned char c = s[i];
    if (c < 0x80) return 1;
    size_t need = 0;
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
    size_t k = 1;
    for (; k <= need && i + k < n; ++k) {
        const unsigned char b = s[i + k];
        if (!(k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF))) break;
    }
    if (k > need) return need + 1;
    *subpart = k;
    return 0;
}

inline size_t WellFormedLength(std::string_view s, size_t i, size_t* subpart) {
    return WellFormedLength(reinterpret_cast<const unsigned char*>(s.data()), s.size(), i, subpart);
}

// Decodes the code point at `i` and advances `i` past it; a malformed sequence yields one
// U+FFFD for its maximal invalid subpart and advances past that subpart.
inline char32_t Next(std::string_view s, size_t& i) {
    size_t subpart = 0;
    const size_t length = WellFormedLength(s, i, &subpart);
    if (length == 0) {
        i += subpart;
        return kReplacement;
    }
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t cp = byte(0) & kLeadBits[length];
    for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (byte(k) & 0x3F);
    i += length;
    return cp;
}

inline void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Valid UTF-8 with each maximal invalid subpart replaced by U+FFFD, "\r\n" and a lone "\r"
// turned into "\n", and NUL dropped (C font APIs would stop there).
inline std::string Clean(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t subpart = 0;
        const size_t length = WellFormedLength(s, i, &subpart);
        if (length == 0) {
            Append(out, kReplacement);
            i += subpart;
        } else if (s[i] == '\0') {
            ++i;
        } else if (s[i] == '\r') {
            out += '\n';
            i += s.substr(i, 2) == "\r\n" ? 2 : 1;
        } else {
            out.append(s.substr(i, length));
            i += length;
        }
    }
    return out;
}

// Unicode White_Space characters (blanks that hang at a line end), no-break spaces included.
constexpr bool IsWhiteSpace(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000;
}

inline size_t CountCodePoints(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++n) Next(s, i);
    return n;
}

}  // namespace velmora::engine::utf8
