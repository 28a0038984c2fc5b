/*
 * Finds or builds the full-screen transition node, keeps it above its siblings and runs fades from
 * numbered presets. Get and Install both end in Adopt when no node is cached; it remembers the
 * node for the current context and adds one late hook that raises it again when needed.
 * LoadPresets fills the preset list, and SetTransitionShader copies one entry into the effect
 * before a fade starts. The time passed to FadeOut or FadeIn replaces the preset's own, while
 * Flash keeps it.
 */
#include "game/media/transition_component.h"

#include <string>
#include <utility>

#include "engine/core/context.h"
#include "engine/loop/loop.h"
#include "engine/resources/resource_store.h"
#include "engine/ui/node.h"
#include "engine/ui/ui_root.h"
#include "game/story/data_error.h"

namespace velmora {

namespace {

// The scene's transition node of the current context, and the hook that keeps it on top.
struct TransitionSlot {
    engine::NodeRef node;
    engine::Loop::HookId keepOnTop = 0;
};
TransitionSlot& Slot() { return engine::Context::Current().Service<TransitionSlot>(); }

// Moves the node only when a sibling lies after it: at index 2 of 5 children, 3 < 5 holds, but at
// index 4 it does not. This spares a reorder in every frame.
void KeepOnTop(engine::Node& node) {
    const engine::Node* parent = node.Parent();
    if (parent && node.SiblingIndex() + 1 < parent->ChildCount()) node.SetAsLastSibling();
}

TransitionComponent& Adopt(TransitionComponent& component) {
    TransitionSlot& slot = Slot();
    slot.node = component.GetNode().Ref();
    // Late hooks run after everything that may open a screen or popup and before drawing.
    if (!slot.keepOnTop)
        slot.keepOnTop = engine::Loop::Ins().AddLateHook([&slot] {
            // The slot is read afresh on each run, so a node adopted later is covered without a
            // second hook, and a missing one is skipped.
            if (engine::Node* node = slot.node.Get()) KeepOnTop(*node);
        });
    KeepOnTop(component.GetNode());
    return component;
}

TransitionComponent* Cached() {
    engine::Node* node = Slot().node.Get();
    return node ? node->GetComponent<TransitionComponent>() : nullptr;
}

}  // namespace

TransitionComponent& TransitionComponent::Get() {
    if (TransitionComponent* cached = Cached()) return *cached;
    std::vector<TransitionComponent*> found;
    engine::UiRoot::Ins().Root().GetComponentsInChildren(found);
    if (!found.empty()) return Adopt(*found.front());
    ReportDataError("Cannot find TransitionComponent from the scene.");
    return Install();
}

TransitionComponent& TransitionComponent::Install() {
    if (TransitionComponent* cached = Cached()) return *cached;
    engine::Node& node = engine::UiRoot::Ins().Root().CreateChild(std::string(kNodeName));
    node.SetAnchors({0, 0}, {1, 1});
    node.SetSizeDelta({0, 0});
    // The effect is added first because the component's constructor takes it.
    TransitionEffect& effect = node.AddComponent<TransitionEffect>();
    TransitionComponent& component = node.AddComponent<TransitionComponent>(effect);
    component.LoadPresets();
    return Adopt(component);
}

void TransitionComponent::LoadPresets() {
    engine::ResourceStore& store = engine::ResourceStore::Ins();
    const std::string_view folder =
        PresetDataPath.substr(0, PresetDataPath.size() - 1);  // without the '/'
    transitionPresets_.clear();
    for (const std::string& file : store.List(folder, ".json")) {
        const std::string path = std::string(PresetDataPath) + file;
        const auto json = store.ReadJson(path);  // reports what it cannot read
        if (!json) {
            ReportDataError("transition preset " + path + " unreadable; preset " +
                            std::to_string(transitionPresets_.size()) +
                            " is a one-second black fade");
            // A default preset takes the unreadable file's place so that later ids do not shift:
            // with the second of three files unreadable, the third is still preset 2.
            transitionPresets_.emplace_back();
            continue;
        }
        TransitionPresetData preset = TransitionPresetData::FromJson(*json, path);
        for (int slot = 0; slot < kTransitionSlotCount; ++slot) {
            // Slot 0 is always in use; the flags in useShader begin with slot 1, hence the offset.
            const bool used = slot == 0 || preset.useShader[slot - 1];
            if (used && !IsKnownTransitionShader(preset.selectedShaders[slot]))
                ReportDataError("transition preset " + path + ": unknown shader " +
                                std::to_string(preset.selectedShaders[slot]) + " in slot " +
                                std::to_string(slot) + " (drawn as a plain fade)");
        }
        transitionPresets_.push_back(std::move(preset));
    }
    if (transitionPresets_.empty()) {
        ReportDataError("no transition presets under " + std::string(PresetDataPath) +
                        "; every transition is a one-second black fade");
        // SetTransitionShader falls back on preset 0, so the list must not stay empty.
        transitionPresets_.emplace_back();
    }
}

void TransitionComponent::SetTransitionShader(int id, bool setTransitionColor) {
    const int count = static_cast<int>(transitionPresets_.size());
    int index = id;
    if (id < 0 || id >= count) {
        ReportDataError("transition preset " + std::to_string(id) + " is out of range (" +
                        std::to_string(count) + " presets); preset 0 is used");
        index = 0;
    }
    const TransitionPresetData& preset = transitionPresets_[static_cast<size_t>(index)];
    effect_.useShader = preset.useShader;
    effect_.selectedShaders = preset.selectedShaders;
    effect_.fadeType = preset.fadeType;
    // FadeIn passes false, so the cover lifts in the colour it already has.
    if (setTransitionColor) effect_.fadeColor = preset.fadeColor;
    effect_.transitionTime = preset.transitionTime;
    for (int slot = 0; slot < kTransitionSlotCount; ++slot) {
        const bool used = slot == 0 || preset.useShader[slot - 1];
        if (!used) {
            // Clears what an earlier preset may have left in this slot.
            effect_.materials[slot].reset();
            continue;
        }
        const int shader = preset.selectedShaders[slot];
        effect_.materials[slot] = shader;
        CopyTransitionParameters(preset.parameters[slot], effect_.parameters[slot],
                                 TransitionShaderParameterMask(shader));
    }
}

// NaN fails this comparison too, so it is reported and becomes 0 like a negative time.
float TransitionComponent::Duration(float time) const {
    if (time >= 0.0f) return time;
    ReportDataError("transition time " + std::to_string(time) +
                    " is negative; the fade is immediate");
    return 0.0f;
}

// An id of -1 keeps the settings already in the effect; other negative ids are reported and use
// preset 0. The time is set after the preset, which would otherwise overwrite it.
float TransitionComponent::FadeOut(int id, float time, std::function<void()> onComplete) {
    if (id != -1) SetTransitionShader(id, true);
    effect_.transitionTime = Duration(time);
    KeepOnTop(GetNode());
    effect_.Cover(std::move(onComplete));
    return effect_.transitionTime;
}

float TransitionComponent::FadeIn(int id, float time, std::function<void()> onComplete) {
    if (id != -1) SetTransitionShader(id, false);
    effect_.transitionTime = Duration(time);
    KeepOnTop(GetNode());
    effect_.Uncover(std::move(onComplete));
    return effect_.transitionTime;
}

// Uses preset 2 with that preset's own time and colour. With fewer than three presets loaded, the
// range check reports the id and preset 0 is used instead.
float TransitionComponent::Flash(std::function<void()> onComplete) {
    SetTransitionShader(2, true);
    KeepOnTop(GetNode());
    effect_.CoverThenUncover(std::move(onComplete));
    return effect_.transitionTime;
}

}  // namespace velmora
