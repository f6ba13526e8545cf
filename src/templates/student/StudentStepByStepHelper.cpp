/*
 * Reveals an article step by step in a text view. The factory builds the steps and the two
 * buttons; each reveal moves the front of sentenceList_ into the text view, while oriSentenceList_
 * keeps the full list for working out offsets. showCurrentSentence can then blank the earlier
 * steps, and showAllShownSentence restores them from originalAttributeString_. A caller follows
 * progress through the didShowNextSentence_ block.
 */
#include "src/templates/student/StudentStepByStepHelper.h"

#include <algorithm>

#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/tools/StringTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/pages/LongSentenceInfo.h"
#include "src/pages/LongSentenceParser.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "src/pages/StudentPageManager.h"
#include "src/templates/student/TitleButtonFit.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextView.h"
#include "ui/Window.h"

using base::Value;

namespace step_by_step {
// The content source for which the next button reveals the whole article at once.
constexpr std::int64_t kNotebook = 1;
// Shared by both button titles and the annotation marks in the text.
const gfx::Color kButtonColor = gfx::Color::fromRGB255(240, 184, 0);

// The first non-empty text of the two keys.
std::string firstText(const Value& info, const char* a, const char* b) {
    // The order of the keys is the priority: the second is used only when the first is missing,
    // not text or empty.
    for (const char* key : {a, b}) {
        const Value v = info.get(key);
        if (v.isString() && !v.stringValue().empty()) return v.stringValue();
    }
    return {};
}

// The plain text's lines, each empty line folded into the line before it.
std::vector<std::string> plainPieces(const std::string& text) {
    // "a\n\nb" splits into "a", "" and "b" and comes back as "a\n" and "b". An empty first line
    // has no line before it and stays a piece of its own.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // After an erase the next line slides into position i, so i must not advance. A run of empty
    // lines thus folds into the same line: "a\n\n\nb" gives "a\n\n" and "b".
    for (std::size_t i = 1; i < lines.size();) {
        if (lines[i].empty()) {
            lines[i - 1] += "\n";
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return lines;
}
}  // namespace step_by_step

namespace sbs = step_by_step;

gfx::Font StudentStepByStepHelper::fontForDevice() {
    return PLECommonTools::getSanfranciscoLightFontWithSize(
        DeviceTools::byDevice(30, 23, 21.114, 18));
}

// Turns the record into styled steps, one for each piece of the article. The tree is preferred and
// the plain text used only when there is no tree; with neither the list is empty.
std::vector<gfx::AttributedString> StudentStepByStepHelper::stepsForInfo(const Value& info,
                                                                         const gfx::Font& font) {
    std::string tree = sbs::firstText(info, "new_tree", "tree");
    std::string plain = sbs::firstText(info, "new_text", "text");
    if (!tree.empty()) tree = PLArticleTextViewAnnotation::getFinalArticleText(tree);
    if (!plain.empty()) plain = PLArticleTextViewAnnotation::getFinalArticleText(plain);
    std::vector<std::string> pieces;
    double grey = 50;
    // Parts that are not Trunk are drawn in grey 102 when the steps come from a tree and in the
    // darker grey 50 when they come from plain text.
    if (!tree.empty()) {
        pieces = LongSentenceParser::parseArticle(tree);
        grey = 102;
    } else if (!plain.empty()) {
        pieces = sbs::plainPieces(plain);
    }
    const gfx::Color greyColor = gfx::Color::fromRGB255(grey, grey, grey);
    std::vector<gfx::AttributedString> steps;
    for (const std::string& piece : pieces) {
        gfx::AttributedString step;
        // The blank line between steps belongs to the start of the later step. Steps can therefore
        // be appended as they are, and their lengths add up to the offsets getCurrentSentenceRange
        // needs.
        if (!steps.empty()) {
            gfx::TextAttributes gap;
            gap.font = font;
            step.append("\n\n", gap);
        }
        for (const std::string& unit : LongSentenceParser::parseLongSentence(piece)) {
            LongSentenceInfo parsed(unit);
            // Units without text are skipped, but the piece still yields a step.
            if (parsed.text.empty()) continue;
            const std::string text = LongSentenceParser::dealwithUnderline(
                LongSentenceParser::dealWithBracket(parsed.text));
            gfx::TextAttributes attributes;
            attributes.font = font;
            attributes.foregroundColor =
                parsed.type == LongSentenceInfo::Trunk ? gfx::Color::black() : greyColor;
            step.append(text, attributes);
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

// The way to get a working helper. The button handlers use weak_from_this(), which is empty until
// a shared pointer owns the object, so this work cannot move into the constructor. The list comes
// first because createShowAllSentenceButton reads onlyOneSentence_.
std::shared_ptr<StudentStepByStepHelper>
StudentStepByStepHelper::initWithTextView_info_limitedHeight_containerView(
    const std::shared_ptr<ui::TextView>& textView, const Value& info, double limitedHeight,
    const std::shared_ptr<ui::View>& containerView) {
    auto helper = std::make_shared<StudentStepByStepHelper>(textView, info.copy(), limitedHeight,
                                                            containerView);
    helper->getSentenceList();
    helper->createNextSentenceButton();
    helper->createShowAllSentenceButton();
    return helper;
}

// Only stores its arguments and picks the font; steps and buttons do not exist until the factory
// has made its three calls.
StudentStepByStepHelper::StudentStepByStepHelper(std::shared_ptr<ui::TextView> textView, Value info,
                                                 double limitedHeight,
                                                 std::weak_ptr<ui::View> containerView)
    : textView_(std::move(textView)),
      containerView_(std::move(containerView)),
      info_(std::move(info)),
      limitedHeight_(limitedHeight),
      font_(fontForDevice()) {}

// Superviews hold the buttons and the help view too, so they would stay on screen after the
// helper, with handlers that no longer do anything.
StudentStepByStepHelper::~StudentStepByStepHelper() {
    hideHelpView();
    if (nextSentenctButton_) nextSentenctButton_->removeFromSuperview();
    if (showAllButton_) showAllButton_->removeFromSuperview();
}

// Loads the steps and resets the progress count.
void StudentStepByStepHelper::getSentenceList() {
    annotationTools_ = std::make_shared<PLArticleTextViewAnnotation>();
    annotationTools_->setInfoDict(info_);
    if (didShowNotes_) annotationTools_->setDidShownNotes(didShowNotes_);
    sentenceList_ = stepsForInfo(info_, font_);
    // Replaces the paragraph list in the shared collector, which therefore describes the article
    // loaded last. Each entry after the first begins with the two line breaks of its step.
    Value contents = Value::array();
    for (const auto& step : sentenceList_) contents.append(Value(step.string()));
    PLEDataCollectorGlobal::sharedInstance().paragraphContentArray = contents;
    // True for exactly one step; an article without steps does not count as one.
    onlyOneSentence_ = sentenceList_.size() == 1;
    sentenceCount_ = 0;
    // sentenceList_ is used up as steps appear, so this copy is what still knows the lengths of
    // those already shown.
    oriSentenceList_ = sentenceList_;
}

void StudentStepByStepHelper::createNextSentenceButton() {
    gfx::Size size{45, 20};
    if (DeviceTools::isPad())
        size = {55, 25};
    else if (DeviceTools::is5p5InchPhone())
        size = {40, 21};
    else if (DeviceTools::is4p7InchPhone())
        size = {52.785, 23.46};
    // The helper owns the button, so a strong capture in its handler would form a cycle.
    std::weak_ptr<StudentStepByStepHelper> weak = weak_from_this();
    nextSentenctButton_ =
        PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
            kNextTitle, sbs::kButtonColor,
            PLECommonTools::getSanfranciscoLightFontWithSize(
                DeviceTools::byDevice(24, 17, 16.422, 14)),
            {0, 0, size.width, size.height}, ui::ButtonType::Custom, [weak](ui::Control&) {
                if (auto self = weak.lock()) self->showNextSentence();
            });
    if (!nextSentenctButton_) return;
    title_button_fit::fitTitle(nextSentenctButton_, size);
    nextSentenctButton_->setAccessibilityIdentifier("nextSentence");
    // The button starts hidden and without a parent. placeNextSentenceButton attaches it, but only
    // setButtonsVisible(true) makes it visible.
    nextSentenctButton_->setAlpha(0);
    nextSentenctButton_->setHidden(true);
}

// With a single step there is nothing to skip to, so showAllButton_ stays null and its users check
// for that.
void StudentStepByStepHelper::createShowAllSentenceButton() {
    if (onlyOneSentence_) return;
    gfx::Size size{50, 20};
    gfx::Size offset{10, 36};
    if (DeviceTools::isPad())
        size = {65, 20}, offset = {40, 90};
    else if (DeviceTools::is5p5InchPhone())
        size = {39, 27}, offset = {21, 60};
    else if (DeviceTools::is4p7InchPhone())
        size = {58.65, 23.46}, offset = {11.73, 51.612};
    else if (DeviceTools::is4InchPhone())
        offset = {10, 44};
    std::weak_ptr<StudentStepByStepHelper> weak = weak_from_this();
    showAllButton_ =
        PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
            kShowAllTitle, sbs::kButtonColor,
            gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"),
                      DeviceTools::byDevice(24, 19, 16.422, 14)),
            {0, 0, size.width, size.height}, ui::ButtonType::Custom, [weak](ui::Control&) {
                if (auto self = weak.lock()) self->showAllSentences();
            });
    if (!showAllButton_) return;
    title_button_fit::fitTitle(showAllButton_, size);
    showAllButton_->setAccessibilityIdentifier("showAllSentences");
    // The container is held weakly; once it is gone the button is not placed.
    if (auto container = containerView_.lock())
        PositionTools::placeView_atTheRightBottomOfTheView_offset(showAllButton_, container,
                                                                  offset);
}

// Alpha and the hidden flag are changed together, since either one alone can keep a button out of
// sight.
void StudentStepByStepHelper::setButtonsVisible(bool visible) {
    for (const auto& button : {nextSentenctButton_, showAllButton_}) {
        if (!button) continue;
        button->setAlpha(visible ? 1 : 0);
        button->setHidden(!visible);
    }
}

// Action of the next button. A run whose content source is kNotebook skips the step-by-step
// reveal.
void StudentStepByStepHelper::showNextSentence() {
    const auto container = containerView_.lock();
    // The run shown in the container's page takes precedence over the current run, which is used
    // only when the container is gone.
    const CourseRun& run = container ? StudentPageManager::runShowing(*container)
                                     : *TestInfoManager::sharedInstance().currentRun();
    if (run.contentSource() == sbs::kNotebook) {
        showAllSentences();
        return;
    }
    showNextSentenceNeedBlock(true);
}

// Moves one step into the text view, then refits the view, its annotations and the next button.
// report is false while showAllSentences loops, which keeps the word count and the block out of
// the single steps.
void StudentStepByStepHelper::showNextSentenceNeedBlock(bool report) {
    // Both buttons stay hidden after a reveal until something like showAllShownSentence brings
    // them back.
    setButtonsVisible(false);
    std::string shownText;
    if (!sentenceList_.empty() && textView_) {
        hasShownAllSentence_ = false;
        currentAttributeString_ = sentenceList_.front();
        shownText = currentAttributeString_.string();
        gfx::AttributedString whole = textView_->attributedText();
        whole.append(currentAttributeString_);
        textView_->setAttributedText(whole);
        const gfx::Rect f = textView_->frame();
        // The height is measured as if unlimited, plus 10, and then capped. Text of 280 gives 290
        // under a limit of 400, but 250 under a limit of 250, where the view has to scroll.
        const double used = textView_->sizeThatFits({f.width(), 1e6}).height + 10;
        textView_->setFrame({f.x(), f.y(), f.width(), std::min(used, limitedHeight_)});
        // Must come before the scroll: getCurrentSentenceRange takes this step as the last one
        // counted and adds up the lengths of those before it.
        ++sentenceCount_;
        textView_->scrollRangeToVisible(getCurrentSentenceRange());
        sentenceList_.erase(sentenceList_.begin());
        // The flag is set together with the last step, not at the next tap.
        if (sentenceList_.empty()) hasShownAllSentence_ = true;
    } else {
        hasShownAllSentence_ = true;
    }
    // The snapshot that showAllShownSentence puts back after earlier steps were blanked.
    if (textView_) originalAttributeString_ = textView_->attributedText();
    addAnnotations();
    // Has to follow the new frame, because the button hangs from the bottom edge of the text view.
    placeNextSentenceButton();
    if (report && !shownText.empty()) {
        // What the learner reads (and says) has no footnote marks: on screen a button covers each.
        const std::string spoken = PLArticleTextViewAnnotation::getTextWithoutReferences(shownText);
        updateReadWordsCountWithText(spoken);
        if (didShowNextSentence_) didShowNextSentence_(spoken);
    }
}

void StudentStepByStepHelper::showAllSentences() {
    // Set before the loop so that getCurrentSentenceRange returns an empty range at 0 and the text
    // stays at its top instead of following each step.
    shownAllSentencesByForceButtonClicked_ = true;
    while (!sentenceList_.empty()) showNextSentenceNeedBlock(false);
    // An article without steps never enters the loop; this one pass still marks it as fully shown.
    if (sentenceList_.empty() && sentenceCount_ == 0) showNextSentenceNeedBlock(false);
    // The current text becomes the whole article, so the block receives all of it in one call,
    // including steps reported earlier.
    if (textView_) currentAttributeString_ = textView_->attributedText();
    if (didShowNextSentence_)
        didShowNextSentence_(PLArticleTextViewAnnotation::getTextWithoutReferences(
            currentAttributeString_.string()));
}

// Locates the latest step in the text view. With steps of 40, 52 and 30 characters and three
// shown, the start is 40 + 52 = 92 and the result {92, 30}. A single-step article gives length 0,
// and after showing everything the range is {0, 0}.
base::Range StudentStepByStepHelper::getCurrentSentenceRange() const {
    if (shownAllSentencesByForceButtonClicked_) return {0, 0};
    std::size_t start = 0;
    if (sentenceCount_ > 1) {
        for (std::int64_t i = 0;
             i < sentenceCount_ - 1 && static_cast<std::size_t>(i) < oriSentenceList_.size(); ++i)
            start += oriSentenceList_[static_cast<std::size_t>(i)].length();
    }
    return {start, onlyOneSentence_ ? 0 : currentAttributeString_.length()};
}

// Leaves only the latest step readable. Earlier text is made transparent rather than removed, so
// the layout and the offsets do not move.
void StudentStepByStepHelper::showCurrentSentence() {
    setButtonsVisible(false);
    if (textView_ && textView_->attributedText().length() > 0) {
        gfx::AttributedString text = textView_->attributedText();
        const base::Range range = getCurrentSentenceRange();
        // Nothing is blanked when the range starts at 0, as for the first step or after everything
        // was shown at once.
        if (range.location > 0) {
            gfx::TextAttributes clear;
            clear.foregroundColor = gfx::Color::clear();
            text.addAttributes(clear, {0, std::min(range.location, text.length())});
        }
        textView_->setAttributedText(text);
        textView_->scrollRangeToVisible(range);
        addAnnotations();
    }
    // Comes after addAnnotations so that the annotation buttons it has just set up are hidden as
    // well.
    if (annotationTools_) annotationTools_->hideAllButtons();
}

// Undoes showCurrentSentence: restores the coloured text, its annotations and their buttons. An
// empty snapshot leaves the text as it is.
void StudentStepByStepHelper::showAllShownSentence() {
    if (textView_ && originalAttributeString_.length() > 0) {
        textView_->setAttributedText(originalAttributeString_);
        addAnnotations();
    }
    // The two step buttons come back only while canShowNext() holds.
    if (canShowNext()) {
        setButtonsVisible(true);
        placeNextSentenceButton();
    }
    if (annotationTools_) annotationTools_->showAllButtons();
}

// Adds to a running total across steps; a step shown without a report does not count.
void StudentStepByStepHelper::updateReadWordsCountWithText(const std::string& text) {
    readWordsCount_ += static_cast<std::int64_t>(StringTools::splitTextToWords(text).size());
}

// Shows the first-time hint over the key window. An article with a single step has no next button
// to explain, and a hint already on screen is not doubled.
void StudentStepByStepHelper::checkShowHelp() {
    if (onlyOneSentence_ || helpBackView_) return;
    if (!FirstTimeGuideManager::isFirstTimeByKey(kHelpKey)) return;
    auto window = ui::Application::sharedApplication().keyWindow();
    if (!window) return;
    helpBackView_ = ui::View::create(ui::Screen::mainScreen().bounds());
    helpBackView_->setBackgroundColor(gfx::Color(0, 0, 0, 0.4));
    helpBackView_->setAccessibilityIdentifier("readNextSentenceHelp");
    // If the picture cannot be loaded, the dimmed view still appears and a tap still closes it.
    if (auto picture = PLEUICreator::createImageViewFromImagename_use2X(
            PLECommonTools::getImageNameByDeviceBasedOnPad("student_help_read_next_sentence"),
            DeviceTools::isPad())) {
        helpBackView_->addSubview(picture);
        PositionTools::placeView_atTheBottomMiddleOfTheView_offset(picture, helpBackView_,
                                                                   DeviceTools::isPad() ? 104 : 65);
    }
    std::weak_ptr<StudentStepByStepHelper> weak = weak_from_this();
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->hideHelpView();
    });
    helpBackView_->addGestureRecognizer(tap);
    window->addSubview(helpBackView_);
    // Marked as seen only once the hint is in the window, so a call made without a key window
    // leaves it for another time.
    FirstTimeGuideManager::hasEnterd(kHelpKey);
}

// Can be called at any time, as both the tap and the destructor do. The reset matters because
// checkShowHelp takes a non-null view as a hint still showing.
void StudentStepByStepHelper::hideHelpView() {
    if (!helpBackView_) return;
    helpBackView_->removeFromSuperview();
    helpBackView_.reset();
}

// Works on what the text view holds now, so it is called again whenever that text is replaced.
// Text without annotation marks is left alone.
void StudentStepByStepHelper::addAnnotations() {
    if (!textView_ || !annotationTools_) return;
    const std::string text = textView_->attributedText().string();
    if (!PLArticleTextViewAnnotation::isMatchedAnnotationFromString(text, std::nullopt)) return;
    annotationTools_->addArticleAnnotaionsWithTextView(textView_, text, sbs::kButtonColor,
                                                       sbs::kButtonColor);
}

// Passes on a block assigned after creation; getSentenceList already ran inside the factory and
// could not have seen it.
void StudentStepByStepHelper::setDidShowNotes() {
    if (annotationTools_) annotationTools_->setDidShownNotes(didShowNotes_);
}

// Puts the button below the text view, aligned with its left edge. A text view at y 100 with
// height 300 and a gap of 10 puts it at 410.
void StudentStepByStepHelper::placeNextSentenceButton() {
    if (!nextSentenctButton_ || !textView_) return;
    double gap = 10;
    if (DeviceTools::is5p5InchPhone())
        gap = 13;
    else if (DeviceTools::is4p7InchPhone())
        gap = 11.73;
    else if (DeviceTools::is3p5InchPhone())
        gap = 7;
    auto parent = textView_->superview();
    if (!parent) return;
    const gfx::Rect t = textView_->frame();
    const gfx::Rect b = nextSentenctButton_->frame();
    nextSentenctButton_->setFrame({t.x(), t.maxY() + gap, b.width(), b.height()});
    // The frame was computed in the coordinates of the text view's parent, so the button must live
    // there. The check avoids adding it again at each step.
    if (nextSentenctButton_->superview() != parent) parent->addSubview(nextSentenctButton_);
}
