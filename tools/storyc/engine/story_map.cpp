/*
 * Turns one chapter of the loaded tables into a map and draws it as PNG or SVG. BuildStoryMap
 * makes plain data: a box per node, texts for the links, and one or two node files in the text
 * form Timeline3 reads, split by whether a walk from the chapter's first node gets there.
 * WriteStoryMap lays those files out as two bands, the unreachable nodes below, and hands the
 * layout to a writer. The PNG is drawn by the engine's own UI and software renderer, the SVG is
 * put together as text. Both look up boxes by node id and link texts by the pair of parent and
 * child.
 */
#include "tools/storyc/engine/story_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <set>

#include "engine/core/context.h"
#include "engine/gfx/draw_list.h"
#include "engine/render/png.h"
#include "engine/render/software_renderer.h"
#include "engine/text/text_engine.h"
#include "engine/ui/node.h"
#include "engine/ui/ui_tree.h"
#include "game/collections/timeline3/timeline_ui_component3.h"
#include "game/story/node_id.h"
#include "game/story/value_parsers.h"
#include "game/tables/table.h"
#include "tools/storyc/node_links.h"

namespace velmora::storyc {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kWordsShown = 9;
constexpr float kMaxPixels = 16000;  // the longer side of the PNG

// The first words of a text, "..." when there are more.
std::string FirstWords(std::string_view text, std::size_t words) {
    // Words are cut at spaces and line breaks and joined by single spaces, so the result stays on
    // one line; the empty words between repeated spaces are not counted.
    std::string out;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size() && count < words;) {
        const std::size_t space = text.find_first_of(" \n", i);
        const std::string_view word =
            text.substr(i, space == std::string_view::npos ? space : space - i);
        if (!word.empty()) {
            out += (out.empty() ? "" : " ") + std::string(word);
            ++count;
        }
        if (space == std::string_view::npos) return out;
        i = space + 1;
        // Reached only when a separator followed the last word taken: with a limit of 2, "a b c"
        // gives "a b ...", while "a b" has already returned above.
        if (count == words && i < text.size()) out += " ...";
    }
    return out;
}

// Command, parameter and value, with no trailing space when the value is empty.
std::string SlotText(const ChatData::Slot& s) {
    return std::string(CommandName(s.command)) + " " + std::string(ParameterName(s.param)) +
           (s.value.empty() ? "" : " " + std::string(s.value));
}

// The commands an option runs (a two-option choice: slots 0-1 and 2-3, else slot i).
std::string OptionCommands(const ChatData& node, int option) {
    // Option 1 of a Select covers slots 2 and 3, while option 1 of another choice has slot 1
    // alone. The bound of 4 in the loop makes an option past the last slot give an empty text.
    const NodeType type = ToNodeType(node.type);
    const int first = type == NodeType::Select ? option * 2 : option;
    const int count = type == NodeType::Select ? 2 : 1;
    std::string out;
    for (int slot = first; slot < first + count && slot < 4; ++slot) {
        const auto s = node.CommandSlot(slot);
        if (ToCommand(s.command) == Command::None) continue;
        out += (out.empty() ? "" : ", ") + SlotText(s);
    }
    return out;
}

// Joins the conditions of the four slots with "and" and passes over slots that hold other
// commands. BuildStoryMap puts the result on the link taken when they hold.
std::string Conditions(const ChatData& node) {
    std::string out;
    for (int slot = 0; slot < 4; ++slot) {
        const auto s = node.CommandSlot(slot);
        if (IsCondition(ToCommand(s.command))) out += (out.empty() ? "" : " and ") + SlotText(s);
    }
    return out;
}

// Picks the kind in two passes: first by how the node goes on, where a choice wins over a random
// next and that over conditions, then by what it shows, which overrides the first. The label grows
// line by line, and both writers break it at the line breaks put in here.
MapBox BoxOf(const ChatData& node) {
    const Table& t = Table::Ins();
    MapBox box;
    box.node = node.num;
    const NodeType type = ToNodeType(node.type);
    box.label = std::to_string(node.num) + "  " + std::string(NodeTypeName(node.type));
    const ChatLanguage* text = t.ChatLanguage.Find(node.num);
    if (text && !IsSilent(type)) box.label += "\n" + FirstWords(text->eng.view(), kWordsShown);
    if (IsChoice(type))
        box.kind = MapBox::Kind::Choice;
    else if (node.selectIndexRandom)
        box.kind = MapBox::Kind::Random;
    else if (HasConditions(node))
        box.kind = MapBox::Kind::Condition;
    // A node may show more than one thing: each adds its own line to the label, while the last
    // slot that matches decides the kind and so the colour.
    for (int slot = 0; slot < 4; ++slot) {
        const auto s = node.CommandSlot(slot);
        if (ToCommand(s.command) != Command::Show) continue;
        const Parameter param = ToParameter(s.param);
        const char* what = param == Parameter::End      ? "ENDING"
                           : param == Parameter::Dream  ? "DREAM"
                           : param == Parameter::Death  ? "DEATH"
                           : param == Parameter::Dream2 ? "DREAM SCENE"
                                                        : nullptr;
        // Show commands with other parameters change neither the label nor the kind.
        if (!what) continue;
        box.kind = param == Parameter::Death ? MapBox::Kind::Death
                   : param == Parameter::End ? MapBox::Kind::Ending
                                             : MapBox::Kind::Dream;
        box.label += "\n" + std::string(what) + " " + std::string(s.value);
    }
    // Links out of the chapter are not drawn, since BuildStoryMap keeps only children of the same
    // chapter, so the label names where they lead. There is a line per candidate: two that go to
    // chapter 3 give it twice.
    for (int next : NextCandidates(node))
        if (next != NO_CHAT_NODE && ChapterOf(next) != ChapterOf(node.num))
            box.label += "\n-> chapter " + std::to_string(ChapterOf(next));
    return box;
}

// The children field of a node file line, such as "5,7"; a node without children gets an empty
// field.
std::string ChildList(const std::vector<int>& children) {
    std::string out;
    for (int child : children) out += (out.empty() ? "" : ",") + std::to_string(child);
    return out;
}

// Lay measures the canvas with these values and WritePng sets up its panel with them. Both must
// use the same configuration, or the panel would not fit the size that was measured for it.
Timeline3::Configuration MapConfiguration() {
    // Levels as rows from the top: a chapter is long and a few nodes wide.
    Timeline3::Configuration c;
    c.UnitWidth = 460;
    c.UnitHeight = 150;
    c.UnitMarginWidth = 120;
    c.UnitMarginHeight = 110;
    c.IsHorizon = false;
    c.ViewAlign = Timeline3::Align::Center;
    c.CanvasMarginWidth = 60;
    c.CanvasMarginHeight = 60;
    return c;
}

// The unreachable nodes all hang on one heading as a single level, so the margins are smaller than
// in the main map; the box size stays the same.
Timeline3::Configuration ApartConfiguration() {
    Timeline3::Configuration c = MapConfiguration();
    c.UnitMarginWidth = 40;
    c.UnitMarginHeight = 60;
    return c;
}

// Shared by both writers, so a kind has the same colour in PNG and SVG. Components run from 0 to
// 1, and kinds without a case get the near-white default.
engine::Color FillOf(MapBox::Kind kind) {
    switch (kind) {
        case MapBox::Kind::Choice:
            return {0.74f, 0.85f, 0.98f, 1.0f};
        case MapBox::Kind::Condition:
            return {0.99f, 0.93f, 0.66f, 1.0f};
        case MapBox::Kind::Random:
            return {0.86f, 0.80f, 0.96f, 1.0f};
        case MapBox::Kind::Ending:
            return {0.70f, 0.92f, 0.72f, 1.0f};
        case MapBox::Kind::Dream:
            return {0.80f, 0.93f, 0.95f, 1.0f};
        case MapBox::Kind::Death:
            return {0.97f, 0.70f, 0.68f, 1.0f};
        case MapBox::Kind::Unreachable:
            return {0.80f, 0.80f, 0.80f, 1.0f};
        default:
            return {0.97f, 0.97f, 0.96f, 1.0f};
    }
}

// Labels and link texts come from the story and may hold characters that would break the XML.
// Going byte by byte is fine for UTF-8, as no byte of a multi-byte character equals one of these
// four.
std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

// The two views of a map laid out: the reachable nodes on top, the others under them.
struct LaidOut {
    // `apart` stays unbuilt when the chapter has no unreachable nodes, so test unreachableFile
    // before using it.
    Timeline3::TimelineView map, apart;
    engine::Vec2 canvas;
    float apartTop = 0;  // canvas y of the band of the others
};

// Builds both views and adds up the canvas: the width is the larger of the two, the height their
// sum. A map of 3000 x 9000 with a band of 5000 x 400 gives 5000 x 9400, with apartTop at 9000.
bool Lay(const StoryMap& story, LaidOut& out, std::string& error) {
    out.map.SetNodeFile(story.nodeFile);
    if (!out.map.Build(MapConfiguration())) {
        error = "the map's node file, line " + std::to_string(out.map.Error()->line) + ": " +
                out.map.Error()->message;
        return false;
    }
    out.canvas = out.map.CanvasSize();
    // Must be taken before the band's height is added to the canvas below.
    out.apartTop = out.canvas.y;
    if (!story.unreachableFile.empty()) {
        out.apart.SetNodeFile(story.unreachableFile);
        if (!out.apart.Build(ApartConfiguration())) {
            error = "the node file of the unreachable nodes, line " +
                    std::to_string(out.apart.Error()->line) + ": " + out.apart.Error()->message;
            return false;
        }
        out.canvas.x = std::max(out.canvas.x, out.apart.CanvasSize().x);
        out.canvas.y += out.apart.CanvasSize().y;
    }
    return true;
}

bool WritePng(const StoryMap& story, const LaidOut& laid, const fs::path& file,
              const fs::path& fonts, std::string& error) {
    // Set before anything is laid out or drawn; an empty path leaves the text engine's fonts as
    // they are.
    if (!fonts.empty()) engine::TextEngine::Ins().UseFonts(fonts);
    // Shrinks large maps and never enlarges small ones: 8000 x 32000 gets scale 0.5 and becomes
    // 4000 x 16000 pixels. The nodes keep their canvas units, and the scale is applied when
    // drawing.
    const float scale = std::min(1.0f, kMaxPixels / std::max(laid.canvas.x, laid.canvas.y));
    // Rounded up so that a fraction of a pixel at the edge is not cut off, and kept at 1 or more
    // for a very narrow canvas.
    const int width = std::max(1, static_cast<int>(std::ceil(laid.canvas.x * scale)));
    const int height = std::max(1, static_cast<int>(std::ceil(laid.canvas.y * scale)));
    engine::Node root("StoryMap");
    root.SetReferenceSize(laid.canvas);
    root.SetAnchors({0, 0}, {1, 1});  // the whole canvas
    root.SetSizeDelta({0, 0});
    // Adds one view as a panel under the root. The callbacks hold `story` by reference, which
    // works because the root and its panels end with this function.
    auto place = [&](const char* name, const std::string& nodeFile,
                     const Timeline3::Configuration& configuration, engine::Vec2 size, float top,
                     bool drawLinks) {
        engine::Node& node = root.CreateChild(name);
        // Anchored at the top centre with y pointing up, hence the negative `top` to move the
        // panel down. WriteSvg centres its views in the same way, so a change of placement belongs
        // in both.
        node.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        node.SetPivot({0.5f, 1.0f});
        node.SetSize(size);
        node.SetAnchoredPosition({0, -top});
        auto& panel = node.AddComponent<TimelineUIComponent3>();
        panel.configuration = configuration;
        panel.SetNodeFile(nodeFile);
        panel.boxStyle = [&](const Timeline3::Node& view) {
            TimelineUIComponent3::BoxStyle style;
            // An index without a box keeps the panel's default style.
            const auto box = story.boxes.find(view.data->index);
            if (box == story.boxes.end()) return style;
            style.fill = FillOf(box->second.kind);
            style.label = box->second.label;
            return style;
        };
        panel.linkLabel = [&](const Timeline3::Link& link) {
            const auto text = story.linkTexts.find({link.parent, link.child});
            return text == story.linkTexts.end() ? std::string() : text->second;
        };
        // The heading's links to the unreachable nodes exist only for the layout and are no story
        // links, so they are made transparent.
        if (!drawLinks) panel.lineColor.a = 0;
        panel.Start();
    };
    place("Map", story.nodeFile, MapConfiguration(), laid.map.CanvasSize(), 0, true);
    if (!story.unreachableFile.empty())
        place("Apart", story.unreachableFile, ApartConfiguration(), laid.apart.CanvasSize(),
              laid.apartTop, false);
    engine::DrawList list;
    list.clearColor = {1, 1, 1, 1};
    engine::DrawContext ctx;
    ctx.pixelScale = scale;
    engine::DrawTree(root, list, ctx);
    engine::SoftwareRenderer renderer(width, height, laid.canvas);
    renderer.Render(list);
    return engine::SavePng(renderer.Target(), file, &error);
}

// Writes one view as SVG elements at the given corner of the canvas. The view's coordinates start
// at its centre with y up, SVG's at the top left with y down, so `x` and `y` convert between them:
// in a view of 1000 x 600 placed at 0, 0 the point (-500, 300) becomes (0, 0).
void SvgView(const StoryMap& story, const Timeline3::TimelineView& view, float left, float top,
             bool drawLinks, std::string& out) {
    const engine::Vec2 size = view.CanvasSize();
    auto x = [&](float v) { return std::to_string(left + size.x / 2 + v); };
    auto y = [&](float v) { return std::to_string(top + size.y / 2 - v); };
    if (drawLinks)
        for (const Timeline3::Link& link : view.Links()) {
            for (const Timeline3::LinePiece& piece : link.pieces) {
                // A rect placed by its corner cannot show a rotation, so a rotated piece is
                // written as a straight line between the ends of the link.
                if (piece.rotation != 0.0f) {
                    out += "<line x1=\"" + x(link.start.x) + "\" y1=\"" + y(link.start.y) +
                           "\" x2=\"" + x(link.end.x) + "\" y2=\"" + y(link.end.y) +
                           "\" stroke=\"#404050\" stroke-width=\"5\"/>\n";
                    continue;
                }
                // Piece positions are relative to the link's centre. The corner SVG needs is half
                // a width to the left and, with y up, half a height above.
                const engine::Vec2 c = link.centre + piece.position;
                out += "<rect x=\"" + x(c.x - piece.size.x / 2) + "\" y=\"" +
                       y(c.y + piece.size.y / 2) + "\" width=\"" + std::to_string(piece.size.x) +
                       "\" height=\"" + std::to_string(piece.size.y) + "\" fill=\"#404050\"/>\n";
            }
            // The text goes beside the child's end of the link, 8 to the right and 12 above it.
            const auto text = story.linkTexts.find({link.parent, link.child});
            if (text != story.linkTexts.end())
                out += "<text x=\"" + x(link.end.x + 8) + "\" y=\"" + y(link.end.y + 12) +
                       "\" font-size=\"22\" fill=\"#404050\">" + Escaped(text->second) +
                       "</text>\n";
        }
    // SVG paints in document order, so the boxes come after the links and cover the line ends.
    for (const Timeline3::Node& node : view.NodeViews()) {
        const auto box = story.boxes.find(node.data->index);
        const engine::Color fill =
            FillOf(box == story.boxes.end() ? MapBox::Kind::Message : box->second.kind);
        // Room for "#rrggbb" and the closing zero. This holds while the components stay within 0
        // to 1: 0.97 * 255 is cut to 247, written as f7.
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x", static_cast<int>(fill.r * 255),
                      static_cast<int>(fill.g * 255), static_cast<int>(fill.b * 255));
        const float bx = node.anchoredPosition.x - node.size.x / 2;
        const float by = node.anchoredPosition.y + node.size.y / 2;
        out += "<rect x=\"" + x(bx) + "\" y=\"" + y(by) + "\" width=\"" +
               std::to_string(node.size.x) + "\" height=\"" + std::to_string(node.size.y) +
               "\" fill=\"" + colour + "\" stroke=\"#595959\" stroke-width=\"4\"/>\n";
        if (box == story.boxes.end()) continue;
        std::string_view label = box->second.label;
        // SVG text does not break at line breaks, so each line of the label gets its own element.
        // The baselines lie 34, 64, 94 and 124 below the top edge, which is four lines in a box
        // 150 high.
        for (int line = 0; !label.empty(); ++line) {
            const std::size_t end = label.find('\n');
            out += "<text x=\"" + x(bx + 14) + "\" y=\"" +
                   y(by - 34 - 30.0f * static_cast<float>(line)) +
                   "\" font-size=\"24\" fill=\"#1a1a1a\">" + Escaped(label.substr(0, end)) +
                   "</text>\n";
            // Without a further line break the rest becomes empty, which ends the loop.
            label = end == std::string_view::npos ? std::string_view{} : label.substr(end + 1);
        }
    }
}

bool WriteSvg(const StoryMap& story, const LaidOut& laid, const fs::path& file,
              std::string& error) {
    std::string out =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(laid.canvas.x) +
        "\" height=\"" + std::to_string(laid.canvas.y) +
        "\" font-family=\"sans-serif\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    // Centres the narrower view: on a canvas 5000 wide a map of 3000 starts at 1000.
    SvgView(story, laid.map, (laid.canvas.x - laid.map.CanvasSize().x) / 2, 0, true, out);
    if (!story.unreachableFile.empty())
        SvgView(story, laid.apart, (laid.canvas.x - laid.apart.CanvasSize().x) / 2, laid.apartTop,
                false, out);
    out += "</svg>\n";
    std::ofstream stream(file, std::ios::trunc);
    stream << out;
    if (!stream) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace

// Expects an empty map: the link texts are appended to, and unreachableFile is set only when there
// are unreachable nodes, so data from an earlier chapter would remain. Answers false, with the map
// untouched, when the chapter's first node is missing.
bool BuildStoryMap(int chapter, StoryMap& map, std::string& error) {
    const Table& t = Table::Ins();
    const int first = FirstNodeOf(chapter);
    if (!t.ChatData.contains(first)) {
        error =
            "chapter " + std::to_string(chapter) + " has no first node " + std::to_string(first);
        return false;
    }
    // The children of a node: its next nodes in this chapter, each once.
    std::map<int, std::vector<int>> children;
    // The chapter's nodes as the table lists them; it sets the order of the lines in both node
    // files.
    std::vector<int> order;
    for (const auto& [id, node] : t.ChatData) {
        if (ChapterOf(id) != chapter) continue;
        order.push_back(id);
        map.boxes[id] = BoxOf(node);
        const std::vector<int> next = NextCandidates(node);
        const NodeType type = ToNodeType(node.type);
        // The position in `next` is also the option number, so a candidate without a target in
        // this chapter is skipped, not removed. If option 1 leads nowhere, option 2 is still
        // labelled "2.".
        for (std::size_t k = 0; k < next.size(); ++k) {
            if (next[k] == NO_CHAT_NODE || ChapterOf(next[k]) != chapter ||
                !t.ChatData.contains(next[k]))
                continue;
            auto& list = children[id];
            if (std::find(list.begin(), list.end(), next[k]) == list.end()) list.push_back(next[k]);
            std::string text;
            const int option = static_cast<int>(k);
            if (IsChoice(type)) {
                const ChatLanguage* words = t.ChatLanguage.Find(id);
                std::string_view options = words ? words->eng.view() : std::string_view{};
                // The options stand in one text, separated by "/". For the third option of
                // "Yes/No/Maybe" two parts are dropped and "Maybe" is left; with too few parts the
                // words are empty and the number stands alone.
                for (int i = 0; i < option && !options.empty(); ++i) {
                    const std::size_t slash = options.find('/');
                    options = slash == std::string_view::npos ? std::string_view{}
                                                              : options.substr(slash + 1);
                }
                text = std::to_string(option + 1) + ". " +
                       FirstWords(options.substr(0, options.find('/')), 5);
                const std::string commands = OptionCommands(node, option);
                if (!commands.empty()) text += " [" + commands + "]";
            } else if (node.selectIndexRandom) {
                text = "random " + std::to_string(option + 1);
            } else if (HasConditions(node)) {
                // The first candidate is the one taken when the conditions hold, so it carries
                // them and the others read "else".
                text = option == 0 ? "if " + Conditions(node) : "else";
            }
            if (text.empty()) continue;
            // Two options that lead to the same node share one link, so their texts are joined, as
            // in "1. Yes / 2. No". The child itself was listed once above.
            std::string& joined = map.linkTexts[{id, next[k]}];
            joined += (joined.empty() ? "" : " / ") + text;
        }
    }
    // A breadth-first walk from the chapter's first node. A node is queued only when its insertion
    // into `reached` is new, so loops in the story still come to an end.
    std::set<int> reached{first};
    std::deque<int> queue{first};
    std::vector<int> reachedOrder;
    while (!queue.empty()) {
        const int at = queue.front();
        queue.pop_front();
        reachedOrder.push_back(at);
        for (int child : children[at])
            if (reached.insert(child).second) queue.push_back(child);
    }
    map.nodeFile = "id|children|size|offset|align";
    // One node per line with five fields, the last three left empty for the layout's defaults:
    // "12|13,14|||".
    auto line = [&](int id, const std::vector<int>& kids) {
        return "\n" + std::to_string(id) + "|" + ChildList(kids) + "|||";
    };
    // The first node is written ahead of the others, wherever the table lists it, and is therefore
    // skipped in the loop.
    map.nodeFile += line(first, children[first]);
    for (int id : order)
        if (id != first && reached.contains(id)) map.nodeFile += line(id, children[id]);
    std::vector<int> apart;
    for (int id : order)
        if (!reached.contains(id)) apart.push_back(id);
    if (!apart.empty()) {
        // Node 0 is a made-up heading that has all unreachable nodes as its children, which gives
        // the second view a single root.
        map.unreachableFile = "id|children|size|offset|align" + line(0, apart);
        for (int id : apart) {
            // Written without their own children, so they stay on one level under the heading even
            // when they link to each other.
            map.unreachableFile += line(id, {});
            // Replaces the kind BoxOf chose, so a choice or ending here turns grey; its label is
            // kept.
            map.boxes[id].kind = MapBox::Kind::Unreachable;
        }
        map.boxes[0] = {0, "Not reachable from node " + std::to_string(first),
                        MapBox::Kind::Unreachable};
    }
    return true;
}

// The layout comes first, so its errors are reported before a wrong extension. The extension must
// match exactly, and ".PNG" is refused. The fonts matter to the PNG alone: the SVG names a generic
// family and leaves the font to the viewer.
bool WriteStoryMap(const StoryMap& map, const fs::path& file, const fs::path& fonts,
                   std::string& error) {
    LaidOut laid;
    if (!Lay(map, laid, error)) return false;
    if (file.extension() == ".svg") return WriteSvg(map, laid, file, error);
    if (file.extension() == ".png") return WritePng(map, laid, file, fonts, error);
    error = file.string() + ": the map is written as .png or .svg";
    return false;
}

}  // namespace velmora::storyc
