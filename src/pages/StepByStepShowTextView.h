#pragma once
// StepByStepShowTextView: reveals a text one sentence at a time on a teacher page. It is not a
// view: it owns the TeacherTextMarkView that shows the text, listens to single taps on a container
// (the page) and tells its delegate after every step, so the page can lay itself out again. A tap
// on a button of the page never steps the text. The whole text can also be shown at once, with the
// footnote buttons laid shortly afterwards (once the text view has its final size).
//
// The delegate hears didStepFinished once per run of steps: when the last sentence shows, or, when
// no sentence was left, at the tap that finds the list empty. The finish after the last sentence
// only takes the tap off the container; telling the delegate a second time in the same tap would
// make it do its finishing work twice.
//
// Callers: create with the page and the sentences; set the delegate; set the footnote tools; make
// a TeacherTextMarkView (usually with "" as its text) and set it; add the text mark view to the
// page; optionally stepForward() once so that the first sentence shows at once.

#include <memory>
#include <string>
#include <vector>

#include "src/pages/TextMarkView.h"
#include "ui/GestureRecognizer.h"

namespace ui {
class PinchGestureRecognizer;
class TapGestureRecognizer;
class View;
}  // namespace ui
class PLArticleTextViewAnnotation;
class TeacherTextMarkView;

// Every operation is optional.
class StepByStepShowTextViewDelegate {
  public:
    virtual ~StepByStepShowTextViewDelegate() = default;
    virtual void didStepForwarded() {}
    virtual void didStepFinished() {}
    virtual void didScroll(double contentOffsetY) { (void)contentOffsetY; }
};

class StepByStepShowTextView : public TextMarkViewDelegate,
                               public ui::GestureRecognizerDelegate,
                               public std::enable_shared_from_this<StepByStepShowTextView> {
  public:
    // How long after the whole text shows its footnote buttons are laid.
    static constexpr double kAnnotationDelay = 0.2;

    // Keeps the container weakly, copies the list and puts the tap recogniser on the container.
    static std::shared_ptr<StepByStepShowTextView> initWithContainer_sentenceList(
        const std::shared_ptr<ui::View>& container, std::vector<std::string> sentenceList);
    // Public for make_shared only; use initWithContainer_sentenceList().
    StepByStepShowTextView(const std::shared_ptr<ui::View>& container,
                           std::vector<std::string> sentenceList);
    ~StepByStepShowTextView() override;
    StepByStepShowTextView(const StepByStepShowTextView&) = delete;
    StepByStepShowTextView& operator=(const StepByStepShowTextView&) = delete;

    // ---- Properties ----
    const std::shared_ptr<TeacherTextMarkView>& textMarkView() const { return textMarkView_; }
    // Keeps the view, gives it (and its text view) the footnote tools and becomes its delegate.
    void setTextMarkView(const std::shared_ptr<TeacherTextMarkView>& view);
    std::shared_ptr<StepByStepShowTextViewDelegate> delegate() const { return delegate_.lock(); }
    // Kept weakly. A delegate that is a view gets a pinch recogniser that zooms the text mark view
    // held at that moment; with none held yet there is nothing to zoom and no recogniser is added.
    void setDelegate(const std::shared_ptr<StepByStepShowTextViewDelegate>& delegate);
    const std::shared_ptr<PLArticleTextViewAnnotation>& annotationTools() const {
        return annotationTools_;
    }
    // Before setTextMarkView, which passes the tools on.
    void setAnnotationTools(std::shared_ptr<PLArticleTextViewAnnotation> tools) {
        annotationTools_ = std::move(tools);
    }
    std::shared_ptr<ui::View> containerView() const { return containerView_.lock(); }
    // The sentences still to be shown, the next one first.
    const std::vector<std::string>& sentenceList() const { return sentenceList_; }
    // The container's tap while stepping; null once finished.
    const std::shared_ptr<ui::TapGestureRecognizer>& tap() const { return tap_; }
    const std::shared_ptr<ui::PinchGestureRecognizer>& pinch() const { return pinch_; }
    bool isFinished() const { return finished_; }

    // ---- Operations ----
    // Appends the next sentence (nothing with an empty list) and tells the delegate.
    void stepForward();
    // The container's tap: one step; the tap that leaves the list empty (or finds it empty)
    // finishes.
    void handleTap();
    // Takes the tap off the container; the delegate hears didStepFinished unless it already heard
    // it for the last sentence.
    void didStepFinished();
    // Drops the sentences still to come and shows `sourceText` whole (a logic tree as its plain
    // sentences), transparent for the caller to fade in; then finishes, and lays the footnote
    // buttons kAnnotationDelay later.
    void showFullTextWithSourceText_hasLogicTree(const std::string& sourceText, bool hasLogicTree);
    // Lays the footnote buttons anew over the text mark view's text when it has references.
    void addAnnotationToTextView();

    // ---- Gesture recogniser delegate ----
    // A touch on a button is the button's.
    bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                              ui::Touch& touch) override;

    // ---- Text mark view delegate ----
    void didMenuMarked() override;
    void didZoomed() override;
    void didScroll(double contentOffsetY) override;

  private:
    void addTapWithAction();
    void tellFinished();

    std::weak_ptr<ui::View> containerView_;
    std::vector<std::string> sentenceList_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    std::shared_ptr<ui::PinchGestureRecognizer> pinch_;
    std::shared_ptr<TeacherTextMarkView> textMarkView_;
    std::weak_ptr<StepByStepShowTextViewDelegate> delegate_;
    std::shared_ptr<PLArticleTextViewAnnotation> annotationTools_;
    bool finished_ = false;
    // The delegate has heard didStepFinished for the present run of steps.
    bool finishTold_ = false;
};
