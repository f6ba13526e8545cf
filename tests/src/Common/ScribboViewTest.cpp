// The finger-drawing panel: its six tools drawn by real touches, undo and redo over the cached
// picture, strokes fed by another view's notifications, and the panel over a page on the tablet
// and the phone.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "CommonTestWorld.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/Canvas.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/tools/ScribboTools.h"
#include "src/Common/widgets/ScribboView.h"
#include "src/Common/widgets/UIView_Export.h"
#include "testing/GestureInput.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "tests/src/PictureTestSupport.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace scribbotest {

// Alpha of the cached picture at a point (0 where there is no picture).
double cachedAlpha(const ScribboView& view, gfx::Point p) {
    const auto& image = view.image();
    if (!image) return 0;
    // Points become pixels by the picture's scale, cut to whole numbers: at scale 2, (100, 50)
    // reads pixel (200, 100). The point must lie inside the picture, as no range is checked here.
    const double s = image->scale();
    return image->bitmap().pixel(int(p.x * s), int(p.y * s)).a;
}

// The limit is strict, so this suits opaque strokes; one drawn at alpha 0.5 sits on the edge and
// is better checked by its pixel.
bool painted(const ScribboView& view, gfx::Point p) {
    return cachedAlpha(view, p) > 0.5;
}

// Whether anything of the cached picture lies outside `keep` (in points).
bool paintedOutside(const ScribboView& view, const gfx::Rect& keep) {
    const auto& image = view.image();
    if (!image) return false;
    const double s = image->scale();
    const auto& bitmap = image->bitmap();
    // Each pixel is judged by its top-left corner in points, and the slightest alpha counts, so
    // soft edges do too. Callers therefore leave some margin around the expected shape in `keep`.
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixel(x, y).a > 0 && !keep.contains({x / s, y / s})) return true;
    return false;
}

// Notes the tools in the order the view reports them. The bare pointers are for comparing identity
// and do not keep a tool alive.
struct Recorder : ScribboViewDelegate {
    std::vector<ScribboTool*> began, ended;
    void drawingView_willBeginDrawUsingTool(ScribboView&, ScribboTool& tool) override {
        began.push_back(&tool);
    }
    void drawingView_didEndDrawUsingTool(ScribboView&, ScribboTool& tool) override {
        ended.push_back(&tool);
    }
};

// Takes values instead of points so that a test can also send a missing or malformed end.
void postMove(base::Value from, base::Value to) {
    base::NotificationCenter::defaultCenter().post(
        "DidFingerMoved", {}, base::Value::dictionary({{"point1", from}, {"point2", to}}));
}

// Carries no data, so a listening panel cannot tell from it whose finger was lifted.
void postEnd() {
    base::NotificationCenter::defaultCenter().post("DidFingerTouchesEnded");
}

class ScribboViewTest : public commontest::TabletWindowWorld {
  protected:
    // The base class makes the window and the touch input, so it has to be set up before the view
    // is added.
    void SetUp() override {
        TabletWindowWorld::SetUp();
        // At the window's origin, so window points are view points.
        view = ScribboView::create(gfx::Rect(0, 0, 600, 400));
        window->addSubview(view);
    }

    // A finger from `from` to `to` in a few steps.
    void stroke(gfx::Point from, gfx::Point to, int steps = 8) {
        input->down(0, from);
        // The last step has t = 1 and lands exactly on `to`. With 8 steps from (100, 100) to (300,
        // 250) the first move goes to (125, 118.75).
        for (int i = 1; i <= steps; ++i) {
            const double t = double(i) / steps;
            input->move(0, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        input->up(0);
    }

    std::shared_ptr<ScribboView> view;
};

TEST_F(ScribboViewTest, EachToolDrawsItsShapeWhicheverWayTheFingerGoes) {
    const gfx::Point a{100, 100}, b{300, 250};
    // The midpoint of a and b. It tells filled shapes, and strokes along the diagonal, from
    // outlines, which leave it blank.
    const gfx::Point centre{200, 175};
    struct Case {
        const char* name;
        long long kind;
        gfx::Point from, to;
        std::vector<gfx::Point> inked, blank;
    };
    // Inked points lie on the shape and blank ones just off it. The diagonal at x = 280 is at y =
    // 100 + 180 * 0.75 = 235. The point (106, 106) is inside the bounding box but outside the
    // ellipse: (94/100)² + (69/75)² is about 1.73, more than 1.
    const Case cases[] = {
        {"pen", 0, a, b, {centre, {280, 235}}, {{100, 250}, {300, 100}}},
        {"line", 1, a, b, {centre, {120, 115}}, {{100, 250}, {300, 100}}},
        {"rectangle", 2, a, b, {{200, 100}, {300, 175}, {100, 175}}, {centre}},
        {"rectangle drawn up and left", 2, b, a, {{200, 250}, {100, 175}}, {centre}},
        {"filled rectangle", 3, a, b, {centre, {105, 245}}, {{350, 175}}},
        {"filled rectangle drawn up and left", 3, b, a, {centre, {295, 105}}, {{50, 175}}},
        {"ellipse", 4, a, b, {{200, 100}, {100, 175}}, {centre, {106, 106}}},
        {"filled ellipse", 5, a, b, {centre, {110, 175}}, {{106, 106}, {294, 244}}},
    };
    for (const auto& c : cases) {
        // Drops the previous case's stroke, so that the count below is 1 and its ink cannot
        // satisfy this case.
        view->clear();
        view->setDrawTool(c.kind);
        stroke(c.from, c.to);
        ASSERT_EQ(view->pathArray().size(), 1u) << c.name;
        EXPECT_EQ(view->currentTool(), nullptr) << c.name;
        for (auto p : c.inked)
            EXPECT_TRUE(painted(*view, p)) << c.name << " at " << p.x << "," << p.y;
        for (auto p : c.blank)
            EXPECT_FALSE(painted(*view, p)) << c.name << " at " << p.x << "," << p.y;
    }
}

TEST_F(ScribboViewTest, UnknownToolKindDrawsNothing) {
    auto recorder = std::make_shared<Recorder>();
    view->setDelegate(recorder);
    // The values on either side of the valid kinds 0 to 5. Both ways of feeding a stroke are
    // tried, touches and notifications, and neither may create a picture or reach the delegate.
    for (long long kind : {6LL, -1LL}) {
        view->setDrawTool(kind);
        stroke({100, 100}, {300, 200});
        postMove(ScribboView::pointValue({1, 1}), ScribboView::pointValue({50, 50}));
        postEnd();
        EXPECT_TRUE(view->pathArray().empty()) << kind;
        EXPECT_EQ(view->image(), nullptr) << kind;
    }
    EXPECT_TRUE(recorder->began.empty());
    EXPECT_TRUE(recorder->ended.empty());
}

TEST_F(ScribboViewTest, StrokeKeepsTheStyleItBeganWith) {
    view->setDrawTool(3);
    view->setLineColor(gfx::Color(1, 0, 0));
    view->setLineAlpha(0.5);
    stroke({50, 50}, {150, 150});
    // Changed after the first stroke has ended: its pixels must stay red and half opaque even
    // though the second stroke is added to the same picture.
    view->setLineColor(gfx::Color(0, 0, 1));
    view->setLineAlpha(1);
    stroke({250, 50}, {350, 150});

    const auto first = view->image()->bitmap().pixel(200, 200);  // (100, 100) at scale 2
    EXPECT_NEAR(first.a, 0.5, 0.02);
    EXPECT_NEAR(first.r, 1, 0.02);
    EXPECT_NEAR(first.b, 0, 0.02);
    // Pixel (600, 200) is the point (300, 100), the middle of the second square.
    const auto second = view->image()->bitmap().pixel(600, 200);
    EXPECT_NEAR(second.a, 1, 0.02);
    EXPECT_NEAR(second.b, 1, 0.02);

    view->setDrawTool(1);
    view->setLineWidth(4);
    // The line covers y from 298 to 302, so 301 is inked and 304 is not.
    stroke({50, 300}, {550, 300});
    EXPECT_DOUBLE_EQ(view->pathArray().back()->lineWidth(), 4);
    EXPECT_TRUE(painted(*view, {300, 301}));
    EXPECT_FALSE(painted(*view, {300, 304})) << "a 4-point line reaches 2 points either side";
}

TEST_F(ScribboViewTest, UndoRedoAndClearRebuildThePictureFromTheStrokes) {
    view->setDrawTool(3);
    // Three squares side by side; a square is inked when its centre is.
    auto square = [&](int i) { stroke({20.0 + 100 * i, 20}, {80.0 + 100 * i, 80}); };
    // Square i runs from 20 + 100i to 80 + 100i across, so square 2 spans 220 to 280 with its
    // centre at 250.
    auto centreOf = [](int i) { return gfx::Point{50.0 + 100 * i, 50}; };
    for (int i = 0; i < 3; ++i) square(i);

    // An operation and the state expected after it: strokes left, strokes waiting for redo, and
    // which squares show.
    struct Step {
        const char* op;
        std::size_t strokes, undone;
        std::vector<bool> inked;  // squares 0..3
    };
    // The steps build on each other, starting from three squares. After undo, undo, redo two
    // strokes are left; the new one makes three and empties the redo buffer, so the next redo
    // changes nothing. Clear empties both lists, so the last undo and redo have nothing to work
    // on.
    const Step steps[] = {
        {"undo", 2, 1, {true, true, false, false}},
        {"undo", 1, 2, {true, false, false, false}},
        {"redo", 2, 1, {true, true, false, false}},
        {"new stroke", 3, 0, {true, true, false, true}},  // the redo buffer goes
        {"redo", 3, 0, {true, true, false, true}},
        {"undo", 2, 1, {true, true, false, false}},
        {"clear", 0, 0, {false, false, false, false}},
        {"undo", 0, 0, {false, false, false, false}},
        {"redo", 0, 0, {false, false, false, false}},
    };
    for (const auto& s : steps) {
        const std::string op = s.op;
        if (op == "undo") view->undoLatestStep();
        if (op == "redo") view->redoLatestStep();
        if (op == "clear") view->clear();
        if (op == "new stroke") square(3);
        EXPECT_EQ(view->pathArray().size(), s.strokes) << op;
        // undoSteps() counts the strokes already undone, which is what redo can bring back, not
        // how many can still be undone.
        EXPECT_EQ(view->undoSteps(), s.undone) << op;
        EXPECT_EQ(view->canUndo(), s.strokes > 0) << op;
        EXPECT_EQ(view->canRedo(), s.undone > 0) << op;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(painted(*view, centreOf(i)), s.inked[i]) << op << " square " << i;
    }
}

TEST_F(ScribboViewTest, LongUndoAndRedoRunsGiveThePictureOfTheStrokesLeft) {
    // Two dozen overlapping strokes of changing colour and opacity, where the order of drawing
    // shows. Every picture after undo, redo and a new stroke must be the one drawing the
    // strokes left afresh would give, however far back the undos go.
    for (int i = 0; i < 24; ++i) {
        view->setLineColor(gfx::Color::fromRGB255((i * 71) % 255, (i * 29) % 255, 120));
        view->setLineAlpha(i % 3 == 0 ? 0.5 : 1);
        view->setLineWidth(4 + i % 5);
        stroke({10.0 + 7 * i, 20.0 + (i * 37) % 300}, {300.0 - 3 * i, 380.0 - (i * 53) % 300});
    }
    // Replays the remaining strokes in order on an empty canvas of the cache's size and scale. It
    // reads the scale from the cached picture, so there must be one; `same` checks that first.
    auto afresh = [&] {
        gfx::Canvas canvas(view->bounds().size, false, view->image()->scale());
        for (const auto& tool : view->pathArray()) tool->draw(canvas);
        return canvas.takeImage();
    };
    auto same = [&](const std::string& step) {
        // A failed ASSERT leaves only this lambda, so the steps after it still run.
        ASSERT_TRUE(view->image()) << step;
        const auto want = afresh();
        const auto& got = view->image()->bitmap();
        ASSERT_EQ(got.width(), want->bitmap().width()) << step;
        ASSERT_EQ(got.height(), want->bitmap().height()) << step;
        // The whole buffer is compared byte for byte, with no tolerance. However the view rebuilds
        // its cache, it must blend the same strokes in the same order as a full replay.
        EXPECT_EQ(0, std::memcmp(got.data(), want->bitmap().data(),
                                 std::size_t(got.stride()) * got.height()))
            << step;
    };
    for (int i = 1; i <= 16; ++i) {
        view->undoLatestStep();
        same("undo " + std::to_string(i));
    }
    for (int i = 1; i <= 10; ++i) {
        view->redoLatestStep();
        same("redo " + std::to_string(i));
    }
    // 24 strokes less 16 undone plus 10 redone leave 18, with 6 still in the redo buffer. The new
    // stroke makes 19 and discards those 6, so the redo below can only bring back the new stroke
    // itself.
    stroke({5, 5}, {590, 390});
    view->undoLatestStep();
    view->redoLatestStep();
    same("a new stroke undone and redone");
    EXPECT_EQ(view->pathArray().size(), 19u);
}

TEST_F(ScribboViewTest, StrokeInProgressIsDrawnOverTheCacheButNotFoldedIntoIt) {
    view->setDrawTool(1);
    stroke({20, 20}, {200, 20});
    // The finger stays down until the picture and the drawn view have been compared.
    input->down(0, {20, 200});
    input->move(0, {200, 200});
    ASSERT_NE(view->currentTool(), nullptr);
    // The unfinished stroke is already the last entry of pathArray, although the cached picture
    // does not hold it yet.
    EXPECT_EQ(view->currentTool(), view->pathArray().back());
    EXPECT_FALSE(painted(*view, {100, 200}));

    // At scale 1 a pixel index is the same as a point, so the checks below need no conversion.
    gfx::Canvas canvas(view->bounds().size, false, 1);
    view->draw(canvas, view->bounds());
    const auto shown = canvas.bitmap();
    EXPECT_GT(shown.pixel(100, 20).a, 0.5) << "the cached stroke";
    EXPECT_GT(shown.pixel(100, 200).a, 0.5) << "the stroke in progress";

    input->up(0);
    EXPECT_TRUE(painted(*view, {100, 200}));
    EXPECT_TRUE(painted(*view, {100, 20}));
}

TEST_F(ScribboViewTest, DelegateHearsTheSameToolBeginAndEnd) {
    auto recorder = std::make_shared<Recorder>();
    view->setDelegate(recorder);
    // A screen starts the stroke; the finger that follows says where it really begins.
    view->setDrawTool(1);
    // The touch that follows must take over this tool instead of making a second one, or the
    // delegate would hear two begins. A line still starting at (10, 390) would leave ink outside
    // the rectangle checked at the end.
    view->initCurrentTool({10, 390});
    stroke({100, 300}, {300, 300});
    ASSERT_EQ(recorder->began.size(), 1u);
    ASSERT_EQ(recorder->ended.size(), 1u);
    EXPECT_EQ(recorder->began[0], recorder->ended[0]);
    EXPECT_EQ(recorder->ended[0], view->pathArray().back().get());
    EXPECT_EQ(view->pathArray().size(), 1u);
    EXPECT_TRUE(painted(*view, {200, 300}));
    EXPECT_FALSE(paintedOutside(*view, gfx::Rect(90, 290, 220, 20)));
}

TEST_F(ScribboViewTest, StrokeFedByNotificationsFromAnotherView) {
    auto recorder = std::make_shared<Recorder>();
    view->setDelegate(recorder);
    view->setDrawTool(1);
    view->initCurrentTool({50, 50});
    // The only good movement; it fixes the line from (50, 50) to (250, 50), which the rectangle
    // below allows with ten points to spare.
    postMove(ScribboView::pointValue({50, 50}), ScribboView::pointValue({250, 50}));
    // Damaged movements are dropped; the line keeps its last good end.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The four damaged movements are, in turn: no end point, a string for the start point, a NaN
    // coordinate, and a coordinate given as a string. The second has a valid end, (5, 5), so it
    // would leave ink outside the allowed area if only the end were checked.
    postMove(ScribboView::pointValue({250, 50}), {});
    postMove("{1, 2}", ScribboView::pointValue({5, 5}));
    postMove(ScribboView::pointValue({250, 50}),
             base::Value::dictionary({{"x", nan}, {"y", 300.0}}));
    postMove(ScribboView::pointValue({250, 50}), base::Value::dictionary({{"x", "9"}, {"y", 9}}));
    postEnd();
    EXPECT_TRUE(painted(*view, {150, 50}));
    EXPECT_FALSE(paintedOutside(*view, gfx::Rect(40, 40, 220, 20)));
    ASSERT_EQ(recorder->ended.size(), 1u);

    // An end with no stroke in progress (a second one, or another panel's finger) neither
    // empties the redo buffer nor tells the delegate.
    view->undoLatestStep();
    postEnd();
    EXPECT_EQ(view->undoSteps(), 1u);
    EXPECT_EQ(recorder->ended.size(), 1u);
    // A movement without a started tool does not begin a stroke of its own.
    postMove(ScribboView::pointValue({0, 0}), ScribboView::pointValue({9, 9}));
    EXPECT_TRUE(view->pathArray().empty());

    // A view that is gone no longer listens.
    view->removeFromSuperview();
    // The window's and the fixture's references both have to go for the view to be destroyed. The
    // posts that follow have no expectation: they must simply not reach the destroyed view.
    view.reset();
    postMove(ScribboView::pointValue({0, 0}), ScribboView::pointValue({9, 9}));
    postEnd();
}

TEST_F(ScribboViewTest, ShapeEndedWithoutMovementStaysWhereTheFingerWas) {
    // No movement ever sets an end point here. If the end were left at (0, 0), a shape would
    // stretch from (200, 200) towards the corner and leave the 20-point box.
    for (long long kind : {0LL, 1LL, 2LL, 3LL, 4LL, 5LL}) {
        view->clear();
        view->setDrawTool(kind);
        view->initCurrentTool({200, 200});
        postEnd();
        EXPECT_FALSE(paintedOutside(*view, gfx::Rect(190, 190, 20, 20))) << kind;
    }
    // A tap of the finger is a dot.
    view->clear();
    view->setDrawTool(0);
    input->tap({300, 300});
    EXPECT_TRUE(painted(*view, {300, 300}));
}

TEST_F(ScribboViewTest, CloseAsksTheScreenToCloseThePanel) {
    int closes = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "CloseDrawingPanel", [&](const base::Notification&) { ++closes; });
    view->close();
    // Read without running the loop, so the notification has to be delivered within close().
    EXPECT_EQ(closes, 1);
}

// A page with the panel over it, marked with every tool: the title boxed, a line highlighted,
// a wave, a rule and two ellipses below.
void markUpPage(ui::Window& window, ui::testing::GestureInput& input, const std::string& png) {
    // Positions are fractions of the window, so the same marks fit the tablet and the phone; only
    // fonts and padding switch, at a width of 500 points.
    const gfx::Size size = window.bounds().size;
    const double w = size.width, h = size.height;
    const bool wide = w > 500;
    auto page = ui::View::create(gfx::Rect(w * 0.05, h * 0.06, w * 0.9, h * 0.4));
    page->setBackgroundColor(gfx::Color::fromRGB255(250, 246, 236));
    window.addSubview(page);
    const double pad = wide ? 24 : 14;
    const double pw = page->bounds().size.width;
    auto title = ui::Label::create(gfx::Rect(pad, pad, pw - 2 * pad, 0));
    title->setFont(gfx::Font::boldSystemFont(wide ? 30 : 20));
    title->setText("The Fox and the Barn");
    // The label was made with no height. It gets its real size here, before the body is placed
    // below it.
    title->sizeToFit();
    page->addSubview(title);
    auto body = ui::Label::create();
    body->setNumberOfLines(0);
    body->setFont(gfx::Font::systemFont(wide ? 24 : 16));
    body->setTextColor(gfx::Color::fromRGB255(40, 40, 40));
    body->setText(
        "The fox jumped over the lazy dog. It ran across the field, past the old barn and into "
        "the woods, where the trees were tall and the light was green.");
    const double top = title->frame().maxY() + pad / 2;
    // 1000 is only a ceiling for the wrapped text; the height that comes back sets the body's
    // frame, and through it the page's.
    const gfx::Size fit = body->sizeThatFits({pw - 2 * pad, 1000});
    body->setFrame(gfx::Rect(pad, top, pw - 2 * pad, fit.height));
    page->addSubview(body);
    // The page as tall as its text.
    gfx::Rect pageFrame = page->frame();
    pageFrame.size.height = body->frame().maxY() + pad;
    page->setFrame(pageFrame);
    // The shapes below the page are placed by fractions of this room, so they stay clear of the
    // text however it wraps.
    const double below = pageFrame.maxY(), room = h - below;

    // Added last, the panel lies over the page and takes the touches. It fills the window from the
    // origin, so window points are panel points.
    auto panel = ScribboView::create(gfx::Rect(0, 0, w, h));
    window.addSubview(panel);
    auto draw = [&](long long kind, gfx::Color color, double alpha, double width,
                    std::vector<gfx::Point> points) {
        // Tool and style are set before the finger goes down, because a stroke keeps the style it
        // began with. At least one point is needed.
        panel->setDrawTool(kind);
        panel->setLineColor(color);
        panel->setLineAlpha(alpha);
        panel->setLineWidth(width);
        input.down(0, points[0]);
        for (std::size_t i = 1; i < points.size(); ++i) input.move(0, points[i]);
        input.up(0);
    };
    // Converting to no view gives window coordinates, which the touch input works in.
    const gfx::Rect t = title->convertRect_toView(title->bounds(), nullptr);
    const gfx::Rect b = body->convertRect_toView(body->bounds(), nullptr);
    const double line = body->font().lineHeight();
    draw(2, gfx::Color(0.1, 0.6, 0.2), 1, 3,
         {{t.minX() - 8, t.minY() - 6}, {t.maxX() + 8, t.maxY() + 6}});
    // From one line height below the body's top to two, which is the second line of text. At alpha
    // 0.4 the words stay readable through the colour.
    draw(3, gfx::Color(1, 0.85, 0), 0.4, 1,
         {{b.minX(), b.minY() + line}, {b.maxX() * 0.8, b.minY() + 2 * line}});
    std::vector<gfx::Point> wave;
    // 25 points from 10% to 90% of the width. The height swings 0.05 either way around 0.18 of the
    // room, staying above the straight line at 0.38.
    for (int i = 0; i <= 24; ++i)
        wave.push_back(
            {w * (0.1 + 0.8 * i / 24.0), below + room * (0.18 + 0.05 * std::sin(i * 0.8))});
    draw(0, gfx::Color(0.85, 0.1, 0.1), 1, 5, wave);
    draw(1, gfx::Color(0.1, 0.3, 0.9), 1, 4,
         {{w * 0.1, below + room * 0.38},
          {w * 0.5, below + room * 0.38},
          {w * 0.9, below + room * 0.38}});
    draw(5, gfx::Color(1, 0.5, 0), 0.6, 1,
         {{w * 0.1, below + room * 0.52}, {w * 0.44, below + room * 0.9}});
    draw(4, gfx::Color(0.5, 0.2, 0.7), 1, 4,
         {{w * 0.56, below + room * 0.52}, {w * 0.9, below + room * 0.9}});
    base::RunLoop::main().runFor(0.1);
    EXPECT_EQ(panel->pathArray().size(), 6u);
    const std::string shot = ui::testing::screenshotPath(png);
    // Written at scale 1, so the file's pixels match window points and the picture can be checked
    // against the window's size.
    EXPECT_TRUE(UIView_Export::writeToFileAtPath_scale(window, shot, 1));
    // The page on the white window, and the blue straight line drawn across the room below it.
    picturetest::expectPicture(
        shot, size,
        {{{1, h - 2}, gfx::Color::white()},
         {{w * 0.95 - 4, h * 0.06 + 4}, gfx::Color::fromRGB255(250, 246, 236)},
         {{w * 0.3, below + room * 0.38}, gfx::Color(0.1, 0.3, 0.9)}});
}

TEST_F(ScribboViewTest, MarkedPagePictures) {
    // markUpPage adds a panel of its own, so the fixture's view is taken out of the window first.
    view->removeFromSuperview();
    markUpPage(*window, *input, "scribbo_tablet.png");

    // The tablet window is let go before the profile changes, and the phone window is made after
    // it so that it takes the phone's size.
    window.reset();
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    auto phone = ui::Window::create();
    phone->setBackgroundColor(gfx::Color::white());
    phone->makeKeyAndVisible();
    // The fixture's input belongs to the tablet window, so the phone window needs its own.
    ui::testing::GestureInput phoneInput(phone);
    markUpPage(*phone, phoneInput, "scribbo_phone.png");
}

}  // namespace scribbotest
