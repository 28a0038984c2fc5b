// The desktop window on SDL2: portrait (540 x 960 by default, resizable, optional fullscreen),
// an accelerated renderer, SDL's software renderer (window surface without GL) or the first of
// them that opens, with vsync when the renderer offers it. A frame's DrawList is drawn and
// presented with the canvas letterboxed in the clear colour only when it differs from the one
// presented last or the window was exposed or resized. Images become textures once, reused while
// the same Image lives (an Image must not change once drawn); a picture that can be read again
// gives its pixels back once uploaded. Callbacks deliver pointer and key input in canvas units
// (input_event.h), focus changes and the close request; WaitEvents sleeps until input arrives
// or another thread posts a wake.
// Headless runs use the engine's software renderer and never open SDL video. Main thread only,
// except PostWake.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/gfx/draw_list.h"
#include "engine/platform/input_event.h"
#include "engine/render/canvas_mapping.h"

namespace velmora::engine {

enum class RendererChoice {
    Auto,         // accelerated when one opens on a graphics device (not a GL on the
                  // processor), else software
    Accelerated,  // only an accelerated renderer; opening fails without one
    Software,     // SDL's software renderer onto the window surface, never through GL
};

// "auto", "accelerated", "software"; nullopt for anything else.
std::optional<RendererChoice> ParseRendererChoice(std::string_view text);
std::string_view RendererChoiceName(RendererChoice choice);

struct WindowOptions {
    std::string title = "Velmora";
    int width = 540;          // window points
    int height = 960;         // window points
    bool fullscreen = false;  // desktop-sized fullscreen
    bool resizable = true;
    bool vsync = true;  // wait for the display when presenting, where the renderer can
    RendererChoice renderer = RendererChoice::Auto;
};

class Window final : public Renderer {
  public:
    // Starts SDL video and opens the window; nullptr (with `error` set) when either fails.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Draws the list and presents it, unless the screen already shows it.
    void Render(const DrawList& list) override;
    bool PresentedLastRender() const { return presented_; }
    size_t PresentCount() const { return presents_; }
    // Takes every waiting event off SDL's queue and calls the handlers for it.
    void PollEvents();
    // Sleeps until an event is waiting or `seconds` have passed.
    void WaitEvents(double seconds);
    // Text and composition events only while a text field wants them (no input method popping
    // up over the game otherwise).
    void SetTextInput(bool active);
    // Any thread: posts an empty event, so a WaitEvents under way or next returns at once.
    static void PostWake();

    void SetInputHandler(std::function<void(const InputEvent&)> handler) {
        onInput_ = std::move(handler);
    }
    void SetFocusHandler(std::function<void(bool focused)> handler) {
        onFocus_ = std::move(handler);
    }
    void SetCloseHandler(std::function<void()> handler) { onClose_ = std::move(handler); }
    // Queues a pointer or wheel event (canvas units) as the mouse's own SDL event, so it comes
    // back through PollEvents like the player's input. Other event types are ignored.
    void PostPointerEvent(const InputEvent& event);

    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const;
    bool IsAccelerated() const { return accelerated_; }
    bool HasVsync() const { return vsync_; }
    const std::string& RendererName() const { return rendererName_; }
    Vec2 Size() const;              // window points
    Vec2 OutputSize() const;        // drawable pixels
    Vec2 DisplaySize() const;       // pixels of the display the window is on
    CanvasMapping Mapping() const;  // canvas to drawable pixels
    Vec2 WindowToCanvas(Vec2 windowPoint) const;
    Vec2 CanvasToWindow(Vec2 canvasPoint) const;
    size_t CachedTextures() const;  // GPU copies of images still alive

  private:
    struct State;  // SDL handles and the texture cache (window.cpp)
    explicit Window(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
    bool accelerated_ = false;
    bool vsync_ = false;
    bool presented_ = false;  // by the last Render
    size_t presents_ = 0;
    std::string rendererName_;
    std::function<void(const InputEvent&)> onInput_;
    std::function<void(bool)> onFocus_;
    std::function<void()> onClose_;
};

}  // namespace velmora::engine
