// The base of every teacher page: its set-up order, page turns by swipe and arrow, the teacher's
// remark and the notes window, deletion with a saved picture, the review sign and the exam-item
// selection box.

#include <gtest/gtest.h>

#include "PageViewsTestSupport.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/SettingInfoManager.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/pages/AuditViewController.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/PLETeacherArticleAnnotationTextView.h"
#include "src/templates/teacher/PopupView.h"
#include "src/templates/teacher/TeacherBaseTemplateView.h"
#include "testing/GestureInput.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TextView.h"

namespace teacher_base_template_test {

using base::Value;
using pageviewstest::Recorder;
using Strings = std::vector<std::string>;

// The frame given to the pages here. Literal values in the tests come from it, such as the centre
// (512, 384) and the right edge 1024, so they change together.
const gfx::Rect kTablet{0, 0, 1024, 768};

// Bad JSON marks the test as failed, with the text in the message, but does not stop it: the
// function returns a value, where the stopping form of the check cannot be used.
Value parseJson(const char* json) {
    auto result = base::Json::parse(json);
    EXPECT_TRUE(result.ok()) << json;
    return result.value;
}

// Notes every set-up step it is sent, with the engine type it reads meanwhile.
class RecordingTemplate : public TeacherBaseTemplateView {
  public:
    using TeacherBaseTemplateView::TeacherBaseTemplateView;
    // Runs in step with typesSeen: entry i of both belongs to the same set-up step.
    Strings steps;
    std::vector<std::int64_t> typesSeen;

  protected:
    // Called first in each override, so a step is listed before anything its base version goes on
    // to call, and the engine type is the one in force as the step begins.
    void note(const char* step) {
        steps.push_back(step);
        typesSeen.push_back(testViewManagerType());
    }
    // This step is noted and nothing more, as are countTeachInfo, prepareAudit and getExamItemId
    // below. The other overrides also call the base, because the test looks at the views they
    // make.
    void initVariables() override { note("initVariables"); }
    void createBackground() override {
        note("createBackground");
        TeacherBaseTemplateView::createBackground();
    }
    void createBackScrollView() override {
        note("createBackScrollView");
        TeacherBaseTemplateView::createBackScrollView();
    }
    void addCommonObservers() override {
        note("addCommonObservers");
        TeacherBaseTemplateView::addCommonObservers();
    }
    void createCustomView() override {
        note("createCustomView");
        TeacherBaseTemplateView::createCustomView();
    }
    void addGesture() override {
        note("addGesture");
        TeacherBaseTemplateView::addGesture();
    }
    void createFlipButton() override {
        note("createFlipButton");
        TeacherBaseTemplateView::createFlipButton();
    }
    void countTeachInfo() override { note("countTeachInfo"); }
    void prepareAudit() override { note("prepareAudit"); }
    void getExamItemId() override { note("getExamItemId"); }
    // The base has to run here, as the test expects a select button on pages made while exam items
    // are being picked.
    void createSelectBox() override {
        note("createSelectBox");
        TeacherBaseTemplateView::createSelectBox();
    }
};

// What the exam-item store answers for the exam page below.
struct ExamStoreAnswers {
    bool selected = false;
    bool repeated = false;
};
// A global, because the page asks for these answers while it is being made, before a test holds a
// pointer to it. Tests therefore fill it before they call show().
ExamStoreAnswers examStore;

// An exam item page: its item id comes from the record.
class ExamItemPage : public TeacherBaseTemplateView {
  public:
    using TeacherBaseTemplateView::TeacherBaseTemplateView;
    // Reads the global at every call and keeps no copy, so a test can change the answer under a
    // page that is already on screen.
    bool isItemSelected() override { return examStore.selected; }
    bool isItemRepeated() override { return examStore.repeated; }

  protected:
    // Set-up calls this while exam items are being picked, just before createSelectBox, so the id
    // is in place when the box is made.
    void getExamItemId() override { examItemId_ = info_.get("id").stringValue(); }
};

// Counts the two calls separately, so a test can tell a button that was shown once and removed
// once from one that was announced again.
class DelegateRecorder : public CourseTemplateViewDelegate {
  public:
    void didAdditionalInfoButtonShowed() override { ++showed; }
    void didAdditionalInfoButtonRemoved() override { ++removed; }
    int showed = 0;
    int removed = 0;
};

class TeacherBaseTemplateViewTest : public pageviewstest::World {
  protected:
    void SetUp() override {
        World::SetUp();
        // The answers outlive a test because they are global; without this a selected or repeated
        // item would leak into the next one.
        examStore = {};
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        // The storage is opened after the user's folder has been made, and if the folder fails the
        // test stops here.
        TeacherStorageWrapper::sharedInstance()->initStorage();
        // The category id becomes the first part of the file name that the deletion test expects,
        // "c1-p3-7".
        TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c1"));
    }
    template <class T = TeacherBaseTemplateView>
    std::shared_ptr<T> show(const char* json) {
        // Puts the page in the window and lets a moment pass, for tests that tap, swipe or take
        // pictures. Tests that need only the made page call make directly.
        auto page = ui::View::make<T>(kTablet, parseJson(json));
        window_->addSubview(page);
        driver_.runFor(0.1);
        return page;
    }
    // Reads straight from the storage and not through a page. An empty optional means that no
    // remark is stored, which is different from a stored empty text.
    static std::optional<std::string> storedRemark(const std::string& pageId) {
        return TeacherStorageWrapper::sharedInstance()->getPageRemarkWithUsername_pageId("alice",
                                                                                         pageId);
    }
    // A single tap and the wait for the double tap that does not come.
    void tapAt(gfx::Point p) {
        // A failure here leaves this helper only; the calling test goes on and fails at its own
        // checks.
        ASSERT_TRUE(driver_.tapAt(p));
        driver_.runFor(0.5);
    }
};

TEST_F(TeacherBaseTemplateViewTest, SetUpRunsItsStepsInOrderWhileTheEngineTypeReadsZero) {
    const Strings common = {"initVariables",      "createBackground", "createBackScrollView",
                            "addCommonObservers", "createCustomView", "addGesture"};
    struct Case {
        const char* name;
        bool directionButtons;
        bool pickingExamItems;
        // The steps that follow the common ones. Arrows add createFlipButton in front, picking
        // adds two steps at the end, and "both" has the two effects together.
        Strings after;
    };
    const Case cases[] = {
        {"plain", false, false, {"countTeachInfo", "prepareAudit"}},
        {"arrows", true, false, {"createFlipButton", "countTeachInfo", "prepareAudit"}},
        {"picking exam items",
         false,
         true,
         {"countTeachInfo", "prepareAudit", "getExamItemId", "createSelectBox"}},
        {"both",
         true,
         true,
         {"createFlipButton", "countTeachInfo", "prepareAudit", "getExamItemId",
          "createSelectBox"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both switches are set before the page is made, since set-up reads them to choose its
        // steps.
        SettingInfoManager::sharedInstance().setShowDirectionButton(c.directionButtons);
        TeacherGlobal::sharedInstance().setIsSelectingExamItem(c.pickingExamItems);
        // As the page creator does: the engine type is set once the template is made.
        auto page = ui::View::make<RecordingTemplate>(kTablet, parseJson(R"({"checksum":"p1"})"));
        // Set after make has returned, when all the steps have run. That is why each of them is
        // expected to have read 0.
        page->setTestViewManagerType(1);

        Strings expected = common;
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        // Compares whole lists, so a step that is missing, doubled, added or moved fails the test.
        EXPECT_EQ(page->steps, expected);
        // One zero for each expected step: 6 + 2 = 8 for the plain page, 6 + 5 = 11 with arrows
        // and picking together.
        EXPECT_EQ(page->typesSeen, std::vector<std::int64_t>(expected.size(), 0));
        EXPECT_EQ(page->testViewManagerType(), 1);
        EXPECT_EQ(page->selectButton() != nullptr, c.pickingExamItems);

        ASSERT_TRUE(page->backgroundView());
        EXPECT_EQ(page->backgroundView()->frame(), kTablet);
        ASSERT_TRUE(page->backScrollView());
        // The content is as large as the page, so there is nothing to scroll at first.
        EXPECT_EQ(page->backScrollView()->contentSize(), kTablet.size);
        EXPECT_FALSE(page->backScrollView()->bounces());
        EXPECT_EQ(page->courseFunctionButtonManager()->container(), page);
        EXPECT_TRUE(page->annotationTools());
        EXPECT_TRUE(page->canSlide());
        EXPECT_EQ(page->uiScale(), 1.0);
    }
}

TEST_F(TeacherBaseTemplateViewTest, SwipesAndArrowsTurnTheWayTheyPointUnlessTurningIsOff) {
    // Has to come before show(), because the arrows are made during set-up.
    SettingInfoManager::sharedInstance().setShowDirectionButton(true);
    auto page = show(R"({"checksum":"p1","popup":["a note"]})");
    // The last four views are the left strip and arrow, then the right strip and arrow.
    const auto& views = page->subviews();
    // The size is unsigned, so with fewer than four views the subtraction below would wrap round
    // to a huge index; the test must stop first.
    ASSERT_GE(views.size(), 4u);
    // Filled in view order: 0 left strip, 1 left arrow, 2 right strip, 3 right arrow. The index
    // arithmetic below relies on that.
    std::vector<std::shared_ptr<ui::Button>> flips;
    for (std::size_t i = views.size() - 4; i < views.size(); ++i) {
        flips.push_back(std::dynamic_pointer_cast<ui::Button>(views[i]));
        ASSERT_TRUE(flips.back()) << i;
    }
    // The tag equals the direction that the button later posts: 1 for the previous page on the
    // left, 0 for the next page on the right.
    EXPECT_EQ(
        (std::vector<int>{flips[0]->tag(), flips[1]->tag(), flips[2]->tag(), flips[3]->tag()}),
        (std::vector<int>{1, 1, 0, 0}));
    // Each strip is as wide as its arrow, 0.8 of the page high, along the page's side.
    for (std::size_t strip : {0u, 2u}) {
        // Adding 1 to a strip's index gives its arrow. The strip starts at the top and is 768 ×
        // 0.8 = 614.4 high; the left one begins at x 0 and the right one ends at 1024.
        const gfx::Rect frame = flips[strip]->frame();
        EXPECT_EQ(frame.width(), flips[strip + 1]->frame().width());
        EXPECT_DOUBLE_EQ(frame.height(), 768 * 0.8);
        EXPECT_EQ(frame.y(), 0);
        EXPECT_EQ(strip == 0 ? frame.x() : frame.x() + frame.width(), strip == 0 ? 0 : 1024);
    }
    // The arrows are centred on the page, 768 / 2 = 384, and not on the shorter strip, whose
    // middle is at 307.2.
    EXPECT_EQ(flips[1]->center().y, 384);
    EXPECT_EQ(flips[3]->center().x, 1024 - flips[3]->frame().width() / 2);

    ui::testing::GestureInput input;
    struct Case {
        const char* name;
        std::function<void()> act;
        // Each case below fills this in, and the loop reads it without asking.
        std::optional<std::int64_t> turn;
    };
    auto arrowTap = [&](std::size_t i) {
        // The index is captured by value because arrowTap's parameter is gone when the case runs;
        // the buttons may stay a reference, as they live to the end of the test. The direction in
        // swipe is copied for the same reason. The action is sent directly to the button, without
        // a touch.
        return [&, i] { flips[i]->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside); };
    };
    auto swipe = [&](unsigned direction) {
        return [&, direction] {
            ASSERT_TRUE(input.swipe(page, direction, 200));
            driver_.runFor(0.5);
        };
    };
    const Case cases[] = {
        {"swipe right: previous page", swipe(ui::SwipeDirection::Right), 1},
        {"swipe left: next page", swipe(ui::SwipeDirection::Left), 0},
        {"left strip", arrowTap(0), 1},
        {"left arrow", arrowTap(1), 1},
        {"right strip", arrowTap(2), 0},
        {"right arrow", arrowTap(3), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so the count of one means that this action alone turned
        // the page, and turned it once.
        Recorder swiped("DidPageSwiped");
        c.act();
        ASSERT_EQ(swiped.posts.size(), 1u);
        EXPECT_EQ(swiped.posts[0].userInfo.get("SwipeDirectionKey").asInt(), *c.turn);
    }

    // While the notes window shows, a swipe does not turn the page; once closed it does again.
    Recorder swiped("DidPageSwiped");
    // Works because the page's record has a note, which gives the window something to show.
    page->showAdditionalInfo();
    auto popup = std::dynamic_pointer_cast<PopupView>(driver_.findViewByClass("PopupView"));
    ASSERT_TRUE(popup);
    EXPECT_FALSE(page->canSlide());
    swipe(ui::SwipeDirection::Left)();
    EXPECT_TRUE(swiped.posts.empty());
    popup->handleTap();
    // Gives the window time to go away; turning is allowed again after that.
    driver_.runFor(1);
    EXPECT_TRUE(page->canSlide());
    swipe(ui::SwipeDirection::Left)();
    // Two swipes were made since this recorder began, one under the window and one after it
    // closed. Only the second is posted, and it is not joined by a delayed first.
    EXPECT_EQ(swiped.posts.size(), 1u);

    // With turning switched off nothing turns the page.
    TeacherGlobal::sharedInstance().setCanSwipe(false);
    swipe(ui::SwipeDirection::Right)();
    // The arrows have to obey the switch as well as the swipe, so one on each side is tried; the
    // count stays at 1.
    arrowTap(3)();
    arrowTap(0)();
    EXPECT_EQ(swiped.posts.size(), 1u);
}

TEST_F(TeacherBaseTemplateViewTest, AFirstRemarkAddsTheInformationButtonAndAnEmptiedOneRemovesIt) {
    // An empty list of notes counts as no notes, so this page begins without an information
    // button.
    auto page = show(R"({"checksum":"p1","popup":[]})");
    auto delegate = std::make_shared<DelegateRecorder>();
    page->setDelegate(delegate);
    EXPECT_FALSE(page->additionalInfoButton()) << "no notes and no remark";

    // The option menu asks the page on screen for a remark.
    base::NotificationCenter::defaultCenter().post("MsgAddRemark");
    ASSERT_TRUE(page->remarkTextView());
    EXPECT_TRUE(page->remarkTextView()->isFirstResponder());
    EXPECT_EQ(page->remarkMask()->frame(), kTablet);
    EXPECT_TRUE(page->remarkMask()->isExclusiveTouch());
    EXPECT_EQ(page->remarkTextView()->text(), "");
    // Placed in the view directly, without typing; nothing is stored until the tap on the mask.
    page->remarkTextView()->setText("Ask who has been to a zoo");
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("teacher-remark-editor.png")));

    // A tap inside the box is for editing; a tap on the mask saves and closes.
    const gfx::Rect box = page->remarkBk()->frame();
    tapAt({box.x() + box.width() / 2, box.y() + box.height() / 2});
    ASSERT_TRUE(page->remarkTextView()) << "still editing";
    // This point lies in the corner of the page, on the mask and outside the box.
    tapAt({20, 20});
    EXPECT_FALSE(page->remarkTextView());
    EXPECT_FALSE(page->remarkMask());
    EXPECT_EQ(storedRemark("p1"), "Ask who has been to a zoo");
    // The first remark gives the page something to show, so the button appears at once, in the row
    // of function buttons, and the delegate hears of it once.
    ASSERT_TRUE(page->additionalInfoButton());
    EXPECT_EQ(page->additionalInfoButton()->type(), 9);
    EXPECT_EQ(page->courseFunctionButtonManager()->buttonList().size(), 1u);
    EXPECT_EQ(delegate->showed, 1);

    // Another page with the same id finds the stored remark.
    auto again =
        ui::View::make<TeacherBaseTemplateView>(kTablet, parseJson(R"({"checksum":"p1"})"));
    EXPECT_TRUE(again->additionalInfoButton());
    EXPECT_EQ(again->pageRemark(), "Ask who has been to a zoo");
    // The second page is dropped before the next remark request is posted, so that it cannot take
    // part in answering it.
    again.reset();

    // Emptying the only remark deletes it and takes the button away.
    base::NotificationCenter::defaultCenter().post("MsgAddRemark");
    ASSERT_TRUE(page->remarkTextView());
    EXPECT_EQ(page->remarkTextView()->text(), "Ask who has been to a zoo");
    page->remarkTextView()->setText("");
    tapAt({20, 20});
    // The stored remark is gone altogether; an empty text left in storage would not pass this
    // check.
    EXPECT_EQ(storedRemark("p1"), std::nullopt);
    EXPECT_FALSE(page->additionalInfoButton());
    EXPECT_TRUE(page->courseFunctionButtonManager()->buttonList().empty());
    // Still 1: opening the editor for a second time did not announce the button again.
    EXPECT_EQ(delegate->showed, 1);
    EXPECT_EQ(delegate->removed, 1);
}

TEST_F(TeacherBaseTemplateViewTest, APageWithoutIdHasNoRemarkAndTurnsRemarksOff) {
    struct Case {
        const char* record;
        bool canAddRemark;
    };
    // A missing id and an empty one must behave alike. The second record also has a note, to show
    // that notes alone bring no button when there is no id.
    const Case cases[] = {{R"({"checksum":"p1"})", true},
                          {R"({"popup":["a note"]})", false},
                          {R"({"checksum":""})", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        auto page = ui::View::make<TeacherBaseTemplateView>(kTablet, parseJson(c.record));
        // Set to the opposite of the expected value, so the check below passes only if the page
        // really writes the switch when its transition ends.
        TeacherGlobal::sharedInstance().setCanAddRemark(!c.canAddRemark);
        page->whenPageTransitionFinished();
        EXPECT_EQ(TeacherGlobal::sharedInstance().canAddRemark(), c.canAddRemark);
        if (!c.canAddRemark) {
            EXPECT_FALSE(page->additionalInfoButton()) << "notes need a page id";
        }
    }
}

TEST_F(TeacherBaseTemplateViewTest, TheRemarkBoxMakesRoomForTheKeyboard) {
    auto page = show(R"({"checksum":"p1"})");
    page->addRemark();
    ASSERT_TRUE(page->remarkTextView());
    // The place and height of the box are read from the page, so the expected heights follow the
    // layout and only the keyboard's numbers are fixed.
    const double top = page->remarkBk()->frame().y();
    const double boxHeight = page->remarkBk()->bounds().height();
    // Posts the given notification with the same begin frame each time: a keyboard 264 high that
    // starts just below the page, at y 768. The results below therefore differ by the order of the
    // posts, not by their data.
    auto post = [](const char* name) {
        base::NotificationCenter::defaultCenter().post(
            name, Value(),
            Value::dictionary({{ui::KeyboardFrameBeginUserInfoKey,
                                ui::Keyboard::rectValue({0, 768, 1024, 264})}}));
    };
    post(ui::KeyboardWillHideNotification);
    // With no keyboard the text fills the box less 20.
    EXPECT_EQ(page->remarkTextView()->frame().height(), boxHeight - 20);
    post(ui::KeyboardWillShowNotification);
    // The text ends 20 above the keyboard. If the box began at y 100, the height would be 768 -
    // 100 - 264 - 20 = 384.
    EXPECT_EQ(page->remarkTextView()->frame().height(), 768 - top - 264 - 20);
    // A frame change while the keyboard is up: the next show measures from the keyboard value.
    post(ui::KeyboardWillChangeFrameNotification);
    post(ui::KeyboardWillShowNotification);
    // The lower limit keeps the height from going below zero: a box at y 100 would give 264 - 100
    // - 20 = 144, one at y 250 would give -6 and so 0.
    EXPECT_EQ(page->remarkTextView()->frame().height(), std::max(0.0, 264 - top - 20));
    // Hiding brings back the full height and also ends the effect of the frame change, as the last
    // two posts show.
    post(ui::KeyboardWillHideNotification);
    EXPECT_EQ(page->remarkTextView()->frame().height(), boxHeight - 20);
    // A change while the keyboard is down is not remembered.
    post(ui::KeyboardWillChangeFrameNotification);
    post(ui::KeyboardWillShowNotification);
    EXPECT_EQ(page->remarkTextView()->frame().height(), 768 - top - 264 - 20);
}

TEST_F(TeacherBaseTemplateViewTest, TheNotesWindowListsTheRemarkFirstThenTheNotesInOrder) {
    // Stored before the pages are made and under their id "p2". The case with "p9" finds no remark
    // and so lists its notes alone.
    ASSERT_TRUE(TeacherStorageWrapper::sharedInstance()->addPageRemarkWithUsername_pageId_remark(
        "alice", "p2", "Start with the picture"));
    struct Case {
        const char* name;
        const char* record;
        const char* notes;
    };
    // The first case mixes a plain text with a note that is a dictionary, and both must come
    // through unchanged. In the last one the notes are a text where a list belongs, so they are
    // left out and the remark stands alone.
    const Case cases[] = {
        {"remark and two notes",
         R"({"checksum":"p2","popup":["Zebras have stripes",
            {"poptype":1,"title":"Grammar","text":"There is / There are"}]})",
         R"(["Start with the picture","Zebras have stripes",
            {"poptype":1,"title":"Grammar","text":"There is / There are"}])"},
        {"notes only", R"({"checksum":"p9","popup":["one","two"]})", R"(["one","two"])"},
        {"notes that are not a list", R"({"checksum":"p2","popup":"one"})",
         R"(["Start with the picture"])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = show(c.record);
        ASSERT_TRUE(page->additionalInfoButton());
        EXPECT_EQ(page->additionalInfoNotes(), parseJson(c.notes));
        // Opens the window by way of the button's own action, so the link between button and
        // window is tested too.
        page->additionalInfoButton()->button()->sendActionsForControlEvents(
            ui::ControlEvent::TouchUpInside);
        auto popup = driver_.findViewByClass("PopupView");
        ASSERT_TRUE(popup);
        // The window lies inside the page, so taking the page away at the end of the case removes
        // it as well, and the next search finds the new one.
        EXPECT_EQ(popup->superview(), page);
        EXPECT_EQ(popup->frame(), kTablet);
        // This compares the pointers and not the letters. It works because c refers to the element
        // of the array itself, so the first case holds the very same pointer.
        if (c.name == cases[0].name) {
            EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("teacher-notes-window.png")));
        }
        page->removeFromSuperview();
    }
}

TEST_F(TeacherBaseTemplateViewTest, DeletingAPageSavesItsPictureAndSaysWhetherItDid) {
    const std::string folder = *PathTools::getUserSavedRemovedPagesPath();
    // The class id ends the picture's file name; together with the category "c1" and the page id
    // "p3" that gives "c1-p3-7".
    TeacherGlobal::sharedInstance().setCurrentClassId(7);
    struct Case {
        const char* name;
        const char* record;
        bool folderIsAFile;
        bool captured;
        std::optional<std::string> word;
    };
    // The word is sent when the list has exactly one entry with a word; two entries send none. It
    // does not depend on the picture: the page with "../p5" cannot save one but still sends
    // "kiwi".
    const Case cases[] = {
        {"a word page", R"({"checksum":"p3","list":[{"word":"apple","image":"i1"}]})", false, true,
         "apple"},
        {"two words", R"({"checksum":"p4","list":[{"word":"apple"},{"word":"pear"}]})", false, true,
         std::nullopt},
        {"an id that cannot name a file", R"({"checksum":"../p5","list":[{"word":"kiwi"}]})", false,
         false, "kiwi"},
        {"no id", R"({"list":[]})", false, false, std::nullopt},
        {"the folder cannot be made", R"({"checksum":"p6"})", true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the folder. This also clears the plain file that a case may
        // have put in its place.
        base::FileManager::remove(folder);
        if (c.folderIsAFile) {
            // A plain file under the folder's name keeps the folder from being made, which forces
            // the save to fail.
            ASSERT_TRUE(base::FileManager::writeFileAtomically(folder, "x"));
        }
        auto page = show(c.record);
        Recorder deleted("DidPageDeleted");
        base::NotificationCenter::defaultCenter().post("MsgDeletePage");
        // The deletion is posted once even when the picture could not be saved; the failure is
        // reported inside the post and does not hold it back.
        ASSERT_EQ(deleted.posts.size(), 1u);
        const Value info = deleted.posts[0].userInfo;
        EXPECT_FALSE(deleted.posts[0].object.object()) << "no sender";
        EXPECT_EQ(info.get("CaptureScreenKey").asBool(), c.captured);
        // Without a word the key itself has to be absent, and not present with an empty text.
        EXPECT_EQ(info.has("BigImageWordKey"), c.word.has_value());
        if (c.word) {
            EXPECT_EQ(info.get("BigImageWordKey").stringValue(), *c.word);
        }

        const std::string path =
            TeacherGlobal::sharedInstance().getDeletedImagePathByPageId(page->getPageId());
        if (c.captured) {
            // The page id may be read without a check here, because the cases that save a picture
            // have one.
            EXPECT_EQ(path, folder + "/c1-" + *page->getPageId() + "-7");
            const auto bytes = base::FileManager::readFile(path);
            ASSERT_TRUE(bytes);
            ASSERT_GE(bytes->size(), 2u);
            EXPECT_EQ((*bytes)[0], 0xFF) << "a JPEG";
            EXPECT_EQ((*bytes)[1], 0xD8);
        } else if (!c.folderIsAFile) {
            const auto names = base::FileManager::contentsOfDirectory(folder);
            // No folder at all and an empty folder are both accepted.
            EXPECT_TRUE(!names || names->empty()) << "nothing written anywhere";
        }
        page->removeFromSuperview();
    }
}

TEST_F(TeacherBaseTemplateViewTest, TheReviewSignFollowsTheStateAndCount) {
    struct Case {
        int state;
        int count;
        bool untreated;
        const char* sign;
    };
    // The flag picks the left side of a change: state 3 with count 2 reads "□ → √" when untreated
    // and "○ → √" when not. State 5 reads "□", as state 0 does.
    const Case cases[] = {
        {0, 0, true, "□"},         {0, 0, false, "□"},       {2, 2, true, "○"},
        {3, 2, true, "□ → √"},     {3, 2, false, "○ → √"},   {4, 2, false, "√"},
        {-1, 3, false, "×"},       {1001, 5, true, "☆"},     {5, 2, false, "□"},
        {1002, 5, false, "☆ → √"}, {1000, 5, true, "○ → ☆"}, {1, 3, true, "□ → ○"},
        {0, 3, false, "□"},
    };
    for (const Case& c : cases) {
        // signText needs no page, so the table is checked without building views.
        EXPECT_EQ(TeacherBaseTemplateView::signText(c.state, c.count, c.untreated), c.sign)
            << c.state << ", " << c.count << ", " << c.untreated;
    }

    auto page = show(R"({"checksum":"p1","audit":"a1"})");
    // Two signs one after the other: the first would read "□ → √" and must be gone when the
    // second, "√", is in.
    page->showSign(3, 2, true);
    page->showSign(4, 2, false);
    // Looks for labels that lie directly on the page, so an old sign left behind would be found as
    // a second one.
    auto signs = driver_.findViews(
        [&](const ui::View& v) { return v.className() == "Label" && v.superview() == page; });
    ASSERT_EQ(signs.size(), 1u) << "a new sign replaces the old one";
    auto sign = std::dynamic_pointer_cast<ui::Label>(signs[0]);
    EXPECT_EQ(sign->text(), "√");
    // The middle of a page of 1024 by 768.
    EXPECT_EQ(sign->center(), gfx::Point(512, 384));
    EXPECT_EQ(sign->shadowOffset(), gfx::Size(2, 2));
}

TEST_F(TeacherBaseTemplateViewTest, TheCourseScreensReviewRequestOpensTheReviewOnceTheSignIsIn) {
    // Made before either page, so it also catches a review that opens too early.
    Recorder shown("ShowAudit");
    {
        auto page = show(R"({"checksum":"p1"})");
        base::NotificationCenter::defaultCenter().post("MsgBeginAudit");
        EXPECT_FALSE(page->auditViewController()) << "no review without an audit id";
        // Asking directly must do no more than the notification did: without an audit id nothing
        // is posted.
        page->showAudit();
        EXPECT_TRUE(shown.posts.empty());
        page->removeFromSuperview();
    }
    // Switched off first, so that finding it on later shows that opening the review turned it on.
    TeacherGlobal::sharedInstance().setIsAuditMode(false);
    auto page = show(R"({"checksum":"p1","audit":"a1"})");
    base::NotificationCenter::defaultCenter().post("MsgBeginAudit");
    // The request makes the controller at once but holds back the post; the page has to remember
    // that a review was asked for until the sign comes.
    ASSERT_TRUE(page->auditViewController()) << "the records are being fetched";
    EXPECT_EQ(page->auditViewController()->auditId(), "a1");
    EXPECT_TRUE(shown.posts.empty()) << "waits for the sign";

    page->showSign(2, 2, false);  // the records arrive
    ASSERT_EQ(shown.posts.size(), 1u);
    EXPECT_EQ(shown.posts[0].userInfo.get("AuditIdKey").stringValue(), "a1");
    // Compares addresses: the post must carry the page's own controller. The cast brings that
    // pointer to the base type in which the value hands out objects.
    EXPECT_EQ(shown.posts[0].userInfo.get("AuditViewControllerKey").object().get(),
              static_cast<base::Object*>(page->auditViewController().get()));
    EXPECT_TRUE(TeacherGlobal::sharedInstance().isAuditMode());

    page->showSign(2, 2, false);  // a refresh does not open it again
    EXPECT_EQ(shown.posts.size(), 1u);
    base::NotificationCenter::defaultCenter().post("MsgBeginAudit");
    // The earlier request was used up by the first post, so it takes a new one to open the review
    // again, and this time there is no wait.
    EXPECT_EQ(shown.posts.size(), 2u) << "with the sign in, at once";
}

TEST_F(TeacherBaseTemplateViewTest, TheSelectionBoxShowsTheStateAndTheRepeatedNotice) {
    // Read during set-up, so it must be on before the pages are shown.
    TeacherGlobal::sharedInstance().setIsSelectingExamItem(true);
    struct Case {
        const char* name;
        const char* examType;
        bool selected;
        bool repeated;
        const char* picture;
        const char* pictureAfterTap;
    };
    // The type of exam item decides the picture of an unselected box: white for reading and
    // jumbled sentences, black for multiple choice. The selected picture is the same for all
    // three.
    const Case cases[] = {
        {"reading, unselected", "reading_comprehension", false, false, "question_select_white.png",
         "question_selected.png"},
        {"jumbled, unselected", "jumbled_sentence", false, false, "question_select_white.png",
         "question_selected.png"},
        {"choice, unselected, repeated", "multiple_choice", false, true,
         "question_select_black.png", "question_selected.png"},
        {"choice, selected", "multiple_choice", true, false, "question_selected.png",
         "question_select_black.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled before show(), because the page reads both answers while the box is being made.
        examStore = {c.selected, c.repeated};
        const std::string record =
            std::string(R"({"checksum":"q1","id":"item7","examtype":")") + c.examType + "\"}";
        auto page = show<ExamItemPage>(record.c_str());
        EXPECT_EQ(page->examItemId(), "item7");
        ASSERT_TRUE(page->selectButton());
        EXPECT_EQ(page->checked(), c.selected);
        EXPECT_EQ(page->getQuestionButtonImageByChecked(page->checked()), c.picture);
        EXPECT_EQ(page->repeatedNoticeLabel() != nullptr, c.repeated);
        if (c.repeated) {
            EXPECT_TRUE(driver_.hasText("本题在同版其他测验中已出过"));
            const gfx::Rect notice = page->repeatedNoticeLabel()->frame();
            // The notice keeps 20 from the right side and 20 from the top: its right edge is at
            // 1024 - 20 = 1004, however wide the text is.
            EXPECT_EQ(notice.x() + notice.width(), 1024 - 20);
            EXPECT_EQ(notice.y(), 20);
        }

        // Begins after the page is shown, so what it records is the tap and the rule change that
        // follow.
        Recorder changed("MsgQuestionSelectStateChanged");
        page->selectButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
        EXPECT_EQ(page->checked(), !c.selected) << "a repeated item is still selected";
        EXPECT_EQ(page->getQuestionButtonImageByChecked(page->checked()), c.pictureAfterTap);
        ASSERT_EQ(changed.posts.size(), 1u);
        // The post carries the state after the tap, so an item that began unselected sends true.
        EXPECT_EQ(changed.posts[0].object.asBool(), !c.selected);

        // A rule change re-reads the store.
        examStore.selected = true;
        base::NotificationCenter::defaultCenter().post("MsgSelectedRuleChanged");
        EXPECT_TRUE(page->checked());
        // The rule change posts even if the state stays as it was: an item that began unselected
        // is already checked by the tap, and the store then says selected again.
        EXPECT_EQ(changed.posts.size(), 2u);
        page->removeFromSuperview();
    }

    // Pages made outside picking have no box and stay silent on a rule change.
    TeacherGlobal::sharedInstance().setIsSelectingExamItem(false);
    auto page = show<ExamItemPage>(R"({"checksum":"q2","id":"item8"})");
    EXPECT_FALSE(page->selectButton());
    Recorder changed("MsgQuestionSelectStateChanged");
    base::NotificationCenter::defaultCenter().post("MsgSelectedRuleChanged");
    // Listeners would take a post from here for a real selection, so a page without a box must not
    // answer the notification.
    EXPECT_TRUE(changed.posts.empty());
}

TEST_F(TeacherBaseTemplateViewTest, TheFootnotePanelGrowsInAndShrinksAway) {
    // The text has a footnote mark and, on its own line, the note that belongs to it.
    auto page = show(R"({"checksum":"p1","text":"A zebra[^1] runs.\n[^1]: a striped horse"})");
    page->showAnnotationTextView();
    // The test holds its own pointer to the panel, so it can still ask for the panel's parent
    // after the page has let go of it.
    auto panel = page->annotationTextView();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->superview(), page);
    EXPECT_TRUE(panel->transform().isIdentity()) << "the model holds the end of the animation";
    // Finds the button behind the panel by its size: of the buttons lying directly on the page, it
    // is the one that covers all of it.
    auto background = driver_.findView([&](const ui::View& v) {
        return v.className() == "Button" && v.superview() == page && v.frame() == kTablet;
    });
    ASSERT_TRUE(background);
    EXPECT_DOUBLE_EQ(background->alpha(), 0.45);

    std::dynamic_pointer_cast<ui::Button>(background)
        ->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    // Closing is animated: after 0.1 seconds the panel is still in the page, and after 0.3 in all
    // both views are out and the page's own pointer is empty.
    driver_.runFor(0.1);
    EXPECT_EQ(panel->superview(), page) << "still shrinking";
    driver_.runFor(0.2);
    EXPECT_FALSE(panel->superview());
    EXPECT_FALSE(background->superview());
    EXPECT_FALSE(page->annotationTextView());
}

TEST_F(TeacherBaseTemplateViewTest, TheAlterButtonAndTheHelpOverlaySitWhereAsked) {
    auto page = show(R"({"checksum":"p1"})");
    page->createAlterButton("sentenceButton.png", {10, 20});
    ASSERT_TRUE(page->alterButton());
    // The offset counts from the lower right corner, and 51 is half the button's size: the centre
    // is at 1024 - 51 - 10 = 963 and 768 - 51 - 20 = 697.
    EXPECT_EQ(page->alterButton()->center(), gfx::Point(1024 - 51 - 10, 768 - 51 - 20));
    EXPECT_TRUE(page->alterButton()->isExclusiveTouch());
    EXPECT_TRUE(page->courseFunctionButtonManager()->buttonList().empty()) << "not in the row";

    page->showNewVersionHelpViewAtPoint({100, 50}, "additionalInfoButton.png");
    auto overlay = page->helpBackview();
    ASSERT_TRUE(overlay);
    // The last view lies on top, so the overlay covers the page's buttons while it is shown.
    EXPECT_EQ(page->subviews().back(), overlay);
    ASSERT_EQ(overlay->subviews().size(), 1u);
    // The point asked for becomes the picture's upper left corner, not its centre.
    EXPECT_EQ(overlay->subviews()[0]->frame().origin, gfx::Point(100, 50));
    // This point was picked away from the picture's corner; a tap on the overlay is enough to
    // close it, and the page then drops its pointer as well.
    tapAt({500, 400});
    EXPECT_FALSE(page->helpBackview());
    EXPECT_FALSE(overlay->superview());
}

}  // namespace teacher_base_template_test
