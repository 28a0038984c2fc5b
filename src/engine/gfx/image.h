// A CPU pixel buffer: width x height RGBA8 pixels, rows top to bottom. Pictures loaded from PNG,
// rasterised text and the software renderer's target are all Images. A picture read from a file
// may be deferred: its size is known at once and its pixels are decoded on first use; once a
// renderer has its own copy (a texture) it can give the pixels back, and they are decoded again
// if anyone reads them later. Header only; main thread only for deferred pictures.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/gfx/color.h"

namespace velmora::engine {

class Image {
  public:
    // Produces the pixels of a deferred picture: width x height of them, or an empty vector
    // when it cannot (the decoder reports why), which leaves the picture transparent.
    using Decoder = std::function<std::vector<Rgba8>()>;

    Image() = default;
    Image(int width, int height, Rgba8 fill = {}) : width_(width), height_(height) {
        pixels_.assign(Count(), fill);
    }
    // A picture of that size whose pixels `decode` makes when they are first needed.
    static Image Deferred(int width, int height, Decoder decode) {
        Image image;
        image.width_ = width;
        image.height_ = height;
        image.decode_ = std::move(decode);
        return image;
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    Rgba8& At(int x, int y) {
        return Pixels()[static_cast<size_t>(y) * static_cast<size_t>(width_) +
                        static_cast<size_t>(x)];
    }
    const Rgba8& At(int x, int y) const {
        return Pixels()[static_cast<size_t>(y) * static_cast<size_t>(width_) +
                        static_cast<size_t>(x)];
    }
    Rgba8* Data() { return Pixels().data(); }
    const Rgba8* Data() const { return Pixels().data(); }
    size_t ByteSize() const { return Count() * sizeof(Rgba8); }

    // Moves the pixels out, leaving an empty picture.
    std::vector<Rgba8> TakePixels() {
        std::vector<Rgba8> out = std::move(Pixels());
        pixels_.clear();
        width_ = height_ = 0;
        return out;
    }

    bool IsDeferred() const { return static_cast<bool>(decode_); }
    bool HasPixels() const { return !pixels_.empty() || Count() == 0; }  // in memory now
    // Frees the pixels of a deferred picture (they can be decoded again); answers whether it did.
    bool ReleasePixels() const {
        if (!decode_ || pixels_.empty()) return false;
        std::vector<Rgba8>().swap(pixels_);
        return true;
    }

  private:
    size_t Count() const {
        return static_cast<size_t>(width_ > 0 ? width_ : 0) *
               static_cast<size_t>(height_ > 0 ? height_ : 0);
    }
    std::vector<Rgba8>& Pixels() const {
        if (pixels_.empty() && Count() > 0) {
            if (decode_) pixels_ = decode_();
            if (pixels_.size() != Count()) pixels_.assign(Count(), Rgba8{});
        }
        return pixels_;
    }
    // Writing makes a deferred picture an ordinary one: its pixels are its own from then on.
    std::vector<Rgba8>& Pixels() {
        const Image& self = *this;
        self.Pixels();
        decode_ = nullptr;
        return pixels_;
    }

    int width_ = 0;
    int height_ = 0;
    mutable std::vector<Rgba8> pixels_;  // empty while a deferred picture is not decoded
    Decoder decode_;
};

}  // namespace velmora::engine
