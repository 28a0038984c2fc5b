// Sprite atlases: PNG sheets plus a JSON index of named frames ("<path>.png", "<path>.json" in
// the resource store); a SpriteRef names a frame and shares its sheet. Index (tools/atlaspack):
//   {"name": "Icon", "image": "Icon.png", "pages": ["Icon.png", "Icon_1.png"],
//    "frames": [{"name": "star", "x": 0, "y": 0, "w": 32, "h": 32, "pivot": [0.5, 0.5]},
//               {"name": "moon", "x": 2, "y": 2, "w": 64, "h": 64, "page": 1}]}
// "name" and "image" default to the file's own; "pages" (the sheets in order) to "image" alone;
// "page" to 0, the first sheet; "pivot" to the centre. Sheets are decoded when first drawn, so
// an atlas split over pages decodes only the pages whose frames are shown. Used by the game's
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
        IntRect rect;  // pixels of its sheet
        Vec2 pivot{0.5f, 0.5f};
        int page = 0;  // which sheet
    };

    // Builds an atlas from an index already parsed and its sheets. A frame outside its sheet,
    // with no area or on a sheet that does not exist is left out and a frame name seen before
    // keeps its first frame; each is reported to DiagnosticsLog naming `origin`.
    Atlas(std::string name, std::vector<ImageRef> sheets, const std::vector<Frame>& frames,
          std::string_view origin = {});
    Atlas(std::string name, ImageRef sheet, const std::vector<Frame>& frames,
          std::string_view origin = {})
        : Atlas(std::move(name), std::vector<ImageRef>{std::move(sheet)}, frames, origin) {}

    // Reads "<path>.json" and its sheets through the store. Reports and answers nullptr when the
    // index or a sheet is missing or malformed.
    static std::shared_ptr<const Atlas> Load(ResourceStore& store, std::string_view path);
    // The frames of a parsed index; nullopt (and `error` set) when its shape is wrong.
    static std::optional<std::vector<Frame>> ParseFrames(const nlohmann::json& index,
                                                         std::string* error);

    const std::string& Name() const { return name_; }
    // The first sheet (the only one of most atlases), or null.
    ImageRef Sheet() const { return sheets_.empty() ? nullptr : sheets_.front(); }
    const std::vector<ImageRef>& Sheets() const { return sheets_; }
    size_t Size() const { return frames_.size(); }
    // The frame called `name` as a sprite, or no sprite.
    SpriteRef Find(std::string_view name) const;
    // A sprite covering the whole of `image`, pivot at its centre.
    static SpriteRef WholeImage(ImageRef image, std::string name = {});

  private:
    std::string name_;
    std::vector<ImageRef> sheets_;
    std::map<std::string, Frame, std::less<>> frames_;
};

}  // namespace velmora::engine
