/*
 * Builds a page that shows a word, or plays a sound on pages of the listening type, above a
 * two-row grid of shuffled pictures, and hands the tapped picture to the base class's answer().
 * createCustomView places the question first because the grid hangs from its lower edge through
 * imageOffsetY_. The type read there into pageType_ later decides autoplay, scoring and what is
 * reported. Counters for plays and app exits build up while the page lives, and the destructor
 * sends them as one behaviour event.
 */
#include "src/templates/student/StudentSelectImageTemplate.h"

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "media/AudioPlayer.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PageType.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/media/PLEAudioManager.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TextView.h"

namespace student_select_image {
// Compared with "type" in the page's info; a page of another type shows the word as text.
constexpr std::int64_t kListenType = pageTypeNumber(PageType::SoundChoosePicture);
constexpr std::int64_t kListenScore = 20;

struct QuestionText {
    double width, fontSize, heightLimit;
};

// heightLimit is used twice: as the starting height of the text view and as the cap when it is
// fitted to its text. The last row serves any phone that none of the tests match.
QuestionText questionText() {
    if (DeviceTools::isPad()) return {560, 42, 170};
    if (DeviceTools::is5p5InchPhone()) return {310, 28, 120};
    if (DeviceTools::is4p7InchPhone()) return {328.44, 28, 105.57};
    if (DeviceTools::is4InchPhone()) return {280, 32, 90};
    return {280, 28, 90};
}

double backdropOffset() {
    if (DeviceTools::isPad()) return 40;
    if (DeviceTools::is3p5InchPhone()) return 0;
    if (DeviceTools::is5p5InchPhone()) return 46;
    if (DeviceTools::is4p7InchPhone()) return 25.806;
    return 22;
}
}  // namespace student_select_image

// The grid, the question and the fallback without a play button all read their distances from
// here, so a change moves them together. The last row also covers 4-inch phones, which have no
// test of their own here.
StudentSelectImageTemplate::Layout StudentSelectImageTemplate::layout() {
    if (DeviceTools::isPad()) return {60, 28, 80, 50, 332, 310, 4, 332, 310};
    if (DeviceTools::is3p5InchPhone()) return {20, 4, 20, 8, 150, 150, 4, 300, 300};
    if (DeviceTools::is5p5InchPhone()) return {64, 28, 57, 10, 193, 193, 8, 386, 386};
    if (DeviceTools::is4p7InchPhone())
        return {42.228, 28, 42.228, 9.384, 175.95, 175.95, 4.692, 351.9, 351.9};
    return {36, 28, 36, 8, 150, 150, 4, 300, 300};
}

std::shared_ptr<StudentSelectImageTemplate> StudentSelectImageTemplate::create(
    const gfx::Rect& frame, const base::Value& info) {
    return ui::View::make<StudentSelectImageTemplate>(frame, info.copy());
}

// The event is recorded first because it still reads the counters and asks audioManager_ for the
// clip's length; after the reset that length would be reported as 0. The observer is removed with
// the same &exitTimes_ key it was added with.
StudentSelectImageTemplate::~StudentSelectImageTemplate() {
    recordBehaviourEvent();
    base::NotificationCenter::defaultCenter().removeObserver(&exitTimes_);
    base::RunLoop::main().cancelAll(this);
    if (audioManager_) audioManager_->stopPlayer();
    audioManager_.reset();
}

std::int64_t StudentSelectImageTemplate::getPageType() const {
    return info_.get("type").longLongValue();
}

// Decides when a word counts as tall, which is separate from the cap in questionText(). On a
// 5.5-inch phone a word 100 high is above 80 and so is placed as tall, yet still fits under the
// cap of 120 without being cut.
double StudentSelectImageTemplate::getTextHeightLimit() const {
    if (DeviceTools::isPad()) return 160;
    if (DeviceTools::is4InchPhone()) return 120;
    return 80;
}

// The question must be placed before the pictures, since placing it sets imageOffsetY_, from which
// each picture's centre is computed. The base's createCustomView runs last, when the answer
// buttons already exist.
void StudentSelectImageTemplate::createCustomView() {
    audioPlayTimes_ = 0;
    exitTimes_ = 0;
    // Without permission to collect data no observer is added, and exitTimes_ stays 0.
    if (CommonGlobal::sharedInstance().allowToCollectDatas()) {
        std::weak_ptr<StudentSelectImageTemplate> weak = sharedAs<StudentSelectImageTemplate>();
        // Its own owner key: the countdown's observations of the same name come and go apart.
        base::NotificationCenter::defaultCenter().addObserver(
            &exitTimes_, notify::kAppDidEnterBackground, [weak](const base::Notification&) {
                if (auto self = weak.lock()) ++self->exitTimes_;
            });
    }
    if (auto word = info_.get("word").asString()) questionTitle_ = std::string(*word);
    // An empty name counts as no sound: questionSound_ stays unset and playSound() returns at
    // once.
    if (auto voice = info_.get("voice").asString(); voice && !voice->empty())
        questionSound_ = std::string(*voice);

    pageType_ = getPageType();
    std::weak_ptr<StudentSelectImageTemplate> weak = sharedAs<StudentSelectImageTemplate>();
    const bool pad = DeviceTools::isPad();
    if (pageType_ == student_select_image::kListenType) {
        // Only listening pages get an audio manager, so other code must expect audioManager_ to be
        // null.
        audioManager_ = PLEAudioManager::create();
        playBackdrop_ = PLEUICreator::createImageViewFromImagename_use2X(
            pad ? "black-play-bk-ipad.png" : "black-play-bk-iphone.png", pad);
        if (playBackdrop_) {
            PositionTools::placeView_atTheTopMiddleOfTheView_offset(
                playBackdrop_, sharedAs<ui::View>(),
                static_cast<float>(student_select_image::backdropOffset()));
        }
        playButton_ =
            PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
                pad ? "black-hollow-play-ipad.png" : "black-hollow-play-iphone.png", "",
                [weak](ui::Control&) {
                    if (auto self = weak.lock()) self->playSound();
                },
                pad);
        if (playButton_) {
            playButton_->setAccessibilityIdentifier("playButton");
            placeQuestionControl(playButton_, false);
        } else {
            // Without a button nothing calls placeQuestionControl(), so the grid's top is set here
            // as if the question had no height.
            imageOffsetY_ = layout().questionTop + layout().gridGap;
        }
    } else {
        const student_select_image::QuestionText q = student_select_image::questionText();
        titleTextView_ = ui::TextView::create({0, 0, q.width, q.heightLimit});
        titleTextView_->setEditable(false);
        titleTextView_->setBackgroundColor(gfx::Color::clear());
        titleTextView_->setTextAlignment(gfx::TextAlignment::Center);
        titleTextView_->setFont(gfx::Font("HelveticaNeue-Light", q.fontSize));
        titleTextView_->setText(questionTitle_);
        PLECommonTools::sizeToFitForTextView_withHeightLimit(titleTextView_,
                                                             static_cast<float>(q.heightLimit));
        // Starts the text at its first line; scrollTitle() later moves it if part of it is hidden.
        titleTextView_->setContentOffset({0, 0});
        // The test uses the full content height, not the view's height, which the fitting has
        // already capped.
        placeQuestionControl(titleTextView_,
                             titleTextView_->contentSize().height > getTextHeightLimit());
    }

    base::Value candidates = base::Value::array();
    // Right pictures are collected first, so when there are more than kMaxPictures it is wrong
    // ones that are left out before any right one. Entries that are not strings are skipped.
    for (const char* key : {"right", "wrong"}) {
        for (const base::Value& item : info_.get(key).items()) {
            if (candidates.count() < kMaxPictures && item.isString()) candidates.append(item);
        }
    }
    // Shuffled after the cut; otherwise the right pictures would always take the first places in
    // the grid.
    candidates = PLECommonTools::getShuffledArray(candidates);
    const Layout l = layout();
    answerButtons_.clear();
    for (std::size_t k = 0; k < candidates.count(); ++k) {
        const std::string name = candidates.at(k).stringValue();
        auto button = PLEUICreator::
            createAnswerButtonWithNormalImage_highlightedImage_target_action_pathType_specifiedHeight_circumscribedSize(
                name, "",
                [weak](ui::Control& control) {
                    auto self = weak.lock();
                    auto* tapped = dynamic_cast<AnswerItemButton*>(&control);
                    if (self && tapped) self->answer(*tapped);
                },
                1, 0, {l.fitWidth, l.fitHeight});
        button->setShowFlag(AnswerItemButton::CornerBadge);
        // Keeps two pictures from being pressed at the same moment, which could send two answers.
        button->setExclusiveTouch(true);
        // The resource name doubles as the answer value, so it must match the entries of "right"
        // and "wrong" exactly.
        button->setAnswer(name);
        // A picture has no text of its own: it is named by its resource for readers and scripts.
        button->setAccessibilityLabel(name);
        button->layer()->setBorderWidth(0.5);
        button->layer()->setBorderColor(gfx::Color::fromRGB255(77, 77, 77));
        button->layer()->setCornerRadius(pad ? 8 : 3);
        button->setClipsToBounds(true);
        // The grid fills column by column with two rows: pictures 0 and 1 are the top and bottom
        // of the first column, 2 and 3 of the second. k / 2 is divided as an integer before the
        // cast; k = 3 gives column 1, row 1. With cells 150 wide and a gap of 4, the second
        // column's centres lie 154 to the right of the first's.
        const double column = static_cast<double>(k / 2);
        const double row = static_cast<double>(k % 2);
        button->setCenter({l.leftMargin + column * (l.cellWidth + l.cellGap) + l.cellWidth / 2,
                           imageOffsetY_ + row * (l.cellHeight + l.cellGap) + l.cellHeight / 2});
        addSubview(button);
        answerButtons_.push_back(button);
    }
    StudentBaseTestTemplateView::createCustomView();
}

// Centres the control across the page and records where the pictures begin. With a top of 28, a
// control 60 high and a grid gap of 10, imageOffsetY_ becomes 98. The control must have its final
// size before this call, as later resizing does not move the grid.
void StudentSelectImageTemplate::placeQuestionControl(const std::shared_ptr<ui::View>& control,
                                                      bool tall) {
    addSubview(control);
    const Layout l = layout();
    const gfx::Size size = control->bounds().size;
    const double top = tall ? l.tallQuestionTop : l.questionTop;
    control->setCenter({bounds().width() / 2, top + size.height / 2});
    imageOffsetY_ = top + size.height + l.gridGap;
}

// Used by both the play button and the autoplay. The page passes itself as the delegate, which is
// how the end of the sound reaches audioPlayerDidFinishPlaying_successfully().
void StudentSelectImageTemplate::playSound() {
    if (!questionSound_ || !audioManager_) return;
    audioManager_->playResourceSound_withDelegate(*questionSound_,
                                                  sharedAs<StudentSelectImageTemplate>());
}

// Adds the clip's whole duration to the run's listening total on each finish, so two full plays of
// a 3-second clip add 6. The success flag is ignored, and a play that never reports its end is not
// counted.
void StudentSelectImageTemplate::audioPlayerDidFinishPlaying_successfully(
    media::AudioPlayer& player, bool) {
    CourseRun& run = courseRun();
    run.setPhraseListeningDuration(run.phraseListeningDuration() + player.duration());
    setNeverPlayed(false);
    ++audioPlayTimes_;
}

// The sound waits for the transition to end. setNeverPlayed(true) comes before playSound(), and
// the first finished play sets it back to false.
void StudentSelectImageTemplate::whenPageTransitionFinished() {
    StudentBaseTestTemplateView::whenPageTransitionFinished();
    if (pageType_ == student_select_image::kListenType) {
        setNeverPlayed(true);
        playSound();
    } else if (!DeviceTools::isPad()) {
        std::weak_ptr<StudentSelectImageTemplate> weak = sharedAs<StudentSelectImageTemplate>();
        // Posted with this as its owner, so the destructor's cancelAll(this) drops it if the page
        // leaves before the delay is over.
        base::RunLoop::main().postDelayed(
            kScrollTitleDelay,
            [weak] {
                if (auto self = weak.lock()) self->scrollTitle();
            },
            this);
    }
}

// Scrolls by exactly the part that does not fit: content 150 high in a view 120 high moves by 30,
// which brings the last line into view. A word that fits stays where it is.
void StudentSelectImageTemplate::scrollTitle() {
    if (!titleTextView_) return;
    const double hidden = titleTextView_->contentSize().height - titleTextView_->bounds().height();
    if (hidden > 0) titleTextView_->setContentOffset({0, hidden});
}

// acquireGold_ is kept only for the behaviour event, so it has to be set beside the score it
// mirrors: 20 on listening pages, kPageScore on the others. The wrong-score counterpart leaves it
// untouched.
void StudentSelectImageTemplate::calculateTotalRightScore() {
    if (pageType_ == student_select_image::kListenType) {
        acquireGold_ = student_select_image::kListenScore;
        calculateTotalRightScore(student_select_image::kListenScore);
    } else {
        acquireGold_ = kPageScore;
        StudentBaseTestTemplateView::calculateTotalRightScore();
    }
}

void StudentSelectImageTemplate::calculateTotalWrongScore() {
    if (pageType_ == student_select_image::kListenType)
        calculateTotalWrongScore(student_select_image::kListenScore);
    else
        StudentBaseTestTemplateView::calculateTotalWrongScore();
}

void StudentSelectImageTemplate::performStatistic() {
    beginWordStatistic_pageType(getTextForWordStatistic_info({"word"}, info_), 1);
}

// The clock difference is in seconds and is sent in milliseconds, so 2.5 seconds on the page
// becomes 2500. The same checksum goes out under both "vocab_id" and "problem_checksum". The three
// audio entries are present only on listening pages.
base::Value StudentSelectImageTemplate::behaviourEventData() const {
    const base::Value checksum = info_.get("checksum");
    base::Value answers = base::Value::array();
    for (const std::string& a : answerHaveBeenSelectedArray()) answers.append(a);
    base::Value data = base::Value::dictionary({
        {"answers_array", answers},
        {"timeout", isTimeOut()},
        {"gold", acquireGold_},
        {"vocab_id", checksum},
        {"hint_before_answer", hintBeforeAnswer()},
        {"duration", (base::RunLoop::main().now() - enterTime()) * 1000.0},
        {"text", questionTitle_},
        {"exit_times", exitTimes_},
        {"problem_checksum", checksum},
    });
    if (pageType_ == student_select_image::kListenType) {
        data.set("interrupted", interruptFirstPlaying());
        data.set("phrase_audio_times", audioPlayTimes_);
        data.set("audio_original_length",
                 audioManager_ ? audioManager_->getPlaySourceTotalDuration() : 0.0);
    }
    return data;
}

// Called from the destructor, so there is one event per page. The visit is saved under the
// checksum before "page_times" is read back, so the order of these two calls matters. A page
// without a checksum saves under no key and reads with an empty one.
void StudentSelectImageTemplate::recordBehaviourEvent() {
    if (!CommonGlobal::sharedInstance().allowToCollectDatas()) return;
    auto& collector = PLEDataCollectorGlobal::sharedInstance();
    if (!collector.isAbandonTemplateDataCollection()) {
        const base::Value checksum = info_.get("checksum");
        const std::optional<std::string> key =
            checksum.isNilOrNull() ? std::nullopt : std::optional(checksum.stringValue());
        collector.saveTemplateTimesByTemplateChecksum(key);
        base::Value data = behaviourEventData();
        data.set("page_times", collector.getTemplateTimesByTemplateIndicateKey(key.value_or("")));
        if (auto sink = PLEDataCollector::sharedInstance())
            sink->startStudentSelectImageCollectWithDataInfo_hasAudio(
                data, pageType_ == student_select_image::kListenType);
    }
    // The abandon mark holds for one page only: it is cleared whether or not the event was sent,
    // so the next page reports again. When collecting is not allowed, the early return leaves it
    // as it was.
    collector.setIsAbandonTemplateDataCollection(false);
}
