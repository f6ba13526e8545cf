// The result page's achievement display: the course's new figures shown one after another as
// large animated numbers with a sound each, then the credit gained falling into the upper area,
// then the panel (or the failure view).
#include <cmath>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Strings.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "src/Common/state/StudentAchievementInfo.h"
#include "src/Common/state/StudentAchievementManager.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/Common/widgets/PelinorAnimator_English.h"
#include "src/exam/results/TestStatisticView.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/media/PLEAudioManager.h"
#include "src/rewards/ShowAchievementInfo.h"
#include "ui/Label.h"

namespace {

// Tablet, 3.5-inch, 5.5-inch, 4.7-inch, other phones.
double byPhone(double tablet, double phone35, double phone55, double phone47, double other) {
    // The checks run from top to bottom and the first match wins, so the last argument serves any
    // phone that fits none of the three named sizes. In this file the 4.7-inch argument is the
    // last one times 1.173, for example 120 * 1.173 = 140.76; keep the two in step when changing a
    // size.
    if (DeviceTools::isPad()) return tablet;
    if (DeviceTools::is3p5InchPhone()) return phone35;
    if (DeviceTools::is5p5InchPhone()) return phone55;
    if (DeviceTools::is4p7InchPhone()) return phone47;
    return other;
}

double largeFontSize() {
    return byPhone(230, 120, 153, 140.76, 120);
}
double smallFontSize() {
    return byPhone(24, 15, 19, 17.595, 15);
}

const gfx::Color kFigureColor(1, 0.847, 0.341);

// A missing figure counts as 0, and shouldShowAchievement then usually skips the item, so absent
// and zero figures look the same to the student.
std::int64_t integerOf(const std::optional<std::string>& text) {
    if (!text) return 0;
    return base::Value(*text).longLongValue();
}

}  // namespace

// Hands the payload to the manager first, because actionsAfterGetAchievementDatas reads the
// figures back from there and not from the payload.
void TestStatisticView::queueAchievementDisplay(const base::Value& payload) {
    StudentAchievementManager::sharedInstance().updateAchievementsWithInfo(payload);
    std::weak_ptr<TestStatisticView> weak =
        std::static_pointer_cast<TestStatisticView>(shared_from_this());
    // Posted to the main run loop instead of called directly, so the caller finishes before the
    // display starts. The weak pointer lets the page go away in between; the posted task then does
    // nothing.
    base::RunLoop::main().post([weak] {
        if (auto self = weak.lock()) self->actionsAfterGetAchievementDatas();
    });
}

void TestStatisticView::actionsAfterGetAchievementDatas() {
    // One display per page: the exam path and the lesson path may both announce new figures.
    if (displayStarted_) return;
    // Set before any further work, since showAchievements can run its whole chain synchronously
    // when there is nothing to show.
    displayStarted_ = true;
    auto& manager = StudentAchievementManager::sharedInstance();
    // The page keeps its own copy of the four strings, taken before the loop below passes nullopt
    // to the manager for keys 1 to 3. Without figures from the manager the object stays empty and
    // its counts are read as 0.
    currentAchievementInfo_ = std::make_shared<StudentAchievementInfo>();
    if (const auto figures = manager.getCurrentCourseAchievementInfo()) {
        currentAchievementInfo_->wordCountString = figures->wordCountString;
        currentAchievementInfo_->speechCountString = figures->speechCountString;
        currentAchievementInfo_->listeningCountString = figures->listeningCountString;
        currentAchievementInfo_->readingCountString = figures->readingCountString;
    }
    for (std::int64_t key : {1, 2, 3}) manager.updateKey_value(key, std::nullopt);
    showAchievements();
}

// Builds a new object from score_ on each call. Other methods call it just for its name, which is
// how the score item is told apart from the word, listening and reading items.
std::shared_ptr<ShowAchievementInfo> TestStatisticView::getScoreAchievementInfo() const {
    auto info = std::make_shared<ShowAchievementInfo>();
    info->setScoreAchievementInfo(score_);
    return info;
}

// Listening and ExamPractice have a score whatever the content source. Exercise and Study need
// Course content as well, and Study also needs didListen, which is the reverse of the case
// CourseRun::notShowScore describes.
bool TestStatisticView::currentSectionShouldHasScore() const {
    const std::int64_t section = courseRun().courseSection();
    if (section == CourseRun::Listening || section == CourseRun::ExamPractice) return true;
    if (courseRun().contentSource() != CourseRun::Course) return false;
    if (section == CourseRun::Exercise) return true;
    if (section == CourseRun::Study) return courseRun().didListen();
    return false;
}

// Zero is normally a reason to skip an item, with two exceptions: the score in a section that
// should have one, and every item of WrongNote content. A score of 0 after an Exercise is
// therefore shown, while 0 new words in the same run are not.
bool TestStatisticView::shouldShowAchievement(const ShowAchievementInfo& info) const {
    if (currentSectionShouldHasScore() && info.name == getScoreAchievementInfo()->name) return true;
    if (courseRun().contentSource() == CourseRun::WrongNote) return true;
    return info.value > 0;
}

std::string TestStatisticView::achievementValueText(const ShowAchievementInfo& info) {
    // Times are given in seconds: 45 becomes "45秒" and 125 becomes "2分 5", from 125 / 60 = 2 and
    // 125 % 60 = 5. Exactly 60 already takes the minutes form, "1分 0".
    if (info.isTime) {
        if (info.value < 60) return std::to_string(info.value) + "秒";
        return std::to_string(info.value / 60) + "分 " + std::to_string(info.value % 60);
    }
    // The unit goes into the text itself; createAchievementViewWithName_value_unit_isTime_needPlus
    // later searches for it there to draw it small.
    if (info.unit) return std::to_string(info.value) + *info.unit;
    return std::to_string(info.value);
}

// Builds a chain of callbacks in which each item starts the next: score, new words, listening,
// reading, then `finished`. A skipped item calls its successor at once, so the chain reaches
// `finished` even if no item is shown.
void TestStatisticView::showAchievements() {
    std::weak_ptr<TestStatisticView> weak =
        std::static_pointer_cast<TestStatisticView>(shared_from_this());
    const auto figures = currentAchievementInfo_ ? currentAchievementInfo_
                                                 : std::make_shared<StudentAchievementInfo>();
    auto words = std::make_shared<ShowAchievementInfo>();
    words->setNewLearnedWordCount(integerOf(figures->wordCountString));
    auto listening = std::make_shared<ShowAchievementInfo>();
    // The listening figure is parsed as a decimal and rounded down, so "12.7" gives 12; text that
    // doesn't start with a number gives 0.
    listening->setListenInfo(static_cast<std::int64_t>(std::floor(
        figures->listeningCountString ? std::strtod(figures->listeningCountString->c_str(), nullptr)
                                      : 0.0)));
    auto reading = std::make_shared<ShowAchievementInfo>();
    reading->setReadInfo(integerOf(figures->readingCountString));

    auto finished = [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Must be set before the call below, because showScoreAnimationWithScore returns at once
        // while the flag is false.
        self->achievementAnimationFinished_ = true;
        if (self->bkView_) self->sendSubviewToBack(self->bkView_);
        self->showScoreAnimationWithScore(std::to_string(self->increaseScore_));
    };
    // Wraps one item and its successor into a callback without showing anything yet. The page is
    // held weakly, so the chain simply stops when the page is gone.
    auto step = [weak](std::shared_ptr<ShowAchievementInfo> info, std::function<void()> next) {
        return [weak, info, next] {
            if (auto self = weak.lock()) self->showWordsAchievementWithInfo_completion(info, next);
        };
    };
    // Built from last to first, since each step needs its successor to exist already. To add an
    // item, insert it here and pass it to the step that should come before it.
    auto afterListening = step(reading, finished);
    auto afterWords = step(listening, afterListening);
    auto afterScore = step(words, afterWords);
    showWordsAchievementWithInfo_completion(getScoreAchievementInfo(), afterScore);
}

void TestStatisticView::showWordsAchievementWithInfo_completion(
    const std::shared_ptr<ShowAchievementInfo>& info, std::function<void()> completion) {
    // A skipped item must still call its completion, or the items after it and the credit
    // animation would never start.
    if (!info || !shouldShowAchievement(*info)) {
        if (completion) completion();
        return;
    }
    // The score is a result and not a gain, so it is the one item drawn without a plus sign.
    const bool isScore = info->name == getScoreAchievementInfo()->name;
    auto view = createAchievementViewWithName_value_unit_isTime_needPlus(
        info->name, achievementValueText(*info), info->unit, info->isTime, !isScore);
    gfx::Rect frame = view->frame();
    // Centred across the page at a fixed height per device. The frame is set before the scale
    // transform below, while the view still has its normal size.
    frame.origin = {(bounds().width() - frame.width()) / 2, byPhone(274, 100, 209, 171.258, 146)};
    view->setFrame(frame);
    addSubview(view);
    achievementViews_.push_back(view);
    shownNames_.push_back(info->name);
    view->setAlpha(0);
    // The view starts transparent at five times its size, so the kItemGrow animation shrinks it
    // into place while it fades in to 0.8; kItemSettle then brings it to full opacity.
    view->setTransform(gfx::AffineTransform::makeScale(5, 5));

    std::weak_ptr<TestStatisticView> weak =
        std::static_pointer_cast<TestStatisticView>(shared_from_this());
    std::weak_ptr<ui::View> weakView = view;
    // Captured by value for the last callback: WrongNote items stay visible after their time,
    // other items are hidden before the next one starts.
    const bool stays = courseRun().contentSource() == CourseRun::WrongNote;
    ui::View::animate(
        kItemGrow,
        [view] {
            view->setTransform(gfx::AffineTransform());
            view->setAlpha(0.8);
        },
        [weak, weakView, stays, completion](bool) {
            ui::View::animate(
                kItemSettle,
                [weakView] {
                    if (auto v = weakView.lock()) v->setAlpha(1);
                },
                [weak, weakView, stays, completion](bool) {
                    auto self = weak.lock();
                    // With the page gone, neither the delay nor the completion runs, which ends
                    // the chain.
                    if (!self) return;
                    base::RunLoop::main().postDelayed(
                        kItemStay,
                        [weak, weakView, stays, completion] {
                            if (!weak.lock()) return;
                            if (auto v = weakView.lock(); v && !stays) v->setHidden(true);
                            if (completion) completion();
                        },
                        self.get());
                });
        });
    // The sound is timed from the start of the item, 0.2 seconds in, and is not part of the
    // callback chain. It works on a copy of the info, so it doesn't depend on the caller's object.
    auto sound = *info;
    base::RunLoop::main().postDelayed(
        0.2,
        [weak, sound] {
            if (auto self = weak.lock()) self->playAddAchievementSoundWithInfo(sound);
        },
        this);
}

// Short form for the fallen credit: a plain number with no unit and with the plus sign.
std::shared_ptr<ui::View> TestStatisticView::createAchievementViewWithName_value(
    const std::string& name, const std::string& value) {
    return createAchievementViewWithName_value_unit_isTime_needPlus(name, value, std::nullopt,
                                                                    false, true);
}

std::shared_ptr<ui::View>
TestStatisticView::createAchievementViewWithName_value_unit_isTime_needPlus(
    const std::string& name, const std::string& value, const std::optional<std::string>& unit,
    bool isTime, bool needPlus) {
    (void)isTime;
    const bool pad = DeviceTools::isPad();
    const double width = bounds().width();
    auto container = ui::View::create({0, 0, width, 150});
    // Touches go through to the views below while a figure is on display.
    container->setUserInteractionEnabled(false);

    gfx::TextAttributes big;
    big.font = gfx::Font::fontWithName("MyriadSetPro-Ultralight", largeFontSize());
    big.foregroundColor = kFigureColor;
    gfx::AttributedString text(value, big);
    if (unit && !unit->empty()) {
        // The range is measured in UTF-16 units instead of bytes. In "45秒" the unit starts at 2
        // with length 1, whereas it would be three bytes long in UTF-8. If the unit isn't found,
        // the whole text stays large.
        const std::u16string whole = base::toUtf16(value);
        const std::u16string part = base::toUtf16(*unit);
        if (const auto at = whole.find(part); at != std::u16string::npos) {
            gfx::TextAttributes small;
            small.font = gfx::Font::systemFont(smallFontSize());
            small.foregroundColor = gfx::Color::white();
            text.setAttributes(small, base::Range{at, part.size()});
        }
    }
    auto valueLabel = ui::Label::create({});
    valueLabel->setAttributedText(text);
    const gfx::Size valueSize = valueLabel->sizeThatFits({width, 1000});
    double valueX = (width - valueSize.width) / 2;

    if (needPlus) {
        auto plus = ui::Label::create({});
        plus->setText("+");
        plus->setTextColor(kFigureColor);
        plus->setFont(gfx::Font::fontWithName("MyriadSetPro-Semibold", pad ? 120 : 68));
        const gfx::Size plusSize = plus->sizeThatFits({width, 1000});
        // Moving the number right by half the plus sign's width centres the pair as a whole. With
        // width 320, a number 100 wide and a plus 40 wide, valueX goes from 110 to 130, and on a
        // phone the plus starts at 130 - 12 - 40 = 78. The tablet gap of -2 lets the two overlap
        // slightly.
        valueX += plusSize.width / 2;
        const double gap = pad ? -2 : 12;
        plus->setFrame({valueX - gap - plusSize.width, (valueSize.height - plusSize.height) / 2,
                        plusSize.width, plusSize.height});
        container->addSubview(plus);
    }
    valueLabel->setFrame({valueX, 0, valueSize.width, valueSize.height});
    container->addSubview(valueLabel);

    auto nameLabel = ui::Label::create({});
    nameLabel->setText(name);
    nameLabel->setTextColor(gfx::Color::white());
    nameLabel->setFont(gfx::Font::fontWithName("Heiti SC", smallFontSize()));
    nameLabel->setTextAlignment(gfx::TextAlignment::Center);
    const gfx::Size nameSize = nameLabel->sizeThatFits({width, 100});
    // The negative offset pulls the name up into the bottom of the number's box: below a number
    // 150 high it starts at 138 on phones and 131 on tablets.
    nameLabel->setFrame({0, valueSize.height + (pad ? -19 : -12), width, nameSize.height});
    container->addSubview(nameLabel);
    return container;
}

void TestStatisticView::playAddAchievementSoundWithInfo(const ShowAchievementInfo& info) {
    // An item without a sound name, or a page without an audio manager, is shown silently.
    if (!info.audioName || info.audioName->empty() || !audioManager_) return;
    audioManager_->playSound_mutedBySystem(*info.audioName + ".wav", true);
}

// Works from increaseScore_ and ignores the argument. A call before the items are through does
// nothing, because `finished` calls again. A gain plays the falling credit, zero goes straight on
// to the panel, and a negative value without a failure shows the progress animation.
void TestStatisticView::showScoreAnimationWithScore(const std::string&) {
    if (!achievementAnimationFinished_) return;
    if (increaseScore_ > 0) {
        if (audioManager_) audioManager_->playSound_mutedBySystem("statistic_credits.wav", true);
        fallCreditView();
    } else if (increaseScore_ == 0) {
        hideProgress();
        actionsAfterShowScore();
    } else if (!getScoreFailed_) {
        ProgressWrapper::sharedProgressWrapper()->addloadingAnimation_andTitle(
            totalPointsBaseView_, std::string(kStatisticInProgress));
    }
}

void TestStatisticView::fallCreditView() {
    // Done before the check below, so the progress animation is removed even when the credit has
    // already been created.
    hideProgress();
    // creditView_ doubles as the "already done" mark: a second call would otherwise drop a second
    // credit and run actionsAfterShowScore twice.
    if (creditView_) return;
    creditView_ = createAchievementViewWithName_value(kCreditName, std::to_string(increaseScore_));
    std::weak_ptr<TestStatisticView> weak =
        std::static_pointer_cast<TestStatisticView>(shared_from_this());
    // The credit falls from above the upper area's top edge, at -20, to its resting height. The
    // step to the panel is posted from the completion, one second after landing, so an early end
    // of the page cancels it through the weak pointer.
    PelinorAnimator_English::fallWithSteamView_superView_from_to_completion(
        creditView_, totalPointsBaseView_, -20, byPhone(280, 104, 213, 175.95, 150), [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            base::RunLoop::main().postDelayed(
                1.0,
                [weak] {
                    if (auto page = weak.lock()) page->actionsAfterShowScore();
                },
                self.get());
            std::weak_ptr<ui::View> credit = self->creditView_;
            ui::View::animate(0.5, 1.0, ui::AnimationOptions{0}, [credit] {
                if (auto v = credit.lock()) v->setAlpha(0);
            });
        });
}

void TestStatisticView::actionsAfterShowScore() {
    // Either failure replaces the panel and its "next" button with the failure view.
    if (getScoreFailed_ || noNetwork_) {
        createSubmitFailedView();
        return;
    }
    // The panel must be shown before the button is made, because createBottomButtons puts the
    // button on the panel only if it is visible at that moment.
    showAchievementAndRanksView();
    createBottomButtons();
}
