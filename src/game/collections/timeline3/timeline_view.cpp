/*
 * Turns the node file's text into positioned nodes and link pieces around a centre at (0, 0), with
 * y up. Build runs the stages in order: parse the lines, give each node a level by searching from
 * the first one, size the canvas, place the nodes, then route the links from the placed ports.
 * Each stage relies on the one before, and a failure empties the whole graph and leaves only the
 * error. Changing direction or alignment repeats just the later stages on the parsed nodes. Views
 * hold pointers into nodes_, so that list must not change while views exist.
 */
#include "game/collections/timeline3/timeline_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace velmora::Timeline3 {

namespace {

constexpr float kSkinStartBack = 20;  // how far a skinned straight link starts behind its port

// Carriage returns count as blanks, so files with Windows line ends parse the same.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Gives at least one part and keeps empty ones: "1||2" becomes "1", "" and "2". The parts point
// into the given text, which must outlive them.
std::vector<std::string_view> Split(std::string_view s, char separator) {
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t at = s.find(separator);
        out.push_back(Trim(s.substr(0, at)));
        if (at == std::string_view::npos) return out;
        s.remove_prefix(at + 1);
    }
}

// The whole text must be one number that fits the type: "12x", "+5", an empty field and an
// overflowing value all give nullopt.
template <typename T>
std::optional<T> Number(std::string_view s) {
    s = Trim(s);
    T value{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

}  // namespace

bool TimelineView::Fail(int line, std::string message) {
    error_ = NodeFileError{line, std::move(message)};
    nodes_.clear();
    levels_.clear();
    views_.clear();
    links_.clear();
    canvas_ = {};
    largest_ = 0;
    return false;
}

bool TimelineView::Build(const Configuration& configuration) {
    config_ = configuration;
    return DoInit();
}

bool TimelineView::DoInit() {
    error_.reset();
    // The views go before the nodes are reloaded because they point at them. It also makes
    // DoDrawNode create fresh views with the new sizes and labels instead of reusing old ones.
    views_.clear();
    if (!DoLoadNodeData() || !DoInitNodeData()) return false;
    return DoDrawNode(config_->ViewAlign);
}

bool TimelineView::DoLoadNodeData() {
    nodes_.clear();
    const Configuration& c = *config_;
    const std::vector<std::string_view> lines = Split(nodeFile_, '\n');
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        const std::vector<std::string_view> fields = Split(lines[i], '|');
        // A blank line has a single field and is refused. Fields after the fifth are ignored.
        if (fields.size() < 5)
            return Fail(line,
                        "expected 5 fields separated by '|' (id|children|w,h|x,y|L/C/R), got " +
                            std::to_string(fields.size()));
        NodeData node;
        const auto id = Number<int>(fields[0]);
        if (!id) return Fail(line, "the node id '" + std::string(fields[0]) + "' is no integer");
        node.index = *id;
        for (std::string_view child : Split(fields[1], ',')) {
            // Empty parts are skipped, so an empty field means no children and "2,,3" means two.
            if (child.empty()) continue;
            const auto childId = Number<int>(child);
            if (!childId)
                return Fail(line, "the child id '" + std::string(child) + "' is no integer");
            node.childIndexList.push_back(*childId);
        }
        const std::vector<std::string_view> size = Split(fields[2], ',');
        // A field that is not two parts keeps the unit size, and a zero stands for the unit value
        // on its axis. With 300 x 300 units, "0,120" gives 300 x 120 and an empty field 300 x 300.
        node.size = {c.UnitWidth, 0};
        if (size.size() == 2) {
            const auto w = Number<float>(size[0]), h = Number<float>(size[1]);
            if (!w || !h) return Fail(line, "the size '" + std::string(fields[2]) + "' is not w,h");
            node.size = {*w == 0 ? c.UnitWidth : *w, *h};
        }
        if (node.size.y == 0) node.size.y = c.UnitHeight;
        const std::vector<std::string_view> offset = Split(fields[3], ',');
        if (offset.size() == 2) {
            const auto x = Number<float>(offset[0]), y = Number<float>(offset[1]);
            if (!x || !y)
                return Fail(line, "the offset '" + std::string(fields[3]) + "' is not x,y");
            node.offsetPosition = {*x, *y};
        }
        if (fields[4] == "C")
            node.align = Align::Center;
        else if (fields[4] == "R")
            node.align = Align::Right;
        else if (fields[4] != "L" && !fields[4].empty())
            return Fail(line, "the alignment '" + std::string(fields[4]) + "' is not L, C or R");
        // Nodes keep the order of the lines, so node i comes from line i + 2; the later error
        // messages count on that.
        nodes_.push_back(std::move(node));
    }
    if (nodes_.empty()) return Fail(1, "the node file has no node after its header line");
    return true;
}

bool TimelineView::DoInitNodeData() {
    std::map<int, std::size_t> byId;
    // emplace keeps the first node of a repeated id. The later one can then never be reached by
    // the search, so a repeated id makes the load fail below.
    for (std::size_t i = 0; i < nodes_.size(); ++i) byId.emplace(nodes_[i].index, i);
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        for (int child : nodes_[i].childIndexList) {
            const auto found = byId.find(child);
            if (found == byId.end())
                return Fail(static_cast<int>(i) + 2,
                            "child " + std::to_string(child) + " names no node");
            // Counts entries in child lists, so a child listed twice by one parent counts as two;
            // DoLink makes that many ports.
            ++nodes_[found->second].parentCount;
        }
    // The first path a depth-first search finds decides a node's level.
    std::set<std::size_t> onPath;
    // A node that already has a level is left alone, which also ends cycles. If 1 lists 2 and 3,
    // and 2 lists 3, the search goes 1, 2, 3 and gives node 3 level 3; the direct link from 1
    // comes too late to make it 2.
    std::function<void(std::size_t, int)> search = [&](std::size_t at, int level) {
        if (nodes_[at].groupIndex != -1 || onPath.contains(at)) return;
        nodes_[at].groupIndex = level;
        onPath.insert(at);
        for (int child : nodes_[at].childIndexList) search(byId[child], level + 1);
        onPath.erase(at);
    };
    search(0, 1);
    levels_.clear();
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (nodes_[i].groupIndex == -1)
            return Fail(static_cast<int>(i) + 2, "node " + std::to_string(nodes_[i].index) +
                                                     " cannot be reached from the first node");
        // Levels are stored in the order the file's lines first show them, not by number.
        // DoDrawNode places them by their position in this list, so the order of the lines affects
        // the picture.
        auto level = std::find_if(levels_.begin(), levels_.end(),
                                  [&](const auto& l) { return l.first == nodes_[i].groupIndex; });
        if (level == levels_.end()) {
            levels_.push_back({nodes_[i].groupIndex, {}});
            level = levels_.end() - 1;
        }
        level->second.push_back(static_cast<int>(i));
    }
    largest_ = 0;
    for (const auto& level : levels_)
        largest_ = std::max(largest_, static_cast<int>(level.second.size()));
    DoUpdateNodeCanvasSize();
    return true;
}

// The canvas fits the number of levels along the flow and the fullest level across it. With 300
// units, gaps of 200 and a border of 100, three levels of at most two nodes need 1500 x 1000
// sideways and 1000 x 1500 downwards.
void TimelineView::DoUpdateNodeCanvasSize() {
    const Configuration& c = *config_;
    const int levels = LevelCount();
    const float columns = static_cast<float>(c.IsHorizon ? levels : largest_);
    const float rows = static_cast<float>(c.IsHorizon ? largest_ : levels);
    canvas_ = {c.UnitMarginWidth * (columns - 1) + c.UnitWidth * columns + 2 * c.CanvasMarginWidth,
               c.UnitMarginHeight * (rows - 1) + c.UnitHeight * rows + 2 * c.CanvasMarginHeight};
}

// Null means that no view exists yet, which DoDrawNode takes as the sign to create one. The link
// code dereferences the result unchecked, as every node has a view by then.
Node* TimelineView::ViewOf(int id) {
    for (Node& view : views_)
        if (view.data->index == id) return &view;
    return nullptr;
}

// Only these three values are valid for the whole view, although nodes use the same type for Left
// and Right. A wrong one empties the graph too.
bool TimelineView::DoDrawNode(Align align) {
    if (align != Align::Top && align != Align::Center && align != Align::Bottom)
        return Fail(0, "the view alignment must be Top, Center or Bottom");
    const Configuration& c = *config_;
    const float W = canvas_.x, H = canvas_.y;
    const float pitchX = c.UnitWidth + c.UnitMarginWidth,
                pitchY = c.UnitHeight + c.UnitMarginHeight;
    // These are the centres of the outermost cells. On a 1500 x 1000 canvas with 300 units and a
    // border of 100, x0 is -500, xRight 500, yTop 250 and yBottom -250.
    const float x0 = c.UnitWidth / 2 - W / 2 + c.CanvasMarginWidth;
    const float yTop = H / 2 - c.UnitHeight / 2 - c.CanvasMarginHeight;
    const float yBottom = c.UnitHeight / 2 - H / 2 + c.CanvasMarginHeight;
    const float xRight = W / 2 - c.UnitWidth / 2 - c.CanvasMarginWidth;
    const float band =
        c.IsHorizon ? (H - 2 * c.CanvasMarginHeight) / 3 : (W - 2 * c.CanvasMarginWidth) / 3;
    views_.reserve(nodes_.size());  // views point at each other through the links by id only
    for (std::size_t e = 0; e < levels_.size(); ++e) {
        const std::vector<int>& level = levels_[e].second;
        const float n = static_cast<float>(level.size());
        const float fe = static_cast<float>(e);
        float shift = 0;  // the running band shift of this level
        for (std::size_t i = 0; i < level.size(); ++i) {
            const float fi = static_cast<float>(i);
            engine::Vec2 at;
            switch (align) {
                case Align::Top:
                    at = c.IsHorizon ? engine::Vec2{x0 + fe * pitchX, yTop - fi * pitchY}
                                     : engine::Vec2{x0 + fi * pitchX, yTop - fe * pitchY};
                    break;
                case Align::Center:
                    // Centres the level around 0 across the flow: two nodes with a pitch of 500
                    // sit at 250 and -250.
                    at =
                        c.IsHorizon
                            ? engine::Vec2{x0 + fe * pitchX, (n - 1) * pitchY / 2 - fi * pitchY}
                            : engine::Vec2{-(n - 1) * pitchX / 2 + fi * pitchX, yTop - fe * pitchY};
                    break;
                default:
                    // Counts back from the far edge so that the level's last node lands on it:
                    // yBottom when levels run sideways, xRight when they run downwards.
                    at = c.IsHorizon ? engine::Vec2{x0 + fe * pitchX,
                                                    yBottom + (n - 1) * pitchY - fi * pitchY}
                                     : engine::Vec2{xRight - (n - 1) * pitchX + fi * pitchX,
                                                    yTop - fe * pitchY};
                    break;
            }
            const NodeData& data = nodes_[static_cast<std::size_t>(level[i])];
            // The shift adds up along the level, so a node's own alignment also moves every node
            // after it. An align value of 1 pushes them all by one band, a third of the canvas
            // inside its border. Center and Bottom ignore node alignment.
            if (c.EnableNodeAlign && align == Align::Top) {
                shift += band * static_cast<float>(static_cast<int>(data.align));
                if (c.IsHorizon)
                    at.y -= shift;
                else
                    at.x += shift;
            }
            Node* view = ViewOf(data.index);
            // A view from an earlier layout is reused; only its position, ports and input count
            // are renewed.
            if (!view) {
                views_.push_back({});
                view = &views_.back();
                view->data = &data;
                view->label =
                    "Node " + std::to_string(data.groupIndex) + " - " + std::to_string(data.index);
                view->size = {c.UnitWidth, c.UnitHeight};
                if (data.size.x > 0 || data.size.y > 0) view->size = data.size;
            }
            view->anchoredPosition = at + data.offsetPosition;
            const engine::Vec2 p = view->anchoredPosition, s = view->size;
            // The ports are the middles of the top, right, bottom and left sides, in that order.
            // Links leave by 1 and enter by 3 sideways, and leave by 2 and enter by 0 downwards.
            view->linkPoints = {engine::Vec2{p.x, p.y + s.y / 2}, engine::Vec2{p.x + s.x / 2, p.y},
                                engine::Vec2{p.x, p.y - s.y / 2}, engine::Vec2{p.x - s.x / 2, p.y}};
            // DoLink counts this up to hand out input ports, so each new layout has to start from
            // 0.
            view->inputLinkIndex = 0;
        }
    }
    // Links wait until every level is placed, because a child may lie on any level.
    DoDrawLink();
    return true;
}

void TimelineView::DoDrawLink() {
    links_.clear();
    const Configuration& c = *config_;
    const bool h = c.IsHorizon;
    // -1 falling, 0 level, 1 rising
    auto direction = [&](Node& parent, Node& child) {
        const engine::Vec2 P = parent.linkPoints[h ? 1 : 2], C = child.linkPoints[h ? 3 : 0];
        const float a = h ? P.y : P.x, b = h ? C.y : C.x;
        return a < b ? 1 : (a > b ? -1 : 0);
    };
    for (const auto& [levelNumber, level] : levels_) {
        // A counts the rising links that leave this level and B the falling ones. They set how
        // many bend positions share the gap to the next level.
        int A = 0, B = 0;
        for (int position : level) {
            Node& parent = *ViewOf(nodes_[static_cast<std::size_t>(position)].index);
            for (int child : parent.data->childIndexList) {
                const int d = direction(parent, *ViewOf(child));
                A += d > 0;
                B += d < 0;
            }
        }
        for (int position : level) {
            Node& parent = *ViewOf(nodes_[static_cast<std::size_t>(position)].index);
            const auto& children = parent.data->childIndexList;
            for (std::size_t k = 0; k < children.size(); ++k) {
                // A level link claims a bend position only if bending links exist. Sideways, a
                // first child joins B and later ones A; downwards it is the other way round.
                if (direction(parent, *ViewOf(children[k])) != 0) continue;
                if (h) {
                    if (k == 0 && B >= 1)
                        ++B;
                    else if (k != 0 && (A >= 1 || B >= 1))
                        ++A;
                } else {
                    if (k == 0 && A >= 1)
                        ++A;
                    else if (k != 0 && (A >= 1 || B >= 1))
                        ++B;
                }
            }
        }
        const float G = h ? c.UnitMarginWidth : c.UnitMarginHeight;
        // Splitting the gap into one part more than there are links keeps each bend off both
        // nodes. A gap of 200 with A = 3 gives a margin of 50 and bends at 50, 100 and 150.
        const float marginA = G / static_cast<float>(A + 1),
                    marginB = G / static_cast<float>(B + 1);
        // Sideways, the first rising link bends nearest its parent and each later one further out,
        // while falling links start far out and come closer. Downwards both orders are reversed.
        int iA = h ? 0 : A - 1, iB = h ? B - 1 : 0;
        float remembered = 0;
        for (int position : level) {
            Node& parent = *ViewOf(nodes_[static_cast<std::size_t>(position)].index);
            const auto& children = parent.data->childIndexList;
            for (std::size_t k = 0; k < children.size(); ++k) {
                Node& child = *ViewOf(children[k]);
                const int link = static_cast<int>(k);
                auto sideA = [&] {
                    DoLink(parent, child, link, iA, marginA);
                    iA += h ? 1 : -1;
                    return marginA;
                };
                auto sideB = [&] {
                    DoLink(parent, child, link, iB, marginB);
                    iB += h ? -1 : 1;
                    return marginB;
                };
                const int d = direction(parent, child);
                if (d > 0) {
                    sideA();
                } else if (d < 0) {
                    sideB();
                } else if (children.size() >= 2) {
                    const bool first = k == 0;
                    remembered = (h ? first : !first) ? sideB() : sideA();
                } else if (A >= 2) {
                    remembered = sideA();
                } else if (B >= 2) {
                    remembered = sideB();
                } else {
                    // A lone level link takes order 0 and the margin of the last level link that
                    // got a bend position on this level, or 0 if there was none.
                    DoLink(parent, child, link, 0, remembered);
                }
            }
        }
    }
}

void TimelineView::DoLink(Node& parent, Node& child, int parentLinkIndex, int orderIndex,
                          float margin) {
    const Configuration& c = *config_;
    const bool h = c.IsHorizon;
    Link link;
    link.parent = parent.data->index;
    link.child = child.data->index;
    link.parentLinkIndex = parentLinkIndex;
    const float crossParent = h ? parent.size.y : parent.size.x;
    const float crossChild = h ? child.size.y : child.size.x;
    engine::Vec2 start = parent.linkPoints[h ? 1 : 2], end = child.linkPoints[h ? 3 : 0];
    // Both ends are pulled into their own node by the offset, so the line reaches under the boxes.
    if (h) {
        start.x -= c.OffsetPointPos;
        end.x += c.OffsetPointPos;
    } else {
        start.y += c.OffsetPointPos;
        end.y -= c.OffsetPointPos;
    }
    const bool straight = c.LinkLineType == LinkLineType::Straight;
    // Replaces the port and its offset, so a straight link can run to the middle of the child.
    if (straight && c.EndPointPosType == EndPointPosType::Center) end = child.anchoredPosition;
    if (straight && skinLinks_) {
        if (h)
            start.x -= kSkinStartBack;
        else
            start.y += kSkinStartBack;
    }
    const float children = static_cast<float>(parent.data->childIndexList.size());
    // With separate ports, n children split the side into n + 1 parts: two children on a 300 side
    // leave at 100 and 200. Otherwise all leave at the middle, 150.
    const float parentMargin = c.IsParentMuliPort ? crossParent / (children + 1) : crossParent / 2;
    const float parentIndex = c.IsParentMuliPort ? static_cast<float>(parentLinkIndex) : 0;
    float inputMargin = crossChild / 2, inputIndex = 0, inputOffset = 0;
    // Inputs are spread the same way, in the order the links are drawn. With two parents on a 300
    // side the margin is 100 and the offsets from the middle are 50 and -50.
    if (c.IsChildMuliPort) {
        inputMargin = crossChild / static_cast<float>(child.data->parentCount + 1);
        inputIndex = static_cast<float>(child.inputLinkIndex);
        inputOffset = crossChild / 2 - inputMargin * (inputIndex + 1);
    } else if (!c.IsParentMuliPort) {
        // With a single port at both ends the bend positions are given up, and every link bends at
        // the same distance.
        orderIndex = 0;
        margin = (h ? c.UnitMarginHeight : c.UnitMarginWidth) / 2;
    }
    link.orderIndex = orderIndex;
    link.orderMargin = margin;
    const bool oneToOne = parent.data->childIndexList.size() == 1 && child.data->parentCount == 1;
    link.start = start;
    link.end = end;
    link.centre = (start + end) * 0.5f;
    link.size = {std::fabs(end.x - start.x), std::fabs(end.y - start.y)};
    const float t = kLineThickness;
    if (straight) {
        const float dx = end.x - start.x, dy = end.y - start.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        const float angle = std::atan2(dy, dx) * 57.29578f;
        // The skin's strip is upright, its length along y, so it needs 90 degrees more than the
        // link's own angle. A link of 300 by 300 is about 424 long at 45 degrees, and its strip is
        // turned by 135.
        if (skinLinks_)
            link.pieces.push_back({{0, 0}, {t, length}, angle + 90});
        else
            link.pieces.push_back({{0, 0}, {length, t}, angle});
    } else {
        // Pieces are placed relative to the link's centre, so the start lies at (-hx, -hy) and the
        // end at (hx, hy). The bend is measured from the start along the flow.
        const float hx = (end.x - start.x) / 2, hy = (end.y - start.y) / 2;
        const float bend = (static_cast<float>(orderIndex) + 1) * margin;
        const float portOffset = (parentIndex + 1) * parentMargin;
        link.bend = bend;
        if (h) {
            const float length = std::fabs(end.x - start.x);
            const float y1 = parent.size.y / 2 - hy - portOffset;
            if (oneToOne && start.y == end.y) {
                link.pieces.push_back({{0, y1}, {length, t}});
            } else {
                const float y2 = hy + inputOffset;
                // Runs from the start to the bend, from the bend to the end, then across between
                // them. From (0, 0) to (200, 100) with middle ports and a bend of 100, the two
                // runs are 100 long at y -50 and 50, and the crossing is 100 high at x 0.
                link.pieces.push_back({{(bend - length) / 2, y1}, {bend, t}});
                link.pieces.push_back({{bend / 2, y2}, {length - bend, t}});
                link.pieces.push_back(
                    {{bend - length / 2, (y1 + y2) / 2}, {t, std::fabs(y2 - y1)}});
                const float xb = bend - length / 2;
                // Without a difference in height there is no turn, so no corner pieces are needed.
                if (skinLinks_ && y1 != y2) {
                    link.corners.push_back({y1 < y2 ? 0 : 2, {xb, y1}});
                    link.corners.push_back({y1 < y2 ? 3 : 1, {xb, y2}});
                }
            }
        } else {
            const float length = std::fabs(end.y - start.y);
            const float x1 = portOffset - parent.size.x / 2 - hx;
            if (oneToOne && start.x == end.x) {
                link.pieces.push_back({{portOffset - parent.size.x / 2, 0}, {t, length}});
            } else {
                // Downwards, ports count from the left side and the bend is measured down from the
                // parent, so the crossing lies at length / 2 - bend.
                const float x2 = hx - child.size.x / 2 + (inputIndex + 1) * inputMargin;
                link.pieces.push_back({{x1, (length - bend) / 2}, {t, bend}});
                link.pieces.push_back({{x2, -bend / 2}, {t, length - bend}});
                link.pieces.push_back(
                    {{(x1 + x2) / 2, length / 2 - bend}, {std::fabs(x2 - x1), t}});
                const float yb = length / 2 - bend;
                if (skinLinks_ && x1 != x2) {
                    link.corners.push_back({x1 < x2 ? 1 : 0, {x1, yb}});
                    link.corners.push_back(
                        {x1 < x2 ? 2 : 3,
                         {hx + (inputIndex + 1) * inputMargin - c.UnitWidth / 2, yb}});
                }
            }
        }
    }
    // Skinned pieces are all kept upright: a lying piece of 200 by t becomes t by 200 turned by 90
    // degrees. Pieces that already have an angle are left alone.
    if (skinLinks_)
        for (LinePiece& piece : link.pieces)
            if (piece.rotation == 0 && piece.size.x > piece.size.y)
                piece = {piece.position, {piece.size.y, piece.size.x}, 90};  // the strip turned
    // Moves on to the child's next input port; it must come after the index was read above.
    ++child.inputLinkIndex;
    links_.push_back(std::move(link));
}

void TimelineView::OnClickHorizonAlign() {
    // Does nothing before the first Build or after a failed one, when there are no nodes to place.
    if (!config_ || nodes_.empty()) return;
    config_->IsHorizon = true;
    // Turning the flow swaps columns and rows, so the canvas must be sized again before the nodes
    // are placed from its edges.
    DoUpdateNodeCanvasSize();
    DoDrawNode(config_->ViewAlign);
}

void TimelineView::OnClickVerticalAlign() {
    if (!config_ || nodes_.empty()) return;
    config_->IsHorizon = false;
    DoUpdateNodeCanvasSize();
    DoDrawNode(config_->ViewAlign);
}

void TimelineView::OnClickTopAlign() {
    if (!config_ || nodes_.empty()) return;
    // The choice is stored so that a later change of direction keeps it. The canvas size does not
    // depend on alignment and stays as it is.
    config_->ViewAlign = Align::Top;
    DoDrawNode(Align::Top);
}

void TimelineView::OnClickCenterAlign() {
    if (!config_ || nodes_.empty()) return;
    config_->ViewAlign = Align::Center;
    DoDrawNode(Align::Center);
}

void TimelineView::OnClickBottomAlign() {
    if (!config_ || nodes_.empty()) return;
    config_->ViewAlign = Align::Bottom;
    DoDrawNode(Align::Bottom);
}

}  // namespace velmora::Timeline3
