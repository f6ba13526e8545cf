/*
 * Replaces the base card's sentence step with a text view of its own, so the steps that touch the
 * sentence are overridden to act on that view. It is built while the base setUp runs, fitted to
 * the height limit and handed over as the primary face; layout and zoom changes later resize or
 * restore it.
 */
#include "src/templates/teacher/WordExplanationWithMenuView.h"

#include "gfx/Font.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

std::shared_ptr<WordExplanationWithMenuView> WordExplanationWithMenuView::create(
    std::shared_ptr<WordExplanationInfo> info, const gfx::Rect& frame) {
    return ui::View::make<WordExplanationWithMenuView>(frame, std::move(info));
}

WordExplanationWithMenuView::~WordExplanationWithMenuView() {
    // The getter hands out shared ownership, so the text view may outlive this card and is
    // detached from it first.
    if (sentenceWithMenuTextView_) sentenceWithMenuTextView_->setDelegate({});
}

void WordExplanationWithMenuView::setUp() {
    WordExplanationView::setUp();
    // wordLabel_ starts null, so the tap can be added only after the base construction steps have
    // run.
    addAlterTap(wordLabel_);
}

void WordExplanationWithMenuView::setSentencetextView() {
    // Runs first so that a subclass can change textViewHeightLimit_ before the fit below reads it.
    resetTextViewHeightLimit();
    auto textView = ui::TextView::create(gfx::Rect(0, 0, getTextWidth(), info_->textHeight));
    textView->setDelegate(
        std::weak_ptr<ui::TextViewDelegate>(sharedAs<WordExplanationWithMenuView>()));
    textView->setText(info_->sentence());
    textView->setTextColor(gfx::Color::white());
    textView->setFont(gfx::Font(info_->fontName, info_->fontSize));
    textView->setTextAlignment(gfx::TextAlignment::Center);
    textView->setBackgroundColor(gfx::Color::clear());
    textView->setUserInteractionEnabled(true);
    textView->setEditable(false);
    sentenceWithMenuTextView_ = textView;
    PLECommonTools::sizeToFitForTextView_withHeightLimit(textView,
                                                         static_cast<float>(textViewHeightLimit_));
    setTransitionPrimaryView(textView);
    // Without explanation text the sentence gets no flip tap; the word label still has one.
    if (!info_->explanation().empty()) addAlterTap(textView);
}

void WordExplanationWithMenuView::setLayoutMode(int mode) {
    WordExplanationView::setLayoutMode(mode);
    if (mode == 4) resetSentenceFrameForFourUnitViewMode(sentenceWithMenuTextView_);
}

void WordExplanationWithMenuView::setImageEffect() {
    if (!explanationImageView_ || layoutMode_ == 1) return;
    PLEUICreator::makeRoundCorner_withView(10, explanationImageView_);
    // Each call makes a new reflection, so the old one must go or they would pile up behind the
    // picture.
    if (reflectImageView_) reflectImageView_->removeFromSuperview();
    reflectImageView_ =
        PLEUICreator::createReflectedImageView_withHeight(explanationImageView_, 80);
    if (!reflectImageView_) return;
    PLEUICreator::makeRoundCorner_withView(10, reflectImageView_);
    reflectImageView_->setAlpha(0.3);
    insertSubview_belowSubview(reflectImageView_, explanationImageView_);
}

void WordExplanationWithMenuView::resetSentenceFrameWhenZoomedIn() {
    // A sentence 160 high is cut to 100, one 80 high keeps its height; the flash hints that cut
    // text can be scrolled.
    resetViewFrameWithView_heightLimit(sentenceWithMenuTextView_, 100);
    if (sentenceWithMenuTextView_) sentenceWithMenuTextView_->flashScrollIndicators();
}

void WordExplanationWithMenuView::restoreSentenceFrame() {
    restoreSentenceFrameByView(sentenceWithMenuTextView_);
}

void WordExplanationWithMenuView::playSound() {
    if (sentenceWithMenuTextView_) sentenceWithMenuTextView_->resignFirstResponder();
    WordExplanationView::playSound();
}

bool WordExplanationWithMenuView::textViewShouldBeginEditing(ui::TextView&) {
    return false;
}
