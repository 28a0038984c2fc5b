#include "game/resources/sprite_atlas.h"

namespace velmora {

void SpriteAtlas::Load(std::function<void()> onLoaded) {
    loaded_ = true;
    if (onLoaded) onLoaded();
}

}  // namespace velmora
