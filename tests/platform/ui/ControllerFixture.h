/*
 * Controller tests run against a real window while the hooks report into one ordered list. The
 * fixture owns that list and hands its address to the controllers it makes, so entries from
 * several controllers interleave in call order. A test builds controllers with make, drives them
 * through the window, by touches or by letting the clock run, and compares take() with the
 * expected entries. Calling take() between steps keeps the entries of one step out of the next.
 */
#pragma once
// Controllers on a manual clock in a tablet-sized key window, with a recorder of the calls the
// controllers hear.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "testing/TestWorld.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/Storyboard.h"
#include "ui/TouchRouter.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

// Every hook appends "<name>.<hook>" to a shared log.
class RecordingController : public ui::ViewController {
  public:
    RecordingController(std::string name, std::vector<std::string>* log)
        : name_(std::move(name)), log_(log) {}
    static std::shared_ptr<RecordingController> make(const std::string& name,
                                                     std::vector<std::string>* log) {
        auto vc = ui::ViewController::make<RecordingController>(name, log);
        vc->setTitle(name);
        return vc;
    }
    std::string className() const override { return "RecordingController"; }
    const std::string& name() const { return name_; }

    void viewDidLoad() override { rec("load"); }
    void viewWillAppear(bool animated) override { rec("willAppear", animated); }
    void viewDidAppear(bool animated) override { rec("didAppear", animated); }
    void viewWillDisappear(bool animated) override { rec("willDisappear", animated); }
    void viewDidDisappear(bool animated) override { rec("didDisappear", animated); }
    void willMoveToParentViewController(ui::ViewController* parent) override {
        rec(parent ? "willMoveTo" : "willMoveToNull");
    }
    // The entry is written before the base class runs, so it precedes whatever the base call sets
    // off.
    void didMoveToParentViewController(ui::ViewController* parent) override {
        rec(parent ? "didMoveTo" : "didMoveToNull");
        ui::ViewController::didMoveToParentViewController(parent);
    }
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override { return mask; }
    bool shouldAutorotate() const override { return autorotate; }
    void willRotateToInterfaceOrientation_duration(ui::InterfaceOrientation o, double) override {
        rec("willRotate" + std::to_string(int(o)));
    }
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation o) override {
        rec("didRotateFrom" + std::to_string(int(o)));
    }

    // Both answers are read afresh at each query, so a test can change them after the controller
    // is on screen.
    ui::InterfaceOrientationMask mask = ui::OrientationMask::All;
    bool autorotate = true;
    bool logAnimated = false;

  private:
    // With logAnimated set, an animated willAppear of "a" gives "a.willAppear(a)"; otherwise it
    // gives "a.willAppear". A null log makes the controller silent.
    void rec(const std::string& what, bool animated = false) {
        if (log_) log_->push_back(name_ + "." + what + (logAnimated && animated ? "(a)" : ""));
    }
    std::string name_;
    // Not owned: the vector must outlive the controller.
    std::vector<std::string>* log_;
};

class ControllerFixture : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        window = ui::Window::create();
        window->makeKeyAndVisible();
    }

    std::shared_ptr<RecordingController> make(const std::string& name) {
        return RecordingController::make(name, &log);
    }
    // The log since the last call.
    std::vector<std::string> take() {
        auto out = std::move(log);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly.
        log.clear();
        return out;
    }
    void wait(double seconds) { base::RunLoop::main().runFor(seconds); }
    void tapAt(gfx::Point p) {
        auto& r = ui::TouchRouter::shared();
        r.dispatch(*window, {{1, ui::TouchPhase::Began, p, 1}});
        wait(0.05);
        r.dispatch(*window, {{1, ui::TouchPhase::Ended, p, 1}});
        base::RunLoop::main().runUntilIdle();
    }
    // The centre is converted to window coordinates first, so the tap lands on the view however
    // deeply it is nested.
    void tapView(const std::shared_ptr<ui::View>& v) {
        tapAt(v->convertPoint_toView(v->bounds().center(), nullptr));
    }

    // Declared before window and so destroyed after it, which keeps the vector alive for hooks
    // that fire while the window goes away.
    std::vector<std::string> log;
    std::shared_ptr<ui::Window> window;
};

using Log = std::vector<std::string>;
