// The script host of a running game: taps and keys go to the canvas (UiRoot), screenshots
// draw the canvas with the software renderer into a PNG, drags and the wheel go to the canvas
// or, in a window, through the window's event queue, "expect" and "wait-for" look for an
// active text on the canvas, "wait-still" looks at the list views below a node, "tap-text" taps the
// last one once it is in sight, the transcript comes from whoever provides one (the chat screen)
// and service results go to whoever takes them (the game). Output goes to standard output. Used by
// main for --script and
// --screenshot.
#pragma once

#include <functional>
#include <string>

#include "engine/script/script.h"

namespace velmora::engine {

class UiScriptHost : public ScriptHost {
  public:
    // Screenshots are `width` x `height` pixels (the canvas is letterboxed into them).
    UiScriptHost(int width = 540, int height = 960) : width_(width), height_(height) {}

    void SetTranscriptProvider(std::function<std::string()> provider) {
        transcript_ = std::move(provider);
    }
    // Takes "service" results; answers an error text, empty on success.
    using ServiceHandler = std::function<std::string(std::string_view, std::string_view)>;
    void SetServiceHandler(ServiceHandler handler) { services_ = std::move(handler); }
    // Where pointer and wheel events go: the canvas (UiRoot) unless a window takes them, so
    // they travel the path the player's own input takes.
    void SetPointerSink(std::function<void(const InputEvent&)> sink) { pointer_ = std::move(sink); }

    void Tap(Vec2 canvasPoint) override;
    std::string TapNode(std::string_view path) override;
    std::string TapText(std::string_view text) override;
    void PressKey(Key key) override;
    void Pointer(const InputEvent& event) override;
    void TypeText(std::string_view text) override;
    std::string Screenshot(const std::string& file) override;
    std::string Transcript() override;
    bool IsTextVisible(std::string_view text) override;
    bool IsTextInSight(std::string_view text) override;
    bool IsNodeActive(std::string_view path) override;
    // Active, and no list view below it (the node's own included) animates.
    bool IsNodeStill(std::string_view path) override;
    void Print(std::string_view text) override;
    std::string DeliverServiceResult(std::string_view name, std::string_view argument) override;

  private:
    int width_;
    int height_;
    std::function<std::string()> transcript_;
    ServiceHandler services_;
    std::function<void(const InputEvent&)> pointer_;
};

}  // namespace velmora::engine
