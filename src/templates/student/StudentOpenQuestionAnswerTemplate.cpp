/*
 * Shows the answer to an open question: a borrowed movie player is moved onto the page and plays
 * the answer video, while the written answer stays invisible until the caption button is pressed.
 * Observers meanwhile count finished plays and moves to the background. Closing the page reports
 * the behaviour data if collection is allowed, adds the listening time to the course run and
 * finally calls the owner's callback. The player is held weakly, so every method that uses it
 * locks it first and copes with its absence.
 */
#include "src/templates/student/StudentOpenQuestionAnswerTemplate.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/AttributedString.h"
#include "media/MoviePlayerController.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/media/MoviePlayerView.h"
#include "src/templates/student/OpenQuestionMetrics.h"
#include "src/tracking/PLEDataCollector.h"
#include "ui/Button.h"
#include "ui/TextView.h"

using base::Value;
using open_question::byDevice;

std::shared_ptr<StudentOpenQuestionAnswerTemplate>
StudentOpenQuestionAnswerTemplate::initWithFrame_info_moviePlayer(
    const gfx::Rect& frame, const base::Value& info,
    const std::shared_ptr<MoviePlayerView>& moviePlayer) {
    return ui::View::make<StudentOpenQuestionAnswerTemplate>(frame, info.copy(), moviePlayer);
}

StudentOpenQuestionAnswerTemplate::StudentOpenQuestionAnswerTemplate(
    const gfx::Rect& frame, base::Value info, std::weak_ptr<MoviePlayerView> moviePlayer)
    : StudentBaseTemplateView(frame, std::move(info)), moviePlayer_(std::move(moviePlayer)) {}

StudentOpenQuestionAnswerTemplate::~StudentOpenQuestionAnswerTemplate() {
    // Observers and run loop work are registered with this object as their key, so both are
    // dropped before its address becomes invalid.
    base::NotificationCenter::defaultCenter().removeObserver(this);
    base::RunLoop::main().cancelAll(this);
}

// The order matters: the answer text is fitted between the player and the exit button, so both
// must have their frames before createAnswerTextView runs.
void StudentOpenQuestionAnswerTemplate::createCustomView() {
    setBackgroundColor(gfx::Color::fromRGB255(50, 50, 50));
    resetMovie();
    createQuestionButton();
    createExitButton();
    createAnswerTextView();
    addMoviePlayerNotifications();
    std::weak_ptr<StudentOpenQuestionAnswerTemplate> weak =
        sharedAs<StudentOpenQuestionAnswerTemplate>();
    // What is counted here is the app going to the background while the page exists, not the
    // closing of the page. The weak reference keeps the observer from holding the page alive.
    base::NotificationCenter::defaultCenter().addObserver(this, notify::kAppDidEnterBackground,
                                                          [weak](const base::Notification&) {
                                                              if (auto self = weak.lock())
                                                                  ++self->exitTimes_;
                                                          });
    // Start of the time span that behaviourEventData reports.
    enterTime_ = base::RunLoop::main().now();
    exitTimes_ = 0;
}

void StudentOpenQuestionAnswerTemplate::resetMovie() {
    auto player = moviePlayer_.lock();
    if (!player) return;
    const gfx::Rect f = player->frame();
    const double top = byDevice(106, 72, 83.283, 71);
    // The player keeps its own size and is only centred: on a page 1000 wide, a player 600 wide
    // gets x = (1000 - 600) / 2 = 200.
    player->setFrame({(bounds().width() - f.width()) / 2, top, f.width(), f.height()});
    addSubview(player);
    player->changeContentWithResourseId(info_.get("answer_video"));
    player->play();
}

void StudentOpenQuestionAnswerTemplate::addMoviePlayerNotifications() {
    auto player = moviePlayer_.lock();
    if (!player || !player->player()) return;
    // The borrowed player keeps one controller whatever it shows, so its ends are this page's
    // plays while the page is open (the question page stops counting meanwhile).
    std::weak_ptr<StudentOpenQuestionAnswerTemplate> weak =
        sharedAs<StudentOpenQuestionAnswerTemplate>();
    // The controller passed as the last argument ties the observer to this player, so the end of
    // another movie does not raise the count. Without a controller nothing is observed and the
    // count does not grow.
    base::NotificationCenter::defaultCenter().addObserver(
        this, media::MoviePlayerController::kPlaybackDidFinishNotification,
        [weak](const base::Notification&) {
            if (auto self = weak.lock()) ++self->listeningCount_;
        },
        Value(player->player()));
}

void StudentOpenQuestionAnswerTemplate::createQuestionButton() {
    // The page owns the button and the button owns its action, so a strong reference in the action
    // would keep both alive for good.
    std::weak_ptr<StudentOpenQuestionAnswerTemplate> weak =
        sharedAs<StudentOpenQuestionAnswerTemplate>();
    answerButton_ =
        PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
            kCaptionTitle, open_question::kLinkTitleColor,
            PLECommonTools::getSanfranciscoLightFontWithSize(open_question::linkFontSize()),
            {0, 0, 120, 40}, ui::ButtonType::Custom, [weak](ui::Control&) {
                if (auto self = weak.lock()) self->showAnswer();
            });
    if (!answerButton_) return;
    answerButton_->setAccessibilityIdentifier("answerCaptionButton");
    // These heights are fixed per device and do not follow the player's frame; 378 remains for
    // every device that is neither a pad nor a 3.5 inch phone.
    double top = 378;
    if (DeviceTools::isPad())
        top = 690;
    else if (DeviceTools::is3p5InchPhone())
        top = 300;
    answerButton_->setFrame({(bounds().width() - 120) / 2, top, 120, 40});
    addSubview(answerButton_);
}

void StudentOpenQuestionAnswerTemplate::createExitButton() {
    std::weak_ptr<StudentOpenQuestionAnswerTemplate> weak =
        sharedAs<StudentOpenQuestionAnswerTemplate>();
    const gfx::Size size = DeviceTools::isPad() ? gfx::Size{40, 20} : gfx::Size{30, 20};
    exitButton_ =
        PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
            kExitTitle, gfx::Color::white(),
            PLECommonTools::pingFangLightFont(byDevice(16, 15, 14.076, 12)),
            {0, 0, size.width, size.height}, ui::ButtonType::Custom, [weak](ui::Control&) {
                if (auto self = weak.lock()) self->closeAnswer();
            });
    if (!exitButton_) return;
    exitButton_->setAccessibilityIdentifier("answerExitButton");
    // The first value holds for the pad only, since each phone falls into one of the branches
    // below.
    gfx::Size offset{36, 37};
    if (DeviceTools::is5p5InchPhone())
        offset = {24.3, 31};
    else if (DeviceTools::is4p7InchPhone())
        offset = {28.152, 18.768};
    else if (!DeviceTools::isPad())
        offset = {24, 16};
    PositionTools::placeView_atTheRightBottomOfTheView_offset(exitButton_, sharedAs<ui::View>(),
                                                              offset);
}

// The text fills the space between player and exit button with one gap at each end. With a gap of
// 10, a player ending at 300 and a button at 540, it starts at 310 and is 540 - 310 - 10 = 220
// high. Without a player the top counts from 0, without a button the bottom is the page's own, and
// a space too small gives height 0.
void StudentOpenQuestionAnswerTemplate::createAnswerTextView() {
    const double margin = byDevice(80, 26, 18.768, 16);
    const double gap = byDevice(25, 15, 11.73, 10);
    auto player = moviePlayer_.lock();
    const double top = (player ? player->frame().maxY() : 0) + gap;
    const double bottom = exitButton_ ? exitButton_->frame().y() : bounds().height();
    answerTextView_ = ui::TextView::create(
        {margin / 2, top, bounds().width() - margin, std::max(0.0, bottom - top - gap)});
    answerTextView_->setBackgroundColor(gfx::Color::clear());
    answerTextView_->setSelectable(false);
    answerTextView_->setEditable(false);
    answerTextView_->setAccessibilityIdentifier("answerText");

    gfx::TextAttributes heading;
    heading.font = gfx::Font::systemFont(byDevice(22, 18.7, 15.249, 13));
    heading.foregroundColor = gfx::Color(1.0 / 3, 1.0 / 3, 1.0 / 3);
    gfx::AttributedString text("Answer:\n", heading);
    const Value answer = info_.get("answer_text");
    // A record whose answer is not a string leaves the heading standing alone.
    if (answer.isString()) {
        gfx::TextAttributes body;
        body.font = PLECommonTools::getSanfranciscoThinFontWithSize(byDevice(30, 22.7, 21.114, 18));
        body.foregroundColor = gfx::Color::white();
        text.append(answer.stringValue() + "\n\n", body);
    }
    answerTextView_->setAttributedText(std::move(text));
    // The text is complete from the start and merely transparent; showAnswer only has to fade it
    // in.
    answerTextView_->setAlpha(0);
    addSubview(answerTextView_);
}

// The button pointer doubles as the "not yet shown" flag. It is cleared before the animation
// starts, so a second press during the half second of fading returns at once and neither starts
// the word statistic again nor repeats the animation. The local copies keep both views reachable
// for the animation.
void StudentOpenQuestionAnswerTemplate::showAnswer() {
    if (!answerButton_) return;
    if (answerTextView_) beginWordStatistic(answerTextView_->text());
    auto text = answerTextView_;
    auto button = answerButton_;
    answerButton_.reset();
    ui::View::animate(
        0.5,
        [text, button] {
            if (text) text->setAlpha(1);
            button->setAlpha(0);
        },
        [weakButton = std::weak_ptr<ui::Button>(button)](bool) {
            if (auto button = weakButton.lock()) button->removeFromSuperview();
        });
}

// The duration runs from createCustomView to this call and is scaled by 1000, so a difference of
// 12.5 becomes 12500. It therefore has to be called at the moment of closing, not earlier.
Value StudentOpenQuestionAnswerTemplate::behaviourEventData() const {
    Value data = Value::dictionary();
    data.set("video_id", info_.get("answer_video").copy());
    data.set("english", info_.get("answer_text").copy());
    data.set("duration", (base::RunLoop::main().now() - enterTime_) * 1000.0);
    data.set("exit_times", exitTimes_);
    data.set("problem_checksum", info_.get("checksum").copy());
    return data;
}

// Adds the player's own listened time plus one full length for each counted end. With a length of
// 40, 15 listened and two ends, that is 15 + 2 * 40 = 95. The count is capped first, which limits
// what a movie replayed many times can add. The sum goes on top of the run's total, so a second
// call would add it again; closed_ in closeAnswer prevents that.
void StudentOpenQuestionAnswerTemplate::checkListeningStatistic() {
    listeningCount_ = std::min(listeningCount_, kMaxListeningCount);
    auto player = moviePlayer_.lock();
    if (!player) return;
    CourseRun& run = courseRun();
    run.setPhraseListeningDuration(run.phraseListeningDuration() +
                                   player->getRealListenedDuration() +
                                   double(listeningCount_) * player->duration());
}

void StudentOpenQuestionAnswerTemplate::closeAnswer() {
    // "退出" stays on screen while the page shrinks away: a second press closes nothing more.
    if (closed_) return;
    // Set before any other work, so that nothing called further down can enter the closing a
    // second time.
    closed_ = true;
    if (exitButton_) exitButton_->setEnabled(false);
    if (CommonGlobal::sharedInstance().allowToCollectDatas()) {
        auto player = moviePlayer_.lock();
        if (auto sink = PLEDataCollector::sharedInstance())
            sink->startStudentLearningVideoOpenAnswerCollcetWithMoviePlayer_dataInfo(
                player ? player->getVideoTotalDuration() : 0, behaviourEventData());
    }
    // Stands outside the permission check: the course run gets its listening time even when no
    // data may be collected.
    checkListeningStatistic();
    // The player can outlive this page, so its later ends must no longer count here. Only this one
    // notification is dropped; the background observer stays until the destructor.
    base::NotificationCenter::defaultCenter().removeObserver(
        this, media::MoviePlayerController::kPlaybackDidFinishNotification);
    // Comes last because the owner may let go of the page in it; no member is touched afterwards.
    if (didCloseAnswer_) didCloseAnswer_();
}
