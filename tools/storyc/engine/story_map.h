// The story map behind `storyc graph`: one chapter's script turned into the graph view's node
// file (the chapter's first node as the root, each node's next nodes as its children), laid out
// by the graph view and drawn as a PNG through the engine's software renderer, or written as
// SVG. A box per node with its id, type and the first words of its text; choices, condition
// nodes, endings, dreams and deaths marked; option texts, conditions and the commands of an
// option on the links where the story branches; the nodes the chapter start cannot reach are
// drawn apart, under the map.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "game/collections/timeline3/timeline_view.h"

namespace velmora::storyc {

struct MapBox {
    int node = 0;
    std::string label;  // lines separated by '\n'
    enum class Kind { Message, Choice, Condition, Random, Ending, Death, Dream, Unreachable };
    Kind kind = Kind::Message;
};

struct StoryMap {
    std::string nodeFile;         // of the nodes the chapter start reaches
    std::string unreachableFile;  // a heading box over the others; empty when none
    std::map<int, MapBox> boxes;  // by node id (0: the heading box)
    std::map<std::pair<int, int>, std::string> linkTexts;  // (parent, child) -> what it takes
};

// The map of `chapter` from the tables registered in the current context. False with `error`
// set when the chapter has no first node.
bool BuildStoryMap(int chapter, StoryMap& map, std::string& error);

// Lays the map out and writes it to `file` (.png or .svg); `fonts` is the Fonts folder used for
// the PNG's texts (fixed metrics without one).
bool WriteStoryMap(const StoryMap& map, const std::filesystem::path& file,
                   const std::filesystem::path& fonts, std::string& error);

}  // namespace velmora::storyc
