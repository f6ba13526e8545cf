// pelinor: the classroom app. Until the app's own screens land, it starts the platform (clock,
// sandbox, device profile, application and window), shows a start screen, and either writes a
// screenshot and exits (--headless --screenshot FILE) or keeps the main loop running until
// SIGINT/SIGTERM.

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "gfx/Canvas.h"
#include "gfx/Font.h"
#include "gfx/GradientLayer.h"
#include "gfx/Layer.h"
#include "gfx/Path.h"
#include "gfx/ShapeLayer.h"
#include "testing/UIDriver.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

std::atomic<bool> stopRequested{false};
void onSignal(int) { stopRequested = true; }

// A line of text drawn in the view's bounds (stands in for the label control).
class TextView : public ui::View {
public:
    TextView(const gfx::Rect& frame, std::string text, gfx::Font font, gfx::Color color)
        : View(frame), text_(std::move(text)), font_(std::move(font)), color_(color) {}
    std::string className() const override { return "TextView"; }
    std::string accessibilityText() const override { return text_; }
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override {
        gfx::TextAttributes attributes;
        attributes.font = font_;
        attributes.foregroundColor = color_;
        gfx::ParagraphStyle paragraph;
        paragraph.alignment = gfx::TextAlignment::Center;
        attributes.paragraphStyle = paragraph;
        double lineHeight = font_.metrics().lineHeight;
        gfx::Rect line{rect.minX(), rect.midY() - lineHeight / 2, rect.width(), lineHeight + 2};
        canvas.drawText(text_, line, attributes);
    }

private:
    std::string text_;
    gfx::Font font_;
    gfx::Color color_;
};

std::shared_ptr<ui::View> makeStartScreen(const gfx::Rect& bounds) {
    auto root = ui::View::create(bounds);
    root->setBackgroundColor(gfx::Color::fromHexOrBlack("#F4F1EA"));
    root->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);

    const double w = bounds.width(), h = bounds.height();
    auto title = ui::View::make<TextView>(gfx::Rect(0, h * 0.14, w, 90), "Pelinor 课堂",
                                          gfx::Font("PingFangSC-Medium", 64),
                                          gfx::Color::fromHexOrBlack("#2B4C7E"));
    title->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    root->addSubview(title);

    // A picture: a sky card with a sun and a hill.
    const double side = std::min(w, h) * 0.36;
    auto picture = ui::View::create(gfx::Rect(w / 2 - side * 0.8, h * 0.34, side * 1.6, side));
    picture->setClipsToBounds(true);
    picture->layer()->setCornerRadius(18);
    picture->layer()->setBorderWidth(3);
    picture->layer()->setBorderColor(gfx::Color::fromHexOrBlack("#2B4C7E"));
    auto sky = gfx::GradientLayer::create();
    sky->setFrame(picture->bounds());
    sky->setColors({gfx::Color::fromHexOrBlack("#8EC5FC"), gfx::Color::fromHexOrBlack("#E0F7FF")});
    picture->layer()->addSublayer(sky);
    auto sun = gfx::ShapeLayer::create();
    sun->setFrame(picture->bounds());
    sun->setPath(std::make_shared<gfx::Path>(gfx::Path::ellipse({side * 1.1, side * 0.15, side * 0.3, side * 0.3})));
    sun->setFillColor(gfx::Color::fromHexOrBlack("#FFC93C"));
    picture->layer()->addSublayer(sun);
    auto hill = gfx::ShapeLayer::create();
    hill->setFrame(picture->bounds());
    gfx::Path hillPath;
    hillPath.moveTo({0, side});
    hillPath.quadCurveTo({side * 0.5, side * 0.35}, {side * 1.0, side * 0.8});
    hillPath.quadCurveTo({side * 1.3, side * 0.6}, {side * 1.6, side * 0.75});
    hillPath.lineTo({side * 1.6, side});
    hillPath.close();
    hill->setPath(std::make_shared<gfx::Path>(hillPath));
    hill->setFillColor(gfx::Color::fromHexOrBlack("#5FA55A"));
    picture->layer()->addSublayer(hill);
    picture->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin);
    root->addSubview(picture);

    // A button-like view.
    auto button = ui::View::make<TextView>(gfx::Rect(w / 2 - 120, h * 0.34 + side + 40, 240, 60), "开始 Start",
                                           gfx::Font("PingFangSC-Regular", 26), gfx::Color::white());
    button->setBackgroundColor(gfx::Color::fromHexOrBlack("#E4572E"));
    button->layer()->setCornerRadius(30);
    button->layer()->setShadowOpacity(0.35);
    button->layer()->setShadowOffset({0, 4});
    button->layer()->setShadowRadius(6);
    button->setAccessibilityIdentifier("start");
    button->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin);
    root->addSubview(button);
    return root;
}

class StartController : public ui::RootController {
public:
    std::shared_ptr<ui::View> rootView() override {
        if (!view_) view_ = makeStartScreen(ui::Screen::mainScreen().bounds());
        return view_;
    }

private:
    std::shared_ptr<ui::View> view_;
};

class AppDelegate : public ui::ApplicationDelegate {
public:
    bool application_didFinishLaunchingWithOptions(ui::Application&, const base::Value&) override {
        window_ = ui::Window::create();
        window_->setRootViewController(std::make_shared<StartController>());
        window_->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<ui::Window> window() const override { return window_; }

private:
    std::shared_ptr<ui::Window> window_;
};

void usage() {
    std::fprintf(stderr,
                 "usage: pelinor [--device tablet|phone-3.5|phone-4|phone-4.7|phone-5.5] [--sandbox DIR]\n"
                 "               [--headless] [--screenshot FILE]\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string device = "tablet", sandbox, screenshot;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--device") {
            const char* v = next();
            if (!v) return usage(), 2;
            device = v;
        } else if (a == "--sandbox") {
            const char* v = next();
            if (!v) return usage(), 2;
            sandbox = v;
        } else if (a == "--screenshot") {
            const char* v = next();
            if (!v) return usage(), 2;
            screenshot = v;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "pelinor: unknown option %s\n", a.c_str());
            usage();
            return 2;
        }
    }
    if (!ui::DeviceProfile::select(device)) {
        std::fprintf(stderr, "pelinor: unknown device \"%s\"\n", device.c_str());
        return 2;
    }

    auto& loop = base::RunLoop::main();
    loop.setClock(std::make_shared<base::SystemClock>());
    if (!sandbox.empty()) base::Sandbox::setRoot(sandbox);

    auto& app = ui::Application::sharedApplication();
    app.setDelegate(std::make_shared<AppDelegate>());
    app.simulateLaunch();
    loop.runFor(1.0);  // let start-up work and animations settle

    int status = 0;
    if (!screenshot.empty()) {
        ui::testing::UIDriver driver;
        if (driver.screenshot(screenshot)) {
            std::printf("pelinor: screenshot written to %s\n", screenshot.c_str());
        } else {
            std::fprintf(stderr, "pelinor: could not write the screenshot to %s\n", screenshot.c_str());
            status = 1;
        }
    }

    if (!headless) {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        // The loop polls the flag: a signal handler may not touch the loop itself.
        std::function<void()> poll;
        poll = [&] {
            if (stopRequested) loop.quit();
            else loop.postDelayed(0.1, poll);
        };
        loop.postDelayed(0.1, poll);
        loop.run();
        std::printf("pelinor: stopping\n");
    }
    app.simulateWillTerminate();
    return status;
}
