/*
 * Turns the raw text of chat nodes into what is displayed. A message passes through
 * FormatFirstArgument for the stat and then ChatLineBreaks; a choice optionally gets no-break
 * spaces, then the same line breaks, and is split last. The helpers build new strings and leave
 * their input untouched.
 */
#include "game/chat/chat_text.h"

#include "game/storage/data_manager.h"
#include "game/story/data_error.h"
#include "game/story/value_parsers.h"
#include "game/story/vocabulary.h"
#include "game/tables/data_base_manager.h"

namespace velmora {

namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";  // U+00A0 in UTF-8

// Drops line feeds and turns ';' into the line break.
std::string ChatLineBreaks(std::string_view text) {
    if (text.find('\n') == std::string_view::npos && text.find(';') == std::string_view::npos)
        return std::string(text);  // most lines: nothing to change
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Both changes happen in one pass, so breaks made from ';' are not dropped again: "a;b", a
        // line feed and "c" give "a", a break and "bc".
        if (c == '\n') continue;
        out.push_back(c == ';' ? '\n' : c);
    }
    return out;
}

}  // namespace

std::string FormatFirstArgument(std::string_view pattern, std::string_view argument) {
    if (pattern.find('{') == std::string_view::npos && pattern.find('}') == std::string_view::npos)
        return std::string(pattern);  // most texts: no marker, no brace
    std::string out;
    out.reserve(pattern.size() + argument.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        const std::string_view rest = pattern.substr(i);
        // The argument is appended without being scanned again. "{{0}}" matches the doubled brace
        // first and comes out as a literal "{0}"; a lone brace is copied as it is.
        if (rest.starts_with("{0}")) {
            out += argument;
            i += 2;
        } else if (rest.starts_with("{{") || rest.starts_with("}}")) {
            out.push_back(pattern[i]);
            ++i;
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

std::string PrepareChatText(const ChatData& node) {
    // Index 0 also serves when value1 fails to parse.
    int statIndex = 0;
    if (node.command1 == static_cast<int>(Command::Insert)) {
        if (const auto parsed = ParseIntValue(node.value1))
            statIndex = *parsed;
        else
            ReportDataError("CheckCondition vlaue wrong!!!/ID:" + std::to_string(node.num));
    }
    const std::string text = DataBaseManager::Ins().ChatLang(node.num).content;
    const std::string stat = std::to_string(DataManager::GetCharacterStat(statIndex));
    return ChatLineBreaks(FormatFirstArgument(text, stat));
}

std::string WithNoBreakSpaces(std::string_view text) {
    std::string spaced;
    spaced.reserve(text.size());
    for (const char c : text) {
        // Going byte by byte is sound in UTF-8, where an ASCII value never occurs inside a longer
        // character.
        if (c == ' ')
            spaced += kNoBreakSpace;
        else
            spaced.push_back(c);
    }
    return spaced;
}

std::vector<std::string> SplitSelectOptions(std::string_view text, bool nbsp) {
    // Declared outside the branch because text becomes a view into it.
    std::string spaced;
    if (nbsp) {
        spaced = WithNoBreakSpaces(text);
        text = spaced;
    }
    const std::string broken = ChatLineBreaks(text);
    std::vector<std::string> options;
    size_t start = 0;
    for (;;) {
        const size_t slash = broken.find('/', start);
        // Without a further slash the count is huge and substr stops at the end, so "a//b" gives
        // three options and an empty text gives one empty option.
        options.push_back(broken.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return options;
}

}  // namespace velmora
