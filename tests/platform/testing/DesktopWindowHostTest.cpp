// The desktop window host under a private X server (Xvfb): mouse clicks injected as SDL events
// reach a button through the touch dispatch, typed text and keys reach the first responder,
// frames are presented only when something changed, minimising and restoring the window are the
// app's background and foreground, copy and paste use the desktop's clipboard, and closing the
// window sends the app to the background and terminates it, so what stores flush then is written;
// a window opened on a worker while the app launches shows at once and takes the screen as drawn.
// Skipped when no X server can be started; no other test initialises SDL.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "StartButtonScreen.h"
#include "VirtualDisplay.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Strings.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/DesktopWindowHost.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TouchDispatch.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

using namespace ui;

namespace {

struct DesktopWindowHostTest : TestWorld, StartButtonScreen {
    void SetUp() override {
        auto& display = VirtualDisplay::shared();
        if (!display.ok()) GTEST_SKIP() << "no X server for the window host: " << display.error();
        TestWorld::SetUp();
        ui::testing::UIDriver driver;  // installs the touch router
        build();
        driver.runUntilIdle();
        DesktopWindowHost::Options options;
        options.scale = 0.5;
        std::string why;
        host = DesktopWindowHost::open(options, &why);
        ASSERT_TRUE(host) << why;
    }
    void TearDown() override {
        host.reset();
        TestWorld::TearDown();
    }
    void click(gfx::Point windowPoint) {
        gfx::Point p = host->toDesktop(windowPoint);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = host->sdlWindowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = int(p.x);
            e.button.y = int(p.y);
            SDL_PushEvent(&e);
            pumpAndRun();
        }
    }
    void pumpAndRun() {
        host->pump();
        base::RunLoop::main().runFor(0.05);
    }
    std::unique_ptr<DesktopWindowHost> host;
};

}  // namespace

TEST_F(DesktopWindowHostTest, ClicksPressButtonsAndKeysTypeIntoTheFocusedField) {
    click(ui::testing::UIDriver::windowCenterOf(*button));
    EXPECT_EQ(presses, 1);

    click(ui::testing::UIDriver::windowCenterOf(*field));
    ASSERT_TRUE(field->isFirstResponder());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = host->sdlWindowId();
    std::strcpy(text.text.text, "héllo");
    SDL_PushEvent(&text);
    SDL_Event back{};
    back.type = SDL_KEYDOWN;
    back.key.windowID = host->sdlWindowId();
    back.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&back);
    pumpAndRun();
    EXPECT_EQ(field->text(), "héll");

    // Arrows move the caret a character at a time; an emoji counts as one.
    auto press = [&](SDL_Keycode sym) {
        SDL_Event k{};
        k.type = SDL_KEYDOWN;
        k.key.windowID = host->sdlWindowId();
        k.key.keysym.sym = sym;
        SDL_PushEvent(&k);
    };
    auto type = [&](const char* t) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = host->sdlWindowId();
        std::strcpy(e.text.text, t);
        SDL_PushEvent(&e);
    };
    type("😀");
    press(SDLK_LEFT);
    type("X");
    press(SDLK_LEFT);
    press(SDLK_LEFT);
    press(SDLK_LEFT);
    press(SDLK_RIGHT);
    type("Y");
    pumpAndRun();
    EXPECT_EQ(field->text(), "hélYlX😀");

    // A click outside every control changes nothing.
    click({600, 600});
    EXPECT_EQ(presses, 1);
}

TEST_F(DesktopWindowHostTest, AnIdleWindowDrawsNothingAndAChangeOnlyItsOwnArea) {
    auto label = Label::create({20, 300, 240, 40});
    label->setText("First");
    window->addSubview(label);
    auto swatch = View::create({300, 300, 60, 60});
    swatch->setBackgroundColor(gfx::Color::white());
    window->addSubview(swatch);
    pumpAndRun();
    pumpAndRun();
    const auto frames = host->framesPresented();
    const auto uploaded = host->pixelsUploaded();
    EXPECT_GE(frames, 1u);
    // The first frame was the whole window.
    const gfx::Point corner =
        host->toDesktop({window->bounds().size.width, window->bounds().size.height});
    EXPECT_GE(double(uploaded), std::floor(corner.x) * std::floor(corner.y));

    for (int i = 0; i < 5; ++i) host->pump();
    EXPECT_EQ(host->framesPresented(), frames);
    EXPECT_EQ(host->pixelsUploaded(), uploaded) << "an idle window draws nothing";

    struct Change {
        const char* what;
        std::function<void()> apply;
        gfx::Rect area;  // window points
    };
    const Change changes[] = {
        {"a label's text", [&] { label->setText("Second, longer"); }, label->frame()},
        {"a button's title", [&] { button->setTitle_forState("Changed", ControlState::Normal); },
         button->frame()},
        // Straight on the layer, from a task, with no pass of the frame pipeline.
        {"a colour set by a timer",
         [&] {
             base::RunLoop::main().post([&] { swatch->setBackgroundColor(gfx::Color::red()); });
         },
         swatch->frame()},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const auto before = host->pixelsUploaded();
        const auto framesBefore = host->framesPresented();
        c.apply();
        base::RunLoop::main().runUntilIdle();  // the frame pipeline's pass
        host->pump();
        host->pump();
        EXPECT_EQ(host->framesPresented(), framesBefore + 1);
        // Only the changed view's pixels (and a pixel of antialiasing around them) were drawn.
        gfx::Point origin = host->toDesktop(c.area.origin);
        gfx::Point end = host->toDesktop({c.area.maxX(), c.area.maxY()});
        gfx::Rect allowed =
            gfx::Rect{origin.x, origin.y, end.x - origin.x, end.y - origin.y}.insetBy(-2, -2);
        ASSERT_FALSE(host->lastUploadedAreas().empty());
        for (const auto& r : host->lastUploadedAreas())
            EXPECT_TRUE(allowed.contains(r))
                << r.minX() << "," << r.minY() << " " << r.width() << "x" << r.height();
        EXPECT_LE(double(host->pixelsUploaded() - before), allowed.width() * allowed.height());
        EXPECT_GT(host->pixelsUploaded(), before);
    }
}

TEST_F(DesktopWindowHostTest, ClosingTheWindowBackgroundsAndTerminatesTheApp) {
    std::vector<std::string> seen;
    auto& center = base::NotificationCenter::defaultCenter();
    auto onBackground =
        center.addObserver(ApplicationDidEnterBackgroundNotification,
                           [&](const base::Notification&) { seen.push_back("background"); });
    auto onTerminate =
        center.addObserver(ApplicationWillTerminateNotification,
                           [&](const base::Notification&) { seen.push_back("terminate"); });
    bool closed = false;
    host->onClose = [&] { closed = true; };
    host->attach();  // closing must work from the run loop's own pumping too
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = host->sdlWindowId();
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    base::RunLoop::main().runFor(0.1);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(host->isClosed());
    EXPECT_EQ(seen, (std::vector<std::string>{"background", "terminate"}));
    EXPECT_EQ(Application::sharedApplication().applicationState(), ApplicationState::Background);
}

// Minimising is leaving the app, restoring is coming back: the application's own notifications
// follow, as on a device.
TEST_F(DesktopWindowHostTest, MinimisingSendsTheAppToTheBackgroundAndRestoringBringsItBack) {
    std::vector<std::string> seen;
    auto& center = base::NotificationCenter::defaultCenter();
    auto onBackground =
        center.addObserver(ApplicationDidEnterBackgroundNotification,
                           [&](const base::Notification&) { seen.push_back("background"); });
    auto onForeground =
        center.addObserver(ApplicationWillEnterForegroundNotification,
                           [&](const base::Notification&) { seen.push_back("foreground"); });
    auto onActive =
        center.addObserver(ApplicationDidBecomeActiveNotification,
                           [&](const base::Notification&) { seen.push_back("active"); });
    auto windowEvent = [&](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = host->sdlWindowId();
        e.window.event = event;
        SDL_PushEvent(&e);
        pumpAndRun();
    };
    // A restore that follows no minimising (a maximised window made smaller) changes nothing.
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(seen.empty());
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(Application::sharedApplication().applicationState(), ApplicationState::Background);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(Application::sharedApplication().applicationState(), ApplicationState::Active);
    EXPECT_EQ(seen, (std::vector<std::string>{"background", "foreground", "active"}));
    EXPECT_FALSE(host->isClosed());
}

// Copy and paste go through the desktop's clipboard: Ctrl+C puts the field's selection there,
// what another program put there is pasted with Ctrl+V, and the app's own copy commands reach it.
TEST_F(DesktopWindowHostTest, CopyAndPasteGoThroughTheDesktopsClipboard) {
    auto key = [&](SDL_Keycode sym, Uint16 mod) {
        SDL_Event k{};
        k.type = SDL_KEYDOWN;
        k.key.windowID = host->sdlWindowId();
        k.key.keysym.sym = sym;
        k.key.keysym.mod = mod;
        SDL_PushEvent(&k);
        pumpAndRun();
    };
    click(ui::testing::UIDriver::windowCenterOf(*field));
    ASSERT_TRUE(field->isFirstResponder());
    field->insertText("你好 world");
    field->setSelectedRange({0, 2});
    key(SDLK_c, KMOD_LCTRL);
    char* copied = SDL_GetClipboardText();
    ASSERT_TRUE(copied);
    EXPECT_STREQ(copied, "你好");
    SDL_free(copied);

    ASSERT_EQ(SDL_SetClipboardText("from the desktop"), 0);
    field->setSelectedRange({base::toUtf16(field->text()).size(), 0});
    key(SDLK_v, KMOD_LCTRL);
    EXPECT_EQ(field->text(), "你好 worldfrom the desktop");

    Pasteboard::generalPasteboard().setString("第一条");
    copied = SDL_GetClipboardText();
    ASSERT_TRUE(copied);
    EXPECT_STREQ(copied, "第一条");
    SDL_free(copied);
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "第一条");

    // Without the window the pasteboard is the process's own again.
    host.reset();
    Pasteboard::generalPasteboard().setString("kept inside");
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "kept inside");
}

namespace {
struct RecordingDispatch : TouchDispatch {
    void dispatch(Window&, const std::vector<TouchInput>& touches) override {
        events.push_back(touches);
    }
    std::vector<std::vector<TouchInput>> events;
};
}  // namespace

TEST_F(DesktopWindowHostTest, AltAddsAMirroredSecondFingerAndTheWheelScrollsTheViewUnderIt) {
    auto recorder = std::make_shared<RecordingDispatch>();
    TouchDispatch::install(recorder);
    SDL_SetModState(KMOD_LALT);
    click({100, 200});
    SDL_SetModState(KMOD_NONE);
    // (The X server may report a pointer move in between; only the ends matter here.)
    ASSERT_GE(recorder->events.size(), 2u);
    ASSERT_EQ(recorder->events[0].size(), 2u);
    ASSERT_EQ(recorder->events.back().size(), 2u);
    EXPECT_EQ(recorder->events[0][1].phase, TouchPhase::Began);
    gfx::Point c = window->bounds().center();
    EXPECT_EQ(recorder->events[0][0].location, (gfx::Point{100, 200}));
    EXPECT_EQ(recorder->events[0][1].location, (gfx::Point{2 * c.x - 100, 2 * c.y - 200}));
    EXPECT_NE(recorder->events[0][0].id, recorder->events[0][1].id);
    EXPECT_EQ(recorder->events.back()[1].phase, TouchPhase::Ended);

    auto scroll = ScrollView::create({400, 200, 300, 300});
    scroll->setContentSize({300, 1000});
    window->addSubview(scroll);
    base::RunLoop::main().runUntilIdle();
    gfx::Point inside = host->toDesktop({550, 350});
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = host->sdlWindowId();
    wheel.wheel.y = -3;  // towards the user: the content moves up
    wheel.wheel.mouseX = int(inside.x);
    wheel.wheel.mouseY = int(inside.y);
    SDL_PushEvent(&wheel);
    pumpAndRun();
    EXPECT_EQ(scroll->contentOffset().y, 120);
    // Past the end it stops at the content's edge.
    wheel.wheel.y = -100;
    SDL_PushEvent(&wheel);
    pumpAndRun();
    EXPECT_EQ(scroll->contentOffset().y, 700);
}

TEST_F(DesktopWindowHostTest, CtrlRTurnsTheDeviceAndTheWindowFollows) {
    auto root = ViewController::create();
    window->setRootViewController(root);
    base::RunLoop::main().runUntilIdle();
    auto& app = Application::sharedApplication();
    const bool wasLandscape = isLandscape(app.statusBarOrientation());
    const gfx::Size before = window->bounds().size;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = host->sdlWindowId();
    key.key.keysym.sym = SDLK_r;
    key.key.keysym.mod = KMOD_LCTRL;
    const auto uploadedBefore = host->pixelsUploaded();
    SDL_PushEvent(&key);
    pumpAndRun();
    EXPECT_NE(isLandscape(app.statusBarOrientation()), wasLandscape);
    EXPECT_EQ(window->bounds().size, (gfx::Size{before.height, before.width}));
    int w = 0, h = 0;  // the desktop window turns with it
    SDL_GetWindowSize(SDL_GetWindowFromID(host->sdlWindowId()), &w, &h);
    EXPECT_EQ(w, int(before.height * host->scale()));
    EXPECT_EQ(h, int(before.width * host->scale()));
    // The turned window is drawn whole.
    EXPECT_GE(host->pixelsUploaded() - uploadedBefore, std::uint64_t(w) * std::uint64_t(h));
    SDL_PushEvent(&key);
    pumpAndRun();
    EXPECT_EQ(isLandscape(app.statusBarOrientation()), wasLandscape);
    EXPECT_EQ(window->bounds().size, before);
}

TEST_F(DesktopWindowHostTest, AWindowOpenedOnAWorkerShowsAtOnceAndTheFirstFrameDrawsTheScreenInIt) {
    host.reset();  // the fixture's window; this test opens its own
    window->setBackgroundColor(gfx::Color(0, 0, 1));
    auto swatch = View::create({300, 300, 60, 60});
    swatch->setBackgroundColor(gfx::Color::red());
    window->addSubview(swatch);
    auto& profile = DeviceProfile::current();
    const InterfaceOrientation opened = profile.statusBarOrientation();

    DesktopWindowHost::Options options;
    options.scale = 0.5;
    DesktopWindowHost::Opening opening(options);
    // The launch turns the screen while the window opens: the window it shows first takes the
    // screen's shape and the middle of the desktop once the screen is drawn into it.
    profile.setStatusBarOrientation(isLandscape(opened) ? InterfaceOrientation::Portrait
                                                        : InterfaceOrientation::LandscapeLeft);
    std::string why;
    auto shown = opening.take(&why);
    ASSERT_TRUE(shown) << why;
    EXPECT_FALSE(opening.take(&why)) << "a window is handed over once";
    SDL_Window* sdlWindow = SDL_GetWindowFromID(shown->sdlWindowId());
    EXPECT_TRUE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_SHOWN);
    EXPECT_LE(shown->shownAt(), std::chrono::steady_clock::now());
    EXPECT_EQ(shown->framesPresented(), 0u);

    shown->pump();
    EXPECT_EQ(shown->framesPresented(), 1u);
    const gfx::Size screen = Screen::mainScreen().bounds().size;
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(sdlWindow, &w, &h);
    EXPECT_EQ(w, int(std::ceil(screen.width * 0.5)));
    EXPECT_EQ(h, int(std::ceil(screen.height * 0.5)));
    SDL_Rect desktop{};
    SDL_GetDisplayBounds(0, &desktop);
    SDL_GetWindowPosition(sdlWindow, &x, &y);
    EXPECT_EQ(x, (desktop.w - w) / 2);
    EXPECT_EQ(y, (desktop.h - h) / 2);

    // What the desktop is handed is the screen as drawn.
    SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow);
    ASSERT_TRUE(surface);
    ASSERT_EQ(surface->w, w);
    auto colourAt = [&](gfx::Point point) {
        const gfx::Point p = shown->toDesktop(point);
        Uint32 pixel = 0;
        std::memcpy(&pixel,
                    static_cast<const Uint8*>(surface->pixels) + int(p.y) * surface->pitch +
                        int(p.x) * surface->format->BytesPerPixel,
                    surface->format->BytesPerPixel);
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(pixel, surface->format, &r, &g, &b);
        return (r << 16) | (g << 8) | b;
    };
    EXPECT_EQ(colourAt({330, 330}), 0xFF0000);
    EXPECT_EQ(colourAt({250, 350}), 0x0000FF);
    profile.setStatusBarOrientation(opened);
}
