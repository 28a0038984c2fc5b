/*
 * Opens an SDL window with a renderer, paints draw lists into it and turns SDL events into engine
 * input in canvas units. Open builds a State that owns the SDL objects. Render compares the new
 * list with the one last shown, skips an unchanged frame and otherwise repaints the changed
 * region, through a clip stack and a cache of uploaded textures. PollEvents feeds back into
 * Render: an exposed or resized window sets the damaged flag, which forces the next frame to be
 * drawn whole. Posted pointer events and wake-ups enter the same SDL queue that WaitEvents sleeps
 * on and PollEvents drains.
 */
#include "engine/platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/diagnostics.h"
#include "engine/render/changed_area.h"

namespace velmora::engine {

namespace {

// One upload of an image. The struct does not free its texture: code that drops an entry must
// destroy the texture first, as TextureOf and Sweep do, and ~State destroys the rest.
struct CachedTexture {
    std::weak_ptr<const Image> owner;  // the image this texture copies
    SDL_Texture* texture = nullptr;
    bool opaque = false;  // every pixel fully covers: drawn untinted it needs no blending
};

// Reads the pixels one by one, so TextureOf calls it once per upload and keeps the answer; a
// single alpha below 255 settles it as false.
bool IsOpaque(const Image& image) {
    const Rgba8* p = image.Data();
    const size_t count = static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height());
    for (size_t i = 0; i < count; ++i)
        if (p[i].a != 255) return false;
    return true;
}

// Compares control blocks rather than addresses. The cached weak_ptr keeps its block allocated
// after the image dies, so a new image at the same address still differs.
bool SameOwner(const std::weak_ptr<const Image>& a, const ImageRef& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// Works on key codes, which follow the keyboard layout. Keys outside the list become Unknown,
// which PollEvents drops.
Key KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_1:
        case SDLK_KP_1:
            return Key::Digit1;
        case SDLK_2:
        case SDLK_KP_2:
            return Key::Digit2;
        case SDLK_3:
        case SDLK_KP_3:
            return Key::Digit3;
        case SDLK_4:
        case SDLK_KP_4:
            return Key::Digit4;
        default:
            return Key::Unknown;
    }
}

// Both ends are rounded alike, so rectangles sharing an edge neither overlap nor leave a gap. From
// 10.6 to 20.4, x0 is ceil(10.1) = 11 and x1 is ceil(19.9) = 20, nine pixels wide. An inverted
// rectangle ends with size 0.
SDL_Rect ToSdl(const Rect& r) {
    // The pixels whose centres lie inside r, as the software renderer clips.
    const int x0 = static_cast<int>(std::ceil(r.x - 0.5f)),
              y0 = static_cast<int>(std::ceil(r.y - 0.5f));
    const int x1 = static_cast<int>(std::ceil(r.Right() - 0.5f)),
              y1 = static_cast<int>(std::ceil(r.Bottom() - 0.5f));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Whether the current GL context (the one an OpenGL renderer just made) is a software
// rasteriser such as Mesa's llvmpipe.
bool RasterisesOnCpu() {
    // A renderer that is not OpenGL leaves no current GL context, so the answer is false.
    if (!SDL_GL_GetCurrentContext()) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    const std::string_view renderer(reinterpret_cast<const char*>(name));
    for (const std::string_view cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (renderer.find(cpu) != std::string_view::npos) return true;
    return false;
}

// Whether the machine plainly has no graphics device (Linux: no node under /dev/dri), so any
// GL there rasterises on the processor. Trying one first would load and keep a GL driver
// (tens of megabytes resident) only to turn it down.
bool HasNoGraphicsDevice() {
#if defined(__linux__)
    // The error_code forms do not throw: a missing directory sets ec, the loop is skipped and the
    // answer is true. One entry named like card0 or renderD128 is enough for false.
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/dev/dri", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("card") || name.starts_with("renderD")) return false;
    }
    return true;
#else
    return false;
#endif
}

}  // namespace

// Matches exactly, case included; other text gives nullopt and leaves the fallback to the caller.
std::optional<RendererChoice> ParseRendererChoice(std::string_view text) {
    if (text == "auto") return RendererChoice::Auto;
    if (text == "accelerated") return RendererChoice::Accelerated;
    if (text == "software") return RendererChoice::Software;
    return std::nullopt;
}

// Gives back the words ParseRendererChoice accepts, so the two must change together.
std::string_view RendererChoiceName(RendererChoice choice) {
    switch (choice) {
        case RendererChoice::Accelerated:
            return "accelerated";
        case RendererChoice::Software:
            return "software";
        case RendererChoice::Auto:
            break;
    }
    return "auto";
}

// Holds what belongs to SDL. It may be created only after SDL_InitSubSystem has succeeded, because
// the destructor always gives that start back. The clip stack lives here so its storage is reused
// between frames.
struct Window::State {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unordered_map<const Image*, CachedTexture> textures;
    std::vector<SDL_Rect> clips;    // drawable pixels; [0] is the canvas viewport
    DrawList shown;                 // what the screen shows now
    Vec2 shownSize;                 // drawable pixels it was drawn at
    bool damaged = true;            // exposed or resized since: the next frame is drawn anyway
    bool software = false;          // SDL's software renderer: the window surface keeps its pixels
    SDL_Texture* canvas = nullptr;  // an accelerated renderer's frame, kept between presents
    Vec2 canvasSize;

    // Whether the target keeps the last frame's pixels at `size`; an accelerated renderer gets
    // (or re-sizes) its canvas texture, or draws every frame whole when it has no targets.
    bool UseCanvas(Vec2 size) {
        if (software) return true;
        // Render calls this before looking at its own whole flag, so the canvas is made even in a
        // frame that is drawn whole. The first call creates it and answers false; the next one at
        // the same size answers true, and a partial redraw becomes possible.
        if (canvas && canvasSize == size) return true;
        // A size change discards the old canvas first. Without target support, or with an empty
        // output, canvas stays null and Render draws straight to the window.
        if (canvas) SDL_DestroyTexture(canvas);
        canvas = nullptr;
        if (!SDL_RenderTargetSupported(renderer) || size.x < 1 || size.y < 1) return false;
        canvas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET,
                                   static_cast<int>(size.x), static_cast<int>(size.y));
        // Without blending the canvas replaces the window's pixels, whatever alpha it holds.
        if (canvas) SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
        canvasSize = size;
        return false;  // a new canvas starts empty: this frame is drawn whole
    }

    ~State() {
        // The order matters: SDL_DestroyRenderer frees the textures still belonging to it, so they
        // go before the renderer, and the renderer goes before its window.
        for (auto& [image, cached] : textures) SDL_DestroyTexture(cached.texture);
        if (canvas) SDL_DestroyTexture(canvas);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The texture of `image`, uploaded on first use; nullptr when the GPU refuses it.
    const CachedTexture* TextureOf(const ImageRef& image) {
        // The returned pointer stays valid while other textures are added, since unordered_map
        // does not move its elements, but it may not survive Sweep or a replacement.
        auto it = textures.find(image.get());
        if (it != textures.end()) {
            if (SameOwner(it->second.owner, image)) return &it->second;
            SDL_DestroyTexture(it->second.texture);  // a new image at a freed one's address
            textures.erase(it);
        }
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                              image->Width(), image->Height());
        if (!texture) {
            DiagnosticsLog::Ins().Report(
                "window: cannot upload a " + std::to_string(image->Width()) + "x" +
                std::to_string(image->Height()) + " picture: " + SDL_GetError());
            return nullptr;
        }
        SDL_UpdateTexture(texture, nullptr, image->Data(), image->Width() * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        // Has to look at the pixels before ReleasePixels below, as does the upload above.
        const bool opaque = IsOpaque(*image);
        image->ReleasePixels();  // the texture is the copy drawn from now on
        return &textures.emplace(image.get(), CachedTexture{image, texture, opaque}).first->second;
    }

    // Forgets the textures of images nobody holds any more.
    void Sweep() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired()) {
                SDL_DestroyTexture(it->second.texture);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }
};

Window::Window(std::unique_ptr<State> state) : state_(std::move(state)) {}

// Defined here because unique_ptr needs the complete State to destroy it.
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    // Reads SDL_GetError before state is destroyed on return, so the clean-up calls cannot replace
    // the message.
    auto fail = [&](const char* what) -> std::unique_ptr<Window> {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start video");
    auto state = std::make_unique<State>();  // from here on, its destructor undoes the start
    // Hidden until a renderer exists, so a failed start shows no window.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    state->window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, options.width), std::max(1, options.height), flags);
    if (!state->window) return fail("cannot open the window");
    const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    bool accelerated = false;
    const bool tryAccelerated =
        options.renderer == RendererChoice::Accelerated ||
        (options.renderer == RendererChoice::Auto && !HasNoGraphicsDevice());
    if (tryAccelerated) {
        state->renderer = SDL_CreateRenderer(state->window, -1, SDL_RENDERER_ACCELERATED | vsync);
        accelerated = state->renderer != nullptr;
        // A GL that rasterises on the processor is slower than drawing the window surface
        // directly: auto takes the software renderer instead.
        if (accelerated && options.renderer == RendererChoice::Auto && RasterisesOnCpu()) {
            SDL_DestroyRenderer(state->renderer);
            state->renderer = nullptr;
            accelerated = false;
        }
        // Auto goes on to the software renderer when creation fails; an explicit choice reports
        // the failure instead.
        if (!state->renderer && options.renderer == RendererChoice::Accelerated)
            return fail("cannot create an accelerated renderer");
    }
    if (!state->renderer) {
        // The window surface presented by the video driver itself, not through a GL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        state->renderer = SDL_CreateRenderer(state->window, -1, SDL_RENDERER_SOFTWARE | vsync);
    }
    if (!state->renderer) return fail("cannot create a renderer");
    // SDL reports what it really opened, which can differ from the request, so the accelerated,
    // vsync and software flags are taken from info. If the query fails, info stays zeroed and all
    // three are off.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(state->renderer, &info);
    if (accelerated && options.renderer == RendererChoice::Accelerated &&
        (info.flags & SDL_RENDERER_ACCELERATED) == 0)
        return fail("no accelerated renderer opened");
    SDL_SetWindowMinimumSize(state->window, 180, 320);
    SDL_StopTextInput();  // no text entry: keeps input methods from popping up
    SDL_ShowWindow(state->window);

    auto window = std::unique_ptr<Window>(new Window(std::move(state)));
    window->accelerated_ = accelerated && (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    window->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    window->state_->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    window->rendererName_ = info.name ? info.name : "";
    return window;
}

void Window::Render(const DrawList& list) {
    State& st = *state_;
    const Vec2 size = OutputSize();
    const bool whole = st.damaged || size != st.shownSize;
    // An unchanged frame skips the present and with it any vsync wait; presented_ records which of
    // the two happened.
    presented_ = whole || list != st.shown;
    if (!presented_) return;
    // An empty result, from a whole redraw or from ChangedArea itself, leaves region at the full
    // output below.
    const std::optional<Rect> changed = whole ? std::nullopt : ChangedArea(st.shown, list);
    ++presents_;
    SDL_Renderer* r = st.renderer;
    const CanvasMapping mapping = Mapping();
    const SDL_Rect output{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    // Only the changed part is drawn again when the target still holds the last frame: the
    // software renderer's window surface, or the canvas texture an accelerated renderer draws
    // into. Two pixels of margin cover the bilinear filter's reach.
    const bool keepsPixels = st.UseCanvas(size) && !whole;
    SDL_Rect region = output;
    if (keepsPixels && changed) {
        SDL_Rect part = ToSdl(mapping.ToTarget(*changed));
        // A part at x 100 and 50 wide becomes 98 and 54, then is cut to the output. When none of
        // it is visible the region is empty and no command draws.
        part = {part.x - 2, part.y - 2, part.w + 4, part.h + 4};
        if (!SDL_IntersectRect(&output, &part, &region)) region = {0, 0, 0, 0};
    }
    st.damaged = false;
    st.shownSize = size;
    st.shown = list;

    // The target is chosen before the clip and the fill, since a change of target also changes the
    // clip in force.
    if (st.canvas) SDL_SetRenderTarget(r, st.canvas);
    const Rgba8 clear = ToRgba8(list.clearColor);
    SDL_RenderSetClipRect(r, nullptr);
    // The fill also reaches parts of the region outside the canvas viewport, because the canvas
    // clip is set only afterwards. Blending is off so the clear colour replaces the old pixels
    // even when it is translucent.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderFillRect(r, &region);  // SDL_RenderClear would ignore the region
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);

    auto& clips = st.clips;
    SDL_Rect viewport = ToSdl(mapping.Viewport()), first{};
    if (!SDL_IntersectRect(&viewport, &region, &first)) first = {0, 0, 0, 0};
    // The bottom of the stack is the viewport cut to region. Each later clip is cut to the one
    // below it, so commands cannot touch pixels outside the region, which are kept from the last
    // frame.
    clips.assign(1, first);
    SDL_RenderSetClipRect(r, &clips.back());
    auto visible = [&] { return clips.back().w > 0 && clips.back().h > 0; };
    auto toF = [](const Rect& rect) { return SDL_FRect{rect.x, rect.y, rect.w, rect.h}; };

    for (const DrawCommand& command : list.Commands()) {
        if (const auto* fill = std::get_if<FillRectCommand>(&command)) {
            // A nested empty clip is not handed to SDL, so without this test the command would be
            // drawn under the clip set before it.
            if (!visible()) continue;
            const Rgba8 c = ToRgba8(fill->color);
            const SDL_FRect dest = toF(mapping.ToTarget(fill->rect));
            SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(r, &dest);
        } else if (const auto* draw = std::get_if<DrawImageCommand>(&command)) {
            if (!visible() || !draw->image || draw->image->Empty()) continue;
            const CachedTexture* cached = st.TextureOf(draw->image);
            if (!cached) continue;
            SDL_Texture* texture = cached->texture;
            const Image& img = *draw->image;
            SDL_Rect src{draw->source.x, draw->source.y, draw->source.w, draw->source.h};
            if (src.w <= 0 || src.h <= 0) src = {0, 0, img.Width(), img.Height()};
            const Rgba8 t = ToRgba8(draw->tint);
            // Tint and blend mode are stored in the texture, which other commands may share, so
            // they are set again for each draw.
            SDL_SetTextureColorMod(texture, t.r, t.g, t.b);
            SDL_SetTextureAlphaMod(texture, t.a);
            // Copying without blending is the fast path of the software renderer.
            SDL_SetTextureBlendMode(
                texture, cached->opaque && t.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            const SDL_FRect dest = toF(mapping.ToTarget(draw->dest));
            // The rotating copy goes through a scratch surface in the software renderer.
            if (draw->rotation == 0.0f)
                SDL_RenderCopyF(r, texture, &src, &dest);
            else
                SDL_RenderCopyExF(r, texture, &src, &dest, draw->rotation, nullptr, SDL_FLIP_NONE);
        } else if (const auto* push = std::get_if<PushClipCommand>(&command)) {
            SDL_Rect next{};
            const SDL_Rect pushed = ToSdl(mapping.ToTarget(push->rect));
            if (!SDL_IntersectRect(&clips.back(), &pushed, &next)) next = {0, 0, 0, 0};
            // Pushed even when empty, so that the matching pop removes this entry and not its
            // parent.
            clips.push_back(next);
            if (visible()) SDL_RenderSetClipRect(r, &clips.back());
        } else if (clips.size() > 1) {  // PopClip; an unmatched pop keeps the canvas clip
            clips.pop_back();
            if (visible()) SDL_RenderSetClipRect(r, &clips.back());
        }
    }
    // The canvas is copied whole even for a small change, because the window's back buffer is not
    // sure to hold the last frame after a present.
    if (st.canvas) {
        SDL_SetRenderTarget(r, nullptr);
        SDL_RenderSetClipRect(r, nullptr);
        SDL_RenderCopy(r, st.canvas, nullptr, nullptr);
    }
    SDL_RenderPresent(r);
    // Runs after st.shown took the new list, so textures of pictures that only the previous list
    // held can go now.
    st.Sweep();
}

void Window::PollEvents() {
    SDL_Event e;
    const Vec2 size = Size();
    auto deliver = [&](InputEvent event) {
        if (onInput_) onInput_(event);
    };
    auto pointer = [&](InputEvent::Type type, Vec2 windowPoint, int64_t id) {
        InputEvent event;
        event.type = type;
        event.position = WindowToCanvas(windowPoint);
        event.pointer = id;
        deliver(event);
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                if (onClose_) onClose_();
                break;
            case SDL_WINDOWEVENT:
                // The window may have lost its pixels although the draw list is the same; without
                // the flag Render would skip the frame.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED)
                    state_->damaged = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && onFocus_) onFocus_(false);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && onFocus_) onFocus_(true);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches also arrive as fingers; their mouse copies are skipped.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                pointer(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown
                                                      : InputEvent::Type::PointerUp,
                        {static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                        InputEvent::kMousePointer);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                pointer(InputEvent::Type::PointerMove,
                        {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                        InputEvent::kMousePointer);
                break;
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                InputEvent event;
                event.type = InputEvent::Type::Wheel;
                event.position = WindowToCanvas(
                    {static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)});
                // Flipped devices report reversed values. Turning the sign keeps y > 0 as up: a
                // flipped -1 becomes 1.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                event.wheel = {e.wheel.preciseX * flip, e.wheel.preciseY * flip};
                deliver(event);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                const auto type = e.type == SDL_FINGERDOWN ? InputEvent::Type::PointerDown
                                  : e.type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                                           : InputEvent::Type::PointerMove;
                // Touch positions come as fractions of the window: 0.5 in a window 540 wide is
                // 270. The id is raised by one so that finger 0 does not collide with the mouse,
                // which is pointer 0.
                pointer(type, {e.tfinger.x * size.x, e.tfinger.y * size.y},
                        static_cast<int64_t>(e.tfinger.fingerId) + 1);
                break;
            }
            case SDL_TEXTINPUT:
            case SDL_TEXTEDITING: {
                InputEvent event;
                event.type = e.type == SDL_TEXTINPUT ? InputEvent::Type::Text
                                                     : InputEvent::Type::Composition;
                event.text = e.type == SDL_TEXTINPUT ? e.text.text : e.edit.text;
                deliver(event);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                InputEvent event;
                event.type =
                    e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
                event.key = KeyOf(e.key.keysym.sym);
                event.repeat = e.key.repeat != 0;
                if (event.key != Key::Unknown) deliver(event);
                break;
            }
            // The user events of PostWake land here: they only had to end the wait.
            default:
                break;
        }
    }
}

void Window::WaitEvents(double seconds) {
    // Written as a negation so that NaN returns at once, like zero and negative times.
    if (!(seconds > 0.0)) return;
    // Rounding up turns 0.0004 seconds into 1 ms instead of 0, which would not wait. The cap of
    // one hour keeps the product, 3600000, within int.
    const int ms = static_cast<int>(std::ceil(std::min(seconds, 3600.0) * 1000.0));
    // With nullptr the event that ended the wait stays queued for PollEvents.
    SDL_WaitEventTimeout(nullptr, ms);
}

void Window::SetTextInput(bool active) {
    if (active == (SDL_IsTextInputActive() == SDL_TRUE)) return;
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// SDL_PushEvent may be called from other threads, so a worker can end the main thread's wait.
void Window::PostWake() {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
}

void Window::SetFullscreen(bool fullscreen) {
    SDL_SetWindowFullscreen(state_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::IsFullscreen() const {
    return (SDL_GetWindowFlags(state_->window) &
            (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

Vec2 Window::Size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(state_->window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::OutputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(state_->renderer, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::DisplaySize() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(state_->window);
    // Falls back to the output size when the display or its mode cannot be read.
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) return OutputSize();
    return {static_cast<float>(mode.w), static_cast<float>(mode.h)};
}

// Built afresh from the current output size, so a resize leaves no stale mapping behind.
CanvasMapping Window::Mapping() const {
    const Vec2 out = OutputSize();
    return CanvasMapping(static_cast<int>(out.x), static_cast<int>(out.y));
}

Vec2 Window::WindowToCanvas(Vec2 windowPoint) const {
    // Window points and drawable pixels differ on high-density displays.
    const Vec2 size = Size(), out = OutputSize();
    // With a window 540 wide and an output of 1080, sx is 2 and point 100 becomes pixel 200. An
    // empty window uses 1, which avoids dividing by zero.
    const float sx = size.x > 0 ? out.x / size.x : 1.0f, sy = size.y > 0 ? out.y / size.y : 1.0f;
    return Mapping().ToCanvas({windowPoint.x * sx, windowPoint.y * sy});
}

// The inverse of WindowToCanvas: with the same sizes, pixel 200 goes back to point 100 as 200 *
// 540 / 1080.
Vec2 Window::CanvasToWindow(Vec2 canvasPoint) const {
    const Vec2 size = Size(), out = OutputSize();
    const Vec2 pixel = Mapping().ToTarget(canvasPoint);
    return {out.x > 0 ? pixel.x * size.x / out.x : pixel.x,
            out.y > 0 ? pixel.y * size.y / out.y : pixel.y};
}

void Window::PostPointerEvent(const InputEvent& event) {
    const Vec2 at = CanvasToWindow(event.position);
    // SDL's mouse events carry whole points here, so the canvas position PollEvents delivers can
    // differ slightly from event.position.
    const int x = static_cast<int>(std::lround(at.x)), y = static_cast<int>(std::lround(at.y));
    const Uint32 windowId = SDL_GetWindowID(state_->window);
    // Zeroed, so `which` is not the touch id and PollEvents does not skip the event. It comes back
    // as the mouse pointer, whatever event.pointer says.
    SDL_Event e{};
    switch (event.type) {
        case InputEvent::Type::PointerDown:
        case InputEvent::Type::PointerUp:
            e.type = event.type == InputEvent::Type::PointerDown ? SDL_MOUSEBUTTONDOWN
                                                                 : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state =
                event.type == InputEvent::Type::PointerDown ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.windowID = windowId;
            e.button.x = x;
            e.button.y = y;
            break;
        case InputEvent::Type::PointerMove:
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = windowId;
            e.motion.x = x;
            e.motion.y = y;
            break;
        case InputEvent::Type::Wheel:
            e.type = SDL_MOUSEWHEEL;
            e.wheel.windowID = windowId;
            e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            e.wheel.preciseX = event.wheel.x;
            e.wheel.preciseY = event.wheel.y;
            // The whole notches drop the fraction, 0.5 to 0; PollEvents reads the precise values
            // instead.
            e.wheel.x = static_cast<Sint32>(event.wheel.x);
            e.wheel.y = static_cast<Sint32>(event.wheel.y);
            e.wheel.mouseX = x;
            e.wheel.mouseY = y;
            break;
        // Key and text events are not posted; the return leaves the queue untouched.
        default:
            return;
    }
    e.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
}

// Textures of dead images still count until the next presented frame sweeps them.
size_t Window::CachedTextures() const { return state_->textures.size(); }

}  // namespace velmora::engine
