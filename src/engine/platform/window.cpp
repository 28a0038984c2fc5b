#include "engine/platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/diagnostics.h"

namespace velmora::engine {

namespace {

struct CachedTexture {
    std::weak_ptr<const Image> owner;  // the image this texture copies
    SDL_Texture* texture = nullptr;
};

bool SameOwner(const std::weak_ptr<const Image>& a, const ImageRef& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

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
        default:
            return Key::Unknown;
    }
}

SDL_Rect ToSdl(const Rect& r) {
    // The pixels whose centres lie inside r, as the software renderer clips.
    const int x0 = static_cast<int>(std::ceil(r.x - 0.5f)),
              y0 = static_cast<int>(std::ceil(r.y - 0.5f));
    const int x1 = static_cast<int>(std::ceil(r.Right() - 0.5f)),
              y1 = static_cast<int>(std::ceil(r.Bottom() - 0.5f));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

struct Window::State {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unordered_map<const Image*, CachedTexture> textures;
    std::vector<SDL_Rect> clips;  // drawable pixels; [0] is the canvas viewport

    ~State() {
        for (auto& [image, cached] : textures) SDL_DestroyTexture(cached.texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The texture of `image`, uploaded on first use; nullptr when the GPU refuses it.
    SDL_Texture* TextureOf(const ImageRef& image) {
        auto it = textures.find(image.get());
        if (it != textures.end()) {
            if (SameOwner(it->second.owner, image)) return it->second.texture;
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
        textures.emplace(image.get(), CachedTexture{image, texture});
        return texture;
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

Window::~Window() = default;

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    auto fail = [&](const char* what) -> std::unique_ptr<Window> {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start video");
    auto state = std::make_unique<State>();  // from here on, its destructor undoes the start
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    state->window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, options.width), std::max(1, options.height), flags);
    if (!state->window) return fail("cannot open the window");
    bool accelerated = false;
    if (!options.software) {
        state->renderer = SDL_CreateRenderer(
            state->window, -1,
            SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
        accelerated = state->renderer != nullptr;
    }
    if (!state->renderer)
        state->renderer = SDL_CreateRenderer(state->window, -1, SDL_RENDERER_SOFTWARE);
    if (!state->renderer) return fail("cannot create a renderer");
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(state->renderer, &info);
    SDL_SetWindowMinimumSize(state->window, 180, 320);
    SDL_StopTextInput();  // no text entry: keeps input methods from popping up
    SDL_ShowWindow(state->window);

    auto window = std::unique_ptr<Window>(new Window(std::move(state)));
    window->accelerated_ = accelerated && (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    window->rendererName_ = info.name ? info.name : "";
    return window;
}

void Window::Render(const DrawList& list) {
    SDL_Renderer* r = state_->renderer;
    const CanvasMapping mapping = Mapping();
    const Rgba8 clear = ToRgba8(list.clearColor);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);

    auto& clips = state_->clips;
    clips.assign(1, ToSdl(mapping.Viewport()));
    SDL_RenderSetClipRect(r, &clips.back());
    auto visible = [&] { return clips.back().w > 0 && clips.back().h > 0; };
    auto toF = [](const Rect& rect) { return SDL_FRect{rect.x, rect.y, rect.w, rect.h}; };

    for (const DrawCommand& command : list.Commands()) {
        if (const auto* fill = std::get_if<FillRectCommand>(&command)) {
            if (!visible()) continue;
            const Rgba8 c = ToRgba8(fill->color);
            const SDL_FRect dest = toF(mapping.ToTarget(fill->rect));
            SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(r, &dest);
        } else if (const auto* draw = std::get_if<DrawImageCommand>(&command)) {
            if (!visible() || !draw->image || draw->image->Empty()) continue;
            SDL_Texture* texture = state_->TextureOf(draw->image);
            if (!texture) continue;
            const Image& img = *draw->image;
            SDL_Rect src{draw->source.x, draw->source.y, draw->source.w, draw->source.h};
            if (src.w <= 0 || src.h <= 0) src = {0, 0, img.Width(), img.Height()};
            const Rgba8 t = ToRgba8(draw->tint);
            SDL_SetTextureColorMod(texture, t.r, t.g, t.b);
            SDL_SetTextureAlphaMod(texture, t.a);
            const SDL_FRect dest = toF(mapping.ToTarget(draw->dest));
            SDL_RenderCopyExF(r, texture, &src, &dest, draw->rotation, nullptr, SDL_FLIP_NONE);
        } else if (const auto* push = std::get_if<PushClipCommand>(&command)) {
            SDL_Rect next{};
            const SDL_Rect pushed = ToSdl(mapping.ToTarget(push->rect));
            if (!SDL_IntersectRect(&clips.back(), &pushed, &next)) next = {0, 0, 0, 0};
            clips.push_back(next);
            if (visible()) SDL_RenderSetClipRect(r, &clips.back());
        } else if (clips.size() > 1) {  // PopClip; an unmatched pop keeps the canvas clip
            clips.pop_back();
            if (visible()) SDL_RenderSetClipRect(r, &clips.back());
        }
    }
    SDL_RenderPresent(r);
    state_->Sweep();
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
                pointer(type, {e.tfinger.x * size.x, e.tfinger.y * size.y},
                        static_cast<int64_t>(e.tfinger.fingerId) + 1);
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
            default:
                break;
        }
    }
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
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) return OutputSize();
    return {static_cast<float>(mode.w), static_cast<float>(mode.h)};
}

CanvasMapping Window::Mapping() const {
    const Vec2 out = OutputSize();
    return CanvasMapping(static_cast<int>(out.x), static_cast<int>(out.y));
}

Vec2 Window::WindowToCanvas(Vec2 windowPoint) const {
    // Window points and drawable pixels differ on high-density displays.
    const Vec2 size = Size(), out = OutputSize();
    const float sx = size.x > 0 ? out.x / size.x : 1.0f, sy = size.y > 0 ? out.y / size.y : 1.0f;
    return Mapping().ToCanvas({windowPoint.x * sx, windowPoint.y * sy});
}

size_t Window::CachedTextures() const { return state_->textures.size(); }

}  // namespace velmora::engine
