/*
 * Feeds sentences from a queue into a text mark view, one for each tap on the container, and
 * reports progress to a weakly held delegate. A tap goes through handleTap() to stepForward(), and
 * the step that empties the queue also ends the tapping. Showing the full text empties the queue
 * at once, takes the same finishing path and lays the footnote buttons after a delay. Two flags
 * keep the end apart: one says the stepping is over, the other that the delegate has been told.
 */
#include "src/pages/StepByStepShowTextView.h"

#include "base/RunLoop.h"
#include "gfx/Color.h"
#include "src/Common/widgets/PLEZoomableUITextView.h"
#include "src/pages/LongSentenceParser.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "src/pages/TeacherTextMarkView.h"
#include "ui/Button.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/View.h"

std::shared_ptr<StepByStepShowTextView> StepByStepShowTextView::initWithContainer_sentenceList(
    const std::shared_ptr<ui::View>& container, std::vector<std::string> sentenceList) {
    auto stepper = std::make_shared<StepByStepShowTextView>(container, std::move(sentenceList));
    // Done after construction because shared_from_this() needs an owning shared_ptr, which does
    // not exist yet inside the constructor.
    stepper->addTapWithAction();
    return stepper;
}

StepByStepShowTextView::StepByStepShowTextView(const std::shared_ptr<ui::View>& container,
                                               std::vector<std::string> sentenceList)
    : containerView_(container), sentenceList_(std::move(sentenceList)) {}

StepByStepShowTextView::~StepByStepShowTextView() {
    // Drops a footnote task that is still waiting; it was posted with this object as its owner.
    base::RunLoop::main().cancelAll(this);
    if (!tap_) return;
    tap_->setDelegate({});
    // A container that outlives this object keeps no tap that would swallow the page's taps.
    if (auto container = containerView_.lock()) container->removeGestureRecognizer(tap_);
}

void StepByStepShowTextView::addTapWithAction() {
    auto container = containerView_.lock();
    if (!container) return;
    tap_ = std::make_shared<ui::TapGestureRecognizer>();
    tap_->addTarget_action(shared_from_this(), &StepByStepShowTextView::handleTap);
    tap_->setDelegate(weak_from_this());
    container->addGestureRecognizer(tap_);
}

void StepByStepShowTextView::setTextMarkView(const std::shared_ptr<TeacherTextMarkView>& view) {
    textMarkView_ = view;
    if (!view) return;
    view->setAnnotationTools(annotationTools_);
    // The inner text view is given the same tools object, so both work on one set of footnote
    // buttons.
    if (view->textView()) view->textView()->setAnnotationTools(annotationTools_);
    view->setDelegate(std::weak_ptr<TextMarkViewDelegate>(shared_from_this()));
}

void StepByStepShowTextView::setDelegate(
    const std::shared_ptr<StepByStepShowTextViewDelegate>& delegate) {
    delegate_ = delegate;
    // The delegate interface is not itself a view, so this cast looks for a view base in the
    // delegate's actual object; a delegate without one gets no pinch.
    auto page = std::dynamic_pointer_cast<ui::View>(delegate);
    if (!page || !textMarkView_) return;
    pinch_ = std::make_shared<ui::PinchGestureRecognizer>();
    pinch_->addTarget_action(textMarkView_, &TeacherTextMarkView::zoom);
    page->addGestureRecognizer(pinch_);
}

void StepByStepShowTextView::stepForward() {
    if (sentenceList_.empty()) return;
    // Covers tools that were set only after the text mark view: they are handed over at the next
    // step.
    if (textMarkView_ && !textMarkView_->annotationTools())
        textMarkView_->setAnnotationTools(annotationTools_);
    // A copy, because erasing the front element would leave a reference dangling.
    const std::string sentence = sentenceList_.front();
    const bool last = sentenceList_.size() == 1;
    // Taken off before the delegate hears of it: the delegate may show the whole text, which
    // empties the list.
    sentenceList_.erase(sentenceList_.begin());
    if (textMarkView_) textMarkView_->appendText_needShowEndFlag(sentence, last);
    // The last sentence is reported as a finish only, not also as a step forward.
    if (last) {
        tellFinished();
    } else if (auto d = delegate()) {
        d->didStepForwarded();
    }
}

void StepByStepShowTextView::handleTap() {
    if (!sentenceList_.empty()) {
        stepForward();
        // Looked at again because the step, or the delegate during it, may have emptied the list.
        // With two sentences left, the first tap shows one and returns here; the second shows the
        // other, stepForward() tells the delegate, and didStepFinished() below only takes the tap
        // off.
        if (!sentenceList_.empty()) return;
    }
    didStepFinished();
}

void StepByStepShowTextView::didStepFinished() {
    finished_ = true;
    // tap_ is null after the first finish, or if the container was already gone at creation, so
    // calling this again is harmless.
    if (tap_) {
        if (auto container = containerView_.lock()) container->removeGestureRecognizer(tap_);
        tap_->setDelegate({});
        tap_.reset();
    }
    tellFinished();
}

void StepByStepShowTextView::tellFinished() {
    if (finishTold_) return;
    // Set before the call, so a delegate that finishes the stepper from inside its own callback
    // does not hear it twice.
    finishTold_ = true;
    if (auto d = delegate()) d->didStepFinished();
}

void StepByStepShowTextView::showFullTextWithSourceText_hasLogicTree(const std::string& sourceText,
                                                                     bool hasLogicTree) {
    // Emptied before any delegate call, so that a handler which steps, or a tap still being
    // handled, finds nothing left to append.
    sentenceList_.clear();
    const std::string text =
        hasLogicTree ? LongSentenceParser::parseArticleToSentence(sourceText) : sourceText;
    if (annotationTools_) annotationTools_->setOriginArticleText(text);
    if (textMarkView_) {
        textMarkView_->appendFullText(text);
        textMarkView_->setAlpha(0);
    }
    if (auto d = delegate()) d->didStepForwarded();
    didStepFinished();
    // The task holds only a weak pointer, so waiting for it does not keep the stepper alive.
    std::weak_ptr<StepByStepShowTextView> weak = weak_from_this();
    base::RunLoop::main().postDelayed(
        kAnnotationDelay,
        [weak] {
            if (auto self = weak.lock()) self->addAnnotationToTextView();
        },
        this);
}

void StepByStepShowTextView::addAnnotationToTextView() {
    if (!textMarkView_ || !textMarkView_->textView() || !annotationTools_) return;
    const std::string text = textMarkView_->textView()->text();
    if (!PLArticleTextViewAnnotation::isMatchedAnnotationFromString(text, std::nullopt)) return;
    // The old buttons go first, otherwise a repeated call would lay a second set over them.
    annotationTools_->removeAllButtons();
    annotationTools_->addArticleAnnotaionsWithTextView(textMarkView_->textView(), text,
                                                       TeacherTextMarkView::annotationButtonColor(),
                                                       gfx::Color::white());
}

bool StepByStepShowTextView::gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&,
                                                                  ui::Touch& touch) {
    // Also a label or picture inside a button: the touch is the button's.
    const auto container = containerView_.lock();
    // Climbs from the touched view towards the container, so a label inside a button is refused at
    // its parent. The container itself is not tested; if it no longer exists, the climb runs up to
    // the root.
    for (auto view = touch.view(); view && view != container; view = view->superview()) {
        if (std::dynamic_pointer_cast<ui::Button>(view)) return false;
    }
    return true;
}

void StepByStepShowTextView::didMenuMarked() {
    // Marking has no delegate call of its own; it is passed on as a step so that the page lays
    // itself out again.
    if (auto d = delegate()) d->didStepForwarded();
}

void StepByStepShowTextView::didZoomed() {
    if (auto d = delegate()) d->didStepForwarded();
}

void StepByStepShowTextView::didScroll(double contentOffsetY) {
    if (auto d = delegate()) d->didScroll(contentOffsetY);
}
