/*
 * Shows article text in a zoomable, read-only text view and lets the user put coloured font marks
 * on a selection. Text arrives whole or in chunks through showText, which drops the footnote
 * lines, appends or replaces, refits the view and lays the footnote buttons again. Nearly every
 * step depends on textView_, which exists only once initTextView has been given a text. Marks,
 * zooms and scrolls are passed on to the delegate.
 */
#include "src/pages/TeacherTextMarkView.h"

#include "src/Common/widgets/PLEZoomableUITextView.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "ui/PinchGestureRecognizer.h"

void TeacherTextMarkView::initTextView(const std::optional<std::string>& text) {
    // Without a text there is no text view at all; callers start an empty text with "".
    if (!text) return;
    initAnnotationTools();
    // Makes scrollTextView follow the end of the text instead of using the base behaviour.
    autoScrollRangeToVisible_ = true;
    textView_ = PLEZoomableUITextView::create(frame(), true);
    // A pinch scales from the view's own font, so it must be the text's.
    textView_->setFont(font_);
    textView_->setAttributedText(gfx::AttributedString(*text, defaultAttr_));
    textView_->setBackgroundColor(gfx::Color::clear());
    textView_->setEditable(false);
    textView_->setDelegate(std::weak_ptr<ui::TextViewDelegate>(sharedAs<TeacherTextMarkView>()));
    textView_->setUserInteractionEnabled(true);
    textView_->setTextAlignment(gfx::TextAlignment::Left);
    // The callback is stored in the text view that this object holds, so a strong capture would
    // form a cycle and neither would be freed.
    std::weak_ptr<TeacherTextMarkView> weak = sharedAs<TeacherTextMarkView>();
    textView_->setAfterZoom([weak](float) {
        auto self = weak.lock();
        if (!self || !self->textView_) return;
        // The size the text really has: a pinch past the bounds is refused by the text view,
        // and the marks must not grow beyond what the text shows.
        const double size = self->textView_->font().pointSize();
        self->setFont(self->font_.withSize(size));
        // The marks carry fonts of a fixed size, so they are rebuilt once the new font is set.
        self->initMenuItemInfo();
    });
}

void TeacherTextMarkView::initAnnotationTools() {
    // Both initTextView and showText call this; later calls keep the same object, and with it the
    // buttons it has to remove.
    if (!annotationTools_) annotationTools_ = std::make_shared<PLArticleTextViewAnnotation>();
}

void TeacherTextMarkView::initDefaultMenuItemInfo() {
    auto mark = [](const char* title, gfx::Color color, const char* fontName, double size) {
        MenuItemInfo info{title, {}};
        info.attrs.foregroundColor = color;
        info.attrs.backgroundColor = gfx::Color::clear();
        info.attrs.font = gfx::Font::fontWithName(fontName, size);
        return info;
    };
    // With fontSize_ 20 the first two marks are 20 points and the italic one 18.
    menuItemInfoArray_ = {
        mark("主干", gfx::Color::fromRGB255(151, 85, 0), "Georgia-Bold", fontSize_),
        mark("连接词", gfx::Color::fromRGB255(128, 128, 128), "Georgia", fontSize_),
        mark("补充说明", gfx::Color::fromRGB255(77, 77, 77), "Georgia-Italic", fontSize_ - 2),
        clearMark(defaultTextColor_, font_),
    };
}

void TeacherTextMarkView::tappedMenuItem(const std::string& title) {
    TextMarkView::tappedMenuItem(title);
    if (textView_) {
        const base::Range selected = textView_->selectedRange();
        gfx::AttributedString text = textView_->attributedText();
        text.setAttributes(tapped_ ? tapped_->attrs : gfx::TextAttributes{}, selected);
        textView_->setAttributedText(std::move(text));
        // Collapses the selection to its start: {5, 3} becomes {5, 0}.
        textView_->setSelectedRange({selected.location, 0});
        // A mark changes the width of the words, so the footnote buttons move with the lines.
        renewAnnotationButtons();
    }
    if (auto owner = delegate()) owner->didMenuMarked();
}

void TeacherTextMarkView::showText(const std::string& text, bool append) {
    setDefaultAttr();
    initAnnotationTools();
    if (!textView_) return;
    const std::string finalText = PLArticleTextViewAnnotation::getFinalArticleText(text);
    // Appending starts from the attributed text, so marks made on earlier chunks survive;
    // replacing starts empty and drops them.
    gfx::AttributedString shown = append ? textView_->attributedText() : gfx::AttributedString();
    shown.append(finalText, defaultAttr_);
    textView_->setAttributedText(std::move(shown));
    // Refit before the buttons are placed, since they sit over the laid-out lines.
    sizeToFit();
    renewAnnotationButtons();
}

void TeacherTextMarkView::renewAnnotationButtons() {
    if (!textView_ || !annotationTools_) return;
    const std::string whole = textView_->text();
    if (!PLArticleTextViewAnnotation::isMatchedAnnotationFromString(whole, std::nullopt)) return;
    // Old buttons go first, otherwise each appended chunk or mark would stack another set on top.
    annotationTools_->removeAllButtons();
    annotationTools_->addArticleAnnotaionsWithTextView(textView_, whole, annotationButtonColor(),
                                                       gfx::Color::white());
}

void TeacherTextMarkView::appendFullText(const std::string& text) {
    showText(text, false);
}

void TeacherTextMarkView::appendText_needShowEndFlag(const std::string& text,
                                                     bool needShowEndFlag) {
    (void)needShowEndFlag;
    showText(text, true);
}

void TeacherTextMarkView::scrollTextView() {
    if (!autoScrollRangeToVisible_ || !textView_) return TextMarkView::scrollTextView();
    const size_t length = textView_->attributedText().length();
    // Targets the last character: length 10 gives {9, 1}. The check matters because length is
    // unsigned and 0 - 1 would wrap to a huge location.
    if (length > 0) textView_->scrollRangeToVisible({length - 1, 1});
}

void TeacherTextMarkView::scrollTextViewToTop() {
    if (textView_)
        textView_->scrollRectToVisible_animated({0, 0, textView_->bounds().width(), 1}, false);
}

void TeacherTextMarkView::resetFrame(const gfx::Rect& frame) {
    setFrame(frame);
    heightLimit_ = static_cast<float>(frame.height());
    if (!textView_) return;
    // bounds() is read after setFrame, so the text view takes the new size.
    textView_->setFrame(bounds());
    textView_->setCenter(bounds().center());
}

void TeacherTextMarkView::zoom(ui::PinchGestureRecognizer& recognizer) {
    // A pinch on an empty text is ignored, and the delegate hears nothing.
    if (!textView_ || textView_->attributedText().empty()) return;
    textView_->zoom(recognizer);
    sizeToFit();
    if (auto owner = delegate()) owner->didZoomed();
}

void TeacherTextMarkView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (auto owner = delegate()) owner->didScroll(scrollView.contentOffset().y);
}
