// Player option stores, first versions: `OptionSetting` (volumes, chat speed, language) and
// `OpitonSettingWithPlaying` (per-play flags). Their migration and stored values come with the
// save-file issue; for now `Init` only marks them ready. Owned by the core services.
#pragma once

namespace velmora {

class OptionSetting {
public:
    void Init() { initialized_ = true; }
    bool IsInitialized() const { return initialized_; }

private:
    bool initialized_ = false;
};

class OpitonSettingWithPlaying {
public:
    void Init() { initialized_ = true; }
    bool IsInitialized() const { return initialized_; }

private:
    bool initialized_ = false;
};

}  // namespace velmora
