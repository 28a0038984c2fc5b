// The desktop window on SDL2: portrait (540 x 960 by default, resizable, optional fullscreen),
// accelerated renderer with a software fallback, each frame's DrawList presented with the canvas
// letterboxed in the clear colour. Images become GPU textures once, reused while the same Image
// lives (an Image must not change once drawn). Callbacks deliver pointer and key input in canvas
// units (input_event.h), focus changes and the close request. Headless runs use the software
// renderer and never open SDL video. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/gfx/draw_list.h"
#include "engine/platform/input_event.h"
#include "engine/render/canvas_mapping.h"

namespace velmora::engine {

struct WindowOptions {
    std::string title = "Velmora";
    int width = 540;          // window points
    int height = 960;         // window points
    bool fullscreen = false;  // desktop-sized fullscreen
    bool resizable = true;
    bool vsync = true;      // wait for the display when presenting
    bool software = false;  // skip the accelerated renderer
};

class Window final : public Renderer {
  public:
    // Starts SDL video and opens the window; nullptr (with `error` set) when either fails.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Draws the list and presents it.
    void Render(const DrawList& list) override;
    // Takes every waiting event off SDL's queue and calls the handlers for it.
    void PollEvents();

    void SetInputHandler(std::function<void(const InputEvent&)> handler) {
        onInput_ = std::move(handler);
    }
    void SetFocusHandler(std::function<void(bool focused)> handler) {
        onFocus_ = std::move(handler);
    }
    void SetCloseHandler(std::function<void()> handler) { onClose_ = std::move(handler); }

    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const;
    bool IsAccelerated() const { return accelerated_; }
    const std::string& RendererName() const { return rendererName_; }
    Vec2 Size() const;              // window points
    Vec2 OutputSize() const;        // drawable pixels
    Vec2 DisplaySize() const;       // pixels of the display the window is on
    CanvasMapping Mapping() const;  // canvas to drawable pixels
    Vec2 WindowToCanvas(Vec2 windowPoint) const;
    size_t CachedTextures() const;  // GPU copies of images still alive

  private:
    struct State;  // SDL handles and the texture cache (window.cpp)
    explicit Window(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
    bool accelerated_ = false;
    std::string rendererName_;
    std::function<void(const InputEvent&)> onInput_;
    std::function<void(bool)> onFocus_;
    std::function<void()> onClose_;
};

}  // namespace velmora::engine
