#pragma once
// PLArticleTextViewAnnotation: the footnote tool of a page's texts. Footnote lines ("[^1]: note")
// at the start of a line hold the notes; references ("[^1]") inside the text mark where they
// belong. The tool reads the notes, strips the footnote lines, and lays small round numbered
// buttons over the references of a text view; a tap shows the note in a pop tip.
//
// Course text is outside input: labels that are not numbers are not footnotes, and a note is only
// ever shown as plain text. The buttons sit in the text view's content, so they scroll with it;
// their places come from the view's own layout (range -> rect), so they follow its font, width,
// insets and exclusion paths at the moment they are laid.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/Color.h"
#include "src/Common/TextViewAnnotationTools.h"

namespace ui {
class Button;
class TextView;
class View;
}  // namespace ui

class PLArticleTextViewAnnotation : public TextViewAnnotationTools {
  public:
    // Reference buttons are tagged with this base plus their footnote number.
    static constexpr int kButtonTagBase = 7300;

    PLArticleTextViewAnnotation();
    ~PLArticleTextViewAnnotation() override;
    PLArticleTextViewAnnotation(const PLArticleTextViewAnnotation&) = delete;
    PLArticleTextViewAnnotation& operator=(const PLArticleTextViewAnnotation&) = delete;

    // Footnote number -> note, one entry per footnote line; empty notes skipped; "<br />",
    // "<br/>" and "<br>" become new lines. A later line with the same number replaces the note.
    static std::map<std::int64_t, std::string> getAnnotationInfoByOriginArticleText(
        const std::string& text);
    // The text without its footnote lines.
    static std::string getFinalArticleText(const std::string& text);
    // YES when the text holds footnote references that do not start a line. With no pattern the
    // reference pattern is used; an invalid pattern matches nothing.
    static bool isMatchedAnnotationFromString(const std::string& text,
                                              const std::optional<std::string>& pattern);

    // Hides each footnote reference of the text view's text and lays a numbered round button over
    // it. `finalText`, when given, is the text the view shows; without it the footnote lines are
    // first taken out of the view's text. Laying buttons on a view again replaces its buttons.
    void addArticleAnnotaionsWithTextView(const std::shared_ptr<ui::TextView>& textView,
                                          const std::optional<std::string>& finalText,
                                          gfx::Color btnColor, gfx::Color btnNumColor) override;
    // The same over the view's own text, and only when that text holds a footnote reference.
    void addArticleAnnotaionsWhenReferenced(const std::shared_ptr<ui::TextView>& textView,
                                            gfx::Color btnColor, gfx::Color btnNumColor);
    void removeAllButtons() override;
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    // The pop tip showing a note, while one shows.
    std::shared_ptr<ui::View> popTip() const;
    // The note a reference number stands for: the designated table, else the footnote lines of
    // the source article text, of the page's text, then of `fallbackText`.
    std::optional<std::string> noteForNumber(std::int64_t number,
                                             const std::string& fallbackText = {}) const;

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
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    // Shared with the buttons' actions, which outlive no tool but must not reach into it.
    std::shared_ptr<TipState> tip_;
};
