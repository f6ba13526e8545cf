// The notes window of a teacher page: its notes paged in order with their titles and bodies, taps
// on the notes that leave it open, the tap on the dimmed page that closes it in 0.5 s, what the
// delegate hears, and how it looks on the tablet and on a phone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "PageViewsTestSupport.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/widgets/PLEUIScrollViewWithPageControl.h"
#include "src/templates/teacher/AdditionalWordInfoView.h"
#include "src/templates/teacher/PopupView.h"
#include "src/templates/teacher/TeacherBaseTemplateView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"

namespace popup_view_test {

// The same string is written out again as the "image" of the fourth note in notes(), because a raw
// literal cannot take the constant. Change both together, or the cached file and the note no
// longer match.
const char* kPictureId = "0123456789abcdef0123456789abcdef";

// Counts calls instead of noting that one came, so a doubled show or dismissal fails a test.
struct Listener : PopupViewDelegate {
    int shown = 0, dismissed = 0;
    void didPopupViewShow() override { ++shown; }
    void didPopupViewDismiss() override { ++dismissed; }
};

class PopupViewTest : public pageviewstest::World {
  protected:
    // A new listener for each test starts both counts at 0, which lets the tests compare them with
    // absolute numbers.
    void SetUp() override {
        World::SetUp();
        listener_ = std::make_shared<Listener>();
    }
    // The entries differ in form: a bare string with no title of its own, then objects of poptype
    // 1, 2, 3 and 7. The paging test's table follows this order, so a note added or moved here
    // needs the same change there.
    base::Value notes() {
        auto parsed = base::Json::parse(R"([
            "Speak slowly: the class is new.",
            {"poptype":1,"title":"Grammar","text":"Use the present perfect for experience."},
            {"poptype":2,"title":"Test point","text":"have + past participle"},
            {"poptype":3,"title":"Picture","image":"0123456789abcdef0123456789abcdef"},
            {"poptype":7,"title":"Only a title","text":"not shown"}])");
        // EXPECT and not ASSERT, since a fatal assertion can stand only in a function that returns
        // void.
        EXPECT_TRUE(parsed.ok());
        return parsed.value;
    }
    // A course picture in the resource cache under kPictureId.
    void cachePicture() {
        const auto path = PathTools::getResourcePath(kPictureId);
        // A failed ASSERT leaves this helper but not the test that called it, which goes on
        // without the picture.
        ASSERT_TRUE(path);
        ASSERT_TRUE(base::FileManager::createDirectory(
            std::filesystem::path(*path).parent_path().string()));
        // Without the variable the asset is looked up from the working directory.
        const char* root = std::getenv("PELINOR_SOURCE_DIR");
        ASSERT_TRUE(base::FileManager::copy(
            std::string(root ? root : ".") + "/assets/images/a cute doggy.jpg", *path));
    }
    // Runs the clock for 0.3 s before returning, so callers look at a window that has had time to
    // appear.
    std::shared_ptr<PopupView> open(const base::Value& notes) {
        auto popup = PopupView::create(notes, window_->bounds(), listener_);
        window_->addSubview(popup);
        driver_.runFor(0.3);
        return popup;
    }
    // The views on the pager's page `page`, of class T.
    template <class T>
    static std::vector<std::shared_ptr<T>> onPage(const PopupView& popup, int page) {
        // Looks at direct subviews of the scroll view and sorts them by their centre. The range is
        // half open: with a width of 400, page 1 takes centres from 400 up to but not including
        // 800, so no view counts for two pages.
        auto scroll = popup.infoView()->scrollViewWithPage()->scrollView();
        const double width = scroll->frame().width();
        std::vector<std::shared_ptr<T>> found;
        for (const auto& sub : scroll->subviews()) {
            auto typed = std::dynamic_pointer_cast<T>(sub);
            if (typed && sub->center().x >= page * width && sub->center().x < (page + 1) * width)
                found.push_back(typed);
        }
        return found;
    }
    // Joins the texts with "|", so comparing with a single title also proves that the page has no
    // second label with text: an extra one would give "Grammar|extra".
    static std::string labelsOf(const std::vector<std::shared_ptr<ui::Label>>& labels) {
        std::string text;
        for (const auto& l : labels) text += (text.empty() ? "" : "|") + l->text();
        return text;
    }
    std::shared_ptr<Listener> listener_;
};

TEST_F(PopupViewTest, NotesArePagedInOrderEachUnderItsTitle) {
    // The file has to be in place before the window is built from the notes.
    cachePicture();
    auto popup = open(notes());
    EXPECT_EQ(listener_->shown, 1) << "heard at once";
    auto pager = popup->infoView()->scrollViewWithPage();
    // Fatal, because the loop below relies on exactly these pages.
    ASSERT_EQ(pager->pageCount(), 5);

    struct Page {
        const char* title;
        const char* body;  // the text body, or nullptr
        bool picture;
        // Compared for pages with a body; the 0 of the others is never read.
        double fontSize;
    };
    const Page pages[] = {
        {"备注", "Speak slowly: the class is new.", false, 40},
        {"Grammar", "Use the present perfect for experience.", false, 40},
        {"Test point", "have + past participle", false, 40},
        {"Picture", nullptr, true, 0},
        {"Only a title", nullptr, false, 0},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(pages[i].title);
        EXPECT_EQ(labelsOf(onPage<ui::Label>(*popup, i)), pages[i].title);
        auto texts = onPage<ui::TextView>(*popup, i);
        // Must stay fatal and ahead of texts[0], which would read past the end of an empty vector.
        ASSERT_EQ(texts.size(), pages[i].body ? 1u : 0u);
        if (pages[i].body) {
            EXPECT_EQ(texts[0]->text(), pages[i].body);
            EXPECT_FALSE(texts[0]->isEditable());
            EXPECT_EQ(texts[0]->font().pointSize(), pages[i].fontSize);
        }
        bool picture = false;
        // The width limit tells a picture from small image views, which may be on a page without
        // failing the check.
        for (const auto& image : onPage<ui::ImageView>(*popup, i))
            picture = picture || image->frame().width() > 100;
        EXPECT_EQ(picture, pages[i].picture);
    }
}

TEST_F(PopupViewTest, TapsOnTheNotesKeepItOpenATapOutsideClosesIt) {
    auto page = TeacherBaseTemplateView::create(window_->bounds(), base::Value());
    window_->addSubview(page);
    // The page is both the parent and the delegate here, so its canSlide() shows what it does when
    // it hears of the show and the dismissal.
    auto popup = PopupView::create(notes(), page->bounds(), page);
    page->addSubview(popup);
    driver_.runFor(0.3);
    EXPECT_FALSE(page->canSlide()) << "no page turns under the window";

    auto text = onPage<ui::TextView>(*popup, 0).at(0);
    ASSERT_TRUE(driver_.tap(text));
    ASSERT_TRUE(driver_.tap(onPage<ui::Label>(*popup, 0).at(0)));
    // Twice the closing time: had either tap started a close, the window would be gone by the next
    // check.
    driver_.runFor(1);
    EXPECT_EQ(popup->superview(), page);
    EXPECT_FALSE(popup->isClosing());

    // Dragged aside, the box still shrinks towards the middle of the window.
    popup->dialogBoxBk()->setCenter({300, 250});
    ASSERT_TRUE(driver_.tapAt({1000, 740}));
    // Checked before the clock moves, so the closing state must be set by the tap itself.
    EXPECT_TRUE(popup->isClosing());
    EXPECT_EQ(popup->superview(), page) << "closing takes half a second";
    EXPECT_FALSE(page->canSlide());
    driver_.runFor(0.6);
    EXPECT_FALSE(popup->superview());
    EXPECT_TRUE(page->canSlide());
    // The page fills the window, so both share one centre. The box was moved to (300, 250) above,
    // so it reaches this point only if closing moves it.
    EXPECT_EQ(popup->dialogBoxBk()->center(), window_->bounds().center());
    EXPECT_DOUBLE_EQ(popup->bkImageView()->alpha(), 0);

    // With a listener that counts: one show, one dismissal, even for two taps.
    auto counted = open(notes());
    // This popup lies directly on the window and is the first in this test to use listener_, hence
    // the counts of 1 below.
    ASSERT_TRUE(driver_.tapAt({20, 20}));
    ASSERT_TRUE(driver_.tapAt({20, 20}));  // a second tap while it closes changes nothing
    driver_.runFor(0.6);
    EXPECT_EQ(listener_->shown, 1);
    EXPECT_EQ(listener_->dismissed, 1);
    EXPECT_FALSE(counted->superview());
}

TEST_F(PopupViewTest, EmptyOrBrokenNotesStillOpenAWindow) {
    struct Case {
        const char* name;
        base::Value notes;
        int pages;
    };
    const Case cases[] = {
        {"no notes", base::Value::array(), 0},
        {"not a list", base::Value("a string"), 0},
        {"a picture the cache lacks",
         base::Json::parse(R"([{"poptype":3,"title":"P",
            "image":"../../etc/passwd"}])")
             .value,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one listener, so its counts add up over the loop and are not checked
        // here.
        auto popup = open(c.notes);
        EXPECT_EQ(popup->infoView()->scrollViewWithPage()->pageCount(), c.pages);
        if (c.pages == 1) {
            EXPECT_EQ(labelsOf(onPage<ui::Label>(*popup, 0)), "P") << "the title still shows";
        }
        // Takes the window away at once, without the closing animation, so the next case does not
        // open on top of it.
        popup->removeFromSuperview();
    }
}

TEST_F(PopupViewTest, OnPhonesTheBoxIsSmallerAndTheTextsToo) {
    // The profile comes before the new window, which replaces the one the fixture had, and open()
    // then takes its bounds from the new one.
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4"));
    window_ = ui::Window::create();
    window_->makeKeyAndVisible();
    auto popup = open(notes());
    // With no rotation, a and d are the horizontal and vertical scale, so the box is drawn at 80
    // percent both ways.
    EXPECT_NEAR(popup->dialogBoxBk()->transform().a, 0.8, 1e-9);
    EXPECT_NEAR(popup->dialogBoxBk()->transform().d, 0.8, 1e-9);
    // On this phone the bare string gets 16 and the poptype 2 note 20, while the tablet gives both
    // 40.
    EXPECT_EQ(onPage<ui::TextView>(*popup, 0).at(0)->font().pointSize(), 16);
    EXPECT_EQ(onPage<ui::TextView>(*popup, 2).at(0)->font().pointSize(), 20);
}

TEST_F(PopupViewTest, NotesWindowOnTheTablet) {
    auto page = TeacherBaseTemplateView::create(window_->bounds(), base::Value());
    page->setBackgroundColor(gfx::Color::fromRGB255(60, 120, 90));
    window_->addSubview(page);
    page->addSubview(PopupView::create(notes(), page->bounds(), page));
    driver_.runFor(0.5);
    // Checks that the picture could be taken, not what it shows; judging the look is left to a
    // person.
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("teacher-notes-window.png")));
}

}  // namespace popup_view_test
