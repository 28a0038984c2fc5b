#include "game/app/scene.h"

namespace velmora {

void Scene::InitChatUI() { ++gameScreenOpenCount_; }

}  // namespace velmora
