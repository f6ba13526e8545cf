// The course screen's gestures: which touches each recogniser may take (so a page's own controls
// and scrollable texts keep working), the vertical fling that leaves the course or opens the
// drawing panel, and taps driven through the real touch dispatch.

#include "src/pages/PageContainerGestureManager.h"

#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/HelperImageView.h"
#include "src/pages/MarkPanelManager.h"
#include "testing/GestureInput.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/CollectionViewCell.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace gesturetest {

// Page views of the template folders, known here only by their class names.
template <class Base>
class Named : public Base {
  public:
    // A stand-alone view of the wanted base class that reports a chosen class name. The gesture
    // rules can then be tried on a page's views without building the real ones.
    Named(std::string name, const gfx::Rect& frame) : Base(frame), name_(std::move(name)) {}
    std::string className() const override { return name_; }

  private:
    std::string name_;
};

std::shared_ptr<ui::View> named(const char* name, gfx::Rect frame = {0, 0, 300, 300}) {
    return ui::View::make<Named<ui::View>>(name, frame);
}

// The view is 200 points high, so it can scroll only when the content is higher: 900 scrolls,
// while 200 and 150 fit. The optional name makes it report another class.
std::shared_ptr<ui::ScrollView> scroll(double contentHeight, const char* name = nullptr) {
    std::shared_ptr<ui::ScrollView> view =
        name ? ui::View::make<Named<ui::ScrollView>>(name, gfx::Rect{0, 0, 300, 200})
             : ui::ScrollView::create(gfx::Rect{0, 0, 300, 200});
    view->setContentSize({300, contentHeight});
    return view;
}

// The outermost views of the cases' little trees (a view holds its parent weakly).
std::vector<std::shared_ptr<ui::View>> treeRoots;

// `child` inside `parent` (and that inside `grandparent`), returning the child.
std::shared_ptr<ui::View> inside(std::shared_ptr<ui::View> child, std::shared_ptr<ui::View> parent,
                                 std::shared_ptr<ui::View> grandparent = nullptr) {
    parent->addSubview(child);
    if (grandparent) grandparent->addSubview(parent);
    // Only the outermost view is stored, as it owns those below it. Without this the parents would
    // be freed on return, and a rule that walks up from the child would find no ancestors.
    treeRoots.push_back(grandparent ? grandparent : parent);
    return child;
}

class PageContainerGestureManagerTest : public TestWorld {
  protected:
    // The manager is created here but no page is managed yet, so a test that needs the recognisers
    // has to call `beginManagingPages` first.
    void SetUp() override {
        TestWorld::SetUp();
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        screen_ = ui::ViewController::create();
        window_->setRootViewController(screen_);
        manager_ = PageContainerGestureManager::create(screen_);
        token_ = base::NotificationCenter::defaultCenter().addObserver(
            "MsgshowBookShelfByAnimateReveal", [this](const base::Notification&) { ++leaves_; });
    }
    void TearDown() override {
        manager_.reset();
        screen_.reset();
        window_.reset();
        TestWorld::TearDown();
    }
    void beginManagingPages() {
        base::NotificationCenter::defaultCenter().post("MsgBeginToManagePageView");
    }
    // There may be no panel manager yet, which counts as no request.
    int drawingPanelRequests() const {
        const auto& panel = manager_->markPanelManager();
        return panel ? panel->showRequestCount() : 0;
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::ViewController> screen_;
    std::shared_ptr<PageContainerGestureManager> manager_;
    base::ObserverToken token_;
    int leaves_ = 0;
};

TEST_F(PageContainerGestureManagerTest, RecognisersExistOnlyWhilePagesAreManaged) {
    // The count is read from the view at each call, so the same lambda serves before, during and
    // after page management.
    const auto count = [&] { return screen_->view()->gestureRecognizers().size(); };
    EXPECT_EQ(count(), 0u);
    EXPECT_EQ(manager_->getDoubleTap(), nullptr);
    beginManagingPages();
    EXPECT_EQ(count(), 4u);
    ASSERT_NE(manager_->getDoubleTap(), nullptr);
    EXPECT_EQ(manager_->getDoubleTap()->numberOfTapsRequired(), 2);
    EXPECT_EQ(manager_->doubleFingerTap()->numberOfTouchesRequired(), 2);
    // With a limit of one finger the pan cannot pick up a second one.
    EXPECT_EQ(manager_->pan()->maximumNumberOfTouches(), 1u);
    // A second first page (a new engine) does not stack a second set.
    beginManagingPages();
    EXPECT_EQ(count(), 4u);
    base::NotificationCenter::defaultCenter().post("MsgEndManagePageView");
    EXPECT_EQ(count(), 0u);
}

TEST_F(PageContainerGestureManagerTest, TouchRulesKeepThePagesOwnControlsWorking) {
    beginManagingPages();
    enum Which { Single, TwoFinger, Double, Pan };
    // The cells are kept in local variables because a view does not keep its parent alive. The
    // cases use a content view or a label inside them, and the rules need the cell above it.
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "c");
    auto collectionCell = ui::CollectionViewCell::create(gfx::Rect{0, 0, 100, 100});
    struct Case {
        const char* name;
        Which which;
        std::shared_ptr<ui::View> view;
        bool taken;
    };
    // Taps and pans are refused for different views: a button refuses the single tap and the pan
    // but lets the double tap through. For a pan, scrolling decides, and ancestors count: an area
    // with content 100 in a 200-point frame fits, yet is refused inside one with content 900. The
    // exam rows refuse areas that fit as well, while the last row shows that this does not cover
    // every area of a listening exam.
    const Case cases[] = {
        {"single tap on empty page space", Single, named("TeacherWordTemplate"), true},
        {"single tap on a button", Single, ui::Button::create(), false},
        {"two-finger tap on a label", TwoFinger, ui::Label::create(), false},
        {"single tap on a slider", Single, ui::Slider::create(), false},
        {"single tap on a text mark view", Single, named("TeacherTextMarkView"), false},
        {"single tap on a table row", Single, cell->contentView(), false},
        {"single tap on a picture helper", Single,
         ui::View::make<HelperImageView>(gfx::Rect{0, 0, 100, 100}), true},
        {"double tap on a picture helper", Double,
         ui::View::make<HelperImageView>(gfx::Rect{0, 0, 100, 100}), false},
        {"pan on a table row", Pan, cell->contentView(), false},
        {"double tap in a text view", Double, ui::TextView::create(), false},
        {"double tap on a table", Double, ui::TableView::create(), false},
        {"double tap on a paged scroll view", Double, named("PLEUIScrollViewWithPageControl"),
         false},
        {"double tap on a slider", Double, ui::Slider::create(), false},
        {"double tap on a button", Double, ui::Button::create(), true},
        {"double tap on empty page space", Double, named("TeacherWordTemplate"), true},
        {"pan on a button", Pan, inside(ui::Button::create(), named("TeacherWordTemplate")), false},
        {"pan on a label of a page", Pan, inside(ui::Label::create(), named("TeacherWordTemplate")),
         true},
        {"pan on a label inside a scrollable area", Pan, inside(ui::Label::create(), scroll(900)),
         false},
        {"pan on a label inside an area that fits", Pan, inside(ui::Label::create(), scroll(150)),
         true},
        {"pan on a scrollable text area", Pan, inside(scroll(900), named("TeacherWordTemplate")),
         false},
        {"pan on a text area that fits", Pan, inside(scroll(200), named("TeacherWordTemplate")),
         true},
        {"pan on a fitting area inside a scrollable one", Pan, inside(scroll(100), scroll(900)),
         false},
        {"pan in a collection cell of a scrollable grid", Pan,
         inside(ui::Label::create(), collectionCell, scroll(900)), false},
        {"pan on a reading exam's answer list", Pan,
         inside(scroll(100), named("TeacherSimpleSelectTextAnswerTemplate"),
                named("ReadingComprehensiveExamTemplate")),
         false},
        {"pan on a zoomable text in a listening exam", Pan,
         inside(scroll(100, "PLEZoomableUITextView"), named("AudioComprehensiveTemplate")), false},
        {"pan on another fitting area of a listening exam", Pan,
         inside(scroll(100), named("AudioComprehensiveTemplate")), true},
    };
    for (const auto& c : cases) {
        // The recogniser is fetched by kind for each case. The getters return something only while
        // pages are managed, which is why management began at the top of the test.
        std::shared_ptr<ui::GestureRecognizer> recognizer;
        switch (c.which) {
            case Single:
                recognizer = manager_->singleTapGesture();
                break;
            case TwoFinger:
                recognizer = manager_->doubleFingerTap();
                break;
            case Double:
                recognizer = manager_->getDoubleTap();
                break;
            case Pan:
                recognizer = manager_->pan();
                break;
        }
        // The rule is asked directly, without sending a touch, so each row checks one recogniser
        // against one view.
        EXPECT_EQ(manager_->shouldReceiveTouchOnView(*recognizer, c.view), c.taken) << c.name;
    }
    // The list is global and would keep these views alive beyond the test. It can be emptied only
    // now, after the last case has used its ancestors.
    treeRoots.clear();
}

TEST_F(PageContainerGestureManagerTest, TwoFingerTapYieldsOnlyToDictionaryTextViews) {
    beginManagingPages();
    auto dictionaryText = named("PLTextViewWithDictionaryView");
    auto onDictionary = std::make_shared<ui::TapGestureRecognizer>();
    dictionaryText->addGestureRecognizer(onDictionary);
    auto elsewhere = std::make_shared<ui::TapGestureRecognizer>();
    named("TeacherWordTemplate")->addGestureRecognizer(elsewhere);
    const auto& twoFinger = *manager_->doubleFingerTap();
    // The two-finger tap may run beside another recogniser when that one sits on a dictionary text
    // view, and not otherwise. The pan may run beside a recogniser on an ordinary page, while the
    // double tap may not.
    EXPECT_TRUE(manager_->shouldRecognizeSimultaneously(twoFinger, *onDictionary));
    EXPECT_FALSE(manager_->shouldRecognizeSimultaneously(twoFinger, *elsewhere));
    EXPECT_TRUE(manager_->shouldRecognizeSimultaneously(*manager_->pan(), *elsewhere));
    EXPECT_FALSE(manager_->shouldRecognizeSimultaneously(*manager_->getDoubleTap(), *elsewhere));
}

// A page view's own double tap (a word card's picture enlarging the card) keeps the double tap
// for itself; a double tap beside it is the screen's.
TEST_F(PageContainerGestureManagerTest, APagesOwnDoubleTapIsNotAlsoTheScreens) {
    // The page fills the screen and the picture covers 100 to 400 both ways. A tap at (250, 250)
    // therefore hits the picture, and one at (700, 500) hits the page beside it.
    auto page = named("CourseContentTemplate", gfx::Rect{0, 0, 1024, 768});
    auto picture = named("UIImageView", gfx::Rect{100, 100, 300, 300});
    page->addSubview(picture);
    int enlarged = 0;
    auto cardDoubleTap =
        std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { ++enlarged; });
    cardDoubleTap->setNumberOfTapsRequired(2);
    picture->addGestureRecognizer(cardDoubleTap);
    screen_->view()->addSubview(page);
    int doubles = 0;
    manager_->setDidDoubleTapped([&] { ++doubles; });
    beginManagingPages();
    ui::testing::GestureInput input(window_);
    ui::testing::UIDriver driver(window_);

    // The second argument is the number of taps. Running for a second gives recognisers that wait
    // for a further tap time to decide.
    input.tap(gfx::Point{250, 250}, 2);
    driver.runFor(1);
    EXPECT_EQ(enlarged, 1);
    EXPECT_EQ(doubles, 0) << "the card's double tap is not also the screen's";

    // The same gesture beside the picture must reach the screen. This shows that the zero above
    // came from the card's own recogniser and not from a callback that never works.
    input.tap(gfx::Point{700, 500}, 2);
    driver.runFor(1);
    EXPECT_EQ(enlarged, 1);
    EXPECT_EQ(doubles, 1);
}

TEST_F(PageContainerGestureManagerTest, VerticalFlingLeavesOrOpensTheDrawingPanel) {
    struct Case {
        const char* name;
        const char* user;
        gfx::Point translation;
        double speed;
        int leaves;
        int drawingPanels;
    };
    // Positive values point down. An ordinary user needs more than 2000 downwards for the drawing
    // panel and more than 3000 upwards to leave; the user "test" needs more than 500 either way.
    // The limit itself is not enough, so 2000, 3000 and 500 do nothing. A sideways part larger
    // than the vertical one (250 against 200) cancels the fling, while equal parts count as
    // vertical.
    const Case cases[] = {
        {"down at 2500", "alice", {0, 200}, 2500, 0, 1},
        {"down at 1500", "alice", {0, 200}, 1500, 0, 0},
        {"down at exactly 2000", "alice", {0, 200}, 2000, 0, 0},
        {"up at exactly 3000", "alice", {0, -200}, -3000, 0, 0},
        {"up at 3001", "alice", {0, -200}, -3001, 1, 0},
        {"test user down at 501", "test", {0, 200}, 501, 0, 1},
        {"test user up at 501", "test", {0, -200}, -501, 1, 0},
        {"test user at 500", "test", {0, 200}, 500, 0, 0},
        {"diagonal, mostly sideways", "alice", {250, 200}, 5000, 0, 0},
        {"equal sizes count as vertical", "alice", {-200, 200}, 5000, 0, 1},
    };
    for (const auto& c : cases) {
        // A new manager for each case brings the count of panel requests back to 0.
        manager_ = PageContainerGestureManager::create(screen_);
        leaves_ = 0;
        CommonGlobal::sharedInstance().setCurrentUsername(std::string(c.user));
        // The end of the pan is handed over directly, so the exact limits can be tested without
        // depending on how a simulated drag is timed.
        manager_->handlePanEnded(c.translation, {0, c.speed});
        EXPECT_EQ(leaves_, c.leaves) << c.name;
        EXPECT_EQ(drawingPanelRequests(), c.drawingPanels) << c.name;
    }
}

TEST_F(PageContainerGestureManagerTest, ExamSelectionNeverOpensTheDrawingPanel) {
    TeacherGlobal::sharedInstance().setIsSelectingExamItem(true);
    // 9000 is far above every downward limit, so only the exam selection can be what stops the
    // panel.
    manager_->handlePanEnded({0, 300}, {0, 9000});
    EXPECT_EQ(drawingPanelRequests(), 0);
    // Leaving upwards still works.
    manager_->handlePanEnded({0, -300}, {0, -9000});
    EXPECT_EQ(leaves_, 1);
    TeacherGlobal::sharedInstance().setIsSelectingExamItem(false);
    // The same fling with the flag cleared opens the panel, on the same manager. The flag is
    // therefore read at each fling and not just once at creation.
    manager_->handlePanEnded({0, 300}, {0, 9000});
    EXPECT_EQ(drawingPanelRequests(), 1);
    EXPECT_EQ(manager_->markPanelManager()->drawingPanelContainer(), screen_);
}

TEST_F(PageContainerGestureManagerTest, TapsThroughTheTouchDispatch) {
    auto page = named("TeacherWordTemplate", gfx::Rect{0, 0, 1024, 768});
    // The button covers x 100 to 220 and y 100 to 160, so the taps at (600, 500) land on empty
    // page space.
    auto button = ui::Button::create(gfx::Rect{100, 100, 120, 60});
    page->addSubview(button);
    screen_->view()->addSubview(page);
    int singles = 0, doubles = 0, twoFingers = 0;
    // The callbacks are set before any recogniser exists. The manager has to keep them and use
    // them once page management begins.
    manager_->setDidSingleTapped([&] { ++singles; });
    manager_->setDidDoubleTapped([&] { ++doubles; });
    manager_->setDidDoubleFingerSingleTapped([&] { ++twoFingers; });
    ui::testing::GestureInput input(window_);
    ui::testing::UIDriver driver(window_);

    // No page managed: nothing reaches the screen.
    input.tap(gfx::Point{600, 500});
    driver.runFor(1);
    EXPECT_EQ(singles, 0);

    beginManagingPages();
    input.tap(button);
    driver.runFor(1);
    EXPECT_EQ(singles, 0) << "a page's button keeps its taps";
    input.tap(gfx::Point{600, 500});
    driver.runFor(1);
    EXPECT_EQ(singles, 1);
    // One tap with two fingers: the second argument counts taps, the third fingers.
    input.tap(gfx::Point{600, 500}, 1, 2);
    driver.runFor(1);
    EXPECT_EQ(twoFingers, 1);

    // The engine asks for the double-tap action on its own.
    for (const char* name : {"MsgNeedDoubleTappedPageView", "MsgTextViewWithDictionaryDoubleTapped",
                             "MsgLongSentenceUnitViewDoubleTapped"})
        base::NotificationCenter::defaultCenter().post(name);
    // Each of the three notifications runs the double-tap action once, without any touch.
    EXPECT_EQ(doubles, 3);
}

TEST_F(PageContainerGestureManagerTest, AFlingThroughTheTouchDispatchLeavesTheCourse) {
    beginManagingPages();
    ui::testing::GestureInput input(window_);
    // 400 points upwards in a tenth of a second: far past the threshold.
    input.pan(gfx::Point{500, 600}, gfx::Point{500, 200}, 5, 0.1);
    // 400 points in 0.1 seconds is about 4000 a second, above the 3000 that an upward fling has to
    // exceed.
    ui::testing::UIDriver(window_).runFor(1);
    EXPECT_EQ(leaves_, 1);
    // A slow drag is a page's own.
    input.pan(gfx::Point{500, 600}, gfx::Point{500, 200}, 20, 2.0);
    // The same distance in 2 seconds is only about 200 a second, so the count stays at the 1 from
    // the first fling.
    ui::testing::UIDriver(window_).runFor(1);
    EXPECT_EQ(leaves_, 1);
}

}  // namespace gesturetest
