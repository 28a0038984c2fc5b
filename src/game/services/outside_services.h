// Outside-service adapters, first version: `PluginManager` starts the analytics and
// game-service adapters; none is connected yet, so it starts with nothing to do. Called by the
// boot chain.
#pragma once

namespace velmora {

class PluginManager {
  public:
    static void Init() {}
};

}  // namespace velmora
