// Sprite sheets of the chapters and the interface. This first version has no sheets and
// reports them loaded at once; the image layer with its PNG atlases fills it. Owned by
// AppMain; loaded when a chapter starts.
#pragma once

#include <functional>

namespace velmora {

class SpriteAtlas {
public:
    void Load(std::function<void()> onLoaded);
    bool IsLoaded() const { return loaded_; }

private:
    bool loaded_ = false;
};

}  // namespace velmora
