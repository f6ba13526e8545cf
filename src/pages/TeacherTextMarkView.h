#pragma once
// TeacherTextMarkView: the text mark view of the teacher pages: the text zooms with a pinch (20 to
// 100 points), grows sentence by sentence or is shown whole with numbered footnote buttons over its
// references, and offers the four teacher marks "主干", "连接词", "补充说明" and "清除".

#include <memory>
#include <optional>
#include <string>

#include "src/pages/TextMarkView.h"

namespace ui {
class PinchGestureRecognizer;
}

class TeacherTextMarkView : public TextMarkView {
  public:
    static std::shared_ptr<TeacherTextMarkView> create(
        const gfx::Rect& frame, const std::optional<std::string>& text, const gfx::Color& textColor,
        const gfx::Font& font, std::weak_ptr<TextMarkViewDelegate> delegate = {}) {
        return make<TeacherTextMarkView>(frame, text, textColor, font, std::move(delegate));
    }
    using TextMarkView::TextMarkView;
    std::string className() const override { return "TeacherTextMarkView"; }

    void initAnnotationTools();
    // Shows the whole text (its footnote lines taken out) in place of what was shown.
    void appendFullText(const std::string& text);
    // Appends one chunk (its footnote lines taken out) after what is shown; the flag changes
    // nothing.
    void appendText_needShowEndFlag(const std::string& text, bool needShowEndFlag);
    // Gives the selected characters the mark's attributes in place of theirs (no mark with that
    // title: the characters lose all attributes).
    void tappedMenuItem(const std::string& title) override;
    void scrollTextView() override;
    void scrollTextViewToTop();
    void resetFrame(const gfx::Rect& frame);
    // The page's pinch: zooms the text, then refits the view.
    void zoom(ui::PinchGestureRecognizer& recognizer);
    void initDefaultMenuItemInfo() override;

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // Footnote button colours.
    static gfx::Color annotationButtonColor() { return gfx::Color::fromRGB255(240, 184, 0); }

  protected:
    void initTextView(const std::optional<std::string>& text) override;

  private:
    // Takes the footnote lines out of `text` and shows the rest, appended or in place.
    void showText(const std::string& text, bool append);
    // Lays the footnote buttons again over the current lines when the text has references.
    void renewAnnotationButtons();
};
