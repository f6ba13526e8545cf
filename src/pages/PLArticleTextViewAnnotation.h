#pragma once
// PLArticleTextViewAnnotation: the footnote tool of a page's texts. Footnote lines ("[^1]: note")
// at the start of a line hold the notes; references ("[^1]") inside the text mark where they
// belong. The tool reads the notes, strips the footnote lines, and lays small round numbered
// buttons over the references of a text view; a tap shows the note in a pop tip.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/Color.h"

namespace ui {
class Button;
class TextView;
}  // namespace ui

class PLArticleTextViewAnnotation {
  public:
    PLArticleTextViewAnnotation() = default;

    // Footnote number -> note, one entry per footnote line; empty notes skipped.
    static std::map<std::int64_t, std::string> getAnnotationInfoByOriginArticleText(
        const std::string& text);
    // The text without its footnote lines.
    static std::string getFinalArticleText(const std::string& text);
    // YES when the text holds footnote references that do not start a line. With no pattern the
    // reference pattern is used.
    static bool isMatchedAnnotationFromString(const std::string& text,
                                              const std::optional<std::string>& pattern);

    // Hides each footnote reference of the text view's text and lays a numbered round button over
    // it. `finalText`, when given, is the text the view shows.
    void addArticleAnnotaionsWithTextView(const std::shared_ptr<ui::TextView>& textView,
                                          const std::optional<std::string>& finalText,
                                          gfx::Color btnColor, gfx::Color btnNumColor);
    void removeAllButtons();
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }

    const base::Value& infoDict() const { return infoDict_; }
    void setInfoDict(const base::Value& info) { infoDict_ = info; }
    const std::string& originArticleText() const { return originArticleText_; }
    void setOriginArticleText(const std::string& text) { originArticleText_ = text; }
    void setDesignatedAnotateDictionary(std::map<std::int64_t, std::string> notes) {
        designatedNotes_ = std::move(notes);
    }

  private:
    base::Value infoDict_;
    std::string originArticleText_;
    std::optional<std::map<std::int64_t, std::string>> designatedNotes_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
};
