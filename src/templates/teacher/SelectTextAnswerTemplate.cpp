/*
 * Builds an exercise page as one column: reading text, then question, then options, each placed
 * from the frame of the view above it. The record decides which views exist and when: with a
 * highlighted text the question and options are made at once, while with steps they wait for
 * didStepFinished. The adjust methods must therefore run in the order text, question, options,
 * since each reads a frame the one before has just set. The font size is shared state:
 * filt_withColor reads fontSize_, so a builder sets it before it renders HTML.
 */
#include "src/templates/teacher/SelectTextAnswerTemplate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/HtmlText.h"
#include "gfx/TextLayout.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/StringTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "src/pages/TeacherTextMarkView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"

using base::Value;

namespace select_text_answer {

constexpr const char* kFontName = "Arial Rounded MT Bold";
constexpr const char* kReadingColor = "343434";
constexpr const char* kQuestionColor = "4d4d4d";
// The left edge every text of the page keeps to.
constexpr double kLeft = 110;

gfx::Color markTextColor() {
    return gfx::Color::fromHexOrBlack(kReadingColor);
}

std::string textOf(const Value& value) {
    return value.isString() ? value.string() : value.stringValue();
}

// The steps of the step-by-step form: one "new_text" (else "text") alone, or "texts" with an
// empty step appended, so the tap after the last real step is the one that ends the steps.
std::vector<std::string> stepsOf(const Value& record) {
    std::vector<std::string> steps;
    // The order of the keys is their priority. A "new_text" that is not a string falls through to
    // "text", while an empty string still counts and gives one empty step.
    for (const char* key : {"new_text", "text"}) {
        const Value single = record.get(key);
        if (single.isString()) return {single.string()};
    }
    const Value texts = record.get("texts");
    // No usable list gives no steps, and createCustomView then makes no step view at all.
    if (!texts.isArray() || texts.empty()) return steps;
    for (const Value& item : texts.items()) steps.push_back(textOf(item));
    // Two texts A and B give the steps A, B and "": createStepView shows A itself and hands B and
    // "" to the controller.
    steps.emplace_back();
    return steps;
}

}  // namespace select_text_answer

namespace sta = select_text_answer;

std::shared_ptr<SelectTextAnswerTemplate> SelectTextAnswerTemplate::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<SelectTextAnswerTemplate>(frame, record);
}

SelectTextAnswerTemplate::~SelectTextAnswerTemplate() {
    // The listening sound never outlives its page.
    if (audioPlayer_) audioPlayer_->clear();
}

bool SelectTextAnswerTemplate::hasQuestion() const {
    // An empty string still counts as a question. A value of another type counts as none, which
    // gives the text the taller limit and leaves the options out.
    return info_.get("question").isString();
}

void SelectTextAnswerTemplate::createBackground() {
    TeacherTestBaseTemplateView::createBackground("testbackground3.jpg");
}

// --- Building
// -------------------------------------------------------------------------------------

void SelectTextAnswerTemplate::createCustomView() {
    const double s = uiScale_;
    showStepByStep_ = false;
    // createAnswers does nothing while this list holds buttons, so it has to be empty before the
    // page is built.
    answerButtonList_.clear();
    fontSize_ = static_cast<float>(40 * s);
    fontName_ = sta::kFontName;
    // Set before any text is made, because createReadingText cuts its view to this limit.
    textMarkViewHeightLimit_ = (hasQuestion() ? 280 : 600) * s;

    const Value highlight = info_.get("highlightText");
    if (highlight.isString()) {
        // Has to come before the step view, which takes its bounds from readingTextView_ and its
        // size from the fontSize_ set in there.
        createReadingText(highlight.string());
        // The plain text behind the rendered one, for marking; shown by the alter button.
        createStepView({StringTools::filtHtmlTag(highlight.string())}, readingTextView_->bounds(),
                       gfx::Font(sta::kFontName, fontSize_));
        textMarkView_->setCenter(readingTextView_->center());
        // The alpha doubles as the state alter() reads: at 0 the next tap fades the mark view in.
        textMarkView_->setAlpha(0);
        createAlterButton();
    } else {
        const std::vector<std::string> steps = sta::stepsOf(info_);
        if (!steps.empty()) {
            const gfx::Rect page = frame();
            const gfx::Rect inset{80 * s, 50 * s, page.width() - 160 * s, page.height() - 100 * s};
            createStepView(steps, inset, gfx::Font("Georgia", 40 * s));
            // Holds the question back in the branch below and lets didStepFinished make it later.
            showStepByStep_ = true;
        }
    }

    // Only a highlighted text without a question gets the extra room, as the step form has no
    // readingTextView_. With a scale of 1, a view 500 high grows to 800 and its centre goes to
    // 480, so its top stays at 80.
    if (!hasQuestion() || showStepByStep_) {
        if (readingTextView_) {
            gfx::Rect grown = readingTextView_->bounds();
            grown.size.height += 300 * s;
            readingTextView_->setBounds({0, 0, grown.width(), grown.height()});
            textMarkView_->setFrame(readingTextView_->bounds());
            readingTextView_->setCenter({sta::kLeft * s + readingTextView_->bounds().width() / 2,
                                         readingTextView_->bounds().height() / 2 + 80 * s});
            textMarkView_->setCenter(readingTextView_->center());
        }
    } else {
        createQuestionLabel(info_.get("question").string());
        createAnswers();
    }

    // May follow the question here: with a highlighted text the question hangs below
    // readingTextView_, and in the step form it does not exist yet.
    adjustTextMarkView();
    createAudioView();
    TeacherTestBaseTemplateView::createCustomView();
}

// Needs at least one step, since it takes the front and copies from the second on. Both callers
// see to that: one passes a single text, the other checks for an empty list first.
void SelectTextAnswerTemplate::createStepView(const std::vector<std::string>& steps,
                                              const gfx::Rect& frame, const gfx::Font& font) {
    // The first step shows at once and the controller gets the rest: the controller tells its
    // delegate of the finish once per run of steps, so a finish already reached while the page
    // is built would never reach the page again, and a single text must end on the first tap.
    const std::vector<std::string> rest(steps.begin() + 1, steps.end());
    stepByStepShowTextView_ =
        StepByStepShowTextView::initWithContainer_sentenceList(sharedAs<ui::View>(), rest);
    if (!annotationTools_) annotationTools_ = std::make_shared<PLArticleTextViewAnnotation>();
    stepByStepShowTextView_->setAnnotationTools(annotationTools_);
    textMarkView_ = TeacherTextMarkView::create(frame, std::string(), sta::markTextColor(), font);
    stepByStepShowTextView_->setTextMarkView(textMarkView_);
    // Set once the mark view is held, so the page's pinch zooms the text.
    stepByStepShowTextView_->setDelegate(sharedAs<SelectTextAnswerTemplate>());
    backScrollView_->addSubview(textMarkView_);
    // The end flag comes with the first step only if no other follows. A "texts" list with one
    // entry has two steps because of the appended empty one, so it starts without the flag.
    textMarkView_->appendText_needShowEndFlag(steps.front(), steps.size() == 1);
}

void SelectTextAnswerTemplate::createReadingText(const std::string& html) {
    const double s = uiScale_;
    // filt_withColor writes this size into the HTML, so it must be set before the view is created.
    fontSize_ = static_cast<float>(32 * s);
    readingTextView_ = createHtmlTextViewWithText_andView_fontColor(html, {0, 0, 800 * s, 400 * s},
                                                                    sta::kReadingColor);
    gfx::Rect bounds = readingTextView_->bounds();
    // A longer text scrolls inside its view.
    if (bounds.height() > textMarkViewHeightLimit_) bounds.size.height = textMarkViewHeightLimit_;
    readingTextView_->setBounds(bounds);
    // With a scale of 1 and a question, a text 350 high is cut to 280 and centred at 220, which
    // puts its top at 80.
    readingTextView_->setCenter(
        {sta::kLeft * s + bounds.width() / 2, bounds.height() / 2 + 80 * s});
}

std::string SelectTextAnswerTemplate::filt_withColor(const std::string& text,
                                                     const std::string& color) const {
    // "%f" writes 32 as "32.000000"; even the largest float needs fewer than 64 characters this
    // way.
    char size[64];
    std::snprintf(size, sizeof size, "%f", static_cast<double>(fontSize_));
    // Course text goes in as it is: the renderer's subset is closed (nothing loads, links or
    // runs), and markup it does not know shows as text.
    return "<div style='font-family:" + fontName_ + "; font-size:" + size + ";color:" + color +
           "'>" + text + "</div>";
}

std::shared_ptr<ui::TextView>
SelectTextAnswerTemplate::createHtmlTextViewWithText_andView_fontColor(const std::string& text,
                                                                       const gfx::Rect& frame,
                                                                       const std::string& color) {
    auto view = ui::TextView::create(frame);
    view->setEditable(false);
    view->setAttributedText(gfx::attributedStringFromHtml(filt_withColor(text, color),
                                                          gfx::Font(fontName_, fontSize_),
                                                          gfx::Color::fromHexOrBlack(color)));
    // Measured only after the text is set. The height of the given frame is just a start value:
    // the view keeps the frame's width and takes the content's height, and the caller then sets
    // the centre.
    const gfx::Size content = view->contentSize();
    view->setBounds({0, 0, frame.width(), content.height});
    view->setBackgroundColor(gfx::Color::clear());
    backScrollView_->addSubview(view);
    return view;
}

void SelectTextAnswerTemplate::createQuestionLabel(const std::string& question) {
    // Keeps the first question view when the end of the steps is reported again.
    if (questionTextView_) return;
    const double s = uiScale_;
    fontSize_ = static_cast<float>(36 * s);
    questionTextView_ = createHtmlTextViewWithText_andView_fontColor(
        question, {0, 0, 800 * s, 400 * s}, sta::kQuestionColor);
    adjustQuestionLabel();
}

void SelectTextAnswerTemplate::adjustQuestionLabel() {
    // Called after each step, also before the question exists. The rendered text is preferred as
    // the anchor because the mark view is only its plain twin when both are there. A text ending
    // at 360 puts a question 50 high at a top of 380 and a centre of 405, with a scale of 1.
    if (!questionTextView_) return;
    const double s = uiScale_;
    double top = 80 * s;
    if (readingTextView_)
        top = readingTextView_->frame().maxY() + 20 * s;
    else if (textMarkView_)
        top = textMarkView_->frame().maxY() + 20 * s;
    const gfx::Size size = questionTextView_->bounds().size;
    questionTextView_->setCenter({sta::kLeft * s + size.width / 2, top + size.height / 2});
}

void SelectTextAnswerTemplate::createAnswers() {
    const Value right = info_.get("right");
    // Without a right answer there are no options, and a second call leaves the existing buttons
    // alone.
    if (!right.isArray() || right.empty() || !answerButtonList_.empty()) return;
    const double s = uiScale_;

    const Value options = drawOptions(right, info_.get("wrong"));
    // Kept in the order of the buttons, so entry i belongs to button i.
    answerArray_ = options;

    const gfx::Font font("Big Caslon", 36 * s);
    const gfx::Size box = {frame().width() - 200 * s, 300 * s};
    for (std::size_t i = 0; i < options.count(); ++i) {
        const std::string text = sta::textOf(options.at(i));
        auto button = createLetteredOptionButton(i, text, gfx::Color::fromRGB255(52, 52, 52), font);
        gfx::TextAttributes attributes;
        attributes.font = font;
        // Measures the title as the button shows it, not the bare option text, and rounds up so
        // that a fraction of a point does not make the last word wrap.
        const gfx::Rect needed = gfx::boundingRect(
            button->titleLabel()->text(), box,
            gfx::StringDrawingUsesLineFragmentOrigin | gfx::StringDrawingUsesFontLeading,
            attributes);
        button->setBounds({0, 0, std::ceil(needed.width()), std::ceil(needed.height())});
        // The button carries the option text itself, apart from its displayed title.
        button->setAnswer(text);
        backScrollView_->addSubview(button);
        answerButtonList_.push_back(button);
    }
    adjustAnswerButtons();
}

void SelectTextAnswerTemplate::adjustAnswerButtons() {
    if (answerButtonList_.empty()) return;
    const double s = uiScale_;
    double top = 80 * s;
    if (questionTextView_)
        top = questionTextView_->frame().maxY() + 20 * s;
    else if (textMarkView_)
        top = textMarkView_->frame().maxY() + 20 * s;
    // With a scale of 1 and a question ending at 430, a first button 40 high has its top at 450
    // and the next one at 500. Once the column is taller than the scroll view, the content height
    // follows each further button, so the last one decides it.
    for (const auto& button : answerButtonList_) {
        const gfx::Size size = button->bounds().size;
        button->setCenter({sta::kLeft * s + size.width / 2, top + size.height / 2});
        top += 10 * s + size.height;
        if (backScrollView_->frame().height() < top)
            backScrollView_->setContentSize({backScrollView_->contentSize().width, top});
    }
}

void SelectTextAnswerTemplate::adjustTextMarkView() {
    if (!textMarkView_) return;
    const double s = uiScale_;
    // The limit is given before fitting. If the fitted frame is still taller it is cut here, and
    // the centre is worked out from the cut height: 280 gives a centre of 200 and a top of 60 with
    // a scale of 1.
    textMarkView_->setHeightLimit(static_cast<float>(textMarkViewHeightLimit_));
    textMarkView_->sizeToFit();
    gfx::Rect f = textMarkView_->frame();
    if (f.height() > textMarkViewHeightLimit_) {
        f.size.height = textMarkViewHeightLimit_;
        textMarkView_->setFrame(f);
    }
    textMarkView_->setCenter({sta::kLeft * s + f.width() / 2, f.height() / 2 + 60 * s});
}

void SelectTextAnswerTemplate::createAudioView() {
    if (audioPlayer_ || info_.get("audio").isNilOrNull()) return;
    const double s = uiScale_;
    // The player checks the sound id before it becomes a path; a bad or missing sound leaves a
    // bar that shows but plays nothing.
    audioPlayer_ = PelinorAudioPlayer::createWithFrame_audioInfo_audioKey_decorate(
        {0, 0, 600 * s, 40 * s}, info_, "audio", true);
    if (!audioPlayer_) return;
    // The sound starts as soon as the page is built, without a tap.
    audioPlayer_->play();
    backScrollView_->addSubview(audioPlayer_);
    // With a scale of 1 the bar covers 20 to 60 from the top, so it ends where adjustTextMarkView
    // lets the mark view begin.
    audioPlayer_->setCenter({sta::kLeft * s + 300 * s, 20 * s + 20 * s});
}

// --- Steps and the alter button ----------------------------------------------------------------

void SelectTextAnswerTemplate::didStepForwarded() {
    // A new step changes the height of the text, so everything below moves with it, from top to
    // bottom. The last two calls do nothing until the question and options exist.
    adjustTextMarkView();
    adjustQuestionLabel();
    adjustAnswerButtons();
}

void SelectTextAnswerTemplate::didStepFinished() {
    // In the highlighted form the question is already there, so the end of its single step changes
    // nothing.
    if (!showStepByStep_ || !hasQuestion()) return;
    // The last step is reported twice (as a step and as the end): the second makes nothing new.
    createQuestionLabel(info_.get("question").string());
    createAnswers();
}

void SelectTextAnswerTemplate::alter() {
    if (!textMarkView_ || !readingTextView_ || altering_) return;
    auto mark = textMarkView_;
    auto reading = readingTextView_;
    // The mark view's alpha picks the direction; a value between the two ends starts no fade. The
    // reading text gets the opposite value, so one of the two is visible at the end.
    double markAlpha = 0;
    if (mark->alpha() < 0.01)
        markAlpha = 1;
    else if (mark->alpha() > 0.99)
        markAlpha = 0;
    else
        return;
    altering_ = true;
    // The fade keeps both text views alive but not the page. If the page is gone when it ends,
    // there is no flag left to clear.
    std::weak_ptr<SelectTextAnswerTemplate> weak = sharedAs<SelectTextAnswerTemplate>();
    ui::View::animate(
        kAlterDuration,
        [mark, reading, markAlpha] {
            mark->setAlpha(markAlpha);
            reading->setAlpha(1 - markAlpha);
        },
        [weak](bool) {
            if (auto self = weak.lock()) self->altering_ = false;
        });
}
