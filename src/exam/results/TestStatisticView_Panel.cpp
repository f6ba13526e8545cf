// The result page's panel after the achievement display: the study steps towards the daily goal
// (or today's figures without a goal), today's class ranking and the total ranking; the goal ring,
// the "next" button and sharing by the tab shown.
#include "base/NotificationCenter.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/exam/results/GoalFinishedView.h"
#include "src/exam/results/NextCoursePartProcessor.h"
#include "src/exam/results/TestStatisticView.h"
#include "src/exam/results/TodayAchievementNogoalView.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/rewards/ClassRanking.h"
#include "src/rewards/RankingViewController.h"
#include "src/stats/StudyStepView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/SegmentedControl.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

using base::Value;

namespace {

gfx::ImagePtr nextButtonImage() {
    // The picture name depends on the device class, so the size worked out below can differ
    // between tablets and phones.
    return gfx::Image::imageNamed(
        PLECommonTools::getImageNameByDeviceBasedOnPad("teststatistic_next"));
}

// The "next" button shows its picture at half the picture's pixel size (0.7 of that on 3.5-inch
// phones).
gfx::Size nextButtonSize() {
    const auto image = nextButtonImage();
    const bool pad = DeviceTools::isPad();
    // If the picture can't be loaded the button keeps a usable square, 80 points on tablets and 48
    // on phones; the 3.5-inch factor also applies to that, giving 48 * 0.7 = 33.6.
    gfx::Size size = image ? gfx::Size{image->size().width / 2, image->size().height / 2}
                           : gfx::Size{pad ? 80.0 : 48.0, pad ? 80.0 : 48.0};
    if (DeviceTools::is3p5InchPhone()) size = {size.width * 0.7, size.height * 0.7};
    return size;
}

bool studentHasSetGoal() {
    // With no current student the page behaves as if no goal were set.
    const auto& student = CurrentStudent::currentUser();
    return student && student->hasSetGoal();
}

// The student's own row of a ranking, as the share sheet takes it.
Value selfRankInfo(const RankingViewController& ranking) {
    // Works on a reference, so callers have to check that the ranking controller exists before
    // they call.
    const ClassRanking row = ranking.getSelfRankInfo();
    return Value::dictionary({{"userId", row.userId},
                              {"nickname", row.nickname},
                              {"realName", row.realName},
                              {"figureUrl", row.figureUrl},
                              {"number", row.number},
                              {"score", row.score},
                              {"defeatedNumbers", row.defeatedNumbers}});
}

std::string textOf(const Value& value) {
    // Turns numbers into text as well, so 12 and "12" reach the views alike. A nil value is passed
    // on as nil, leaving dealWithNullString to choose the text for it.
    return PLECommonTools::dealWithNullString(value.isNil() ? Value() : Value(value.stringValue()));
}

// The position is the meaning: achievementItemChanged and shareAchievementsWithFriends test the
// indexes 0, 1 and 2 directly, so reordering the titles means changing both.
const char* const kSegmentTitles[] = {"学习步数", "今日排名", "总排名"};

}  // namespace

// --- The panel
// ------------------------------------------------------------------------------------

void TestStatisticView::createAchievementAndRanksView() {
    // Builds the panel once and leaves it hidden; showAchievementAndRanksView reveals it and fills
    // the selected tab.
    if (achievementView_) return;
    const bool pad = DeviceTools::isPad();
    const double width = bounds().width();
    // The steps tab draws at fixed offsets down to its figures row (804 points on tablets, 481
    // on 4.7-inch phones), so the panel takes nearly the whole upper area and keeps its own
    // margins small: above the figures only the tabs, below them only the "next" button.
    const double top = 8;
    const double side = pad ? 24 : 12;
    const double bottom = 8;
    // Derived from the upper area, so totalPointsBaseView_ must exist and have its final size by
    // now. An upper area 500 high gives a panel of 500 - 8 - 8 = 484.
    const double height = totalPointsBaseView_->frame().height() - top - bottom;
    achievementView_ = ui::View::create({side, top, width - 2 * side, height});
    achievementView_->setBackgroundColor(gfx::Color(0, 0, 0, 0.25));
    achievementView_->layer()->setCornerRadius(pad ? 12 : 8);

    // A yellow tint over the whole panel that marks the total ranking tab. It is added first so
    // that the tabs and content lie above it, and it takes no touches.
    achievementBackLightView_ = ui::View::create(achievementView_->bounds());
    achievementBackLightView_->setBackgroundColor(gfx::Color(1, 0.847, 0.341, 0.18));
    achievementBackLightView_->layer()->setCornerRadius(pad ? 12 : 8);
    achievementBackLightView_->setUserInteractionEnabled(false);
    achievementBackLightView_->setHidden(true);
    achievementView_->addSubview(achievementBackLightView_);

    const double segmentWidth = pad ? 420 : achievementView_->bounds().width() - 40;
    segementdControl_ = ui::SegmentedControl::createWithItems(
        {kSegmentTitles[0], kSegmentTitles[1], kSegmentTitles[2]});
    segementdControl_->setFrame({(achievementView_->bounds().width() - segmentWidth) / 2, 10,
                                 segmentWidth, pad ? 30.0 : 28.0});
    segementdControl_->setTintColor(gfx::Color::white());
    gfx::TextAttributes selected;
    selected.foregroundColor = gfx::Color::fromRGB255(38, 52, 71);
    segementdControl_->setTitleTextAttributes_forState(selected, ui::ControlState::Selected);
    // Chosen before the action is attached; the first tab is filled by the direct call to
    // achievementItemChanged in showAchievementAndRanksView.
    segementdControl_->setSelectedSegmentIndex(0);
    // The page owns the control and the control owns the action, so a strong pointer in the action
    // would keep the page alive for good.
    std::weak_ptr<TestStatisticView> weak =
        std::static_pointer_cast<TestStatisticView>(shared_from_this());
    segementdControl_->addAction(
        [weak](ui::Control& sender) {
            if (auto self = weak.lock()) self->achievementItemChanged(&sender);
        },
        ui::ControlEvent::ValueChanged);
    achievementView_->addSubview(segementdControl_);

    // The content starts at 10 + 28 + 4 = 42 on phones and 10 + 30 + 4 = 44 on tablets.
    const double contentTop = segementdControl_->frame().maxY() + 4;
    // The "next" button sits in the panel's bottom right corner, below the tab's content.
    const double buttonRoom = nextButtonSize().height + (pad ? 32 : 6.832);
    // The 32 and 6.832 in buttonRoom are the same bottom margins createBottomButtons uses, and the
    // two places must change together. On a phone, a panel 484 high with a button 48 high leaves
    // 484 - 42 - 54.832 = 387.168 for the content.
    achievementContentView_ =
        ui::View::create({0, contentTop, achievementView_->bounds().width(),
                          achievementView_->bounds().height() - contentTop - buttonRoom});
    // Content taller than this area is cut off instead of running under the "next" button.
    achievementContentView_->setClipsToBounds(true);
    achievementView_->addSubview(achievementContentView_);

    achievementView_->setHidden(true);
    totalPointsBaseView_->addSubview(achievementView_);
}

void TestStatisticView::showAchievementAndRanksView() {
    if (!achievementView_) createAchievementAndRanksView();
    achievementView_->setHidden(false);
    // Passing the control itself takes the same path as a tap on a tab, so the tab selected last
    // is restored when the panel is shown again.
    achievementItemChanged(segementdControl_.get());
    achievementBackLightView_->setHidden(segementdControl_->selectedSegmentIndex() != 2);
}

void TestStatisticView::achievementItemChanged(ui::Control* sender) {
    // A null sender or another kind of control ends here, before any tab content is removed.
    auto* control = dynamic_cast<ui::SegmentedControl*>(sender);
    if (!control) return;
    // Every tab's view is detached first and then just the chosen one is attached, so two can't
    // lie on top of each other. The objects themselves are kept: a ranking is built on the first
    // visit and reused, while the steps tab is refreshed on each visit.
    for (const auto& ranking : {todayRankingTVC_, totalRankingTVC_})
        if (ranking)
            if (auto view = ranking->view()) view->removeFromSuperview();
    if (studyStepView_) studyStepView_->removeFromSuperview();
    if (todayAchievementNogoalView_) todayAchievementNogoalView_->removeFromSuperview();
    // Switched off for all tabs here and on again below for the total ranking, so the early
    // returns leave no tint behind.
    achievementBackLightView_->setHidden(true);
    const gfx::Rect area = achievementContentView_->bounds();
    const int segment = control->selectedSegmentIndex();
    if (segment == 0) {
        showStepViewWithFrame(area);
        return;
    }
    // Any other index, such as one meaning that nothing is selected, leaves the content area
    // empty.
    if (segment != 1 && segment != 2) return;
    const bool today = segment == 1;
    if (!today) achievementBackLightView_->setHidden(false);
    // A reference to the member, so the controller created below is stored in the page and found
    // again on the next visit.
    auto& ranking = today ? todayRankingTVC_ : totalRankingTVC_;
    if (!ranking) {
        ranking = RankingViewController::create();
        // Set before view() is first asked for, so the controller already knows which ranking it
        // is for when its view and table are made.
        ranking->setIsTodayRanking(today);
        achievementView_->layoutIfNeeded();
        if (auto view = ranking->view()) {
            view->setFrame(area);
            ranking->createTableWithFrame(view->frame());
        }
    }
    if (ranking)
        if (auto view = ranking->view()) achievementContentView_->addSubview(view);
}

void TestStatisticView::showStepViewWithFrame(const gfx::Rect& frame) {
    // Asked anew on each visit to the tab, so a goal set in the meantime switches from the plain
    // figures to the steps view.
    if (studentHasSetGoal()) {
        const std::string step = textOf(goalInfo_.get("thisStep"));
        const std::string finish = textOf(goalInfo_.get("finishStep"));
        const std::string total = textOf(goalInfo_.get("goalStep"));
        const std::string avg = textOf(goalInfo_.get("avgStep"));
        const Value steps = goalInfo_.get("stepFootprint");
        // The view is made once and then updated in place. Its existence also matters to
        // addSeeMoreButton, which holds the button back while a student with a goal has no steps
        // view yet.
        if (!studyStepView_)
            studyStepView_ =
                StudyStepView::create(frame, step, finish, total, avg, steps, learningInfo_);
        else
            studyStepView_->updateViewWithFrame(frame, step, finish, total, avg, steps,
                                                learningInfo_);
        // The fade-in needs real goal data. Without it the view is still attached, with the texts
        // textOf gives for missing values, and its opacity is left alone.
        if (goalInfo_.isDictionary()) {
            studyStepView_->setAlpha(0);
            std::weak_ptr<ui::View> weakStep = studyStepView_;
            ui::View::animate(1.0, [weakStep] {
                if (auto v = weakStep.lock()) v->setAlpha(1);
            });
        }
        achievementContentView_->addSubview(studyStepView_);
    } else {
        // Creates the view if needed and refreshes its frame in either case; it has to run before
        // the uses of the pointer below.
        createTodayAchievementNoGoalView();
        todayAchievementNogoalView_->setNeedsDisplay();
        achievementContentView_->addSubview(todayAchievementNogoalView_);
        todayAchievementNogoalView_
            ->showViewWithListeningDuration_wordCount_readWordCount_recordScore_todayScore(
                textOf(learningInfo_.get("listeningDuration")),
                textOf(learningInfo_.get("wordCount")), textOf(learningInfo_.get("readWordCount")),
                textOf(learningInfo_.get("recordScore")), textOf(learningInfo_.get("todayScore")));
    }
    // The level check runs once per page. Its flag is set before the call, so a return to this tab
    // while the check is under way can't start another. As long as returnInfo_ is no dictionary
    // the flag stays unset and a later visit can still do the check.
    if (!hasCheckedLevelUp_ && returnInfo_.isDictionary()) {
        hasCheckedLevelUp_ = true;
        TestInfoManager::sharedInstance().checkLevelUp_container(returnInfo_, this);
    } else {
        showFinishGoalView();
    }
}

void TestStatisticView::createTodayAchievementNoGoalView() {
    if (!todayAchievementNogoalView_)
        todayAchievementNogoalView_ =
            TodayAchievementNogoalView::create(achievementContentView_->bounds());
    // Applied to a reused view as well, so it follows any change in the content area's size.
    todayAchievementNogoalView_->setFrame(achievementContentView_->bounds());
}

void TestStatisticView::showFinishGoalView() {
    // The ring needs a "goal" dictionary with a goalCompleteMsg entry in returnInfo_; if either is
    // absent there is nothing to announce.
    const Value goal = returnInfo_.isDictionary() ? returnInfo_.get("goal") : Value();
    if (!goal.isDictionary() || !goal.has("goalCompleteMsg")) return;
    auto window = ui::Application::sharedApplication().keyWindow();
    if (!window) return;
    // Placed on the key window instead of the page so that it can cover what lies outside the
    // page, which is also why it is 64 points taller than the page's bounds.
    auto ring =
        GoalFinishedView::initWithFrame_msg({0, 0, bounds().width(), bounds().height() + 64},
                                            goal.get("goalCompleteMsg").stringValue());
    ring->setBackgroundColor(gfx::Color(0, 0, 0, 0.9));
    ring->setTrackColor(gfx::Color(1, 0.588, 0, 0.3));
    ring->setProgressColor(gfx::Color(1, 0.557, 0.059, 1));
    gfx::Rect frame = ring->frame();
    // Centred across the window and aligned with its top edge.
    frame.origin = {(window->bounds().width() - frame.width()) / 2, 0};
    ring->setFrame(frame);
    window->addSubview(ring);
}

// --- The "next" button --------------------------------------------------------------------------

void TestStatisticView::addSeeMoreButton() {
    // For a student with a goal the button waits until the steps view exists, since
    // actionsAfterShowScore creates it once the panel is up. After a failure no panel will come,
    // so the button is made right away.
    if (studentHasSetGoal() && !studyStepView_ && !getScoreFailed_ && !noNetwork_) return;
    createBottomButtons();
}

void TestStatisticView::createBottomButtons() {
    // Safe to repeat: an existing button is kept, and nothing is made when there is no processor
    // or no next part to go to.
    if (nextButton_ || !nextCoursePartProcessor_ ||
        !nextCoursePartProcessor_->canCreateNextButton())
        return;
    const bool pad = DeviceTools::isPad();
    auto image = nextButtonImage();
    const gfx::Size size = nextButtonSize();
    nextButton_ = ui::Button::create({0, 0, size.width, size.height}, ui::ButtonType::Custom);
    // The picture fills the button: drawn at its own size it would be twice the button.
    nextButton_->setBackgroundImage_forState(image, ui::ControlState::Normal);
    // The button is a picture without text, so screen readers need the name of the next part from
    // here.
    nextButton_->setAccessibilityLabel(nextCoursePartProcessor_->nextPartName());
    std::weak_ptr<TestStatisticView> weak =
        std::static_pointer_cast<TestStatisticView>(shared_from_this());
    nextButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->gotoNextPart();
        },
        ui::ControlEvent::TouchUpInside);
    // Decided once, when the button is made: it goes on the panel if that is visible, otherwise on
    // the upper area.
    const bool onPanel = achievementView_ && !achievementView_->isHidden();
    const auto& host = onPanel ? achievementView_ : totalPointsBaseView_;
    const double right = pad ? 38 : 16.226;
    const double below = pad ? 32 : 6.832;
    // Measured from the host's bottom right corner. On a phone, a host of 300 by 484 and a button
    // of 48 by 48 give x = 300 - 16.226 - 48 = 235.774 and y = 484 - 6.832 - 48 = 429.168.
    nextButton_->setFrame({host->bounds().width() - right - size.width,
                           host->bounds().height() - below - size.height, size.width, size.height});
    host->addSubview(nextButton_);
}

void TestStatisticView::gotoNextPart() {
    if (nextCoursePartProcessor_) nextCoursePartProcessor_->gotoNextPart();
}

void TestStatisticView::gotoNextTestWithContainerView(const std::shared_ptr<ui::View>& view) {
    if (nextCoursePartProcessor_) nextCoursePartProcessor_->gotoNextTestWithContainerView(view);
}

// --- Sharing
// --------------------------------------------------------------------------------------

bool TestStatisticView::canShareWithFriends() const {
    return PLECommonTools::hasSharePlatform();
}

void TestStatisticView::shareAchievementsWithFriends(const base::Notification& notification) {
    auto controller = notification.object.objectAs<ui::ViewController>();
    // Several pages may hear the same notification, so only the one whose own controller is named
    // responds. The null check comes first because an expired viewController_ also locks to null
    // and would otherwise count as a match.
    if (!controller || controller != viewController_.lock()) return;
    ResultShareRequest request;
    request.viewController = controller;
    request.days = textOf(goalInfo_.get("days"));
    // Before the panel has been built there are no tabs, and the page shares as if the steps tab
    // were shown.
    const int segment = segementdControl_ ? segementdControl_->selectedSegmentIndex() : 0;
    if (segment == 0) {
        // Three cases: a goal with its data shares the daily steps, no goal shares the plain
        // achievements, and a goal whose data hasn't arrived shares nothing.
        if (studentHasSetGoal() && goalInfo_.isDictionary()) {
            request.kind = ResultShareRequest::DailyAchievements;
            const Value steps = goalInfo_.get("stepFootprint");
            // The last footprint entry supplies the step, so with three entries it is index 2. An
            // empty or missing list gives "0".
            const Value last =
                steps.isArray() && steps.count() > 0 ? steps.at(steps.count() - 1) : Value();
            request.step = last.isDictionary() ? last.get("step").stringValue() : "0";
        } else if (!studentHasSetGoal()) {
            request.kind = ResultShareRequest::Achievements;
        } else {
            return;
        }
    } else if (segment == 1 || segment == 2) {
        request.kind = ResultShareRequest::Rank;
        request.isDaily = segment == 1;
        const auto& ranking = segment == 1 ? todayRankingTVC_ : totalRankingTVC_;
        // The ranking exists only after its tab has been opened; otherwise the request goes out
        // with a nil rankingInfo.
        request.rankingInfo = ranking ? selfRankInfo(*ranking) : Value();
    } else {
        return;
    }
    // Without a current navigator the finished request is dropped silently.
    if (auto* navigator = ScreenNavigator::current()) navigator->shareResult(request);
}
