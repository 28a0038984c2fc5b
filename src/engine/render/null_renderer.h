// A renderer that draws nothing and counts what it was asked to draw: the back-end of tests and
// of headless runs that take no screenshots. Depends on the draw list only; header only, main
// thread only.
#pragma once

#include <cstddef>

#include "engine/gfx/draw_list.h"

namespace velmora::engine {

class NullRenderer final : public Renderer {
  public:
    struct Counts {
        size_t fills = 0;                                           // FillRect commands
        size_t images = 0;                                          // DrawImage commands
        size_t clips = 0;                                           // PushClip commands
        size_t commands() const { return fills + images + clips; }  // pops not counted
    };

    void Render(const DrawList& list) override {
        last_ = {};
        for (const DrawCommand& command : list.Commands()) {
            if (std::holds_alternative<FillRectCommand>(command))
                ++last_.fills;
            else if (std::holds_alternative<DrawImageCommand>(command))
                ++last_.images;
            else if (std::holds_alternative<PushClipCommand>(command))
                ++last_.clips;
        }
        total_.fills += last_.fills;
        total_.images += last_.images;
        total_.clips += last_.clips;
        ++frames_;
    }

    size_t Frames() const { return frames_; }  // Render calls so far
    const Counts& LastFrame() const { return last_; }
    const Counts& Total() const { return total_; }  // summed over every frame

  private:
    size_t frames_ = 0;
    Counts last_;
    Counts total_;
};

}  // namespace velmora::engine
