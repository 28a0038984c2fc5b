// The window under SDL's offscreen (or dummy) video driver: no display is needed, so creation,
// presenting, the texture cache and event delivery run on any machine. Skips when neither
// driver can start.
#include "engine/platform/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"

namespace velmora::engine {
namespace {

// The offscreen driver brings up the GPU renderer through EGL when the system has it; the dummy
// driver only the software one. Under AddressSanitizer the dummy driver goes first: the GL
// driver leaks at unload, which would hide what the sanitizer is run for.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kDrivers[] = {"dummy", "offscreen"};
#else
constexpr const char* kDrivers[] = {"offscreen", "dummy"};
#endif

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        for (const char* driver : kDrivers) {
            setenv("SDL_VIDEODRIVER", driver, 1);
            window_ = Window::Open(WindowOptions{}, &error);
            if (window_) break;
        }
        unsetenv("SDL_VIDEODRIVER");
        if (!window_) GTEST_SKIP() << "no headless SDL video driver: " << error;
        window_->SetInputHandler([this](const InputEvent& e) { events_.push_back(e); });
    }
    void Push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    Context ctx_;
    std::unique_ptr<Window> window_;
    std::vector<InputEvent> events_;
};

TEST_F(WindowTest, OpensPortraitAndPresentsFramesCachingOneTexturePerLiveImage) {
    EXPECT_EQ(window_->Size(), (Vec2{540, 960}));
    EXPECT_FALSE(window_->RendererName().empty());
    EXPECT_FLOAT_EQ(window_->Mapping().Scale(), 0.5f);

    auto image = std::make_shared<Image>(4, 4, Rgba8{255, 0, 0, 255});
    ImageRef shared = image;
    DrawList list;
    list.clearColor = Color{0, 0, 0.2f, 1};
    list.FillRect({0, 0, 1080, 1920}, Color{1, 1, 1, 1});
    list.PushClip({100, 100, 500, 500});
    list.DrawImage(shared, {}, {100, 100, 400, 400}, Color{1, 1, 1, 0.5f}, 15.0f);
    list.DrawImage(shared, {0, 0, 2, 2}, {300, 300, 200, 200});
    list.PopClip();
    window_->Render(list);
    window_->Render(list);
    EXPECT_EQ(window_->CachedTextures(), 1u);

    list.DrawImage(std::make_shared<const Image>(2, 2), {}, {0, 0, 10, 10});
    window_->Render(list);  // the new picture lives only inside the list
    EXPECT_EQ(window_->CachedTextures(), 2u);
    list.Clear();
    image.reset();
    shared.reset();
    window_->Render(list);
    EXPECT_EQ(window_->CachedTextures(), 0u);  // textures of freed pictures are let go
    EXPECT_TRUE(DiagnosticsLog::Ins().Messages().empty());
}

TEST_F(WindowTest, PresentsOnlyAFrameThatDiffersFromTheOneOnScreen) {
    DrawList list;
    list.FillRect({0, 0, 1080, 1920}, Color{0, 0, 0.2f, 1});
    list.FillRect({440, 1700, 200, 100}, Color{1, 1, 1, 1});
    window_->Render(list);
    EXPECT_TRUE(window_->PresentedLastRender());
    const size_t presents = window_->PresentCount();
    window_->Render(list);
    window_->Render(list);
    EXPECT_FALSE(window_->PresentedLastRender());
    EXPECT_EQ(window_->PresentCount(), presents);

    DrawList pulsed;
    pulsed.FillRect({0, 0, 1080, 1920}, Color{0, 0, 0.2f, 1});
    pulsed.FillRect({440, 1700, 200, 100}, Color{0.5f, 0.5f, 0.5f, 1});
    window_->Render(pulsed);
    EXPECT_TRUE(window_->PresentedLastRender());
    EXPECT_EQ(window_->PresentCount(), presents + 1);

    // The window shown again (after being covered, say) draws the same frame again.
    SDL_Event shown{};
    shown.type = SDL_WINDOWEVENT;
    shown.window.event = SDL_WINDOWEVENT_EXPOSED;
    Push(shown);
    window_->PollEvents();
    window_->Render(pulsed);
    EXPECT_TRUE(window_->PresentedLastRender());
}

TEST_F(WindowTest, AnUploadedPictureThatCanBeReadAgainGivesItsPixelsBack) {
    int decodes = 0;
    const auto deferred = std::make_shared<const Image>(Image::Deferred(2, 2, [&] {
        ++decodes;
        return std::vector<Rgba8>(4, Rgba8{255, 255, 255, 255});
    }));
    const auto own = std::make_shared<const Image>(2, 2, Rgba8{255, 0, 0, 255});
    DrawList list;
    list.DrawImage(deferred, {}, {0, 0, 100, 100});
    list.DrawImage(own, {}, {100, 0, 100, 100});
    window_->Render(list);
    EXPECT_EQ(decodes, 1);
    EXPECT_FALSE(deferred->HasPixels());
    EXPECT_TRUE(own->HasPixels());  // nothing could make these again
    list.FillRect({0, 0, 10, 10}, Color{1, 1, 1, 1});
    window_->Render(list);  // drawn from the texture: no second decode
    EXPECT_EQ(decodes, 1);
}

TEST(WindowRendererChoice, NamesParseBackAndTheSoftwareChoiceNeverOpensGl) {
    for (const RendererChoice choice :
         {RendererChoice::Auto, RendererChoice::Accelerated, RendererChoice::Software})
        EXPECT_EQ(ParseRendererChoice(RendererChoiceName(choice)), choice);
    EXPECT_FALSE(ParseRendererChoice("opengl").has_value());

    Context ctx;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    WindowOptions options;
    options.renderer = RendererChoice::Software;
    std::string error;
    const auto window = Window::Open(options, &error);
    unsetenv("SDL_VIDEODRIVER");
    if (!window) GTEST_SKIP() << "no dummy SDL video driver: " << error;
    EXPECT_EQ(window->RendererName(), "software");
    EXPECT_FALSE(window->IsAccelerated());
}

TEST_F(WindowTest, DeliversPointerAndKeyEventsInCanvasUnitsAndTheCloseRequest) {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // window-shown and focus events of the start
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 135;
    e.button.y = 240;
    Push(e);
    e.button.which = SDL_TOUCH_MOUSEID;  // the mouse copy of a touch: skipped
    Push(e);
    e = {};
    e.type = SDL_FINGERUP;
    e.tfinger.fingerId = 3;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 1.0f;
    Push(e);
    e = {};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = SDLK_ESCAPE;
    Push(e);
    e.key.keysym.sym = SDLK_F13;  // no engine key: not delivered
    Push(e);
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = -2.0f;
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    e.wheel.mouseX = 270;
    Push(e);

    bool closed = false;
    std::vector<bool> focus;
    window_->SetCloseHandler([&] { closed = true; });
    window_->SetFocusHandler([&](bool f) { focus.push_back(f); });
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(e);
    e = {};
    e.type = SDL_QUIT;
    Push(e);
    window_->PollEvents();

    ASSERT_EQ(events_.size(), 4u);
    EXPECT_EQ(events_[0].type, InputEvent::Type::PointerDown);
    EXPECT_EQ(events_[0].pointer, InputEvent::kMousePointer);
    EXPECT_EQ(events_[0].position, (Vec2{270, 480}));
    EXPECT_EQ(events_[1].type, InputEvent::Type::PointerUp);
    EXPECT_EQ(events_[1].pointer, 4);
    EXPECT_EQ(events_[1].position, (Vec2{540, 1920}));
    EXPECT_EQ(events_[2].type, InputEvent::Type::KeyUp);
    EXPECT_EQ(events_[2].key, Key::Escape);
    EXPECT_EQ(events_[3].type, InputEvent::Type::Wheel);
    EXPECT_EQ(events_[3].wheel, (Vec2{0, 2}));
    EXPECT_EQ(events_[3].position.x, 540);
    EXPECT_EQ(focus, std::vector<bool>{false});
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace velmora::engine
