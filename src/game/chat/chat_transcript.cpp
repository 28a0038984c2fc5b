/*
 * Writes saved chat entries and logged diagnostics as plain text, one per line. A chat line has
 * four tab-separated columns: side, kind, speaker and content. ChatTranscriptLine looks up the
 * node for an entry and picks the columns from its type and position, and Escaped keeps breaks and
 * tabs in the texts from disturbing that layout.
 */
#include "game/chat/chat_transcript.h"

#include <string_view>

#include "engine/core/diagnostics.h"
#include "game/chat/chat_text.h"
#include "game/story/vocabulary.h"
#include "game/tables/data_base_manager.h"

namespace velmora {

namespace {

// Line breaks and tabs written out, so every entry stays on one line.
std::string Escaped(std::string_view text) {
    // This matters for messages above all, since PrepareChatText turns each ';' into a real line
    // feed. Carriage returns are dropped without a trace.
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c != '\r')
            out.push_back(c);
    }
    return out;
}

std::string_view SideOf(int position) {
    switch (position) {
        case 1:
            return "L";
        case 2:
            return "R";
        default:
            return "C";
    }
}

std::string_view KindOf(NodeType type) {
    switch (type) {
        case NodeType::NormalDialog:
            return "message";
        case NodeType::NormalDialog_Focused:
            return "focused";
        case NodeType::SystemMessage:
        case NodeType::SystemMessage2:
            return "system";
        case NodeType::Image:
        case NodeType::Image_ForcePopup:
            return "image";
        case NodeType::Artifact:
            return "artifact";
        case NodeType::Animation:
            return "animation";
        case NodeType::Stat:
            return "stat";
        case NodeType::Select:
        case NodeType::Select3:
        case NodeType::Select4:
            return "choice";
        // Types not listed still produce a line, with empty content from ContentOf.
        default:
            return "blank";
    }
}

size_t ButtonCount(NodeType type) {
    // The fallback of 2 is meant for Select; ContentOf asks only for the three choice types.
    return type == NodeType::Select4 ? 4 : type == NodeType::Select3 ? 3 : 2;
}

std::string ContentOf(const ChatData& node, NodeType type) {
    switch (type) {
        case NodeType::NormalDialog:
        case NodeType::NormalDialog_Focused:
        case NodeType::SystemMessage:
        case NodeType::SystemMessage2:
            // Uses the same preparation as the message cells, so the stat is already filled in.
            return Escaped(PrepareChatText(node));
        case NodeType::Image:
        case NodeType::Image_ForcePopup:
        case NodeType::Artifact:
        case NodeType::Animation:
            // For these types the text is written raw, without stat insertion or ';' handling.
            return Escaped(DataBaseManager::Ins().ChatLang(node.num).content);
        case NodeType::Select:
        case NodeType::Select3:
        // No-break spaces are turned off, so options keep ordinary spaces in the transcript.
        case NodeType::Select4: {
            // Options beyond the cell's buttons are not shown.
            const std::vector<std::string> options =
                SplitSelectOptions(DataBaseManager::Ins().ChatLang(node.num).content, false);
            std::string out;
            // "Yes/No/Maybe" on a Select node gives "[Yes] [No]", while on Select3 all three
            // appear. A choice with fewer options than buttons lists just those it has.
            for (size_t i = 0; i < options.size() && i < ButtonCount(type); ++i) {
                if (!out.empty()) out.push_back(' ');
                out += "[" + Escaped(options[i]) + "]";
            }
            return out;
        }
        default:
            return {};
    }
}

}  // namespace

std::string ChatTranscriptLine(const SavedChatData& entry) {
    const ChatData* node = DataBaseManager::Ins().GetChatData(entry.id);
    // An id without a node still fills four columns, with the speaker left empty and the id as
    // content.
    if (!node) return "C\tmissing\t\tid:" + std::to_string(entry.id);
    const NodeType type = ToNodeType(node->type);
    const std::string speaker =
        node->nameCode != 0 ? Escaped(DataBaseManager::Ins().Lang(node->nameCode).content) : "";
    // Name cells are settled before the node's type matters: they follow the node's position
    // directly, and the closing tab keeps the empty content column.
    if (entry.isNameCell)
        return std::string(SideOf(node->position)) + "\theader\t" + speaker + "\t";
    // Types whose cells are not placed by position count as centred, whatever position the node
    // holds.
    const std::string_view side = DisplayOf(type).cellByPosition ? SideOf(node->position) : "C";
    return std::string(side) + "\t" + std::string(KindOf(type)) + "\t" + speaker + "\t" +
           ContentOf(*node, type);
}

std::string ChatTranscript(const std::vector<SavedChatData>& list) {
    std::string out;
    // Every entry ends with a line feed, the last one too, and an empty list gives an empty
    // string.
    for (const SavedChatData& entry : list) out += ChatTranscriptLine(entry) + "\n";
    return out;
}

std::string DiagnosticsTranscript() {
    std::string out;
    for (const std::string& message : engine::DiagnosticsLog::Ins().Messages())
        out += "! " + Escaped(message) + "\n";
    return out;
}

}  // namespace velmora
