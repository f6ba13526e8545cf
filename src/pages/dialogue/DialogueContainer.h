#pragma once
// DialogueContainer: the scrolling area of a dialogue page. It owns the DialogueManager of the
// page record's "list", grows and scrolls to each newly placed line, and decides how the
// dialogue advances: in the teacher edition each tap on the area shows the next line; in the
// student edition each line follows by itself once the previous one has been fully revealed.
// When the last line has been fully revealed the dialogue ends by itself ("DidFinishedAllDialogue"
// from the manager, the tap removed, didTapped(true)). It also runs role play and playing
// everything for the student dialogue page.
//
// A record without "list" gives a container without manager and without tap: the forwarded
// operations do nothing and showNext only runs didTapped(false). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Value.h"
#include "ui/ScrollView.h"

namespace ui {
class GestureRecognizer;
class TapGestureRecognizer;
}  // namespace ui
class DialogueManager;

class DialogueContainer : public ui::ScrollView {
  public:
    // Font style 0: the teacher dialogue page; 1: the student dialogue page (DialogueManager).
    static std::shared_ptr<DialogueContainer> initWithFrame_dialogueInfo_DialogueFontStyle(
        const gfx::Rect& frame, const base::Value& info, std::int64_t style);
    // Drops didTapped and the manager, which ends the dialogue.
    ~DialogueContainer() override;
    std::string className() const override { return "DialogueContainer"; }

    // Shows the next line (a tap of `recognizer`, or none); see the .cpp for the steps.
    void handleTap(const std::shared_ptr<ui::GestureRecognizer>& recognizer);
    void showNext();
    // The first line, with animation and no follow-up (pages call it to start the dialogue).
    void showOneDialogue();
    // A line has been fully revealed: the last one ends the dialogue, another one lets the next
    // follow in the student edition.
    void handleDidShownAllSentence();
    void resetNextButtonPosition(double y);
    // The content height becomes `y`; when taller than the area, scrolls to the content's bottom.
    void resetContentSize(double y);
    void removeTap();
    // Role play with the learner as speaker `role` (0 second speaker, 1 first speaker).
    void beginPlayAsActor(std::int32_t role);
    void beginRecord();
    void endRecord();
    void showNotes();
    void stopPlay();
    void clear();
    std::string getAllNotesStringForTeacher() const;
    // Plays everything, the learner's takes for the role chosen in role play.
    void playAll();

    // ---- Properties ----
    const base::Value& info() const { return info_; }
    const std::shared_ptr<DialogueManager>& manager() const { return manager_; }
    void setManager(std::shared_ptr<DialogueManager> manager) { manager_ = std::move(manager); }
    const std::shared_ptr<ui::TapGestureRecognizer>& tap() const { return tap_; }
    std::int32_t selectedType() const { return selectedType_; }
    using DidTapped = std::function<void(bool ended)>;
    const DidTapped& didTapped() const { return didTapped_; }
    void setDidTapped(DidTapped block) { didTapped_ = std::move(block); }

    // Public for make_shared only; use the factory.
    using ui::ScrollView::ScrollView;

  private:
    void build(const base::Value& info, std::int64_t style);

    base::Value info_;
    std::shared_ptr<DialogueManager> manager_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    std::int32_t selectedType_ = -1;
    DidTapped didTapped_;
};
