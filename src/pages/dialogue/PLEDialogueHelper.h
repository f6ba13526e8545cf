#pragma once
// PLEDialogueHelper: the notes of dialogue lines. On the student side it puts a footnote mark at
// the end of a line's text (the reference "[^1]" under a small round orange button that opens the
// note); on the teacher side it opens the notes panel: a dimmed overlay over the page with a card
// titled "注释" listing all notes of the dialogue, closed by a tap on the overlay.
//
// Teacher pages share one helper (sharedInstance); each dialogue line makes its own for its mark.
// Main thread only.

#include <memory>
#include <string>

#include "base/Value.h"

namespace ui {
class ImageView;
class Label;
class TextView;
class View;
}  // namespace ui
class PLArticleTextViewAnnotation;

class PLEDialogueHelper : public base::Object,
                          public std::enable_shared_from_this<PLEDialogueHelper> {
  public:
    static constexpr const char* kAnnotationReference = "[^1]";
    static constexpr const char* kNotesTitle = "注释";
    static constexpr const char* kNotesCardImage = "teacher_annotaion_bg";
    static constexpr double kPanelAnimationSeconds = 0.4;

    static std::shared_ptr<PLEDialogueHelper> sharedInstance();
    static void resetForTesting();
    static std::shared_ptr<PLEDialogueHelper> create();
    PLEDialogueHelper();
    ~PLEDialogueHelper() override;

    // Appends "[^1]" to the view's text and lays the orange footnote button over it; the button
    // shows `note`. Nothing for a view without text. The caller lays its views out again.
    void addAnnotations_toTextView(const std::string& note,
                                   const std::shared_ptr<ui::TextView>& textView);
    // Opens the notes panel over `view` (replacing one that is open).
    void showNotes_inView(const std::string& notes, const std::shared_ptr<ui::View>& view);
    void addTapGestureToNotesView();
    void hideNotesView();

    const std::shared_ptr<PLArticleTextViewAnnotation>& annotationTools() const {
        return annotationTools_;
    }
    const std::shared_ptr<ui::View>& notesView() const { return notesView_; }
    const std::shared_ptr<ui::ImageView>& notesBgImageView() const { return notesBgImageView_; }
    // The panel's title and text while it is shown (for tests).
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::TextView>& notesTextView() const { return notesTextView_; }

  private:
    std::shared_ptr<PLArticleTextViewAnnotation> annotationTools_;
    std::shared_ptr<ui::View> notesView_;
    std::shared_ptr<ui::ImageView> notesBgImageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::TextView> notesTextView_;
};
