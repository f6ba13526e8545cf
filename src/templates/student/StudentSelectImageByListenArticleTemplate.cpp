/*
 * Runs a listening page: the student hears an article, taps the matching pictures, and can then
 * read the article itself. The helper builds the player, picture grid, question and article, and
 * createCustomView lays them out in that order because each view is placed from the one before.
 * The start of the audio opens the pictures; answer() counts the taps, and the closing tap locks
 * the pictures, saves the exam answer and offers the arrow and swipe. finishAnswer_ keeps a replay
 * from reopening them. alterArticleAndQuestions() then switches between text and pictures, and
 * gotoNextPage() hands over to the base class once.
 */
#include "src/templates/student/StudentSelectImageByListenArticleTemplate.h"

#include <algorithm>
#include <cstdio>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/tools/StringTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/exam/results/StudentExamManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "src/pages/SelectImageByListenArticleTemplateHelper.h"
#include "src/stats/ReadChecker.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"

using base::Value;

namespace listen_select_image {
constexpr std::int64_t kMaxVisiblePictures = 9;
const gfx::Color kFootnoteColor = gfx::Color::fromRGB255(240, 184, 0);

// The right names come from the last entry of "list". A missing or empty list gives an empty
// vector, which answer() must allow for when it works out how many choices close the page.
std::vector<std::string> rightPictures(const Value& info) {
    std::vector<std::string> out;
    const Value list = info.get("list");
    if (!list.isArray() || list.count() == 0) return out;
    for (const Value& name : list.at(list.count() - 1).get("right").items())
        out.push_back(name.stringValue());
    return out;
}
}  // namespace listen_select_image

namespace lsi = listen_select_image;

// Values follow the field order of Sizes, so a new field must go into each row at the same place.
// The iPad grid is 708 wide and centred: a 768-wide page gives (768 - 708) / 2 = 30 on each side.
// Phones keep a margin of 32 on both sides, hence pageWidth - 64.
StudentSelectImageByListenArticleTemplate::Sizes StudentSelectImageByListenArticleTemplate::sizes(
    double pageWidth) {
    if (DeviceTools::isPad())
        return {708, 32, 50, (pageWidth - 708) / 2, 150, 708, 218, 179, 15, 40, 18};
    if (DeviceTools::is5p5InchPhone())
        return {356, 32, 15, 32, 80, pageWidth - 64, 248, 170, 10, 36, 20};
    if (DeviceTools::is4p7InchPhone())
        return {326.094, 32, 15, 32, 158.355, pageWidth - 64, 175.95, 137.241, 17.595, 36, 3.519};
    return {278, 32, 15, 32, 135, pageWidth - 64, 150, 117, 15, 36, 3};
}

std::shared_ptr<StudentSelectImageByListenArticleTemplate>
StudentSelectImageByListenArticleTemplate::create(const gfx::Rect& frame, const base::Value& info) {
    return ui::View::make<StudentSelectImageByListenArticleTemplate>(frame, info.copy());
}

// The player's callbacks are emptied before stop(), so that stopping it here cannot post
// kEnablePlayAudio on behalf of a page that is going away.
StudentSelectImageByListenArticleTemplate::~StudentSelectImageByListenArticleTemplate() {
    base::RunLoop::main().cancelAll(this);
    if (readChecker_) readChecker_->clear();
    if (audioPlayer_) {
        audioPlayer_->setAudioDidBegan({});
        audioPlayer_->setAudioDidFinished({});
        audioPlayer_->stop();
    }
    audioPlayer_.reset();
}

// The helper must exist before any create step, and the container before the views added to it.
// The question is placed from the grid and the article from both, so these calls cannot be
// reordered. The pictures are locked only after the grid is built, and the read checker comes
// after the article because it counts that text's words.
void StudentSelectImageByListenArticleTemplate::createCustomView() {
    StudentBaseTestTemplateView::createCustomView();
    createHelper_ = SelectImageByListenArticleTemplateHelper::initWithInfo(info_);
    finishAnswer_ = isSubmittedScore_ = isShowText_ = everShowText_ = willShowText_ = false;
    courseRun().setDidListen(true);
    createAudioPlayer();
    // A clear, page-sized container for grid, question and article. It is sent to the back so that
    // it does not cover the player, which is a direct child of the page.
    scrollTextBackView_ = ui::View::create(bounds());
    scrollTextBackView_->setBackgroundColor(gfx::Color::clear());
    addSubview(scrollTextBackView_);
    sendSubviewToBack(scrollTextBackView_);
    createScrollView();
    createQuestionTextView();
    createAriticleTextView();
    setAnswerCannotChoose();
    // A sound that cannot be played (missing or damaged) never begins: the pictures open at once
    // so that the page can still be answered and left.
    if (!audioPlayer_ || !audioPlayer_->audioPlayer()) setAnswerCanChoose();
    initStatisticInfo();
    createReadChecker();
}

void StudentSelectImageByListenArticleTemplate::createAudioPlayer() {
    const Sizes s = sizes(bounds().width());
    audioPlayer_ = createHelper_->createAudioPlayerWithFrame_withType({0, 0, s.playerWidth, 80}, 2);
    if (!audioPlayer_) return;
    audioPlayer_->setAccessibilityIdentifier("listeningPlayer");
    PositionTools::placeView_atTheLeftTopOfTheView_offset(audioPlayer_, sharedAs<ui::View>(),
                                                          {s.playerX, s.playerY});
    // The page owns the player and the player owns these callbacks; a shared pointer in the
    // capture would keep both alive for good.
    std::weak_ptr<StudentSelectImageByListenArticleTemplate> weak =
        sharedAs<StudentSelectImageByListenArticleTemplate>();
    audioPlayer_->setAudioDidBegan([weak] {
        if (auto self = weak.lock()) self->setAnswerCanChoose();
    });
    // Captures nothing, so it needs no check that the page is still there.
    audioPlayer_->setAudioDidFinished(
        [] { base::NotificationCenter::defaultCenter().post(notify::kEnablePlayAudio); });
}

void StudentSelectImageByListenArticleTemplate::createScrollView() {
    const Sizes s = sizes(bounds().width());
    std::weak_ptr<StudentSelectImageByListenArticleTemplate> weak =
        sharedAs<StudentSelectImageByListenArticleTemplate>();
    displayScrollView_ =
        createHelper_
            ->createScrollViewWithFrame_imageSize_linePlace_buttonTaget_action_maxCount_textViewMaxY(
                {s.gridX, s.gridY, s.gridWidth, 0}, {s.pictureWidth, s.pictureHeight}, s.rowGap,
                [weak](ui::Control& control) {
                    // A tap is dropped when the page is already gone or when the control is not an
                    // AnswerItemButton.
                    auto self = weak.lock();
                    auto* tapped = dynamic_cast<AnswerItemButton*>(&control);
                    if (self && tapped) self->answer(*tapped);
                },
                lsi::kMaxVisiblePictures, bounds().height() - 40);
    if (displayScrollView_) scrollTextBackView_->addSubview(displayScrollView_);
}

// On iPad the question goes 15 below the grid. On phones it goes above, and the grid gives up the
// room while its bottom edge stays put. With a grid at y 80, height 300, and a question 40 high,
// shift is 50: the grid moves to y 130 with height 250, and the question sits at 130 - 15 - 40 =
// 75.
void StudentSelectImageByListenArticleTemplate::createQuestionTextView() {
    questionTextView_ = createHelper_->questionTextView();
    if (!questionTextView_ || !displayScrollView_) return;
    if (DeviceTools::isPad()) {
        PositionTools::placeView_belowTheView_span(questionTextView_, displayScrollView_, 15);
    } else {
        const gfx::Rect q = questionTextView_->frame();
        const double shift = q.height() + 10;
        gfx::Rect grid = displayScrollView_->frame();
        grid.origin.y += shift;
        // A question taller than the grid would give a negative height, so it stops at 0.
        grid.size.height = std::max(0.0, grid.height() - shift);
        displayScrollView_->setFrame(grid);
        questionTextView_->setFrame({grid.x(), grid.y() - 15 - q.height(), q.width(), q.height()});
    }
    // The view is added only if it has no parent yet, as the helper may hand it over already
    // placed in one.
    if (!questionTextView_->superview()) scrollTextBackView_->addSubview(questionTextView_);
}

// On iPad the article has its own room below the question, ending 100 above the page's bottom. On
// phones it takes the same area as question and grid, from the question's top to the grid's
// bottom: with the top at 75 and the grid ending at 380, limit is 305. Without a question the grid
// is the reference, and without either the fixed defaults apply.
void StudentSelectImageByListenArticleTemplate::createAriticleTextView() {
    fullTextView_ = createHelper_->createArticleTextView();
    if (!fullTextView_) return;
    const std::shared_ptr<ui::View> above =
        questionTextView_ ? std::static_pointer_cast<ui::View>(questionTextView_)
                          : std::static_pointer_cast<ui::View>(displayScrollView_);
    const double width =
        displayScrollView_ ? displayScrollView_->frame().width() : bounds().width();
    double top = 0, limit = 0, left = 32;
    if (above) left = above->frame().x();
    if (DeviceTools::isPad()) {
        top = above ? above->frame().maxY() + 15 : 150;
        limit = bounds().height() - top - 100;
    } else {
        top = above ? above->frame().y() : 80;
        limit = (displayScrollView_ ? displayScrollView_->frame().maxY() : bounds().height()) - top;
    }
    const gfx::Size fit = fullTextView_->sizeThatFits({width, limit});
    // The height follows the text, but is at least 1 and goes no further than limit: with a limit
    // of 305, a text needing 500 gets 305.
    fullTextView_->setFrame({left, top, width, std::min(std::max(fit.height, 1.0), limit)});
    // The article starts invisible and behind the grid, since on phones both fill the same area;
    // alterArticleAndQuestions() brings it up.
    fullTextView_->setAlpha(0);
    fullTextView_->setAccessibilityIdentifier("articleText");
    if (!fullTextView_->superview()) scrollTextBackView_->addSubview(fullTextView_);
    scrollTextBackView_->sendSubviewToBack(fullTextView_);
}

// Without article text there is no checker, so readChecker_ stays null and its users must test for
// that.
void StudentSelectImageByListenArticleTemplate::createReadChecker() {
    const std::optional<std::string> text = getText();
    if (!text || text->empty()) return;
    readChecker_ = ReadChecker::initWithReadingWordCount(
        static_cast<std::int64_t>(StringTools::splitTextToWords(*text).size()));
    std::weak_ptr<StudentSelectImageByListenArticleTemplate> weak =
        sharedAs<StudentSelectImageByListenArticleTemplate>();
    readChecker_->setDidFinishRead([weak] {
        if (auto self = weak.lock()) self->setReadCompleted(true);
    });
}

std::optional<std::string> StudentSelectImageByListenArticleTemplate::getText() {
    if (!fullTextView_) return std::nullopt;
    return fullTextView_->text();
}

void StudentSelectImageByListenArticleTemplate::setAnswerCannotChoose() {
    for (const auto& button : createHelper_->answerButtonArray())
        button->setUserInteractionEnabled(false);
}

// Called whenever the audio begins, replays included. Once the page is answered it must do
// nothing, or a replay would open the pictures again and lock the player. While the pictures are
// open the player takes no touches; the closing tap in answer() gives them back.
void StudentSelectImageByListenArticleTemplate::setAnswerCanChoose() {
    if (finishAnswer_) return;
    if (audioPlayer_) audioPlayer_->setUserInteractionEnabled(false);
    for (const auto& button : createHelper_->answerButtonArray())
        button->setUserInteractionEnabled(true);
}

// With two right pictures, a first right tap gives chosen_ 1 of 2 and the page stays open; a
// second right tap closes it as right, while a wrong one closes it at once as wrong. If the page
// lists no right pictures, needed is 1 and whichever picture is tapped counts as wrong.
void StudentSelectImageByListenArticleTemplate::answer(AnswerItemButton& control) {
    if (finishAnswer_) return;
    const std::vector<std::string> rights = lsi::rightPictures(info_);
    ++chosen_;
    const bool right = std::find(rights.begin(), rights.end(), control.answer()) != rights.end();
    if (!right) choseWrong_ = true;
    // The pictures stay open until as many are chosen as the page has right ones, or a wrong
    // one is chosen.
    const std::size_t needed = std::max<std::size_t>(1, rights.size());
    const bool closes = chosen_ >= needed || !right;
    if (closes) {
        // Set before the base handles the tap, so that audio beginning from here on cannot reopen
        // the pictures.
        finishAnswer_ = true;
        if (audioPlayer_) audioPlayer_->setUserInteractionEnabled(true);
    }
    // The tapped picture is locked even when the page stays open; tapping it again would otherwise
    // raise chosen_ and could close the page with one right picture counted twice.
    control.setUserInteractionEnabled(false);
    StudentBaseTestTemplateView::answer(control);
    // The closing tap saves one result for the whole page: all selected names, read after the base
    // has handled the tap, and a score that counts as right only if no wrong picture was chosen.
    // The flag is set even when there is no exam manager.
    if (!isSubmittedScore_ && closes) {
        auto exams = StudentExamManager::sharedInstance();
        Value chosen = Value::array();
        for (const auto& name : selectedAnswerArray()) chosen.append(Value(name));
        if (exams)
            exams->saveExamResultByItemId_answer_score(
                getItemId(), chosen, static_cast<float>(getScoreForExam(!choseWrong_)));
        isSubmittedScore_ = true;
    }
    if (closes) {
        setAnswerCannotChoose();
        createNextSwipe();
        createNextArrow();
        // A wrong choice ends the page wrong: its points go to the run's wrong total now, while
        // the page stays for the text and the student's own move on.
        if (choseWrong_) StudentBaseTestTemplateView::calculateTotalWrongScore(kPagePoints);
    }
}

// Flags the first button that holds a right name and stops there. The "Text" button is made before
// the base call, so if the base goes on to declareGetAllRightAnswer(), willShowText_ is already
// set and that call changes nothing.
void StudentSelectImageByListenArticleTemplate::declareGetWrongAnswer() {
    setEverDoWronged(true);
    const std::vector<std::string> rights = lsi::rightPictures(info_);
    for (const auto& button : createHelper_->answerButtonArray()) {
        if (std::find(rights.begin(), rights.end(), button->answer()) != rights.end()) {
            button->addFlag(AnswerItemButton::Right);
            break;
        }
    }
    showTextButton();
    StudentBaseTestTemplateView::declareGetWrongAnswer();
}

// Deliberately does not call the base version, because that is what moves the run on;
// gotoNextPage() makes that call instead.
void StudentSelectImageByListenArticleTemplate::declareGetAllRightAnswer() {
    // Reached at the end of the coin animation, and by the base after a wrong page's points:
    // the first time only makes the "Text" button; the run moves on by the arrow or the swipe.
    if (!willShowText_) {
        showTextButton();
        return;
    }
}

// willShowText_ limits this to one button per page, whichever of the right or wrong paths arrives
// first.
void StudentSelectImageByListenArticleTemplate::showTextButton() {
    if (willShowText_) return;
    createArticleButton();
    willShowText_ = true;
    if (auto button = articleBtn()) button->setAccessibilityIdentifier("articleButton");
    placeTextButton();
}

// Also called after each title change, because the button's size changes with its title.
void StudentSelectImageByListenArticleTemplate::placeTextButton() {
    auto button = articleBtn();
    if (!button) return;
    const Sizes s = sizes(bounds().width());
    PositionTools::placeView_atTheLeftBottomOfTheView_offset(button, sharedAs<ui::View>(),
                                                             {s.textButtonX, s.textButtonY});
}

// completed_ lets only the first request through, so a swipe and an arrow tap together cannot hand
// in the statistics twice. The base is named explicitly: a plain call would reach this class's
// override, which does not move the run on.
void StudentSelectImageByListenArticleTemplate::gotoNextPage() {
    if (completed_) return;
    completed_ = true;
    // The statistic record, then the run moves on.
    ExamTemplateWithStatisticView::declareGetAllRightAnswer();
}

// "right" is set only when the first list entry is a dictionary; otherwise the key is left as it
// was. The on-screen duration message depends on canShowStatisticData() and has no effect on the
// record.
void StudentSelectImageByListenArticleTemplate::fillStatisticData() {
    singlePageExamStatisticInfo_.set("total", 1);
    singlePageExamStatisticInfo_.set("type", 2);
    const Value list = info_.get("list");
    if (list.isArray() && list.count() > 0 && list.at(0).isDictionary())
        singlePageExamStatisticInfo_.set("right", list.at(0).get("right").copy());
    const double duration = listenedDuration();
    examArticleInfo_.set("speed", 1);
    examArticleInfo_.set("duration", duration);
    if (CommonGlobal::sharedInstance().canShowStatisticData()) {
        char message[96];
        std::snprintf(message, sizeof message, "听力时长增加了%.2f秒\n(内部版显示)", duration);
        AutoRemoveMessageView::show_withContainerView_duration_completion(
            message, sharedAs<ui::View>(), kDurationMessageSeconds, {});
    }
}

// With a clip from 2 to 30 seconds, a player at 12 gives 10 seconds, and one standing at 2 counts
// as the end and gives 28. Without a player the result is 0, and the final max keeps it from going
// negative.
double StudentSelectImageByListenArticleTemplate::listenedDuration() const {
    if (!audioPlayer_) return 0;
    // The player stands at the clip's start both before the first play and after a play to the
    // end (it rewinds there): either counts the whole clip.
    double position = audioPlayer_->getCurrentPlaybackTime();
    if (position <= audioPlayer_->initialPlaybackTime()) position = audioPlayer_->endPlaybackTime();
    return std::max(0.0, position - audioPlayer_->initialPlaybackTime());
}

// Each call flips between article and pictures. isShowText_ holds the old side until it is flipped
// near the end, so the code in between uses toText for the side being shown.
void StudentSelectImageByListenArticleTemplate::alterArticleAndQuestions() {
    if (!fullTextView_) return;
    const bool pad = DeviceTools::isPad();
    auto button = articleBtn();
    // The article shows without its footnote lines; the notes come from the text as first shown.
    const std::string previous = fullTextView_->text();
    const auto tools = annotationTools();
    // Stored only while still empty: on later turns the view holds the text already stripped of
    // its notes, and saving that would lose them.
    if (tools && tools->originArticleText().empty()) tools->setOriginArticleText(previous);
    fullTextView_->setText(PLArticleTextViewAnnotation::getFinalArticleText(previous));
    std::weak_ptr<StudentSelectImageByListenArticleTemplate> weak =
        sharedAs<StudentSelectImageByListenArticleTemplate>();
    // On phones the text and the pictures with their question fade into each other's place.
    const bool toText = !isShowText_;
    // On iPad the article has its own room, so nothing else is hidden. On phones the text is made
    // invisible first: going to the text it then fades in from 0, and going back it vanishes at
    // once while the pictures fade in.
    if (pad) {
        fullTextView_->setAlpha(toText ? 1 : 0);
    } else {
        fullTextView_->setAlpha(0);
        ui::View::animate(kTextFadeSeconds, [weak, toText] {
            auto self = weak.lock();
            if (!self) return;
            if (self->displayScrollView_) self->displayScrollView_->setAlpha(toText ? 0 : 1);
            if (self->questionTextView_) self->questionTextView_->setAlpha(toText ? 0 : 1);
            self->fullTextView_->setAlpha(toText ? 1 : 0);
        });
    }
    if (button) {
        // The title names the side the next tap leads to, not the one on show.
        button->setTitle_forState(toText ? "Question" : "Text", ui::ControlState::Normal);
        button->sizeToFit();
        placeTextButton();
    }
    // Reading time runs only while the article is visible. Turning back clears the checker, and
    // once reading is complete the timer is not started again.
    if (readChecker_ && !readCompleted()) {
        if (toText)
            readChecker_->startReadTimer();
        else
            readChecker_->clear();
    }
    isShowText_ = !isShowText_;
    // On iPad the button goes away after the first switch, so the article then stays beside the
    // pictures.
    if (pad && button) button->setHidden(true);
    // Word statistics begin at the first showing only, however often the student switches.
    if (isShowText_ && !everShowText_) {
        everShowText_ = true;
        beginWordStatisticFromReadingText();
    }
    if (tools && PLArticleTextViewAnnotation::isMatchedAnnotationFromString(fullTextView_->text(),
                                                                            std::nullopt)) {
        // Each turn to the text lays the badges anew over the same text.
        tools->removeAllButtons();
        tools->addArticleAnnotaionsWithTextView(fullTextView_, fullTextView_->text(),
                                                listen_select_image::kFootnoteColor,
                                                gfx::Color::white());
    }
}
