// A CPU pixel buffer: width x height RGBA8 pixels, rows top to bottom. Pictures loaded from PNG,
// rasterised text and the software renderer's target are all Images. Header only.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/gfx/color.h"

namespace velmora::engine {

class Image {
  public:
    Image() = default;
    Image(int width, int height, Rgba8 fill = {}) : width_(width), height_(height) {
        pixels_.assign(static_cast<size_t>(width > 0 ? width : 0) *
                           static_cast<size_t>(height > 0 ? height : 0),
                       fill);
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return pixels_.empty(); }
    Rgba8& At(int x, int y) {
        return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) +
                       static_cast<size_t>(x)];
    }
    const Rgba8& At(int x, int y) const {
        return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) +
                       static_cast<size_t>(x)];
    }
    Rgba8* Data() { return pixels_.data(); }
    const Rgba8* Data() const { return pixels_.data(); }
    size_t ByteSize() const { return pixels_.size() * sizeof(Rgba8); }

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba8> pixels_;
};

}  // namespace velmora::engine
