// The node-and-link graph view: reads a node file (one node a line with its children, size,
// offset and alignment), gives every node a level by the first depth-first path from the first
// node, sizes the canvas from the number of levels and the largest level, places the nodes with
// one of three alignments in horizontal or vertical mode, and joins each parent to its children
// with straight or bent links whose bends are staggered per level. Pure geometry: positions are
// relative to the canvas centre with the y axis up; drawing is left to the host. Invalid input
// is refused with the line it is on, and nothing is laid out.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/geometry.h"

namespace velmora::Timeline3 {

enum class Align { Left = 0, Center = 1, Right = 2, Top = 3, Bottom = 4 };
enum class LinkLineType { Straight = 0, Bent = 1 };
enum class EndPointPosType { Out = 0, Center = 1 };

struct Configuration {
    float UnitWidth = 300;
    float UnitHeight = 300;
    float UnitMarginWidth = 250;
    float UnitMarginHeight = 300;
    Align ViewAlign = Align::Top;
    bool IsHorizon = true;
    bool IsParentMuliPort = true;
    bool IsChildMuliPort = true;
    Timeline3::LinkLineType LinkLineType = Timeline3::LinkLineType::Bent;
    float OffsetPointPos = 0;
    Timeline3::EndPointPosType EndPointPosType = Timeline3::EndPointPosType::Out;
    float CanvasMarginWidth = 0;
    float CanvasMarginHeight = 0;
    bool EnableNodeAlign = false;
};

struct NodeData {
    int index = -1;       // the node's id
    int groupIndex = -1;  // its level, from 1; -1 until computed
    std::vector<int> childIndexList;
    int parentCount = 0;  // links that end here
    engine::Vec2 size;
    engine::Vec2 offsetPosition;
    Align align = Align::Left;
};

// The view of one node.
struct Node {
    std::string label;              // "Node {level} - {id}"
    engine::Vec2 anchoredPosition;  // its centre, offset included
    engine::Vec2 size;
    std::array<engine::Vec2, 4> linkPoints;  // top, right, bottom, left
    int inputLinkIndex = 0;                  // links attached as a child since it was placed
    const NodeData* data = nullptr;
};

// One axis-parallel (or, for a straight link, turned) line piece, relative to its link's centre.
struct LinePiece {
    engine::Vec2 position;
    engine::Vec2 size;
    float rotation = 0;  // degrees
};

// A corner piece of a skinned link (indices 0 to 3 as the link template sets them up), relative
// to the link's centre.
struct Corner {
    int index = 0;
    engine::Vec2 position;
};

struct Link {
    int parent = 0, child = 0;  // node ids
    int parentLinkIndex = 0;    // the child's position in the parent's list
    int orderIndex = 0;
    float orderMargin = 0;
    engine::Vec2 centre;  // the midpoint of its two ends
    engine::Vec2 size;    // |dx| x |dy|
    engine::Vec2 start, end;
    float bend = 0;  // units from the parent's port to the turn (bent links)
    std::vector<LinePiece> pieces;
    std::vector<Corner> corners;  // skinned bent links whose ports differ across the main axis
};

struct NodeFileError {
    int line = 0;  // 1-based line of the node file
    std::string message;
};

class TimelineView {
  public:
    static constexpr float kLineThickness = 5;

    void SetNodeFile(std::string text) { nodeFile_ = std::move(text); }
    // Skinned links: the line is a vertical strip (pieces that run across are the strip turned
    // by 90 degrees), a straight link starts 20 units further back, bends get corner pieces.
    void SetSkinLinks(bool skin) { skinLinks_ = skin; }

    // Stores the configuration and lays out. False (with Error() set, nothing laid out) for
    // invalid input.
    bool Build(const Configuration& configuration);
    bool DoInit();

    void OnClickHorizonAlign();
    void OnClickVerticalAlign();
    void OnClickTopAlign();
    void OnClickCenterAlign();
    void OnClickBottomAlign();

    const std::optional<NodeFileError>& Error() const { return error_; }
    const std::vector<NodeData>& Nodes() const { return nodes_; }
    const std::vector<Node>& NodeViews() const { return views_; }
    const std::vector<Link>& Links() const { return links_; }
    engine::Vec2 CanvasSize() const { return canvas_; }
    int LevelCount() const { return static_cast<int>(levels_.size()); }
    int LargestLevel() const { return largest_; }
    const Configuration* Config() const { return config_ ? &*config_ : nullptr; }

  private:
    bool DoLoadNodeData();
    bool DoInitNodeData();
    void DoUpdateNodeCanvasSize();
    bool DoDrawNode(Align align);
    void DoDrawLink();
    void DoLink(Node& parent, Node& child, int parentLinkIndex, int orderIndex, float margin);
    Node* ViewOf(int id);
    bool Fail(int line, std::string message);

    std::string nodeFile_;
    bool skinLinks_ = false;
    std::optional<Configuration> config_;
    std::optional<NodeFileError> error_;
    std::vector<NodeData> nodes_;
    std::vector<std::pair<int, std::vector<int>>> levels_;  // level -> node positions in nodes_
    int largest_ = 0;
    engine::Vec2 canvas_;
    std::vector<Node> views_;
    std::vector<Link> links_;
};

}  // namespace velmora::Timeline3
