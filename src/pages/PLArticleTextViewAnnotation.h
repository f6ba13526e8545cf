#pragma once
// PLArticleTextViewAnnotation: the footnote tool of a page's texts. Footnote lines ("[^1]: note")
// at the start of a line hold the notes; references ("[^1]") inside the text mark where they
// belong. The tool reads the notes, empties the footnote lines, and lays small round numbered
// badges over the references of a text view, each with a clear button over its reference; a tap
// shows the note in a pop tip.
//
// Course text is outside input: labels that are not numbers are not footnotes, and a note is only
// ever shown as plain text. The buttons sit in the text view's content, so they scroll with it;
// their places come from the view's own layout (range -> rect), so they follow its font, width,
// insets and exclusion paths at the moment they are laid.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Value.h"
#include "gfx/Color.h"
#include "src/Common/tools/TextViewAnnotationTools.h"

namespace ui {
class Button;
class Label;
class TextView;
class View;
}  // namespace ui

class PLArticleTextViewAnnotation : public TextViewAnnotationTools {
  public:
    // Reference buttons are tagged with this base plus their footnote number: a bare number would
    // make footnote 0 look like any untagged view.
    static constexpr int kButtonTagBase = 7300;
    // What a tapped badge shows when the page has no note for its number.
    static constexpr const char* kMissingNote = "(⊙ˍ⊙) 未获取到注释...";

    // The tool of the long-sentence text on screen, which the sentence views of the teacher's
    // pages share (none while no such text shows).
    static const std::shared_ptr<PLArticleTextViewAnnotation>& currentAnnotationTools();
    static void setCurrentAnnotationTools(std::shared_ptr<PLArticleTextViewAnnotation> tools);

    PLArticleTextViewAnnotation();
    ~PLArticleTextViewAnnotation() override;
    PLArticleTextViewAnnotation(const PLArticleTextViewAnnotation&) = delete;
    PLArticleTextViewAnnotation& operator=(const PLArticleTextViewAnnotation&) = delete;

    // Footnote number -> note, one entry per footnote line; empty notes skipped; "<br />",
    // "<br/>" and "<br>" become new lines. A later line with the same number replaces the note.
    static std::map<std::int64_t, std::string> getAnnotationInfoByOriginArticleText(
        const std::string& text);
    // The text with each footnote line emptied; the line breaks stay.
    static std::string getFinalArticleText(const std::string& text);
    // The text as it reads on screen, where a badge covers each reference: every footnote
    // reference that does not start a line taken out.
    static std::string getTextWithoutReferences(const std::string& text);
    // YES when the text holds footnote references that do not start a line. With no pattern the
    // reference pattern is used; an invalid pattern matches nothing.
    static bool isMatchedAnnotationFromString(const std::string& text,
                                              const std::optional<std::string>& pattern);

    // Hides each footnote reference of the text view's text and lays a round badge over it
    // (numbered in the teacher edition, a plain dot for students) with a clear button over the
    // whole reference. `finalText`, when given, is the text the view shows; without it the
    // footnote lines of the view's text are first emptied. Badges laid before stay: callers
    // laying them again call removeAllButtons first.
    void addArticleAnnotaionsWithTextView(const std::shared_ptr<ui::TextView>& textView,
                                          const std::optional<std::string>& finalText,
                                          gfx::Color btnColor, gfx::Color btnNumColor) override;
    // The same over the view's own text, and only when that text holds a footnote reference.
    void addArticleAnnotaionsWhenReferenced(const std::shared_ptr<ui::TextView>& textView,
                                            gfx::Color btnColor, gfx::Color btnNumColor);
    void removeAllButtons() override;
    // Hidden badges stay transparent until laid again; showing only makes them take taps again.
    void hideAllButtons();
    void showAllButtons();
    // The clear buttons over the references, in the order laid.
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    // The round badges, one per button.
    const std::vector<std::shared_ptr<ui::Label>>& badges() const { return badges_; }
    // The containers on the references' boxes, each holding a badge and its button.
    const std::vector<std::shared_ptr<ui::View>>& buttonArray() const { return buttonArray_; }
    // Shows the note of the tapped badge button, or closes the note that is open.
    void handleClickByBtnTag(const std::shared_ptr<ui::Button>& button);
    // Opens the note bubble pointing at `badge`; when a bubble is open, only closes it.
    void alertWithAnnotation_onButton(const std::string& note,
                                      const std::shared_ptr<ui::View>& badge);
    // The bubble was closed by a tap: it and its dimming layer go.
    void popTipViewWasDismissedByUser();
    // The bubble showing a note, and the dimming layer holding it, while one shows.
    std::shared_ptr<ui::View> popTip() const;
    std::shared_ptr<ui::View> maskView() const;
    // The notes in force since the badges were last laid.
    const std::map<std::int64_t, std::string>& anotateTextDictinary() const { return notes_; }
    // The note a reference number stands for in the notes in force.
    std::optional<std::string> noteForNumber(std::int64_t number) const;
    // The number a footnote label stands for: its leading digits, 0 when it has none.
    static std::int64_t footnoteNumberOfLabel(std::string_view label);

    void setDidShownNotes(std::function<void()> callback) { didShownNotes_ = std::move(callback); }

    const base::Value& infoDict() const { return infoDict_; }
    void setInfoDict(const base::Value& info) { infoDict_ = info; }
    const std::string& originArticleText() const { return originArticleText_; }
    void setOriginArticleText(const std::string& text) { originArticleText_ = text; }
    void setDesignatedAnotateDictionary(std::map<std::int64_t, std::string> notes) {
        designatedNotes_ = std::move(notes);
    }

  private:
    struct TipState;

    base::Value infoDict_;
    std::string originArticleText_;
    std::optional<std::map<std::int64_t, std::string>> designatedNotes_;
    std::function<void()> didShownNotes_;
    std::map<std::int64_t, std::string> notes_;
    std::vector<std::shared_ptr<ui::View>> buttonArray_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::vector<std::shared_ptr<ui::Label>> badges_;
    std::vector<std::int64_t> numbers_;  // each button's footnote number
    // Shared with the buttons' actions, which outlive no tool but must not reach into it.
    std::shared_ptr<TipState> tip_;
};
