// A drop-down list: a caption showing the chosen option and, when clicked, a list of every
// option laid over the whole tree (under its root, with a transparent blocker behind it that
// closes the list when tapped). The list opens below the drop-down, or above when there is
// no room; a list taller than maxListHeight scrolls. Choosing an option sets the value and
// closes the list. Built from Image, Text, Button, ScrollView and LayoutGroup.
#pragma once

#include <string>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/ui/component.h"
#include "engine/ui/node.h"
#include "engine/ui/signal.h"

namespace velmora::engine {

class Dropdown final : public Component {
  public:
    static constexpr std::string_view kTypeName = "Dropdown";
    std::string_view TypeName() const override { return kTypeName; }

    ~Dropdown() override;

    Signal<int> onValueChanged;  // the new index, after a change by input or SetValue
    bool interactable = true;
    NodeRef caption;                              // node whose Text shows the chosen option
    float itemHeight = 0.0f;                      // canvas units per row; 0: the drop-down's height
    float maxListHeight = 600.0f;                 // canvas units; taller lists scroll
    float textInset = 24.0f;                      // canvas units left of each option's text
    Color listColor{0.12f, 0.13f, 0.17f, 0.98f};  // list background
    Color itemColor = Color::Clear();             // rows
    Color selectedColor{1.0f, 1.0f, 1.0f, 0.12f};  // the row of the current value

    const std::vector<std::string>& Options() const { return options_; }
    void SetOptions(std::vector<std::string> options);  // closes the list; the value is clamped
    int Value() const { return value_; }
    void SetValue(int index);  // clamped; notifies when changed
    void SetValueWithoutNotify(int index);
    // Shows the chosen option in the caption (after the caption or the options changed).
    void RefreshCaption();

    bool IsOpen() const { return static_cast<bool>(list_); }
    void Open();
    void Close();
    Node* List() const { return list_.Get(); }  // the open list's node ("Dropdown List")

    void Awake() override { RefreshCaption(); }  // a template's caption text exists by now
    uint32_t PointerHandlers() const override { return kHandlesClick; }
    void OnPointerClick(const PointerEvent& event) override;
    void OnDisable() override { Close(); }

  private:
    int Clamp(int index) const;

    std::vector<std::string> options_;
    int value_ = 0;
    NodeRef list_;     // open list
    NodeRef blocker_;  // full-screen catcher behind it
};

}  // namespace velmora::engine
