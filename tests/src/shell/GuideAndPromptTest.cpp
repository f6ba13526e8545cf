// The start-up guide pages and their paged container, the new-version picture and the student
// edition's first-run prompt.

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../EditionTestSupport.h"
#include "ShellTestWorld.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "gfx/Image.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/widgets/PLEUIScrollViewWithPageControl.h"
#include "src/Common/widgets/UIView_Export.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/account/UserPreference.h"
#include "src/classes/LookForTeacherViewController.h"
#include "src/library/StudentBookShelfViewController.h"
#include "src/settings/StudentPreferenceSettingController.h"
#include "src/shell/CommonGuideManager.h"
#include "src/shell/NewVersionPromptManager.h"
#include "src/shell/StudentNewVersionPromptManager.h"
#include "src/shell/TeacherNewVersionPromptManager.h"
#include "testing/GestureInput.h"
#include "testing/ScreenshotPath.h"
#include "tests/src/PictureTestSupport.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PageControl.h"

namespace {

// Gives each test a fresh world with a window and a gesture source. A test may call world() again
// to change device, which replaces the window, so views made before that call must not be used
// afterwards.
class GuideAndPromptTest : public ::testing::Test {
  protected:
    void SetUp() override { world("tablet"); }
    // The prompt manager is a singleton that outlives the test, so its state is cleared here as
    // well as before a new world.
    void TearDown() override { StudentNewVersionPromptManager::sharedInstance().resetForTesting(); }
    void world(const char* device) {
        StudentNewVersionPromptManager::sharedInstance().resetForTesting();
        shelltest::resetWorld(device);
        window = ui::Window::create();
        window->setBackgroundColor(gfx::Color::white());
        window->makeKeyAndVisible();
        // Gestures are tied to one window, so the source has to be rebuilt together with it.
        input = std::make_unique<ui::testing::GestureInput>(window);
    }
    // Scrolling, fades and presentations advance while the main loop runs, so checks on their
    // results have to wait here first.
    void run(double s) { base::RunLoop::main().runFor(s); }
    // A forwards (finger to the left) or backwards throw across the middle of `view`.
    void drag(const std::shared_ptr<ui::View>& view, bool forward, double seconds = 0.2) {
        // The finger travels between 80% and 20% of the view's width, so on a 600-point container
        // a forward drag runs from x 480 to x 120. Points are converted to window coordinates
        // because the gesture source works on the window. The extra second at the end lets the
        // scroll settle before the caller checks anything.
        const gfx::Rect b = view->bounds();
        auto at = [&](double share) {
            return view->convertPoint_toView({b.minX() + b.width() * share, b.midY()}, nullptr);
        };
        input->pan(at(forward ? 0.8 : 0.2), at(forward ? 0.2 : 0.8), 10, seconds);
        run(1.0);
    }

    std::shared_ptr<ui::Window> window;
    std::unique_ptr<ui::testing::GestureInput> input;
};

// Returns the numbers 0 to n-1 as an array whose length sets the number of pages. With n = 0 it is
// an empty array, which the list test uses.
base::Value pages(int n) {
    base::Value list = base::Value::array();
    for (int i = 0; i < n; ++i) list.append(base::Value(i));
    return list;
}

// Records the callbacks in order, so a test can check the latest page with back() and count how
// often the end was passed.
struct EdgeRecorder : PLEUIScrollViewWithPageControlDelegate {
    void didPageScrolled(int page) override { scrolled.push_back(page); }
    void didOverPageEdge() override { ++overEdge; }
    std::vector<int> scrolled;
    int overEdge = 0;
};

// ---- Paged container ----

TEST_F(GuideAndPromptTest, ThrowsPastTheEndsPostAndOnlyTheLastTellsTheDelegate) {
    // A throw past the last page posts direction 0 and also tells the delegate, while one before
    // the first page posts 1 and leaves the delegate alone. A lone page behaves as a last page:
    // thrown backwards it posts nothing, although the first of three does. A throw that still has
    // a page to go to posts nothing either.
    struct Case {
        const char* name;
        int pages, startPage;
        bool forward;
        double seconds;                // a slow drag ends without speed
        std::optional<int> direction;  // "ScrollDirection" posted
        int overEdge;
    };
    const Case cases[] = {
        {"lone page, forward", 1, 0, true, 0.2, 0, 1},
        {"lone page, backward", 1, 0, false, 0.2, std::nullopt, 0},
        {"first of three, backward", 3, 0, false, 0.2, 1, 0},
        {"last of three, forward", 3, 2, true, 0.2, 0, 1},
        {"middle, forward", 3, 1, true, 0.2, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        auto paged = PLEUIScrollViewWithPageControl::create({0, 0, 600, 420}, pages(c.pages));
        window->addSubview(paged);
        auto recorder = std::make_shared<EdgeRecorder>();
        paged->setDelegate(recorder);
        // A page is as wide as the container, so starting on page 2 means an offset of 1200.
        paged->scrollView()->setContentOffset({600.0 * c.startPage, 0});
        std::vector<base::Value> posts;
        auto token = base::NotificationCenter::defaultCenter().addObserver(
            "MsgScrollPageDidEnded",
            [&](const base::Notification& n) { posts.push_back(n.userInfo); });
        drag(paged, c.forward, c.seconds);
        // This has to stop the test on a mismatch, because the next line reads posts[0]. An empty
        // direction in the case means that no post is expected.
        ASSERT_EQ(posts.size(), c.direction ? 1u : 0u) << c.name;
        if (c.direction) EXPECT_EQ(posts[0]["ScrollDirection"].intValue(), *c.direction) << c.name;
        EXPECT_EQ(recorder->overEdge, c.overEdge) << c.name;
        // Takes the container out so that the next case has the window to itself.
        paged->removeFromSuperview();
    }
}

TEST_F(GuideAndPromptTest, ADragThatComesToRestPostsNothing) {
    auto paged = PLEUIScrollViewWithPageControl::create({0, 0, 600, 420}, pages(1));
    window->addSubview(paged);
    int posts = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "MsgScrollPageDidEnded", [&](const base::Notification&) { ++posts; });
    // The finger moves, then holds still before it lifts.
    gfx::Point mid{300, 200};
    // This is a real throw: 150 points to the left in 0.2 seconds on a lone page. It accounts for
    // the single post counted at the end.
    input->pan(mid, {mid.x - 150, mid.y}, 10, 0.2);
    // The three delegate methods are called by hand in the order a scroll view uses. Zero
    // velocity, a target equal to the current offset and no deceleration together describe a
    // finger that stopped before lifting, and such a drag must not add a second post.
    paged->scrollViewWillBeginDragging(*paged->scrollView());
    gfx::Point target = paged->scrollView()->contentOffset();
    paged->scrollViewWillEndDragging_withVelocity_targetContentOffset(*paged->scrollView(), {0, 0},
                                                                      target);
    paged->scrollViewDidEndDragging_willDecelerate(*paged->scrollView(), false);
    run(1.0);
    EXPECT_EQ(posts, 1) << "only the thrown drag";
}

TEST_F(GuideAndPromptTest, PagesFollowTheScrollAndThePageControlScrollsBack) {
    auto paged = PLEUIScrollViewWithPageControl::create({0, 0, 600, 420}, pages(4));
    window->addSubview(paged);
    auto recorder = std::make_shared<EdgeRecorder>();
    paged->setDelegate(recorder);
    struct Case {
        double offsetX;
        int page;
    };
    // The page changes when the offset passes the half-way line.
    for (const Case& c : {Case{299, 0}, Case{301, 1}, Case{1250, 2}, Case{1800, 3}}) {
        // The page is the offset divided by 600 and rounded: 299 gives 0, 301 gives 1, 1250 (about
        // 2.08) gives 2 and 1800 gives 3.
        paged->scrollView()->setContentOffset({c.offsetX, 0});
        EXPECT_EQ(paged->pageControl()->currentPage(), c.page) << c.offsetX;
        // back() needs at least one entry, so the test relies on page 0 being reported at offset
        // 299 even though the page has not changed.
        EXPECT_EQ(recorder->scrolled.back(), c.page) << c.offsetX;
    }
    paged->scrollViewToPage(1);
    run(1.0);
    EXPECT_DOUBLE_EQ(paged->scrollView()->contentOffset().x, 600);
    // Setting the page on the control does not stand for a tap by itself. pageClick then reads the
    // control's page and scrolls to it, here 3 x 600 = 1800.
    paged->pageControl()->setCurrentPage(3);
    paged->pageClick();
    run(1.0);
    EXPECT_DOUBLE_EQ(paged->scrollView()->contentOffset().x, 1800);

    paged->resetScrollViewHeight(300);
    EXPECT_EQ(paged->scrollView()->frame(), gfx::Rect(0, 20, 600, 300)) << "its top stays";
}

// The list places views below one another in the order they are added, with a gap before each, and
// centres them: a 100-wide view in a 300-wide list starts at x 100.
TEST_F(GuideAndPromptTest, ListStacksViewsWithTheirGapsAndScrollsToItsBottom) {
    auto list = PLEUIScrollViewWithPageControl::create({0, 0, 300, 200}, pages(0), 1);
    window->addSubview(list);
    list->scrollToBottom(false);
    EXPECT_DOUBLE_EQ(list->scrollView()->contentOffset().y, 0) << "empty: nothing to do";
    struct Case {
        double offset, height, top;
    };
    // Each top is the previous bottom plus the gap. The first view covers 10 to 60, the second
    // starts at 60 and ends at 100, and the third starts at 100 + 5 = 105 and ends at 185.
    const Case cases[] = {{10, 50, 10}, {0, 40, 60}, {5, 80, 105}};
    for (const auto& c : cases) {
        auto view = ui::View::create({0, 0, 100, c.height});
        // The same index is passed for the three views and they still stack, so the index does not
        // decide the position here.
        list->addSubview_withIndex_offsetY(view, 7, c.offset);
        EXPECT_EQ(view->frame(), gfx::Rect(100, c.top, 100, c.height)) << c.top;
    }
    EXPECT_DOUBLE_EQ(list->contentBottomY(), 185);
    EXPECT_DOUBLE_EQ(list->scrollView()->contentSize().height, 185);
    // The content is 185 high and the view 200, so there is nothing to scroll and the offset must
    // not go negative.
    list->scrollToBottom(false);
    EXPECT_DOUBLE_EQ(list->scrollView()->contentOffset().y, 0) << "shorter than the view";
    // Without a gap the content grows to 185 + 115 = 300, which leaves 300 - 200 = 100 points to
    // scroll.
    list->addSubview_withIndex(ui::View::create({0, 0, 100, 115}), 0);
    list->scrollToBottom(false);
    EXPECT_DOUBLE_EQ(list->scrollView()->contentOffset().y, 100);
}

// ---- Guide pages ----

TEST_F(GuideAndPromptTest, GuidePagesCarryTheirTextsTagsAndDeviceLayout) {
    // The tablet and the smallest phone have fixed positions, while the two larger phones scale
    // the picture's pixel values by their width. For a 375-point screen the factor is about 0.586,
    // so the title top of 149 becomes about 87.3 and the picture top of 429 about 251.4.
    struct Case {
        const char* device;
        double titleTop, titleSize, pictureTop;
    };
    // Phones: r = screen width / picture width (640 pixels at scale 1).
    const Case cases[] = {
        {"tablet", 75, 64, 291},
        {"phone-3.5", 69, 26.5, 185},
        {"phone-4.7", 149 * 375.0 / 640, 45.5 * 375.0 / 640, 429 * 375.0 / 640},
        {"phone-5.5", 149 * 414.0 / 640, 45.5 * 414.0 / 640, 429 * 414.0 / 640},
    };
    for (const auto& c : cases) {
        // The layout depends on the device, so the world is rebuilt for each case, and the root
        // view has to be made afterwards from the new window.
        world(c.device);
        auto root = ui::View::create(window->bounds());
        window->addSubview(root);
        auto guide = std::make_shared<CommonGuideManager>();
        // initContent comes before showGuide, which builds the pages from the texts and picture
        // names.
        guide->initContent();
        guide->showGuide(root);
        // Stops the test on a wrong count, since the lines below index up to page 4.
        ASSERT_EQ(guide->guideViews().size(), 5u) << c.device;
        EXPECT_EQ(guide->guideInfos()[3].subtitle, "从小学到托福 完全永久免费");
        EXPECT_EQ(guide->guideInfos()[4].ipadImageName, "ipad-time_to_change_guide.jpg");
        for (std::size_t i = 0; i < 5; ++i) {
            const auto& page = guide->guideViews()[i];
            // The tags are how the parts of a page are found. The cast gives null both for a
            // missing view and for one of another type, and the assertion below catches either
            // before it is used.
            auto title = std::dynamic_pointer_cast<ui::Label>(page->viewWithTag(1000));
            auto subtitle = std::dynamic_pointer_cast<ui::Label>(page->viewWithTag(1001));
            auto picture = std::dynamic_pointer_cast<ui::ImageView>(page->viewWithTag(1002));
            ASSERT_TRUE(title && subtitle && picture) << c.device << i;
            EXPECT_EQ(title->text(), guide->guideInfos()[i].title);
            EXPECT_EQ(subtitle->text(), guide->guideInfos()[i].subtitle);
            EXPECT_NEAR(title->frame().minY(), c.titleTop, 1e-4) << c.device;
            EXPECT_NEAR(title->font().pointSize(), c.titleSize, 1e-4) << c.device;
            EXPECT_NEAR(picture->frame().minY(), c.pictureTop, 1e-4) << c.device;
            EXPECT_TRUE(picture->image()) << c.device << " page " << i;
            // The subtitle may touch the title's lower edge but must not overlap it.
            EXPECT_GE(subtitle->frame().minY(), title->frame().maxY());
            EXPECT_EQ(subtitle->textColor(), gfx::Color::fromRGB255(166, 170, 169));
            // The page lies on its own page of the container, 10 points up.
            EXPECT_DOUBLE_EQ(page->frame().minX(),
                             i * guide->scrollView()->scrollView()->bounds().width());
            EXPECT_DOUBLE_EQ(page->frame().minY(), -10);
        }
        // The smallest phone uses a smaller upward shift. The same number serves as the
        // container's top and as its inner control span, so the two must change together.
        const double span = std::string(c.device) == "phone-3.5" ? -2 : -10;
        EXPECT_DOUBLE_EQ(guide->scrollView()->controlInnerSpanY(), span) << c.device;
        EXPECT_DOUBLE_EQ(guide->scrollView()->frame().minY(), span) << c.device;
    }
}

TEST_F(GuideAndPromptTest, GuideEndsWithAFadeWhenTheLastPageIsThrownForwards) {
    auto root = ui::View::create(window->bounds());
    window->addSubview(root);
    auto guide = std::make_shared<CommonGuideManager>();
    guide->initContent();
    guide->showGuide(root);
    int ended = 0;
    guide->setDidGuideEnded([&] { ++ended; });
    // This pointer keeps the container alive after the guide removes it, so its superview and
    // alpha can still be read at the end.
    auto container = guide->scrollView();
    drag(container, false);  // backwards on the first page: nothing ends
    // Four throws lead from page 0 to page 4, the last one, and the guide is still open. It takes
    // a fifth throw, past the end, to finish it.
    for (int i = 0; i < 4; ++i) drag(container, true);
    EXPECT_EQ(container->pageControl()->currentPage(), 4);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(container->superview());
    drag(container, true);
    EXPECT_EQ(ended, 1);
    // The second that drag() waits is enough for the whole fade, so the container is both
    // transparent and removed by now.
    EXPECT_FALSE(container->superview());
    EXPECT_DOUBLE_EQ(container->alpha(), 0);
}

TEST_F(GuideAndPromptTest, GuidePictures) {
    struct Case {
        const char* device;
        const char* file;
        int page;
    };
    const Case cases[] = {
        {"tablet", "guide_page_tablet_0.png", 0},     {"tablet", "guide_page_tablet_3.png", 3},
        {"phone-4.7", "guide_page_phone_0.png", 0},   {"phone-4.7", "guide_page_phone_2.png", 2},
        {"phone-3.5", "guide_page_phone35_4.png", 4},
    };
    for (const auto& c : cases) {
        world(c.device);
        auto root = ui::View::create(window->bounds());
        root->setBackgroundColor(gfx::Color::white());
        window->addSubview(root);
        auto guide = std::make_shared<CommonGuideManager>();
        guide->initContent();
        guide->showGuide(root);
        // The page is reached by scrolling, so the wait that follows is needed to capture it at
        // rest.
        guide->scrollView()->scrollViewToPage(c.page);
        run(1.0);
        EXPECT_EQ(guide->scrollView()->pageControl()->currentPage(), c.page);
        const std::string shot = ui::testing::screenshotPath(c.file);
        // At scale 1 a point becomes one pixel, and the window's size is passed on with the
        // picture for the comparison.
        EXPECT_TRUE(UIView_Export::writeToFileAtPath_scale(*window, shot, 1));
        picturetest::expectPicture(shot, window->bounds().size);
    }
}

// ---- New-version picture ----

TEST_F(GuideAndPromptTest, NewVersionPictureByDeviceAndEdition) {
    // The edition affects the tablet name alone, where type 1 adds "_teacher". Among the phones
    // the device decides: "phone-4" with type 0 and "phone-4.7" with type 1 share one picture, the
    // smallest has its own, and the largest takes the @3x file.
    struct Case {
        const char* device;
        int appType;
        const char* picture;
    };
    const Case cases[] = {
        {"tablet", 1, "new_version_guide_6_7_0_teacher@2x.jpg"},
        {"tablet", 0, "new_version_guide_6_7_0@2x.jpg"},
        {"phone-3.5", 1, "new_version_guide_6_7_0_iPhone4@2x.jpg"},
        {"phone-4", 0, "new_version_guide_6_7_0_iPhone@2x.jpg"},
        {"phone-4.7", 1, "new_version_guide_6_7_0_iPhone@2x.jpg"},
        {"phone-5.5", 0, "new_version_guide_6_7_0_iPhone@3x.jpg"},
    };
    for (const auto& c : cases) {
        world(c.device);
        // The edition is chosen after world(), because that call sets up the surroundings anew.
        editiontest::useEdition(c.appType);
        EXPECT_EQ(NewVersionPromptManager::guidePictureName(), c.picture) << c.device;
        EXPECT_TRUE(gfx::Image::imageNamed(c.picture)) << c.picture << " is in the bundle";
    }
}

TEST_F(GuideAndPromptTest, NewVersionPictureCoversTheWindowUntilTapped) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        world(device);
        editiontest::useTeacherEdition();
        auto container = ui::View::create(window->bounds());
        container->setBackgroundColor(gfx::Color::white());
        window->addSubview(container);
        auto& manager = TeacherNewVersionPromptManager::sharedInstance();
        manager.showNewVersionGuideInView(container);
        ASSERT_EQ(container->subviews().size(), 1u) << device;
        // The picture must fill the container exactly, so that a tap anywhere in the window lands
        // on it.
        EXPECT_EQ(container->subviews()[0]->frame(), container->bounds());
        run(0.1);
        EXPECT_TRUE(UIView_Export::writeToFileAtPath_scale(
            *window,
            ui::testing::screenshotPath(std::string("new_version_guide_") +
                                        (std::string(device) == "tablet" ? "tablet" : "phone") +
                                        ".png"),
            1));
        // The tap starts a fade. After 0.5 seconds the container is still in place, and after 1.1
        // it has been removed and the manager has let go of its content view.
        ASSERT_TRUE(input->tap(window->bounds().center()));
        run(0.5);
        EXPECT_TRUE(container->superview()) << "fading";
        run(0.6);
        EXPECT_FALSE(container->superview());
        EXPECT_FALSE(manager.contentView());
    }
}

// When the picture can't be loaded, the guide adds no view and starts its fade without waiting for
// a tap, so the user isn't left in front of an empty cover. The container is still there, partly
// transparent, after 0.9 seconds and gone after 1.1.
TEST_F(GuideAndPromptTest, MissingPictureEndsTheGuideAtOnce) {
    const std::string bundle = base::Bundle::main().path();
    base::Bundle::main().setPath(base::Sandbox::tmpPath());  // a bundle without pictures
    auto container = ui::View::create(window->bounds());
    window->addSubview(container);
    StudentNewVersionPromptManager::sharedInstance().showNewVersionGuideInView(container);
    EXPECT_TRUE(container->subviews().empty());
    run(0.9);
    EXPECT_TRUE(container->superview());
    EXPECT_LT(container->alpha(), 1);
    run(0.2);
    EXPECT_FALSE(container->superview());
    // The bundle path is shared by the whole process, so later tests would find no pictures
    // without this. The checks above don't leave the function when they fail, so this line is
    // still reached.
    base::Bundle::main().setPath(bundle);
}

// The pictures the project draws itself (assets/images/manifest.json, drawn by
// assets/tools/generate_images.py) speak to the user in Chinese: a caption with Latin letters
// also holds Chinese, unless it is a mark that reads the same to a Chinese reader. A caption never
// spells a version of its own: the new-version pictures stand for the app's version with
// "{version}", which the generator fills in from the bundle's Info.plist.
TEST_F(GuideAndPromptTest, DrawnPicturesCaptionInChineseAndNameTheAppsVersion) {
    const auto manifest =
        base::Json::readFile(base::Bundle::main().path() + "/images/manifest.json");
    ASSERT_TRUE(manifest.ok()) << manifest.error;
    const std::set<std::string> marks = {"LV", "ABC"};
    int captions = 0;
    std::set<std::string> versioned;
    for (const base::Value& entry : manifest.value.get("images").items()) {
        const base::Value caption = entry.get("look").get("caption");
        // A picture without a caption has nothing to check and is not counted.
        if (caption.isNilOrNull()) continue;
        std::vector<std::string> lines;
        // A caption is either one string or an array of lines, and both forms end up in the same
        // list.
        if (caption.isString()) lines.push_back(caption.string());
        for (const base::Value& line : caption.items()) lines.push_back(line.string());
        const std::string name = entry.get("name").string();
        bool chinese = false, latin = false;
        for (const std::string& line : lines) {
            // In UTF-8 the bytes of a character outside ASCII are 0x80 or higher, so such a byte
            // counts as Chinese here. The byte must be unsigned: as a negative char it would fail
            // that comparison and be an invalid argument to isalpha.
            for (unsigned char c : line) {
                chinese = chinese || c >= 0x80;
                latin = latin || std::isalpha(c);
            }
            if (line.find("{version}") != std::string::npos) versioned.insert(name);
        }
        ++captions;
        // This needs a second pass because the two flags describe the whole caption. A line in
        // Latin letters is accepted when another line holds Chinese. The letters in "{version}"
        // count as Latin too, so that marker can't stand alone as a caption.
        for (const std::string& line : lines) {
            if (!latin || chinese || marks.count(line)) continue;
            ADD_FAILURE() << name << ": caption \"" << line << "\" is English";
        }
        for (const std::string& line : lines) {
            // Looks for a digit, a dot and a digit in a row, so "6.7" is reported but "6." is not.
            // Writing the limit as i + 2 < size() keeps lines shorter than three bytes out, where
            // size() - 2 could wrap around.
            for (std::size_t i = 0; i + 2 < line.size(); ++i) {
                if (std::isdigit(static_cast<unsigned char>(line[i])) && line[i + 1] == '.' &&
                    std::isdigit(static_cast<unsigned char>(line[i + 2])))
                    ADD_FAILURE() << name << ": caption \"" << line << "\" spells a version";
            }
        }
    }
    // Guards against a manifest whose list is empty or not found, for which the loop above would
    // pass without checking anything.
    EXPECT_GT(captions, 30);
    // Every new-version picture the guide may show names the version.
    for (const char* picture :
         {"new_version_guide_6_7_0_teacher@2x", "new_version_guide_6_7_0@2x",
          "new_version_guide_6_7_0_iPhone4@2x", "new_version_guide_6_7_0_iPhone@3x",
          "new_version_guide_6_7_0_iPhone@2x"})
        EXPECT_TRUE(versioned.count(picture)) << picture;
}

// ---- Student first-run prompt ----

class StudentPromptTest : public GuideAndPromptTest {
  protected:
    // The student setup is a separate method so that a test which changes device can repeat it
    // after world(), which replaces the window.
    void SetUp() override {
        GuideAndPromptTest::SetUp();
        setUpHome();
    }
    void setUpHome() {
        // A logged-in student on a known server: the guide flags live in the user's folder.
        base::Settings::reloadForTesting(base::Settings::merged(
            base::Settings::current(),
            base::Value::dictionary(
                {{"servers",
                  base::Value::array(
                      {base::Value::dictionary({{"name", "local"}, {"host", "local.test"}}),
                       base::Value::dictionary({{"name", "main"}, {"host", "main.test"}})})}})));
        CommonInfoPersistenceManager::setServerId(1);
        CommonGlobal::sharedInstance().setCurrentUsername(std::string("student1"));
        editiontest::useStudentEdition();
        // The home controller is both the window's root and the one registered in StudentGlobal.
        // The prompts appear on it, while the shelf stays outside the window and is watched
        // through its build count.
        home = ui::ViewController::make<Home>();
        window->setRootViewController(home);
        StudentGlobal::sharedInstance().setHomeViewController(home);
        shelf = StudentBookShelfViewController::create();
    }
    // Counts the requests for the find-teacher help, which tells a skipped prompt from one ended
    // by an application.
    struct Home : ui::ViewController, StudentFindTeacherHelp {
        void checkShowFindTeacherHelp() override { ++helps; }
        int helps = 0;
    };
    // An absent value is a missing preference, while an empty string counts as given. The user is
    // replaced as a whole, so nothing carries over from an earlier call.
    void setPreference(std::optional<std::string> grade, std::optional<std::string> difficulty,
                       std::optional<std::string> target) {
        auto user = std::make_shared<StudentUser>();
        auto preference = std::make_shared<UserPreference>();
        preference->setGrade(grade);
        preference->setDifficulty(difficulty);
        preference->setTarget(target);
        user->setPreference(preference);
        CurrentStudent::setCurrentUser(user);
    }
    // Gives null both when nothing is presented and when something other than the wizard is on
    // top. It looks the wizard up anew on each call, because a second prompt may present a
    // different one.
    std::shared_ptr<StudentPreferenceSettingController> wizard() const {
        auto nav =
            std::dynamic_pointer_cast<ui::NavigationController>(home->presentedViewController());
        return nav ? std::dynamic_pointer_cast<StudentPreferenceSettingController>(
                         nav->topViewController())
                   : nullptr;
    }

    std::shared_ptr<Home> home;
    std::shared_ptr<StudentBookShelfViewController> shelf;
};

TEST_F(StudentPromptTest, PreferenceCountsAsSetUnlessAValueIsMissing) {
    using S = std::optional<std::string>;
    struct Case {
        S grade, difficulty, target;
        bool set;
    };
    const Case cases[] = {
        {"初一", "2", "1", true},           {"", "2", "1", true},  // an empty text is a value
        {std::nullopt, "2", "1", false},    {"初一", std::nullopt, "1", false},
        {"初一", "2", std::nullopt, false},
    };
    for (const auto& c : cases) {
        setPreference(c.grade, c.difficulty, c.target);
        EXPECT_EQ(StudentNewVersionPromptManager::userHasSetPreference(), c.set)
            << c.grade.value_or("nil") << "/" << c.difficulty.value_or("nil");
    }
    // With no current user at all the answer is also false, and nothing may be read from the
    // missing user.
    CurrentStudent::setCurrentUser(nullptr);
    EXPECT_FALSE(StudentNewVersionPromptManager::userHasSetPreference());
}

// Covers the life of the wizard: leaving it unsaved changes nothing, whereas saving builds the
// shelf, closes the wizard and marks the guide as seen.
TEST_F(StudentPromptTest, WizardOncePerVersionUntilItPostsItsSuccess) {
    auto& prompt = StudentNewVersionPromptManager::sharedInstance();
    // The missing grade is what makes the prompt choose the wizard over the shelf.
    setPreference(std::nullopt, "2", "1");

    // Left without saving: the wizard comes back the next time.
    ASSERT_TRUE(PathTools::getUserStorageInfoPath());
    prompt.showNewVersionPromptInTargetController(shelf);
    run(0.6);
    ASSERT_TRUE(wizard());
    EXPECT_TRUE(wizard()->fullScreenFlag());
    EXPECT_TRUE(wizard()->isFirstSetPreference());
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::NavigationController>(home->presentedViewController())
                    ->isNavigationBarHidden());
    // The shelf waits until the wizard has been completed.
    EXPECT_EQ(shelf->bookShelfBuilds(), 0);
    // Dismissing from outside posts no success, so the guide is not marked as seen and the next
    // prompt shows the wizard again.
    home->dismissViewControllerAnimated(false);
    run(0.1);
    prompt.showNewVersionPromptInTargetController(shelf);
    run(0.6);
    ASSERT_TRUE(wizard());

    // Saved: the shelf is built and the version's guide is marked seen.
    ASSERT_TRUE(wizard()->actionsAfterSettingPreference());
    run(0.1);
    EXPECT_FALSE(home->presentedViewController());
    EXPECT_EQ(shelf->bookShelfBuilds(), 1);
    EXPECT_FALSE(FirstTimeGuideManager::isFirstEnterNewVersionGuide());
    // Later prompts in this version go straight to the shelf, whatever the preference.
    prompt.showNewVersionPromptInTargetController(shelf);
    run(0.6);
    EXPECT_FALSE(home->presentedViewController());
    // The grade is still missing, yet the shelf is built a second time without a wizard, so the
    // seen mark outweighs the preference.
    EXPECT_EQ(shelf->bookShelfBuilds(), 2);
    // The wizard's message no longer reaches the prompt.
    base::NotificationCenter::defaultCenter().post("MsgDidPostCoursePreferenceSuccessed");
    // A third build here would mean that the prompt was still listening after its success.
    EXPECT_EQ(shelf->bookShelfBuilds(), 2);
}

// With the three values present there is nothing to ask, so the shelf is built at once although
// the guide has not been marked as seen.
TEST_F(StudentPromptTest, StudentWithAPreferenceGoesStraightToTheShelf) {
    setPreference("初二", "1", "3");
    StudentNewVersionPromptManager::sharedInstance().showNewVersionPromptInTargetController(shelf);
    run(0.6);
    EXPECT_FALSE(home->presentedViewController());
    EXPECT_EQ(shelf->bookShelfBuilds(), 1);
}

TEST_F(StudentPromptTest, FindTeacherPromptSkipButtonMovesWithTheSearchAndSkips) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        world(device);
        setUpHome();
        auto& prompt = StudentNewVersionPromptManager::sharedInstance();
        setPreference("初一", "1", "1");
        // This first call builds the shelf, as the preference is complete, and also gives the
        // manager the shelf. The find-teacher call below takes no shelf, but skipping it builds
        // this same one again.
        prompt.showNewVersionPromptInTargetController(shelf);
        run(0.6);
        auto screen = prompt.showFindTeacherPromptWithPresentView(true);
        run(0.6);
        ASSERT_EQ(home->presentedViewController(), screen) << device;
        auto skip = prompt.skipButton();
        ASSERT_TRUE(skip);
        EXPECT_EQ(skip->titleForState(ui::ControlState::Normal).value_or(""), "跳过");
        const gfx::Rect area = screen->view()->bounds();
        const bool pad = std::string(device) == "tablet";
        // The margins are measured from the button's far edges. On the tablet it starts 45 + 45 =
        // 90 points from the right and 25 + 25 = 50 from the bottom, on the phone 25 + 45 = 70 and
        // 10 + 25 = 35.
        EXPECT_EQ(skip->frame(), gfx::Rect(area.width() - (pad ? 45 : 25) - 45,
                                           area.height() - (pad ? 25 : 10) - 25, 45, 25))
            << device;
        const double bottom = skip->center().y;
        screen->searchBegan();
        run(0.7);
        // The button rises by 280 points while the search is active and must return to exactly
        // where it was, so repeated searches don't make it drift.
        EXPECT_DOUBLE_EQ(skip->center().y, bottom - 280);
        screen->searchEnded();
        run(0.7);
        EXPECT_DOUBLE_EQ(skip->center().y, bottom);

        // Read before the tap because the shelf has been built already. The skip must add exactly
        // one build.
        const int builds = shelf->bookShelfBuilds();
        ASSERT_TRUE(input->tap(skip));
        run(0.3);
        EXPECT_FALSE(home->presentedViewController());
        EXPECT_EQ(shelf->bookShelfBuilds(), builds + 1);
        // setUpHome makes a new home for each device, so the count is 1 both times.
        EXPECT_EQ(home->helps, 1);
    }
}

// An application ends the prompt through a notification, not through the skip button. The screen
// closes in the same way, but the help is not requested, since the student has just found a
// teacher.
TEST_F(StudentPromptTest, AnApplicationToATeacherEndsTheFindTeacherPrompt) {
    auto& prompt = StudentNewVersionPromptManager::sharedInstance();
    setPreference("初一", "1", "1");
    prompt.showNewVersionPromptInTargetController(shelf);
    prompt.showFindTeacherPromptWithPresentView(true);
    run(0.3);
    ASSERT_TRUE(home->presentedViewController());
    base::NotificationCenter::defaultCenter().post("MsgUpdateApplyStatusList");
    run(0.3);
    EXPECT_FALSE(home->presentedViewController());
    EXPECT_EQ(home->helps, 0);
}

}  // namespace
