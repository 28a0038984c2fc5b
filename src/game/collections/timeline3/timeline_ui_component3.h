// The panel that hosts the graph view: when it starts it builds its configuration (the panel's
// own values unless the host gives one) and lays the view out from its node file; it draws the
// links' line pieces, then each node as a box with its label, over its node's rectangle with the
// graph's centre at the rectangle's centre (a y axis up becomes the screen's down). The host may
// colour and label the boxes and label the links (the story map does); by default a box is grey
// with the view's label. Nothing is drawn for a node file the view refuses.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/gfx/color.h"
#include "engine/ui/component.h"
#include "game/collections/timeline3/timeline_view.h"

namespace velmora {

class TimelineUIComponent3 final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "TimelineUIComponent3";
    std::string_view TypeName() const override { return kTypeName; }

    // The panel's configuration: 300 x 300 nodes, 200 between them, 100 around the canvas.
    static Timeline3::Configuration PanelConfiguration();

    struct BoxStyle {
        engine::Color fill{0.86f, 0.86f, 0.86f, 1.0f};
        engine::Color border{0.35f, 0.35f, 0.35f, 1.0f};
        engine::Color text{0.1f, 0.1f, 0.1f, 1.0f};
        std::string label;
    };

    void SetNodeFile(std::string text) { view_.SetNodeFile(std::move(text)); }
    // Lays the view out with `configuration` or the panel's; false for an invalid node file.
    bool Start();

    Timeline3::TimelineView& View() { return view_; }
    const Timeline3::TimelineView& View() const { return view_; }

    std::optional<Timeline3::Configuration> configuration;
    std::function<BoxStyle(const Timeline3::Node&)> boxStyle;      // empty: the default box
    std::function<std::string(const Timeline3::Link&)> linkLabel;  // empty: none
    engine::Color lineColor{0.25f, 0.25f, 0.3f, 1.0f};
    float cornerSize = 12.0f;  // the corner pieces of skinned links, drawn in the line colour
    float textSize = 26.0f;

    void Draw(engine::DrawList& list, const engine::DrawContext& ctx) override;

  private:
    Timeline3::TimelineView view_;
    bool started_ = false;
};

}  // namespace velmora
