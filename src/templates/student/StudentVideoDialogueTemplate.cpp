/*
 * Runs a page where the learner watches a video and then speaks its dialogue line by line. The
 * dialog button uncovers the script; each recording of the newest line brings up the button for
 * the next one, and after the last line the way to the next page opens. currentShowIndex_, the
 * number of lines revealed so far, drives the table height, the scrolling, the notes and the
 * hiding of earlier lines. Recognition and comparison report separately, and the final feedback
 * waits for both. Scores, listening time and background exits add up along the way and go out in
 * one report, at the latest on destruction.
 */
#include "src/templates/student/StudentVideoDialogueTemplate.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "media/MoviePlayerController.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/media/FullScreenMoviePlayerHelper.h"
#include "src/media/MoviePlayerView.h"
#include "src/media/ShowSpeechResultManager.h"
#include "src/media/SpeechEvaluationResult.h"
#include "src/pages/dialogue/DialogueActorInfo.h"
#include "src/pages/dialogue/VideoDialogueCell.h"
#include "src/pages/dialogue/VideoDialogueHelper.h"
#include "src/templates/student/StudentAskHelpView.h"
#include "src/templates/student/TitleButtonFit.h"
#include "src/templates/student/VideoListeningTally.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"

using base::Value;

namespace student_video_dialogue {
const gfx::Color kTitleColor = gfx::Color::fromRGB255(240, 184, 0);
}  // namespace student_video_dialogue

namespace svd = student_video_dialogue;

std::shared_ptr<StudentVideoDialogueTemplate> StudentVideoDialogueTemplate::create(
    const gfx::Rect& frame, const base::Value& info) {
    return ui::View::make<StudentVideoDialogueTemplate>(frame, info.copy());
}

StudentVideoDialogueTemplate::~StudentVideoDialogueTemplate() {
    // Sends the report if it has not gone out yet; it reads the page's counters and the movie
    // player, so it comes before any teardown.
    recordStudentVideoDialogTemplate();
    // The address of exitTimes_ is the identity under which both the background and the playback
    // observer were added, so this one call drops the two of them.
    base::NotificationCenter::defaultCenter().removeObserver(&exitTimes_);
    // The delegate is detached before clear(), so that clearing cannot call back into a page that
    // is being destroyed.
    if (auto recorder = studentComapreRecorder()) {
        recorder->setDelegate({});
        recorder->clear();
    }
    base::RunLoop::main().cancelAll(this);
}

// The order matters. The movie player comes first because smallVideoFrame() supplies the margins
// for the script width and the table; the dialogue helper must exist before its data is read; and
// the table and buttons must stand before the first line is shown, since that step lays them out.
void StudentVideoDialogueTemplate::createCustomView() {
    currentPageTotalGold_ = currentPageTotalSpeechCredit_ = exitTimes_ = listeningCount_ = 0;
    hasShownFirstScript_ = false;
    createMoviePlayer();
    createVideoDialogueHelper();
    getDialogueDatas();
    createDialogButton();
    createHelpView();
    createDialogueContentView();
    createNextButton();
    createNotesButton();
    showFirstSentence();
    addSwipeGesture();
    PLEDataCollectorGlobal::sharedInstance().clearCollectionCommonDataIsMustClear(false);
    // Subviews added after the player would otherwise lie above it.
    if (moviePlayer_) bringSubviewToFront(moviePlayer_);
    // The blocks on this page hold it weakly. A strong reference kept by the notification center
    // would keep the page alive, and the destructor that removes the observer would not run.
    std::weak_ptr<StudentVideoDialogueTemplate> weak = sharedAs<StudentVideoDialogueTemplate>();
    base::NotificationCenter::defaultCenter().addObserver(
        &exitTimes_, notify::kAppDidEnterBackground, [weak](const base::Notification&) {
            if (auto self = weak.lock()) ++self->exitTimes_;
        });
}

void StudentVideoDialogueTemplate::whenPageTransitionFinished() {
    StudentBaseTemplateView::whenPageTransitionFinished();
    if (fullScreenMoviewPlayerHelper_)
        fullScreenMoviewPlayerHelper_->actionsWhenPageTransitionFinished();
    // The event's duration runs from here, so a page left before any play has a real start.
    enterTime_ = base::RunLoop::main().now();
}

void StudentVideoDialogueTemplate::customActionsForCompareReocder() {
    // Makes the page the recorder's delegate, which the destructor undoes. Without a recorder
    // there is nothing to attach.
    if (auto recorder = studentComapreRecorder())
        recorder->setDelegate(std::static_pointer_cast<CompareRecorderDelegate>(
            sharedAs<StudentVideoDialogueTemplate>()));
}

// Gives an empty rectangle while there is no player helper, so layout code that asks too early
// computes with zero margins instead of failing.
gfx::Rect StudentVideoDialogueTemplate::smallVideoFrame() const {
    return fullScreenMoviewPlayerHelper_ ? fullScreenMoviewPlayerHelper_->smallVideoFrame()
                                         : gfx::Rect{};
}

void StudentVideoDialogueTemplate::createMoviePlayer() {
    fullScreenMoviewPlayerHelper_ =
        FullScreenMoviePlayerHelper::createWithContainerView(sharedAs<ui::View>());
    moviePlayer_ = fullScreenMoviewPlayerHelper_->createFullScreenMoviePlayerWithInfo(info_);
    if (!moviePlayer_) return;
    moviePlayer_->setAccessibilityIdentifier("videoPlayer");
    std::weak_ptr<StudentVideoDialogueTemplate> weak = sharedAs<StudentVideoDialogueTemplate>();
    moviePlayer_->setMovieDidBegan([weak] {
        if (auto self = weak.lock()) self->handleMovieDidBegan();
    });
    // Without an underlying player no finish is observed and listeningCount_ stays at 0.
    if (moviePlayer_->player()) {
        // Only this page's video finishing is a play of this page.
        base::NotificationCenter::defaultCenter().addObserver(
            &exitTimes_, media::MoviePlayerController::kPlaybackDidFinishNotification,
            [weak](const base::Notification&) {
                if (auto self = weak.lock()) self->whenMoviePlayFinished();
            },
            Value(moviePlayer_->player()));
    }
}

// Counts plays that reached their end; listeningSeconds() combines this with the state of the
// player.
void StudentVideoDialogueTemplate::whenMoviePlayFinished() {
    ++listeningCount_;
}

// The counterpart of didRecordBegin(), which pauses the video: a starting video ends recording and
// comparison, so the two do not run over each other.
void StudentVideoDialogueTemplate::handleMovieDidBegan() {
    if (auto recorder = studentComapreRecorder()) {
        recorder->cancelRecord();
        recorder->stopCompare();
    }
}

void StudentVideoDialogueTemplate::createVideoDialogueHelper() {
    // The text width is the page width less the video's left margin on both sides: a page 1000
    // wide with the video at x 40 gives 920. The table is created with the same width, so the row
    // heights and the table must be changed together.
    videoDialogueHelper_ = VideoDialogueHelper::initWithInfo_scriptMaxWidth(
        info_, bounds().width() - 2 * smallVideoFrame().x());
    // Selecting a row has no effect on this page.
    videoDialogueHelper_->setDidSelectIndex([](std::int64_t) {});
}

// The full script and the row heights are matched by index. currentShowIndex_ is both the count of
// revealed lines and the index of the next one, so 0 means that nothing is shown yet.
void StudentVideoDialogueTemplate::getDialogueDatas() {
    currentShowIndex_ = 0;
    scriptOridataArray_ = videoDialogueHelper_->scriptOridataArray();
    dataHeightArray_ = videoDialogueHelper_->dataHeightArray();
}

void StudentVideoDialogueTemplate::createDialogButton() {
    std::weak_ptr<StudentVideoDialogueTemplate> weak = sharedAs<StudentVideoDialogueTemplate>();
    dialogButton_ =
        PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
            kDialogTitle, svd::kTitleColor,
            PLECommonTools::getSanfranciscoLightFontWithSize(
                DeviceTools::byDevice(30, 27, 24.633, 21)),
            {0, 0, 120, 40}, ui::ButtonType::Custom, [weak](ui::Control&) {
                if (auto self = weak.lock()) self->showDialog();
            });
    if (!dialogButton_) return;
    dialogButton_->setAccessibilityIdentifier("dialogButton");
    double top = DeviceTools::byDevice(626, 431, 368.322, 314);
    if (DeviceTools::is3p5InchPhone()) top = 240;
    title_button_fit::fitTitle(dialogButton_, {120, 40});
    // The width is read back after fitting because a long title may have changed it; centring uses
    // the fitted value. At width 120 on a page 1000 wide, x becomes 440.
    const double width = dialogButton_->frame().width();
    dialogButton_->setFrame({(bounds().width() - width) / 2, top, width, 40});
    addSubview(dialogButton_);
}

void StudentVideoDialogueTemplate::createHelpView() {
    // The help view has to be created before the block below can be set on it, as the pointer is
    // used without a check.
    createTransparentAskForHelpView();
    std::weak_ptr<StudentVideoDialogueTemplate> weak = sharedAs<StudentVideoDialogueTemplate>();
    studentAskForHelpView()->setDidClickedNextButtonAndDoActionsAuto([weak] {
        if (auto self = weak.lock()) self->checkListeningStatistic();
    });
}

void StudentVideoDialogueTemplate::createDialogueContentView() {
    const gfx::Rect video = smallVideoFrame();
    const double top = video.maxY() + (DeviceTools::isPad() ? 40 : 18);
    // The table starts with height 0 and gets its real height from resetContentViewHeight() as
    // lines are revealed.
    tableView_ = videoDialogueHelper_->createDialogueContentViewWithFrame(
        {video.x(), top, bounds().width() - 2 * video.x(), 0});
    if (!tableView_) return;
    tableView_->setAccessibilityIdentifier("dialogueScript");
    addSubview(tableView_);
    resetContentViewHeight();
}

void StudentVideoDialogueTemplate::createNextButton() {
    std::weak_ptr<StudentVideoDialogueTemplate> weak = sharedAs<StudentVideoDialogueTemplate>();
    const gfx::Size size = DeviceTools::isPad() ? gfx::Size{50, 20} : gfx::Size{45, 20};
    nextButton_ =
        PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
            kNextTitle, svd::kTitleColor,
            PLECommonTools::getSanfranciscoLightFontWithSize(
                DeviceTools::byDevice(24, 19, 16.422, 14)),
            {0, 0, size.width, size.height}, ui::ButtonType::Custom, [weak](ui::Control&) {
                if (auto self = weak.lock()) self->showNextSentence();
            });
    if (!nextButton_) return;
    nextButton_->setAccessibilityIdentifier("nextLine");
    title_button_fit::fitTitle(nextButton_, size);
    // Starts invisible: didRecordFinish() raises it, so a line has to be recorded before the next
    // one is offered.
    nextButton_->setAlpha(0);
    addSubview(nextButton_);
}

void StudentVideoDialogueTemplate::createNotesButton() {
    std::weak_ptr<StudentVideoDialogueTemplate> weak = sharedAs<StudentVideoDialogueTemplate>();
    const gfx::Size size = DeviceTools::isPad() ? gfx::Size{65, 20} : gfx::Size{50, 20};
    notesButton_ =
        PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
            kNotesTitle, svd::kTitleColor,
            PLECommonTools::getSanfranciscoLightFontWithSize(
                DeviceTools::byDevice(24, 19, 16.422, 14)),
            {0, 0, size.width, size.height}, ui::ButtonType::Custom, [weak](ui::Control&) {
                if (auto self = weak.lock()) self->showNotes();
            });
    if (!notesButton_) return;
    notesButton_->setAccessibilityIdentifier("notesButton");
    title_button_fit::fitTitle(notesButton_, size);
    // Stays invisible until showDialog() fades the notes button in with the rest of the script.
    notesButton_->setAlpha(0);
    gfx::Size offset{40, 90};
    if (!DeviceTools::isPad())
        offset = {10, StudentAskHelpView::barHeight() + DeviceTools::byDevice(20, 20, 11.73, 10)};
    PositionTools::placeView_atTheRightBottomOfTheView_offset(notesButton_, sharedAs<ui::View>(),
                                                              offset);
}

void StudentVideoDialogueTemplate::showFirstSentence() {
    if (!scriptOridataArray_.empty()) showNextSentence();
}

void StudentVideoDialogueTemplate::showNextSentence() {
    // The index is tested before it is advanced, so the first line skips this. From the second
    // line on it brings back the button that showNotes() faded out, letting the learner open the
    // notes for the new line.
    if (currentShowIndex_ > 0 && notesButton_) notesButton_->setAlpha(1);
    if (nextButton_) nextButton_->setAlpha(0);
    // Covers a call after the last line, where indexing the script would run past its end.
    if (static_cast<std::size_t>(currentShowIndex_) >= scriptOridataArray_.size()) return;
    const auto line = scriptOridataArray_[static_cast<std::size_t>(currentShowIndex_)];
    ++currentShowIndex_;
    // Dropping the button is also a signal: didRecordFinish() takes a null nextButton_ to mean
    // that no lines remain. With three lines the third call moves the index from 2 to 3 and
    // removes it; with a single line it is gone as soon as the page is built.
    if (static_cast<std::size_t>(currentShowIndex_) >= scriptOridataArray_.size() && nextButton_) {
        nextButton_->removeFromSuperview();
        nextButton_.reset();
    }
    if (auto recorder = studentComapreRecorder())
        recorder->setTargetString_isSentence(line->script, true);
    // The helper's list holds just the revealed lines. It has to be extended before the statistic
    // starts, which reads its last entry, and before the table reloads.
    auto shown = videoDialogueHelper_->dataArray();
    shown.push_back(line);
    videoDialogueHelper_->setDataArray(std::move(shown));
    beginScriptStatistic();
    if (tableView_) tableView_->reloadData();
    resetContentViewHeight();
}

void StudentVideoDialogueTemplate::resetContentViewHeight() {
    if (!tableView_) return;
    double rows = 0;
    // Adds up the heights of the revealed rows, with a second bound in case there are fewer
    // heights than lines.
    for (std::int64_t i = 0;
         i < currentShowIndex_ && static_cast<std::size_t>(i) < dataHeightArray_.size(); ++i)
        rows += dataHeightArray_[static_cast<std::size_t>(i)];
    const auto recorder = studentComapreRecorder();
    // The space ends at the top of the recorder or, without one, at the bottom of the page.
    const double limit =
        (recorder ? recorder->frame().y() : bounds().height()) - smallVideoFrame().maxY() - 18;
    gfx::Rect f = tableView_->frame();
    // Revealed rows of 60 and 80 need 140: a limit of 300 gives 140, a limit of 100 gives 100 and
    // leaves the rest to scrolling. A negative limit gives 0.
    f.size.height = std::max(0.0, std::min(limit, rows));
    tableView_->setFrame(f);
    // The button moves with the table and sits 10 below its lower edge; it is absent once the last
    // line is out.
    if (nextButton_) {
        const gfx::Rect b = nextButton_->frame();
        nextButton_->setFrame(
            {DeviceTools::isPad() ? 40.0 : 10.0, f.maxY() + 10, b.width(), b.height()});
    }
    tableViewScrollToBottom();
}

void StudentVideoDialogueTemplate::tableViewScrollToBottom() {
    // With nothing revealed, the row index below would be -1.
    if (!tableView_ || currentShowIndex_ < 1) return;
    tableView_->scrollToRowAtIndexPath_atScrollPosition_animated(
        ui::IndexPath(0, static_cast<std::size_t>(currentShowIndex_ - 1)),
        ui::TableViewScrollPosition::Bottom, false);
}

void StudentVideoDialogueTemplate::beginScriptStatistic() {
    // The first line is loaded while the page is being built, before the learner can see it. Its
    // word statistic therefore waits until showDialog() sets the flag; later lines start theirs
    // from showNextSentence().
    if (!hasShownFirstScript_ || currentShowIndex_ < 1) return;
    const auto& shown = videoDialogueHelper_->dataArray();
    if (shown.empty()) return;
    beginWordStatistic(shown.back()->script);
}

void StudentVideoDialogueTemplate::showDialog() {
    // Must be set before the next call, which returns at once while the flag is false.
    hasShownFirstScript_ = true;
    beginScriptStatistic();
    auto bar = studentAskForHelpView();
    auto recorder = studentComapreRecorder();
    // The animation blocks capture these local pointers instead of the page, so the views live
    // until the fade is over even if the page does not.
    auto notes = notesButton_;
    auto table = tableView_;
    auto dialog = dialogButton_;
    ui::View::animate(
        0.5,
        [=] {
            if (bar) bar->setAlpha(1);
            if (recorder) recorder->setAlpha(1);
            if (notes) notes->setAlpha(1);
            if (table) table->setAlpha(1);
            if (dialog) dialog->setAlpha(0);
        },
        [dialog](bool) {
            if (dialog) dialog->removeFromSuperview();
        });
    // The member is cleared at once, while the copy held by the completion block still removes the
    // button when the fade ends.
    dialogButton_.reset();
}

void StudentVideoDialogueTemplate::showNotes() {
    // Stays true for the life of the page and is reported as "expand_tips".
    isShowTips_ = true;
    // The helper is told how many lines have their notes open: with three lines revealed the index
    // is 3, not the last row's 2.
    videoDialogueHelper_->setHasShownNotes(true);
    videoDialogueHelper_->setCurrentShownNotesIndex(currentShowIndex_);
    if (auto notes = notesButton_) ui::View::animate(0.5, [notes] { notes->setAlpha(0); });
    if (!tableView_) return;
    const std::size_t rows = std::min<std::size_t>(static_cast<std::size_t>(currentShowIndex_),
                                                   videoDialogueHelper_->dataArray().size());
    auto& collector = PLEDataCollectorGlobal::sharedInstance();
    for (std::size_t i = 0; i < rows; ++i) {
        auto cell = std::dynamic_pointer_cast<VideoDialogueCell>(
            tableView_->cellForRowAtIndexPath(ui::IndexPath(0, i)));
        // Rows for which the table returns no dialogue cell are passed over.
        if (!cell) continue;
        cell->showNotes();
        // Records the text of the notes that were opened; empty notes leave no entry.
        if (auto label = cell->notesLabel(); label && !label->text().empty())
            collector.expandNotesArray.append(Value(label->text()));
    }
}

// Hides all revealed rows but the newest during a recording: with three lines, rows 0 and 1 go and
// row 2 stays. showAllScript() undoes it, and with fewer than two lines there is nothing to hide.
void StudentVideoDialogueTemplate::showCurrentScriptOnly() {
    if (!tableView_ || currentShowIndex_ < 2) return;
    for (std::int64_t i = 0; i < currentShowIndex_ - 1; ++i) {
        if (auto cell = tableView_->cellForRowAtIndexPath(ui::IndexPath(0, std::size_t(i))))
            cell->setHidden(true);
    }
}

void StudentVideoDialogueTemplate::showAllScript() {
    if (!tableView_) return;
    for (std::int64_t i = 0; i < currentShowIndex_; ++i) {
        if (auto cell = tableView_->cellForRowAtIndexPath(ui::IndexPath(0, std::size_t(i))))
            cell->setHidden(false);
    }
    tableView_->reloadData();
}

// --- Recording ---

void StudentVideoDialogueTemplate::didRecordBegin() {
    // A new recording needs its own comparison, so a result that arrives early is held back until
    // didCompareFinished().
    compareFinished_ = false;
    if (nextButton_) nextButton_->setAlpha(0);
    if (moviePlayer_) moviePlayer_->pause();
    showCurrentScriptOnly();
    tableViewScrollToBottom();
}

void StudentVideoDialogueTemplate::didRecordFinish() {
    showAllScript();
    auto bar = studentAskForHelpView();
    // While lines remain the learner gets the next one; once the button has been removed, swiping
    // onwards and the bar's next-page button are enabled instead.
    if (nextButton_) {
        nextButton_->setAlpha(1);
    } else {
        makeSelfCanSwipeToLeft();
        if (bar) bar->showNextPageButton();
    }
    if (bar) {
        bar->assignGuidanceButtonType(1);
        bar->showGuidanceButton();
    }
}

void StudentVideoDialogueTemplate::didRecognizeFinished(
    const std::shared_ptr<SpeechEvaluationResult>& result) {
    if (!result) return;
    auto& collector = PLEDataCollectorGlobal::sharedInstance();
    // Empty recognition text is left out, whereas score and coins are stored for each result, so
    // audioAsrArray can be shorter than the other two.
    if (!result->resultString().empty())
        collector.audioAsrArray.append(Value(result->resultString()));
    collector.audioCreditArray.append(Value(result->score()));
    collector.audioGoldArray.append(Value(result->coin()));
    // Running totals over all attempts, reported as "gold" and "credit": coins of 2 and then 3
    // give 5.
    currentPageTotalGold_ += result->coin();
    currentPageTotalSpeechCredit_ += result->score();
    // Kept for showSpeechResult(), which is tried here and again in didCompareFinished(), so
    // either callback may come first.
    result_ = result;
    ShowSpeechResultManager::sharedInstance().showScore_withEqual_inView(
        result->score(), result->equal(), sharedAs<ui::View>());
    showSpeechResult();
}

void StudentVideoDialogueTemplate::didCompareFinished() {
    compareFinished_ = true;
    showSpeechResult();
}

void StudentVideoDialogueTemplate::showSpeechResult() {
    // Passes only when both the result and the end of the comparison are in.
    if (!result_ || !compareFinished_) return;
    ShowSpeechResultManager::sharedInstance().showSpeechResultWithEqual_score_inView_isArticle(
        result_->equal(), result_->score(), sharedAs<ui::View>(), false);
    // Clearing the result keeps a further call from showing the same feedback twice.
    result_.reset();
    ++finalFeedbackCount_;
}

// --- Listening time and leaving ---

double StudentVideoDialogueTemplate::listeningSeconds() {
    return video_listening_tally::heardSeconds(moviePlayer_.get(), listeningCount_,
                                               kMaxListeningCount);
}

void StudentVideoDialogueTemplate::checkListeningStatistic() {
    // Every swipe that begins and the bar's next button ask; the page's time counts once.
    video_listening_tally::addOnce(courseRun(), listeningCounted_, listeningSeconds());
}

// Used for its side effect: the listening time is counted as a swipe begins, and the swipe is
// never refused.
bool StudentVideoDialogueTemplate::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
    checkListeningStatistic();
    return true;
}

Value StudentVideoDialogueTemplate::behaviourEventData() const {
    Value data = Value::dictionary();
    const Value checksum = info_.get("checksum");
    if (!checksum.isNilOrNull()) data.set("problem_checksum", checksum.copy());
    const Value video = info_.get("video");
    const Value file = info_.get("file");
    // "video" wins over "file" when both are present; with neither, the key is left out.
    if (!video.isNilOrNull())
        data.set("video_id", video.copy());
    else if (!file.isNilOrNull())
        data.set("video_id", file.copy());
    std::string english;
    const Value list = info_.get("list");
    if (list.isArray()) {
        // Joins the whole script, including lines the learner has not revealed. "Hi" and "Bye"
        // become "Hi\nBye\n"; a script that is not text is skipped.
        for (const Value& line : list.items()) {
            const Value script = line.get("script");
            if (script.isString()) english += script.stringValue() + "\n";
        }
    }
    data.set("english", english);
    data.set("gold", currentPageTotalGold_);
    data.set("credit", currentPageTotalSpeechCredit_);
    // The clock difference times 1000: from 10.0 to 12.5 gives 2500.
    data.set("duration", (base::RunLoop::main().now() - enterTime_) * 1000.0);
    data.set("exit_times", exitTimes_);
    data.set("expand_tips", isShowTips_);
    data.set("evaluation", evaluationCount_);
    return data;
}

void StudentVideoDialogueTemplate::recordStudentVideoDialogTemplate() {
    if (recorded_) return;
    // Set before the checks below, so a call that ends early also uses up the single report.
    recorded_ = true;
    if (!CommonGlobal::sharedInstance().allowToCollectDatas()) return;
    auto& collector = PLEDataCollectorGlobal::sharedInstance();
    // The abandon flag is good for one report: it is reset here, so that it does not also silence
    // the next page.
    if (collector.isAbandonTemplateDataCollection()) {
        collector.setIsAbandonTemplateDataCollection(false);
        return;
    }
    const Value checksum = info_.get("checksum");
    // A checksum that is not text counts as no key; the lookup of the page times then falls back
    // to an empty string.
    const std::optional<std::string> key =
        checksum.isString() ? std::optional(checksum.stringValue()) : std::nullopt;
    // The times are saved before the event is built, because "page_times" is read back from the
    // collector below.
    collector.saveTemplateTimesByTemplateChecksum(key);
    Value data = behaviourEventData();
    data.set("page_times", collector.getTemplateTimesByTemplateIndicateKey(key.value_or("")));
    // Without a collector nothing is sent; without a player the video duration is given as 0.
    if (auto sink = PLEDataCollector::sharedInstance())
        sink->startStudentLearningVideDialogueCollectWithMoviePlayer_dataInfo(
            moviePlayer_ ? moviePlayer_->getVideoTotalDuration() : 0, data);
}
