#pragma once
// ui::DesktopWindowHost: shows the app's key window in one desktop window (SDL2) at the device
// profile's size times a scale (fitted to the desktop unless fixed), and turns the desktop's
// input into the app's: the left mouse button is one finger through the installed
// TouchDispatch (the same path the test driver uses), Alt held while pressing adds a second
// finger mirrored about the window's centre, the wheel scrolls the scroll view under the
// pointer, keys type into the first responder (text, Return, Backspace, Left/Right), Ctrl+C and
// Ctrl+V copy its selection and paste, Ctrl+R turns the device; minimising the window sends the
// app to the background and restoring it brings the app to the foreground; closing the window
// sends the app to the background and terminates it so the stores flush. While the window is
// open the general pasteboard is the desktop's clipboard.
//
// It never blocks the run loop: pump() polls events and presents at most one frame, and
// attach() runs it from the main run loop once per frame interval, between other tasks. The
// screen is looked at only when the frame pipeline ran a pass, an animation is running or the
// input changed something; then only what changed since the last frame (gfx::DamageTracker) is
// drawn again into the kept frame, copied to the window's surface and sent to the desktop, and
// the whole frame only when the window is new or turned. An idle window draws nothing; a late
// frame is dropped, not queued. The window's pixels live in plain memory that the desktop is
// handed (SDL's window surface): no GPU context is made, which without a GPU costs far more to
// create than the frames it would carry.
//
// SDL is initialised only by open() (or an Opening), so headless runs and ordinary tests never
// touch it. Main thread only, but for the Opening's worker.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {

class DesktopWindowHost {
  public:
    struct Options {
        double scale = 0;  // window pixels per point; 0: the largest that fits the desktop (<= 1)
        std::string title = "Pelinor";
        bool hidden = false;  // tests under a virtual display
    };

    // Opens the window; nullptr, with the reason in `error`, when there is no display.
    static std::unique_ptr<DesktopWindowHost> open(const Options& options,
                                                   std::string* error = nullptr);

    // Opens the window on a worker thread while the caller goes on with other work (the app's
    // launch): connecting to the desktop and mapping a window take long on a busy machine. The
    // window is as large as the current screen at the start and is shown at once, black, until
    // the first pump() draws the screen into it. take() waits for the worker and hands the host
    // over (nullptr with the reason when it could not open); a window never taken is closed.
    class Opening {
      public:
        explicit Opening(const Options& options);
        ~Opening();
        Opening(const Opening&) = delete;
        Opening& operator=(const Opening&) = delete;
        std::unique_ptr<DesktopWindowHost> take(std::string* error = nullptr);

        struct Work;

      private:
        std::unique_ptr<Work> work_;
    };

    ~DesktopWindowHost();

    // Polls the pending events and presents a frame when something changed.
    void pump();
    // Pumps from the main run loop every 1/60 s until the window closes.
    void attach();
    bool isClosed() const;

    // Called once when the window is closed (after background and terminate); the app quits
    // its loop here.
    std::function<void()> onClose;

    double scale() const;
    std::uint64_t framesPresented() const;
    // What the frames drew: device pixels drawn again and uploaded in all, and the areas of the
    // last frame that drew any (window pixels).
    std::uint64_t pixelsUploaded() const;
    const std::vector<gfx::Rect>& lastUploadedAreas() const;
    std::uint32_t sdlWindowId() const;
    // When the window was first on the desktop, mapped and showing a frame (steady clock).
    std::chrono::steady_clock::time_point shownAt() const;
    // A point of the key window in the desktop window's pixels (for event injection).
    gfx::Point toDesktop(gfx::Point windowPoint) const;

    struct State;

  private:
    explicit DesktopWindowHost(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace ui
