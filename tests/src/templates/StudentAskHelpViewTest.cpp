// The ask-for-evaluation bar: its sizes per device, the kinds of evaluation, the friend picker it
// opens (and who receives a friend chosen after the next-page button), and the next-page button's
// page turn; and the page base that wires the bar to the course screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../library/TestNavigator.h"
#include "StudentPageTestSupport.h"
#include "src/media/CompareRecorder.h"
#include "src/templates/student/StudentAskHelpView.h"
#include "src/templates/student/StudentBaseTemplateView.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"

namespace student_ask_help_test {

using base::Value;

// Each test makes a bar, sets its blocks and calls its button handlers directly instead of
// tapping. A press on the ask button makes the navigator supply a friend picker; the one installed
// here keeps the block it is given in choose_, so a test decides when a friend is chosen, even
// after another button was pressed. Call usePicker before the first press; choose_ stays empty
// until then. The last test goes through a whole page instead of a bare bar.
class StudentAskHelpViewTest : public studentpagetest::StudentPageWorld {
  protected:
    // Tests without a picker leave navigator_ null, and resetting it then does nothing. The
    // release comes before the base class takes down its world.
    void TearDown() override {
        navigator_.reset();
        studentpagetest::StudentPageWorld::TearDown();
    }

    // A picker maker that records what it was asked and keeps the chosen-friend block.
    void usePicker() {
        navigator_ = TestNavigator::install();
        // The maker writes into the fixture through this, and each opening overwrites the records
        // of the one before, so choose_ belongs to the newest picker.
        navigator_->friendsList =
            [this](const std::string& title, bool forGuidance,
                   std::function<void(const ScreenNavigator::ChatFriend&)> chosen) {
                pickerTitle_ = title;
                pickerForGuidance_ = forGuidance;
                choose_ = [chosen](const std::string& chatName) { chosen({chatName, 0, ""}); };
                picker_ = ui::ViewController::create();
                return picker_;
            };
    }

    std::string pickerTitle_;
    bool pickerForGuidance_ = false;
    std::shared_ptr<TestNavigator> navigator_;
    std::function<void(const std::string& chatName)> choose_;
    std::shared_ptr<ui::ViewController> picker_;
};

TEST_F(StudentAskHelpViewTest, TheBarSizesItsButtonsByDevice) {
    struct Case {
        const char* device;
        double height;
        // y is the bar's height less the bottom offset less the button's height, so it is negative
        // and the button stands out above the bar: 50 - 10 - 50 = -10 on the tablet, 38 - 2.346 -
        // 46.92 = -11.266 on the phone.
        gfx::Rect guidance;  // in the bar
        double titleSize;
    };
    // Screen widths: tablet 768, 4.7-inch 375; buttons at the bottom-left with the offset.
    const Case cases[] = {
        {"tablet", 50, {25, 50 - 10 - 50, 110, 50}, 15},
        {"phone-4.7", 38, {16, 38 - 2.346 - 46.92, 82.11, 46.92}, 11.73},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        useDevice(c.device);
        // The y of 300 is expected to be kept as given, while the width and height of 10 give way
        // to the screen's width and the device's bar height.
        auto bar = StudentAskHelpView::create({0, 300, 10, 10});
        EXPECT_DOUBLE_EQ(bar->frame().y(), 300);
        EXPECT_DOUBLE_EQ(bar->frame().width(), ui::Screen::mainScreen().bounds().width());
        EXPECT_DOUBLE_EQ(bar->frame().height(), c.height);
        const gfx::Rect g = bar->guidanceButton()->frame();
        EXPECT_NEAR(g.x(), c.guidance.x(), 0.01);
        EXPECT_NEAR(g.y(), c.guidance.y(), 0.01);
        EXPECT_NEAR(g.width(), c.guidance.width(), 0.01);
        EXPECT_NEAR(g.height(), c.guidance.height(), 0.01);
        EXPECT_DOUBLE_EQ(bar->guidanceButton()->titleLabel()->font().pointSize(), c.titleSize);
        EXPECT_EQ(bar->guidanceButton()->titleForState(ui::ControlState::Normal).value_or(""),
                  "求点评");
        ASSERT_TRUE(bar->nextPageButton());
        EXPECT_EQ(bar->guidanceButton()->alpha(), 0) << "hidden until a template shows it";
        EXPECT_EQ(bar->nextPageButton()->alpha(), 0);
    }
}

TEST_F(StudentAskHelpViewTest, TheKindOfEvaluationTitlesTheButtonAndReachesTheSender) {
    usePicker();
    struct Case {
        std::int64_t type;
        const char* title;
    };
    // An unknown kind keeps the title it had, yet is the kind passed on.
    const Case cases[] = {{0, "求点评发音"}, {1, "求点评朗读"}, {2, "求点评回答"}, {5, "求点评"}};
    // A new bar for each case means that kind 5 starts from the title set at creation, not from
    // the title of kind 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto bar = StudentAskHelpView::create({});
        std::vector<std::pair<std::string, std::int64_t>> sent;
        bar->setDidSelectSendFriendForGuidance([&](const std::string& account, std::int64_t type) {
            sent.emplace_back(account, type);
        });
        bar->assignGuidanceButtonType(c.type);
        EXPECT_EQ(bar->guidanceButton()->titleForState(ui::ControlState::Normal).value_or(""),
                  c.title);
        bar->guidanceButtonClicked();
        ASSERT_TRUE(choose_);
        choose_("teacher_li");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], std::make_pair(std::string("teacher_li"), c.type));
    }
    EXPECT_EQ(pickerTitle_, "求点评");
    EXPECT_TRUE(pickerForGuidance_);
}

TEST_F(StudentAskHelpViewTest, TheAskButtonCountsOpensThePickerAndAFriendAfterNextSendsNothing) {
    usePicker();
    auto root = ui::ViewController::create();
    // The bar sits under the window's root controller because the picker is expected to be
    // presented from that controller, where the check below looks for it.
    window_->setRootViewController(root);
    auto bar = StudentAskHelpView::create({});
    root->view()->addSubview(bar);
    int clicked = 0;
    std::vector<std::string> sent;
    bar->setDidClickedGuidanceButton([&] { ++clicked; });
    bar->setDidSelectSendFriendForGuidance(
        [&](const std::string& account, std::int64_t) { sent.push_back(account); });
    // An action of the page's own replaces the page turn, so the press on the next-page button
    // below posts no swipe.
    bar->setDidClickedNextButtonAndDoActionsBySelf([] {});
    // The counter lives in a shared instance and may already be above zero, so only its growth is
    // compared.
    const std::int64_t before = PLEDataCollectorGlobal::sharedInstance().evaluationTimes();

    bar->guidanceButtonClicked();
    EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().evaluationTimes(), before + 1);
    EXPECT_EQ(clicked, 1);
    EXPECT_TRUE(bar->guidanceButton()->isSelected());
    ASSERT_TRUE(root->presentedViewController()) << "the picker opens in a navigation controller";
    EXPECT_EQ(picker_->title(), "求点评");

    bar->nextPageButtonClicked();
    // This is still the block from the first press: whether the friend is passed on is settled
    // when the friend is chosen, by the button used last, not when the picker opens.
    choose_("teacher_li");
    EXPECT_TRUE(sent.empty()) << "the next-page button was the last one used";
    // Asking again makes the ask button the last one used. The single entry in sent also shows
    // that the earlier choice was dropped, not held back for later.
    bar->guidanceButtonClicked();
    choose_("teacher_li");
    EXPECT_EQ(sent, std::vector<std::string>{"teacher_li"});
}

TEST_F(StudentAskHelpViewTest, TheNextPageButtonTurnsThePageUnlessThePageTakesItOver) {
    pageviewstest::Recorder swipes(notify::kDidPageSwiped);
    auto bar = StudentAskHelpView::create({});
    std::vector<std::string> calls;
    bar->setDidClickedNextButtonAndDoActionsAuto([&] { calls.push_back("auto"); });
    bar->nextPageButtonClicked();
    ASSERT_EQ(swipes.posts.size(), 1u);
    EXPECT_EQ(swipes.posts[0].userInfo.get("SwipeDirectionKey").longLongValue(), 0);
    EXPECT_EQ(calls, std::vector<std::string>{"auto"});

    bar->setDidClickedNextButtonAndDoActionsBySelf([&] { calls.push_back("self"); });
    bar->nextPageButtonClicked();
    EXPECT_EQ(swipes.posts.size(), 1u) << "the page's own action replaces the page turn";
    // calls gathers over both presses: the first gave auto, the second self and then auto. The
    // auto block therefore runs either way, and after the page's own action.
    EXPECT_EQ(calls, (std::vector<std::string>{"auto", "self", "auto"}));
}

TEST_F(StudentAskHelpViewTest, ThePageWiresTheBarToTheCourseScreenAndTheNotebookHasNoRecorder) {
    usePicker();
    const auto screen = studentpagetest::GuidanceScreen::install();
    for (const std::int64_t source : {0, 1}) {
        SCOPED_TRACE(source);
        startRun(Value::array({Value::dictionary({{"text", "I like apples."}})}), 0, source);
        auto page = StudentBaseTemplateView::create(window_->bounds());
        window_->addSubview(page);
        page->createTransparentAskForHelpView();
        auto bar = page->studentAskForHelpView();
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->alpha(), 0);
        EXPECT_DOUBLE_EQ(bar->frame().maxY(), page->bounds().height()) << "at the bottom";
        EXPECT_EQ(page->studentComapreRecorder() != nullptr, source == 0);
        bar->assignGuidanceButtonType(StudentAskHelpView::ReadingAloud);
        bar->guidanceButtonClicked();
        EXPECT_EQ(page->evaluationCount(), 1);
        choose_("teacher_li");
        page->removeFromSuperview();
    }
    std::vector<std::string> sent;
    for (const auto& s : screen->sent)
        sent.push_back(s.chatter + "|" + std::to_string(s.guidanceType) + "|" + s.target);
    // One string per send holds friend, kind and text, so this comparison checks number, order and
    // fields together. Source 0 sends the record's text as the target; source 1, the round without
    // a recorder, sends an empty one.
    EXPECT_EQ(sent, (std::vector<std::string>{"teacher_li|1|I like apples.", "teacher_li|1|"}));
}

}  // namespace student_ask_help_test
