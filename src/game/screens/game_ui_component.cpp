#include "game/screens/game_ui_component.h"

#include "engine/core/context.h"

namespace velmora {

GameUIComponent& GameUIComponent::Ins() { return engine::Context::Current().Service<GameUIComponent>(); }

}  // namespace velmora
