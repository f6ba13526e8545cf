// The view tree: geometry, conversion through transforms, hit testing, autoresizing, tree
// operations with their hooks, the responder chain and layout.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "gfx/Layer.h"
#include "testing/TestWorld.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/View.h"
#include "ui/Window.h"

using namespace ui;
using gfx::Point;
using gfx::Rect;

namespace {

// Builds small view trees by hand, changes them through public calls and compares what the views
// then report with values worked out beforehand. The tests share no views, so each tree can be
// changed without upsetting another test. Where a return value cannot show what happened, helper
// types do: a recording view logs the move hooks and counts layouts, and a bare responder takes a
// controller's place in the responder chain. Views have to be attached before a parent is resized
// or a point is converted between them, because both work along the superview links.
struct ViewTest : TestWorld {};

// Rotation brings in sines and cosines, so a converted point can miss a whole number by a rounding
// error. The tolerance absorbs that, where an exact comparison could fail.
void expectNear(Point a, Point b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

TEST_F(ViewTest, FrameBoundsCenterAndTransform) {
    auto v = View::create({10, 20, 100, 50});
    EXPECT_EQ(v->bounds(), Rect(0, 0, 100, 50));
    EXPECT_EQ(v->center(), Point(60, 45));
    // With the centre held at (60,45), a 40x40 size puts the frame at 60 - 20 = 40 and 45 - 20 =
    // 25. The new bounds origin (5,5) has no part in that sum.
    v->setBounds({5, 5, 40, 40});  // keeps the center, moves the content origin
    EXPECT_EQ(v->frame(), Rect(40, 25, 40, 40));
    v->setCenter({0, 0});
    EXPECT_EQ(v->frame(), Rect(-20, -20, 40, 40));
    // The scale works about the centre, now (0,0): the width becomes 40 * 2 = 80 and the height 40
    // * 0.5 = 20, so the frame starts at (-40,-10).
    v->setTransform(gfx::AffineTransform::makeScale(2, 0.5));
    EXPECT_EQ(v->frame(), Rect(-40, -10, 80, 20));  // frame reads through the transform
    EXPECT_EQ(v->bounds(), Rect(5, 5, 40, 40));
    // The empty initializer is the identity transform. Getting the earlier frame back shows that
    // the scaled size was never stored in the bounds.
    v->setTransform({});
    EXPECT_EQ(v->frame(), Rect(-20, -20, 40, 40));
}

TEST_F(ViewTest, ConvertsPointsAndRectsThroughTransformsAndBoundsOrigins) {
    auto root = View::create({0, 0, 400, 400});
    auto a = View::create({100, 100, 100, 100});
    auto b = View::create({10, 10, 20, 20});
    auto scrolled = View::create({0, 200, 100, 100});
    // A bounds origin of y = 50 shifts the content up by 50: c at y = 60 shows 10 below the top
    // edge, which is 200 + 60 - 50 = 210 in root.
    scrolled->setBounds({0, 50, 100, 100});
    auto c = View::create({0, 60, 10, 10});
    root->addSubview(a);
    a->addSubview(b);
    root->addSubview(scrolled);
    scrolled->addSubview(c);

    // The sibling row has to climb to the common ancestor and go down again: c's origin is (0,210)
    // in root and b's is (110,110), which leaves (-110,100).
    struct Case {
        const char* name;
        View* from;
        View* to;
        Point in, out;
    } cases[] = {
        {"child to root", b.get(), root.get(), {0, 0}, {110, 110}},
        {"root to child", root.get(), b.get(), {110, 110}, {0, 0}},
        {"to window coords (null)", b.get(), nullptr, {5, 5}, {115, 115}},
        {"through bounds origin", c.get(), root.get(), {0, 0}, {0, 210}},
        {"sibling branches", c.get(), b.get(), {0, 0}, {-110, 100}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        expectNear(k.from->convertPoint_toView(k.in, k.to), k.out);
        // Each row that names a target is also run backwards, so the two conversion calls must be
        // inverses. The null row is checked in one direction only.
        if (k.to) expectNear(k.from->convertPoint_fromView(k.out, k.to), k.in);
    }

    // b's origin lies at (-40,-40) from a's centre. A quarter turn maps (x,y) to (-y,x), giving
    // (40,-40) and so (190,110) in root.
    a->setTransform(gfx::AffineTransform::makeRotation(M_PI / 2));  // about a's centre (150,150)
    expectNear(b->convertPoint_toView(Point(0, 0), root.get()), {190, 110});
    // A converted rect is the box around the turned corners: (190,110) and (170,130) are opposite
    // ones, so the origin is (170,110), not the image of b's own origin.
    Rect r = b->convertRect_toView(b->bounds(), root.get());
    EXPECT_NEAR(r.origin.x, 170, 1e-9);
    EXPECT_NEAR(r.origin.y, 110, 1e-9);
    EXPECT_NEAR(r.size.width, 20, 1e-9);
    expectNear(root->convertPoint_toView(Point(190, 110), b.get()), {0, 0});
}

TEST_F(ViewTest, HitTestingHonoursStateOrderTransformsAndClipping) {
    auto root = View::create({0, 0, 300, 300});
    auto back = View::create({0, 0, 100, 100});
    auto front = View::create({50, 50, 100, 100});
    root->addSubview(back);
    root->addSubview(front);
    EXPECT_EQ(root->hitTest_withEvent({75, 75}, nullptr), front);  // later subview on top
    EXPECT_EQ(root->hitTest_withEvent({25, 25}, nullptr), back);
    // With no subview under the point the view itself is the answer; outside its own bounds the
    // answer is null.
    EXPECT_EQ(root->hitTest_withEvent({250, 250}, nullptr), root);
    EXPECT_EQ(root->hitTest_withEvent({350, 10}, nullptr), nullptr);

    struct Case {
        const char* name;
        void (*change)(View&);
    } cases[] = {
        {"hidden", [](View& v) { v.setHidden(true); }},
        {"nearly transparent", [](View& v) { v.setAlpha(0.005); }},
        {"interaction off", [](View& v) { v.setUserInteractionEnabled(false); }},
    };
    // Each new view has the same frame as front and lies above it, so it would win the hit if its
    // state did not rule it out. It is removed again so that the next row starts from the same
    // tree.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto v = View::create({50, 50, 100, 100});
        root->addSubview(v);
        k.change(*v);
        EXPECT_EQ(root->hitTest_withEvent({75, 75}, nullptr), front);
        v->removeFromSuperview();
    }

    // A subview sticking out of its parent is not hit there (the parent's bounds decide).
    auto child = View::create({80, 80, 50, 50});
    // In root the child spans 80 to 130, while back ends at 100. Only the part from 80 to 100 can
    // be hit.
    back->addSubview(child);
    EXPECT_EQ(root->hitTest_withEvent({40, 40}, nullptr), back);
    // front covers 50 to 150 and would take both of the next points, so it has to be out of the
    // way first.
    front->setHidden(true);
    EXPECT_EQ(root->hitTest_withEvent({90, 90}, nullptr), child);
    EXPECT_EQ(root->hitTest_withEvent({120, 120}, nullptr), root);

    // Through a transform: a 2x scale about the centre covers more.
    auto scaled = View::create({200, 200, 20, 20});
    root->addSubview(scaled);
    EXPECT_EQ(root->hitTest_withEvent({195, 195}, nullptr), root);
    // The centre is (210,210), so the doubled view spans 190 to 230 and now holds (195,195), which
    // was outside its 200 to 220 before.
    scaled->setTransform(gfx::AffineTransform::makeScale(2, 2));
    EXPECT_EQ(root->hitTest_withEvent({195, 195}, nullptr), scaled);
}

TEST_F(ViewTest, AutoresizingDistributesTheChange) {
    using namespace Autoresizing;
    // The change is shared among the flexible parts in proportion to their old sizes. With both
    // side margins flexible, 10 and 70 share 100, so the left one grows by 100 * 10 / 80 = 12.5.
    // With top margin and height flexible, 10 and 20 share 50. A part that is not flexible keeps
    // its size.
    struct Case {
        AutoresizingMask mask;
        Rect expected;  // child {10,10,20,20} in a 100x100 parent grown to 200x150
    } cases[] = {
        {None, {10, 10, 20, 20}},
        {FlexibleWidth, {10, 10, 120, 20}},
        {FlexibleLeftMargin, {110, 10, 20, 20}},
        {FlexibleRightMargin, {10, 10, 20, 20}},
        {FlexibleLeftMargin | FlexibleRightMargin, {10 + 100 * 10 / 80.0, 10, 20, 20}},
        {FlexibleWidth | FlexibleHeight, {10, 10, 120, 70}},
        {FlexibleTopMargin | FlexibleHeight, {10, 10 + 50 * 10 / 30.0, 20, 20 + 50 * 20 / 30.0}},
        {FlexibleLeftMargin | FlexibleWidth | FlexibleRightMargin, {10 + 10, 10, 20 + 20, 20}},
    };
    for (const auto& c : cases) {
        auto parent = View::create({0, 0, 100, 100});
        auto child = View::create({10, 10, 20, 20});
        child->setAutoresizingMask(c.mask);
        // The child must be attached before the parent grows, because the adjustment is made from
        // the parent's old size to its new one.
        parent->addSubview(child);
        parent->setFrame({0, 0, 200, 150});
        EXPECT_TRUE(gfx::nearlyEqual(child->frame(), c.expected, 1e-9))
            << "mask " << c.mask << " got " << child->frame();
    }
    auto parent = View::create({0, 0, 100, 100});
    // With this switched off the parent's growth leaves the child alone, although its mask asks
    // for a flexible width.
    parent->setAutoresizesSubviews(false);
    auto child = View::create({10, 10, 20, 20});
    child->setAutoresizingMask(FlexibleWidth);
    parent->addSubview(child);
    parent->setBounds({0, 0, 300, 300});
    EXPECT_EQ(child->frame(), Rect(10, 10, 20, 20));
}

// Records hook calls in the order they arrive. The move hooks write through log without a null
// check, so it must be set before the view is added or removed; layoutSubviews only counts and
// does not need it.
struct MoveRecorder : View {
    using View::View;
    std::vector<std::string>* log = nullptr;
    std::string name;
    int layouts = 0;
    void willMoveToSuperview(View* s) override {
        log->push_back(name + ".willMoveToSuperview(" + (s ? "v" : "null") + ")");
    }
    void didMoveToSuperview() override { log->push_back(name + ".didMoveToSuperview"); }
    void willMoveToWindow(Window* w) override {
        log->push_back(name + ".willMoveToWindow(" + (w ? "w" : "null") + ")");
    }
    void didMoveToWindow() override { log->push_back(name + ".didMoveToWindow"); }
    void layoutSubviews() override { ++layouts; }
};

TEST_F(ViewTest, TreeOperationsKeepOrderLayersAndHooks) {
    auto root = View::create({0, 0, 100, 100});
    auto a = View::create(), b = View::create(), c = View::create();
    root->addSubview(a);
    root->addSubview(b);
    root->insertSubview_atIndex(c, 0);
    // Spells the subview order as letters and checks on every call that the sublayers have the
    // same order. Anything that is neither a nor b is written as c, so it suits only trees made of
    // these three views.
    auto order = [&] {
        std::string s;
        for (auto& v : root->subviews()) s += v == a ? "a" : v == b ? "b" : "c";
        std::string l;
        for (auto& layer : root->layer()->sublayers())
            l += layer == a->layer() ? "a" : layer == b->layer() ? "b" : "c";
        EXPECT_EQ(s, l) << "layers follow the subviews";
        return s;
    };
    EXPECT_EQ(order(), "cab");
    root->bringSubviewToFront(c);
    EXPECT_EQ(order(), "abc");
    root->sendSubviewToBack(b);
    EXPECT_EQ(order(), "bac");
    root->exchangeSubviewAtIndex_withSubviewAtIndex(0, 2);
    EXPECT_EQ(order(), "cab");
    // b is already a subview, so this moves it instead of adding it twice: "cab" becomes "cba".
    root->insertSubview_belowSubview(b, a);
    EXPECT_EQ(order(), "cba");
    root->insertSubview_aboveSubview(c, a);
    EXPECT_EQ(order(), "bac");

    // Re-parenting removes from the old parent.
    auto other = View::create();
    other->addSubview(a);
    EXPECT_EQ(order(), "bc");
    EXPECT_EQ(a->superview(), other);
    EXPECT_TRUE(a->isDescendantOfView(other));
    EXPECT_FALSE(a->isDescendantOfView(root));
    // A view cannot become its own ancestor's parent.
    a->addSubview(other);
    // other already holds a, so the call above would have closed a loop. It is refused and other
    // stays a root.
    EXPECT_EQ(other->superview(), nullptr);

    a->setTag(7);
    // The search starts at other and finds a below it, so the refused call also left a in its
    // place.
    EXPECT_EQ(other->viewWithTag(7), a);
    EXPECT_EQ(other->viewWithTag(8), nullptr);

    // Hooks, and window links set and cleared.
    std::vector<std::string> log;
    auto window = Window::create({0, 0, 100, 100});
    auto r = View::make<MoveRecorder>(Rect(0, 0, 10, 10));
    r->log = &log;
    r->name = "r";
    window->addSubview(r);
    EXPECT_EQ(r->window(), window);
    r->removeFromSuperview();
    EXPECT_EQ(r->window(), nullptr);
    // Both "will" hooks run before both "did" hooks, with the superview ahead of the window in
    // each pair. Removal keeps that order and passes null.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "r.willMoveToSuperview(v)", "r.willMoveToWindow(w)", "r.didMoveToSuperview",
                       "r.didMoveToWindow", "r.willMoveToSuperview(null)",
                       "r.willMoveToWindow(null)", "r.didMoveToSuperview", "r.didMoveToWindow"}));
}

TEST_F(ViewTest, LayoutRunsOnceWhenNeededAndSizeToFitKeepsOrigin) {
    auto r = View::make<MoveRecorder>(Rect(0, 0, 10, 10));
    std::vector<std::string> log;
    r->log = &log;
    // A new view starts out needing layout, so the first call runs it and the second finds nothing
    // to do.
    r->layoutIfNeeded();
    r->layoutIfNeeded();
    EXPECT_EQ(r->layouts, 1);
    r->setFrame({0, 0, 20, 10});  // a size change asks for layout
    r->layoutIfNeeded();
    EXPECT_EQ(r->layouts, 2);
    r->setCenter({50, 50});  // a move does not
    r->layoutIfNeeded();
    EXPECT_EQ(r->layouts, 2);

    // Ignores the size offered, so the fitted size is known. Resizing about the centre (55,56)
    // would move the origin to (38.5,50.5); the expected frame shows that sizeToFit holds (5,6)
    // instead.
    struct Fitting : View {
        using View::View;
        gfx::Size sizeThatFits(gfx::Size) const override { return {33, 11}; }
    };
    auto f = View::make<Fitting>(Rect(5, 6, 100, 100));
    f->sizeToFit();
    EXPECT_EQ(f->frame(), Rect(5, 6, 33, 11));
}

// Passes events on to the superview of its view, not to the view, which comes before it in the
// chain. The weak link does not keep the view alive, and once the view is gone the chain ends
// here.
struct Controller : Responder {
    std::string className() const override { return "Controller"; }
    std::weak_ptr<View> view;
    std::shared_ptr<Responder> nextResponder() const override {
        auto v = view.lock();
        return v ? v->superview() : nullptr;
    }
};

TEST_F(ViewTest, ResponderChainRunsThroughControllerSuperviewWindowAndApplication) {
    auto window = Window::create({0, 0, 100, 100});
    auto container = View::create();
    auto controllerView = View::create();
    auto leaf = View::create();
    window->addSubview(container);
    container->addSubview(controllerView);
    controllerView->addSubview(leaf);
    auto controller = std::make_shared<Controller>();
    controller->view = controllerView;
    controllerView->setOwningController(controller);

    std::vector<std::string> chain;
    // The walk begins after leaf, so the first "View" is controllerView and the second is
    // container. It stops at the null that follows the application.
    for (auto r = leaf->nextResponder(); r; r = r->nextResponder()) chain.push_back(r->className());
    EXPECT_EQ(chain,
              (std::vector<std::string>{"View", "Controller", "View", "Window", "Application"}));
}

TEST_F(ViewTest, WindowsKeyWindowAndRootController) {
    // The view starts at 10x10, so finding it at the full screen size proves that the window
    // resized it.
    struct Root : RootController {
        std::shared_ptr<View> view = View::create({0, 0, 10, 10});
        std::shared_ptr<View> rootView() override { return view; }
    };
    auto w1 = Window::create();
    EXPECT_EQ(w1->frame(), Rect(0, 0, 1024, 768));  // the tablet's screen, landscape
    EXPECT_TRUE(w1->isHidden());
    auto root = std::make_shared<Root>();
    w1->setRootViewController(root);
    EXPECT_EQ(root->view->frame(), Rect(0, 0, 1024, 768));
    EXPECT_EQ(root->view->window(), w1);
    w1->makeKeyAndVisible();
    EXPECT_TRUE(w1->isKeyWindow());
    auto w2 = Window::create({0, 0, 100, 100});
    w2->setWindowLevel(WindowLevelAlert);
    w2->makeKeyAndVisible();
    EXPECT_FALSE(w1->isKeyWindow());
    EXPECT_EQ(Application::sharedApplication().keyWindow(), w2);
    EXPECT_EQ(Application::sharedApplication().windows().size(), 2u);
    // Dropping the test's reference is enough to take the window off the list, so the application
    // must not own its windows.
    w2.reset();
    EXPECT_EQ(Application::sharedApplication().windows().size(), 1u);

    w1->setRootViewController(nullptr);
    EXPECT_EQ(root->view->superview(), nullptr);
}

TEST_F(ViewTest, DeviceProfilesAndScreen) {
    struct Case {
        const char* name;
        Rect bounds;
        double scale;
        const char* model;
    } cases[] = {
        {"tablet", {0, 0, 1024, 768}, 2, "iPad"},     {"phone-3.5", {0, 0, 320, 480}, 2, "iPhone"},
        {"phone-4", {0, 0, 320, 568}, 2, "iPhone"},   {"phone-4.7", {0, 0, 375, 667}, 2, "iPhone"},
        {"phone-5.5", {0, 0, 414, 736}, 3, "iPhone"},
    };
    for (const auto& c : cases) {
        // The checks below read the current profile, so a failed selection must stop the test
        // instead of comparing the previous one.
        ASSERT_TRUE(DeviceProfile::select(c.name));
        auto& p = DeviceProfile::current();
        EXPECT_EQ(p.screenBounds(), c.bounds) << c.name;
        EXPECT_EQ(p.scale(), c.scale);
        EXPECT_EQ(p.model(), c.model);
        EXPECT_EQ(p.systemVersion(), "9.3");
        EXPECT_EQ(p.identifierForVendor().size(), 36u);
    }
    EXPECT_FALSE(DeviceProfile::select("watch"));
    EXPECT_EQ(DeviceProfile::current().profileName(), "phone-5.5");  // unchanged
}

}  // namespace
