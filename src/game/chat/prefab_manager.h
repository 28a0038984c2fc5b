// The chat cell templates under "Prefabs/ChatCellPrefabs/", first version: the templates come
// with the presentation layer, so `Load` only marks the set loaded. Loaded once by the boot
// chain after the tables.
#pragma once

namespace velmora {

class PrefabManager {
public:
    void Load() { loaded_ = true; }
    bool IsLoaded() const { return loaded_; }

private:
    bool loaded_ = false;
};

}  // namespace velmora
