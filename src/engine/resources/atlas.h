// Sprite atlases: a PNG sheet plus a JSON index of named frames ("<path>.png", "<path>.json" in
// the resource store); a SpriteRef names a frame and shares the sheet. Index (tools/atlaspack):
//   {"name": "Icon", "image": "Icon.png",
//    "frames": [{"name": "star", "x": 0, "y": 0, "w": 32, "h": 32, "pivot": [0.5, 0.5]}]}
// "name" and "image" default to the file's own; "pivot" to the centre. Used by the game's
// sprite-atlas manager and the UI's image component; main thread only.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/draw_list.h"
#include "engine/gfx/geometry.h"

namespace velmora::engine {

class ResourceStore;

// A picture to draw: a rectangle of a shared image. Default-constructed means "no sprite".
struct SpriteRef {
    ImageRef image;          // the sheet; null: no sprite
    IntRect rect;            // pixels of the sheet
    std::string name;        // frame name
    Vec2 pivot{0.5f, 0.5f};  // 0..1 of the frame, from its left/top edge

    explicit operator bool() const { return image != nullptr; }
    int Width() const { return rect.w; }
    int Height() const { return rect.h; }
};

class Atlas {
  public:
    struct Frame {
        std::string name;
        IntRect rect;  // sheet pixels
        Vec2 pivot{0.5f, 0.5f};
    };

    // Builds an atlas from an index already parsed and its sheet. A frame outside the sheet or
    // with no area is left out and a frame name seen before keeps its first frame; each is
    // reported to DiagnosticsLog naming `origin`.
    Atlas(std::string name, ImageRef sheet, const std::vector<Frame>& frames,
          std::string_view origin = {});

    // Reads "<path>.json" and its sheet through the store. Reports and answers nullptr when the
    // index or the sheet is missing or malformed.
    static std::shared_ptr<const Atlas> Load(ResourceStore& store, std::string_view path);
    // The frames of a parsed index; nullopt (and `error` set) when its shape is wrong.
    static std::optional<std::vector<Frame>> ParseFrames(const nlohmann::json& index,
                                                         std::string* error);

    const std::string& Name() const { return name_; }
    const ImageRef& Sheet() const { return sheet_; }
    size_t Size() const { return frames_.size(); }
    // The frame called `name` as a sprite, or no sprite.
    SpriteRef Find(std::string_view name) const;
    // A sprite covering the whole of `image`, pivot at its centre.
    static SpriteRef WholeImage(ImageRef image, std::string name = {});

  private:
    std::string name_;
    ImageRef sheet_;
    std::map<std::string, Frame, std::less<>> frames_;
};

}  // namespace velmora::engine
