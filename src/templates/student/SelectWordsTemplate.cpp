/*
 * Runs a choice question page, from building it to reporting how it was answered.
 * createCustomView() stacks an optional video, an optional passage, the question and the shuffled
 * options, each placed from the bottom of the one before. A tap goes through answerLabel(), which
 * judges it, marks the option and, once the question is over, hands on to handleAnswerResult() for
 * score, submission and navigation. canAnswer_ closes the page to further taps, and a single wrong
 * answer decides the result for good. The destructor sends the behaviour event from the last
 * answer, the gold and the background count.
 */
#include "src/templates/student/SelectWordsTemplate.h"

#include <algorithm>
#include <cstdio>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/HtmlText.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/media/MoviePlayerView.h"
#include "src/pages/GestureManager.h"
#include "src/pages/StudentPageManager.h"
#include "src/templates/student/AnswerItemLabel.h"
#include "src/templates/student/PageBehaviourRecord.h"
#include "src/templates/student/StudentAskHelpView.h"
#include "src/templates/student/TextChoiceOptions.h"
#include "src/tracking/PLEDataCollector.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace select_words {
// Compared with the run's contentSource() when deciding whether a right answer in exam mode plays
// its sound.
constexpr std::int64_t kNotebookRun = 1;
constexpr std::int64_t kVideoScore = 40;
constexpr std::int64_t kPassageScore = 30;
constexpr std::int64_t kPlainScore = 10;
}  // namespace select_words

// The first matching device wins and the last row serves the rest. These sizes are used as they
// stand, without scale_, unlike the margins written out in the methods below.
SelectWordsTemplate::Layout SelectWordsTemplate::layout() {
    if (DeviceTools::isPad()) return {40, 32, 30, 20, 100};
    if (DeviceTools::is5p5InchPhone()) return {25, 24, 30, 16, 43};
    if (DeviceTools::is4p7InchPhone()) return {26.979, 21.114, 23.46, 16, 43};
    return {23, 18, 20, 16, 43};
}

// The page works on its own copy of the item's info.
std::shared_ptr<SelectWordsTemplate> SelectWordsTemplate::create(const gfx::Rect& frame,
                                                                 const base::Value& info,
                                                                 bool isExamMode) {
    return ui::View::make<SelectWordsTemplate>(frame, info.copy(), isExamMode);
}

SelectWordsTemplate::SelectWordsTemplate(const gfx::Rect& frame, base::Value info, bool isExamMode)
    : ExamTemplateWithStatisticView(frame, std::move(info)), isExamMode_(isExamMode) {}

// The report comes first, as it reads members that are still intact here. The observer is removed
// by the same key it was added with, the address of exitTimes_.
SelectWordsTemplate::~SelectWordsTemplate() {
    collectSelectWordDataAndReport();
    if (player_) player_->stop();
    base::NotificationCenter::defaultCenter().removeObserver(&exitTimes_);
}

// ---- Building ---------------------------------------------------------------------------------

void SelectWordsTemplate::createCustomView() {
    exitTimes_ = 0;
    gold_ = 0;
    canAnswer_ = true;
    initStatisticInfo();
    // Has to be set before the question is built: the label's font and the HTML's font size both
    // read it.
    fontSize_ = layout().questionFont;
    const base::Value video = info_.get("video");
    if (!video.isNilOrNull()) {
        // 300 and 80 are tablet points; a phone takes them at its layout scale, or the video
        // alone would push the options off its screen.
        const double s = scale_;
        // The width given here is a request; the player is then centred by the width it really
        // has. On a page 1024 wide at scale 1, a player 904 wide starts at x 60.
        player_ = MoviePlayerView::createWithFrame_withInfo({0, 0, bounds().width() - 120, 300 * s},
                                                            info_);
        MoviePlayerView::setCurrentMoviePlayer(player_);
        player_->setFrame({(bounds().width() - player_->bounds().width()) / 2, 80 * s,
                           player_->bounds().width(), player_->bounds().height()});
        addSubview(player_);
    }
    // The order matters: the question sets answersTop_, from which the options are laid out.
    createQuestionLabel();
    createAnswers();
    addObserverWhenAppEnteredBackGround();
    ExamTemplateWithStatisticView::createCustomView();
}

// Places passage and question below the video, if there is one, and leaves the question's bottom
// edge in answersTop_. With a player from y 80 to 380 at scale 1, the text begins at 410.
void SelectWordsTemplate::createQuestionLabel() {
    const double s = scale_;
    double top = player_ ? player_->frame().maxY() + 30 * s : (DeviceTools::isPad() ? 64 : 20);
    if (info_.get("type").longLongValue() == kCoinOnlyPageType) {
        // The student may leave this page unanswered.
        GestureManager::addSwipeGesture(sharedAs<ui::View>());
    }
    const std::string passage = getSourceText();
    if (!passage.empty()) {
        passageText_ = setHtmlContent_withText(passage, top);
        passageText_->setAccessibilityIdentifier("selectWordsPassage");
        top = passageText_->frame().maxY() + 20 * s;
    }
    std::string question;
    // Anything but a string leaves the question empty; the view is still made, so answersTop_ is
    // set in every case.
    if (auto text = info_.get("question").asString()) question = std::string(*text);
    // With content source 0 the question is rendered as HTML in a text view; with any other source
    // it is plain text in a label, where markup is not interpreted.
    if (courseRun().contentSource() == 0) {
        questionText_ = setHtmlContent_withText(question, top);
        questionText_->setAccessibilityIdentifier("selectWordsQuestion");
        answersTop_ = questionText_->frame().maxY();
        return;
    }
    // 100 is the left margin of 60 plus 40 on the right, so at scale 1 on a page 1024 wide the
    // text runs from 60 to at most 984.
    const double width = bounds().width() - 100 * s;
    questionLabel_ = ui::Label::create();
    questionLabel_->setFont(gfx::Font::systemFont(fontSize_));
    questionLabel_->setTextColor(gfx::Color::black());
    questionLabel_->setTextAlignment(gfx::TextAlignment::Left);
    questionLabel_->setNumberOfLines(0);
    questionLabel_->setText(question);
    questionLabel_->setAccessibilityIdentifier("selectWordsQuestion");
    const gfx::Size fit = questionLabel_->sizeThatFits({width, 10000});
    questionLabel_->setFrame({60 * s, top, std::min(fit.width, width), fit.height});
    addSubview(questionLabel_);
    answersTop_ = questionLabel_->frame().maxY();
}

// Wraps the text in a block carrying the page's font, size and colour. "%f" writes six decimals,
// so a size of 40 becomes 40.000000.
std::string SelectWordsTemplate::filter(const std::string& text) const {
    char size[64];
    std::snprintf(size, sizeof size, "%f", fontSize_);
    // Course text goes in as it is: the renderer's subset is closed (nothing loads, links or
    // runs), and markup it does not know shows as text.
    return std::string("<div style='font-family:") + kFontName + "; font-size:" + size +
           ";color:#000'>" + text + "</div>";
}

// The height of 600 is only a start value. After the text is set, the view takes its content's
// height, and callers use the bottom of that frame to place what follows.
std::shared_ptr<ui::TextView> SelectWordsTemplate::setHtmlContent_withText(const std::string& text,
                                                                           double top) {
    const double s = scale_;
    // The left edge matches the question's and the options', so that on a phone the passage
    // stays inside the page width it is given.
    auto view = ui::TextView::create({60 * s, top, bounds().width() - 100 * s, 600 * s});
    view->setEditable(false);
    view->setBackgroundColor(gfx::Color::clear());
    view->setAttributedText(gfx::attributedStringFromHtml(
        filter(text), gfx::Font(kFontName, fontSize_), gfx::Color::black()));
    gfx::Rect frame = view->frame();
    frame.size.height = view->contentSize().height;
    view->setFrame(frame);
    addSubview(view);
    return view;
}

// Lays the options out from top to bottom in shuffled order. Each starts at the bottom of the
// previous one plus the gap: one ending at 240 with a gap of 16 puts the next at 256.
void SelectWordsTemplate::createAnswers() {
    const Layout l = layout();
    const double s = scale_;
    const double widthLimit = bounds().width() - l.widthLess;
    const gfx::Font font = PLECommonTools::getSanfranciscoLightFontWithSize(l.optionFont);
    // The page holds the labels and the labels hold the tap handler, so a strong pointer in the
    // handler would keep the page alive for ever.
    std::weak_ptr<SelectWordsTemplate> weak = sharedAs<SelectWordsTemplate>();
    answerButtonArray_.clear();
    double top = answersTop_ + l.firstGap;
    const std::vector<std::string> options = text_choice_options::shuffledOptions(info_);
    for (std::size_t index = 0; index < options.size(); ++index) {
        auto label = text_choice_options::makeOptionLabel(index, options[index],
                                                          gfx::Color::fromRGB255(52, 52, 52), font,
                                                          [weak](AnswerItemLabel& tapped) {
                                                              if (auto self = weak.lock())
                                                                  self->answerLabel(tapped);
                                                          });
        label->setNumberOfLines(0);
        // The limit is stored on the label because answerLabel() measures it again with the same
        // limit after marking.
        label->setConstrained({widthLimit, 10000});
        const gfx::Size fit = label->sizeThatFits(label->constrained());
        // Short options are only as wide as their text; long ones wrap at widthLimit.
        label->setFrame({60 * s, top, std::min(fit.width, widthLimit), fit.height});
        addSubview(label);
        answerButtonArray_.push_back(label);
        top = label->frame().maxY() + l.gap;
    }
}

void SelectWordsTemplate::addObserverWhenAppEnteredBackGround() {
    std::weak_ptr<SelectWordsTemplate> weak = sharedAs<SelectWordsTemplate>();
    // Its own owner key: the base's countdown observations of the same name come and go apart.
    base::NotificationCenter::defaultCenter().addObserver(
        &exitTimes_, notify::kAppDidEnterBackground, [weak](const base::Notification&) {
            if (auto self = weak.lock()) ++self->exitTimes_;
        });
}

// The base call comes first because the handler below is set on the help view. With it, that
// view's next button leads to gotoNextPage().
void SelectWordsTemplate::createTransparentAskForHelpView() {
    ExamTemplateWithStatisticView::createTransparentAskForHelpView();
    std::weak_ptr<SelectWordsTemplate> weak = sharedAs<SelectWordsTemplate>();
    studentAskForHelpView()->setDidClickedNextButtonAndDoActionsBySelf([weak] {
        if (auto self = weak.lock()) self->gotoNextPage();
    });
}

// ---- Answering --------------------------------------------------------------------------------

bool SelectWordsTemplate::isRightAnswer(const std::string& text) const {
    return text_choice_options::isRightOption(info_, text);
}

// Handles one tap: save, judge, mark, sound, and perhaps finish. In exam mode the first answer
// ends the question. Otherwise it stays open until the right answers are all found, so a wrong tap
// can be followed by others.
void SelectWordsTemplate::answerLabel(AnswerItemLabel& item) {
    if (!canAnswer_) return;
    performStatistic();
    const std::string text = item.answer();
    saveAnswer(text);
    // Must run before isGetAllRightAnswer() is asked below, since judging takes a right answer off
    // the list of those still to be found.
    const bool right = judgeAnswer(text);
    if (right)
        item.markRight();
    else
        item.markWrong();
    // Marking can change the size the label needs, so it is measured again; its position stays the
    // same.
    const gfx::Size fit = item.sizeThatFits(item.constrained());
    gfx::Rect frame = item.frame();
    frame.size = {std::min(fit.width, item.constrained().width), fit.height};
    item.setFrame(frame);
    if (!right) {
        playWrongMusic();
    } else if (!(isGetAllRightAnswer() && !everDoWronged())) {
        // The last right answer of a question never answered wrong sounds with its score.
        playRightMusic();
    }
    if (isExamMode_ || isGetAllRightAnswer()) handleAnswerResult();
}

// Judges one answer and keeps it as the latest. Both arrays are replaced, not extended, so after
// "cat" and then "dog" the behaviour event holds only "dog". The wrong flag is set here and not
// cleared by a later right answer.
bool SelectWordsTemplate::judgeAnswer(const std::string& answer) {
    const bool right = isRightAnswer(answer);
    answerArray_ = base::Value::array({base::Value(answer)});
    answerCorrectness_ = base::Value::array({base::Value(std::int64_t{right ? 1 : 0})});
    if (!originalRightAnswerArray().empty()) {
        if (right) {
            removeFoundRightAnswer(answer);
        } else {
            setEverDoWronged(true);
            declareGetWrongAnswer();
        }
        // Every answer is reported, also a right one after a wrong one.
        reportAnswer_result(answer, right ? Right : Wrong);
    }
    return right;
}

// Ends the question. The result depends on everDoWronged(), not on the last tap: wrong first and
// right second outside exam mode still takes the wrong score and is submitted as false, and the
// statistic is not finished.
void SelectWordsTemplate::handleAnswerResult() {
    canAnswer_ = false;
    // Nothing to judge against: no answer is right, so none may count, earn coins or be
    // recorded as right; the student moves on.
    if (!originalRightAnswerArray().empty()) {
        if (everDoWronged())
            calculateTotalWrongScore();
        else
            calculateTotalRightScore();
        submitExamResult(!everDoWronged());
        showRightAnswer();
        if (!everDoWronged()) {
            setReadCompleted(true);
            finishStatistic();
        }
    }
    createNextSwipe();
    createNextArrow();
    // Both lie at the bottom-right corner: the arrow stands left of the explanation button.
    if (nextButton() && explanationButton()) {
        // The arrow only ever moves left. With the explanation button at x 900, an arrow 60 wide
        // and scale 1, it goes to 900 - 60 - 10 = 830, unless it already stands further left.
        gfx::Rect frame = nextButton()->frame();
        frame.origin.x = std::min(
            frame.minX(), explanationButton()->frame().minX() - frame.width() - 10 * scale_);
        nextButton()->setFrame(frame);
    }
}

// Marks each right option, including those the student did not tap.
void SelectWordsTemplate::showRightAnswer() {
    for (const auto& option : answerButtonArray_) {
        if (isRightAnswer(option->answer())) option->markRight();
    }
}

void SelectWordsTemplate::gotoNextPage() {
    StudentPageManager::announceAllRightAnswer(StudentPageManager::engineShowing(*this));
}

// ---- Scoring and statistics -------------------------------------------------------------------

double SelectWordsTemplate::getScore() const {
    if (!info_.get("video").isNilOrNull()) return select_words::kVideoScore;
    if (!getSourceText().empty()) return select_words::kPassageScore;
    return select_words::kPlainScore;
}

// Picks the amount and passes it to the overload that takes a score. A coin-only page just gets
// the coins and returns early, so gold_ stays 0 and the behaviour event reports no gold.
void SelectWordsTemplate::calculateTotalRightScore() {
    const auto score = static_cast<std::int64_t>(getScore());
    if (info_.get("type").longLongValue() == kCoinOnlyPageType) {
        addCoin(score);
        return;
    }
    gold_ = score;
    const bool notebook = courseRun().contentSource() == select_words::kNotebookRun;
    // In exam mode the sound is kept for the notebook run. This is the sound answerLabel() leaves
    // out for the last right answer.
    if (!isExamMode_ || notebook) playRightMusic();
    calculateTotalRightScore(score);
}

void SelectWordsTemplate::calculateTotalWrongScore() {
    if (info_.get("type").longLongValue() == kCoinOnlyPageType) {
        // A wrong answer on a coin-only page earns nothing and starts no award here, so the
        // end-of-award step is called directly.
        didFinishAddScoreAnimation();
        return;
    }
    calculateTotalWrongScore(static_cast<std::int64_t>(getScore()));
}

void SelectWordsTemplate::performStatistic() {
    beginWordStatistic(getTextForWordStatistic_info({"question", "right", "wrong"}, info_));
}

std::optional<std::string> SelectWordsTemplate::getText() {
    return getQuestionText(info_);
}

// Lists the item's id as right without looking at the answer. That fits because this class calls
// finishStatistic() only for a question never answered wrong. The page counts as one question, and
// an item without an id leaves the list empty.
void SelectWordsTemplate::fillStatisticData() {
    base::Value ids = base::Value::array();
    if (const base::Value id = info_.get("id"); !id.isNilOrNull()) ids.append(id);
    singlePageExamStatisticInfo_.set("total", std::int64_t{1});
    singlePageExamStatisticInfo_.set("right", ids);
    singlePageExamStatisticInfo_.set("type", std::int64_t{1});
}

// ---- Behaviour event --------------------------------------------------------------------------

base::Value SelectWordsTemplate::behaviourEventData() const {
    return base::Value::dictionary({
        {"quiz_id", info_.get("id")},
        {"quiz_answer", answerArray_.copy()},
        {"quiz_correctness", answerCorrectness_.copy()},
        {"gold", gold_},
        {"duration", (base::RunLoop::main().now() - enterTime()) * 1000.0},
        {"problem_checksum", info_.get("checksum")},
        {"exit_times", exitTimes_},
    });
}

// countedPageBehaviourData() decides whether there is anything to send, and an empty result ends
// the method. The block captures this directly because it runs from the destructor, where a weak
// pointer to the page could no longer be locked.
void SelectWordsTemplate::collectSelectWordDataAndReport() {
    const auto data = countedPageBehaviourData(info_, [this] { return behaviourEventData(); });
    if (!data) return;
    if (auto sink = PLEDataCollector::sharedInstance())
        sink->startStudentSelectWordCollectWithDataInfo(*data);
}
