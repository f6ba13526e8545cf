#include "ui/DesktopWindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/RunLoop.h"
#include "base/Strings.h"
#include "gfx/Bitmap.h"
#include "gfx/DamageTracker.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/Renderer.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/FramePipeline.h"
#include "ui/Keyboard.h"
#include "ui/Pasteboard.h"
#include "ui/Responder.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TextInput.h"
#include "ui/TouchDispatch.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {

namespace {
constexpr double kFrameInterval = 1.0 / 60;
constexpr int kMouseFinger = 1;
constexpr int kMirrorFinger = 2;
}  // namespace

struct DesktopWindowHost::State {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // the window's; SDL replaces it when the size changes
    bool surfaceStale = true;        // the next frame asks for the surface again
    double scale = 1;
    bool fitted = false;  // the scale is the largest that fits the desktop
    std::chrono::steady_clock::time_point shownAt;
    bool closed = false;
    bool dirty = true;  // something changed since the last frame
    bool mouseDown = false;
    bool mirrored = false;
    bool minimized = false;  // the app went to the background with it
    std::uint64_t lastPipelineFrame = ~std::uint64_t(0);
    std::uint64_t presented = 0;
    std::uint64_t uploaded = 0;
    std::vector<gfx::Rect> lastAreas;
    bool exposed = false;  // the window lost its pixels: send the whole surface again
    bool animatedLastFrame = false;
    bool inFrameTask = false;     // pump() runs as attach()'s task
    std::uint64_t tasksSeen = 0;  // the run loop's task count at the last pump
    gfx::Bitmap frame;            // the screen as last drawn
    gfx::DamageTracker damage;
    base::TaskId pumpTask = 0;

    ~State() {
        if (pumpTask) base::RunLoop::main().cancel(pumpTask);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {

std::shared_ptr<Window> keyWindow() {
    return Application::sharedApplication().keyWindow();
}

// The window's pixels for a screen of `points` at `scale`: the frame drawn for it is as large.
gfx::Size windowPixels(gfx::Size points, double scale) {
    return {std::max(1.0, std::ceil(points.width * scale - 1e-9)),
            std::max(1.0, std::ceil(points.height * scale - 1e-9))};
}

bool anyAnimation(const gfx::Layer& layer) {
    if (layer.hasAnimations()) return true;
    for (const auto& sub : layer.sublayers())
        if (sub && anyAnimation(*sub)) return true;
    return false;
}

// The largest scale up to 1 at which a screen of `points` fits the usable desktop, leaving room
// for decorations.
double fittingScale(gfx::Size points) {
    SDL_Rect usable{0, 0, 1280, 800};
    SDL_GetDisplayUsableBounds(0, &usable);
    const double scale =
        std::min({1.0, (usable.w - 16) / points.width, (usable.h - 48) / points.height});
    return std::clamp(scale, 0.1, 4.0);
}

// Connects to the desktop and shows a black window for a screen of `points`: everything opening
// needs that reads nothing of the app, so it may run on a worker thread.
std::unique_ptr<DesktopWindowHost::State> showWindow(const DesktopWindowHost::Options& options,
                                                     gfx::Size points, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<DesktopWindowHost::State> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // The window surface stays in plain memory: without the hint SDL would back it with an
    // OpenGL texture, whose context alone takes longer to make than a whole start.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("no display: ") + SDL_GetError());
    auto state = std::make_unique<DesktopWindowHost::State>();
    state->fitted = !(options.scale > 0);
    state->scale = state->fitted ? fittingScale(points) : std::clamp(options.scale, 0.1, 4.0);
    gfx::Size px = windowPixels(points, state->scale);
    Uint32 flags = options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    state->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, int(px.width), int(px.height), flags);
    if (!state->window) return fail(std::string("cannot open a window: ") + SDL_GetError());
    // Shown mapped (SDL waits for that) and black at once, rather than with whatever the desktop
    // had under it, until the first screen is drawn.
    SDL_Surface* surface = SDL_GetWindowSurface(state->window);
    if (!surface) return fail(std::string("cannot draw in the window: ") + SDL_GetError());
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(state->window);
    state->shownAt = std::chrono::steady_clock::now();
    return state;
}

}  // namespace

std::unique_ptr<DesktopWindowHost> DesktopWindowHost::open(const Options& options,
                                                           std::string* error) {
    auto state = showWindow(options, Screen::mainScreen().bounds().size, error);
    if (!state) return nullptr;
    SDL_StartTextInput();
    return std::unique_ptr<DesktopWindowHost>(new DesktopWindowHost(std::move(state)));
}

struct DesktopWindowHost::Opening::Work {
    std::thread worker;
    std::unique_ptr<State> state;
    std::string error;
};

DesktopWindowHost::Opening::Opening(const Options& options) : work_(std::make_unique<Work>()) {
    // The screen's size is read here, on the caller's thread; the worker touches only SDL.
    const gfx::Size points = Screen::mainScreen().bounds().size;
    Work* work = work_.get();
    work->worker = std::thread(
        [work, options, points] { work->state = showWindow(options, points, &work->error); });
}

DesktopWindowHost::Opening::~Opening() {
    if (work_->worker.joinable()) work_->worker.join();
}

std::unique_ptr<DesktopWindowHost> DesktopWindowHost::Opening::take(std::string* error) {
    if (work_->worker.joinable()) work_->worker.join();
    if (!work_->state) {
        if (error) *error = work_->error.empty() ? "the window was taken already" : work_->error;
        return nullptr;
    }
    SDL_StartTextInput();
    return std::unique_ptr<DesktopWindowHost>(new DesktopWindowHost(std::move(work_->state)));
}

// The window types with the computer's keyboard: none comes up on screen. Copy and paste go
// through the desktop's clipboard while it is open.
DesktopWindowHost::DesktopWindowHost(std::unique_ptr<State> state) : state_(std::move(state)) {
    Keyboard::setHardwareKeyboard(true);
    Pasteboard::Store clipboard;
    clipboard.read = []() -> std::optional<std::string> {
        if (!SDL_HasClipboardText()) return std::nullopt;
        char* text = SDL_GetClipboardText();
        if (!text) return std::nullopt;
        std::string copy = text;
        SDL_free(text);
        return copy;
    };
    clipboard.write = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };
    Pasteboard::generalPasteboard().setStore(std::move(clipboard));
}
DesktopWindowHost::~DesktopWindowHost() {
    Pasteboard::generalPasteboard().setStore({});
    Keyboard::setHardwareKeyboard(false);
}

bool DesktopWindowHost::isClosed() const {
    return state_->closed;
}
double DesktopWindowHost::scale() const {
    return state_->scale;
}
std::uint64_t DesktopWindowHost::framesPresented() const {
    return state_->presented;
}
std::uint64_t DesktopWindowHost::pixelsUploaded() const {
    return state_->uploaded;
}
const std::vector<gfx::Rect>& DesktopWindowHost::lastUploadedAreas() const {
    return state_->lastAreas;
}
std::uint32_t DesktopWindowHost::sdlWindowId() const {
    return SDL_GetWindowID(state_->window);
}
std::chrono::steady_clock::time_point DesktopWindowHost::shownAt() const {
    return state_->shownAt;
}
gfx::Point DesktopWindowHost::toDesktop(gfx::Point p) const {
    return {p.x * state_->scale, p.y * state_->scale};
}

void DesktopWindowHost::attach() {
    if (state_->pumpTask || state_->closed) return;
    // The next frame is one interval after this one ends, not after it was due: a slow frame
    // drops the frames it overran instead of queueing them. The state's destructor cancels the
    // pending task, so it never outlives the host.
    state_->pumpTask = base::RunLoop::main().postDelayed(kFrameInterval, [this] {
        state_->pumpTask = 0;
        state_->inFrameTask = true;
        pump();
        state_->inFrameTask = false;
        attach();
    });
}

void DesktopWindowHost::pump() {
    State& s = *state_;
    if (s.closed) return;
    auto window = keyWindow();
    auto dispatch = TouchDispatch::installed();
    auto point = [&](int x, int y) { return gfx::Point{x / s.scale, y / s.scale}; };
    auto send = [&](TouchPhase phase, gfx::Point p) {
        if (!window || !dispatch) return;
        std::vector<TouchInput> touches{{kMouseFinger, phase, p, 1}};
        if (s.mirrored) {
            gfx::Point c = window->bounds().center();
            touches.push_back({kMirrorFinger, phase, {2 * c.x - p.x, 2 * c.y - p.y}, 1});
        }
        dispatch->dispatch(*window, touches);
        s.dirty = true;
    };
    auto input = [] { return dynamic_cast<TextInput*>(Responder::currentFirstResponder().get()); };

    SDL_Event e;
    while (!s.closed && SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button != SDL_BUTTON_LEFT || s.mouseDown) break;
                s.mouseDown = true;
                s.mirrored = (SDL_GetModState() & KMOD_ALT) != 0;
                send(TouchPhase::Began, point(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (s.mouseDown) send(TouchPhase::Moved, point(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT || !s.mouseDown) break;
                send(TouchPhase::Ended, point(e.button.x, e.button.y));
                s.mouseDown = false;
                s.mirrored = false;
                break;
            case SDL_MOUSEWHEEL: {
                if (!window) break;
                int mx = 0, my = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
                mx = e.wheel.mouseX;  // where the pointer was when the wheel turned
                my = e.wheel.mouseY;
#else
                SDL_GetMouseState(&mx, &my);
#endif
                auto view = window->hitTest_withEvent(point(mx, my), nullptr);
                while (view && !std::dynamic_pointer_cast<ScrollView>(view))
                    view = view->superview();
                if (auto scroll = std::dynamic_pointer_cast<ScrollView>(view)) {
                    gfx::Point o = scroll->contentOffset();
                    gfx::Size content = scroll->contentSize(), size = scroll->bounds().size;
                    o.x = std::clamp(o.x - e.wheel.x * 40.0, 0.0,
                                     std::max(0.0, content.width - size.width));
                    o.y = std::clamp(o.y - e.wheel.y * 40.0, 0.0,
                                     std::max(0.0, content.height - size.height));
                    scroll->setContentOffset(o);
                    s.dirty = true;
                }
                break;
            }
            case SDL_TEXTINPUT:
                if (auto* in = input()) in->insertText(e.text.text);
                s.dirty = true;
                break;
            case SDL_KEYDOWN: {
                auto key = e.key.keysym.sym;
                const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
                if (ctrl && (key == SDLK_c || key == SDLK_v)) {
                    if (auto* in = input()) {
                        if (key == SDLK_v) {
                            if (auto text = Pasteboard::generalPasteboard().string())
                                in->insertText(*text);
                        } else if (const base::Range r = in->selectedRange(); r.length) {
                            const std::u16string text = base::toUtf16(in->text());
                            if (r.location + r.length <= text.size())
                                Pasteboard::generalPasteboard().setString(
                                    base::toUtf8(text.substr(r.location, r.length)));
                        }
                    }
                } else if (key == SDLK_r && ctrl) {
                    auto& profile = DeviceProfile::current();
                    DeviceOrientation before = profile.orientation();
                    profile.setOrientation(
                        isLandscape(Application::sharedApplication().statusBarOrientation())
                            ? DeviceOrientation::Portrait
                            : DeviceOrientation::LandscapeLeft);
                    if (ViewController::attemptRotationToDeviceOrientation()) {
                        s.dirty = true;  // the frame resizes the window to the turned screen
                    } else {
                        profile.setOrientation(before);
                    }
                } else if (auto* in = input()) {
                    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                        in->insertText("\n");
                    } else if (key == SDLK_BACKSPACE) {
                        in->deleteBackward();
                    } else if (key == SDLK_LEFT || key == SDLK_RIGHT) {
                        // One composed character (an emoji, a letter with its accents) at a
                        // time; a selection collapses to the side the arrow points to.
                        base::Range r = in->selectedRange();
                        const std::u16string text = base::toUtf16(in->text());
                        std::size_t at = r.location;
                        if (r.length) {
                            at = key == SDLK_LEFT ? r.location : r.location + r.length;
                        } else if (key == SDLK_LEFT && r.location > 0) {
                            at = textinput::snappedToComposedCharacters(text, {r.location - 1, 1})
                                     .location;
                        } else if (key == SDLK_RIGHT && r.location < text.size()) {
                            base::Range next =
                                textinput::snappedToComposedCharacters(text, {r.location, 1});
                            at = next.location + next.length;
                        }
                        in->setSelectedRange({std::min(at, text.size()), 0});
                    }
                }
                s.dirty = true;
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    s.closed = true;
                } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    // A minimised window is an app in the background, a restored one comes back
                    // to the foreground, as a device's app does when the user leaves and returns.
                    s.minimized = true;
                    Application::sharedApplication().simulateDidEnterBackground();
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && s.minimized) {
                    s.minimized = false;
                    auto& app = Application::sharedApplication();
                    if (app.applicationState() == ApplicationState::Background)
                        app.simulateMoveToForeground();
                    s.exposed = true;
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    s.surfaceStale = true;
                } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    s.exposed = true;
                }
                break;
            case SDL_QUIT:
                s.closed = true;
                break;
            default:
                break;
        }
    }
    if (s.closed) {
        // Stores flush on these, as they do when the system ends the app.
        auto& app = Application::sharedApplication();
        app.simulateDidEnterBackground();
        app.simulateWillTerminate();
        SDL_HideWindow(s.window);
        if (onClose) onClose();
        return;
    }

    // Present only what changed: a pass of the frame pipeline, input, or a running animation.
    auto& pipeline = FramePipeline::shared();
    if (pipeline.frameCount() != s.lastPipelineFrame) s.dirty = true;
    // A task other than this frame's own may have changed a layer straight, past the frame
    // pipeline (a colour set by a timer): the screen is compared again. With no other task run,
    // nothing can have changed and nothing is looked at.
    const std::uint64_t ran = base::RunLoop::main().tasksRun();
    if (ran > s.tasksSeen + (s.inFrameTask ? 1 : 0)) s.dirty = true;
    s.tasksSeen = ran;
    // Every shown window, back to front (by level, then as created): an alert's window is key
    // and sits over the app's.
    std::vector<std::shared_ptr<Window>> shown;
    for (auto& w : Application::sharedApplication().windows())
        if (w && !w->isHidden()) shown.push_back(w);
    if (shown.empty()) return;
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
        return a->windowLevel() < b->windowLevel();
    });
    bool animating = false;
    for (auto& w : shown) animating = animating || anyAnimation(*w->layer());
    // The window follows the screen (a turn changes its shape); a window of a new size has a new
    // surface, which holds none of the frame yet.
    const gfx::Size screen = Screen::mainScreen().bounds().size;
    gfx::Size px = windowPixels(screen, s.scale);
    int shownWidth = 0, shownHeight = 0;
    SDL_GetWindowSize(s.window, &shownWidth, &shownHeight);
    if (shownWidth != int(px.width) || shownHeight != int(px.height)) {
        // A window opened before the app's launch turned its screen had its shape guessed: until
        // the first screen is in it, it is fitted and centred again rather than merely resized.
        const bool firstFrame = s.presented == 0;
        if (firstFrame && s.fitted) {
            s.scale = fittingScale(screen);
            px = windowPixels(screen, s.scale);
        }
        SDL_SetWindowSize(s.window, int(px.width), int(px.height));
        if (firstFrame)
            SDL_SetWindowPosition(s.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        s.surfaceStale = true;
    }
    const int width = int(px.width), height = int(px.height);
    if (s.surfaceStale) {
        s.surface = SDL_GetWindowSurface(s.window);
        s.surfaceStale = false;
        s.damage.reset();
        s.dirty = true;
    }
    if (!s.surface) return;
    auto present = [&] {
        SDL_UpdateWindowSurface(s.window);
        s.exposed = false;
    };
    // The frame after the last animation ended shows where it ended.
    const bool settling = s.animatedLastFrame && !animating;
    s.animatedLastFrame = animating;
    if (!s.dirty && !animating && !settling) {
        if (s.exposed) present();
        return;
    }
    s.dirty = false;
    s.lastPipelineFrame = pipeline.frameCount();
    std::vector<const gfx::Layer*> layers;
    for (auto& w : shown) {
        w->layoutIfNeeded();
        layers.push_back(w->layer().get());
    }
    std::vector<gfx::Rect> areas = s.damage.update(layers, screen, s.scale);
    if (areas.empty()) {
        if (s.exposed) present();
        return;
    }
    gfx::Renderer::Options o;
    o.scale = s.scale;
    o.opaque = true;
    gfx::Renderer::renderStackInto(s.frame, layers, screen, areas, o);
    if (s.frame.width() != width || s.frame.height() != height) return;
    // The frame's words are the surface's pixels when it keeps red, green and blue in the same
    // bits (the usual 32-bit desktop): rows are copied; any other surface converts them.
    SDL_Surface* surface = s.surface;
    const SDL_PixelFormat* format = surface->format;
    const bool sameWords = format->BytesPerPixel == 4 && format->Rmask == 0xFF0000 &&
                           format->Gmask == 0xFF00 && format->Bmask == 0xFF;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    std::vector<SDL_Rect> sent;
    for (const gfx::Rect& area : areas) {
        SDL_Rect r{int(area.minX()), int(area.minY()), int(area.width()), int(area.height())};
        r.w = std::min(r.w, std::min(width, surface->w) - r.x);
        r.h = std::min(r.h, std::min(height, surface->h) - r.y);
        if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0) continue;
        const std::uint32_t* from = s.frame.data() + std::size_t(r.y) * width + r.x;
        auto* to = static_cast<std::uint8_t*>(surface->pixels) + std::size_t(r.y) * surface->pitch +
                   std::size_t(r.x) * format->BytesPerPixel;
        if (sameWords) {
            for (int row = 0; row < r.h; ++row)
                std::memcpy(to + std::size_t(row) * surface->pitch, from + std::size_t(row) * width,
                            std::size_t(r.w) * 4);
        } else {
            SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888, from, s.frame.stride(),
                              format->format, to, surface->pitch);
        }
        s.uploaded += std::uint64_t(r.w) * std::uint64_t(r.h);
        sent.push_back(r);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    s.lastAreas = std::move(areas);
    // An exposed window lost all its pixels: the whole surface goes, not only what changed.
    if (s.exposed) {
        present();
    } else {
        SDL_UpdateWindowSurfaceRects(s.window, sent.data(), int(sent.size()));
    }
    ++s.presented;
}

}  // namespace ui
