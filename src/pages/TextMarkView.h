#pragma once
// TextMarkView: a read-only text on a teacher page whose selected words can be marked from the
// shared edit menu (each mark a title and the attributes it gives, see MenuItemInfo), so the class
// sees which words form the trunk of a sentence, which are connectives and which supplements.
// The menu is rebuilt from the marks on every selection change; the view itself claims no edit
// action. The view sizes itself to its text up to heightLimit and scrolls beyond it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "src/pages/MenuItemInfo.h"
#include "ui/TextView.h"
#include "ui/View.h"

class PLEZoomableUITextView;
class PLArticleTextViewAnnotation;
class TextMarkView;

// Every operation is optional.
class TextMarkViewDelegate {
  public:
    virtual ~TextMarkViewDelegate() = default;
    // Fills the view's menuItemInfoArray in place of the view's own marks; false when this
    // delegate does not supply marks (the view then uses its own).
    virtual bool setMarkMenu(TextMarkView& view) { return (void)view, false; }
    virtual void didMenuMarked() {}
    virtual void didZoomed() {}
    virtual void didScroll(double contentOffsetY) { (void)contentOffsetY; }
};

class TextMarkView : public ui::View, public ui::TextViewDelegate {
  public:
    static constexpr float kDefaultHeightLimit = 600;

    // Black text, no delegate. A none text (nullopt) makes no text for the base's text view.
    static std::shared_ptr<TextMarkView> create(const gfx::Rect& frame,
                                                const std::optional<std::string>& text,
                                                const gfx::Font& font) {
        return make<TextMarkView>(frame, text, gfx::Color::black(), font,
                                  std::weak_ptr<TextMarkViewDelegate>());
    }
    static std::shared_ptr<TextMarkView> create(const gfx::Rect& frame,
                                                const std::optional<std::string>& text,
                                                const gfx::Color& textColor, const gfx::Font& font,
                                                std::weak_ptr<TextMarkViewDelegate> delegate) {
        return make<TextMarkView>(frame, text, textColor, font, std::move(delegate));
    }
    TextMarkView(const gfx::Rect& frame, std::optional<std::string> text, gfx::Color textColor,
                 gfx::Font font, std::weak_ptr<TextMarkViewDelegate> delegate);
    ~TextMarkView() override;
    std::string className() const override { return "TextMarkView"; }

    // ---- Properties ----
    const std::shared_ptr<PLEZoomableUITextView>& textView() const { return textView_; }
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    float fontSize() const { return fontSize_; }
    void setFontSize(float size) { fontSize_ = size; }
    const gfx::Color& defaultTextColor() const { return defaultTextColor_; }
    void setDefaultTextColor(const gfx::Color& color) { defaultTextColor_ = color; }
    const gfx::TextAttributes& defaultAttributes() const { return defaultAttr_; }
    std::vector<MenuItemInfo>& menuItemInfoArray() { return menuItemInfoArray_; }
    const std::vector<MenuItemInfo>& menuItemInfoArray() const { return menuItemInfoArray_; }
    void setMenuItemInfoArray(std::vector<MenuItemInfo> items) {
        menuItemInfoArray_ = std::move(items);
    }
    // The entry found for the last chosen menu title, or none.
    const std::optional<MenuItemInfo>& tappedMenuItemInfo() const { return tapped_; }
    float heightLimit() const { return heightLimit_; }
    void setHeightLimit(float limit) { heightLimit_ = limit; }
    bool autoScrollRangeToVisible() const { return autoScrollRangeToVisible_; }
    void setAutoScrollRangeToVisible(bool on) { autoScrollRangeToVisible_ = on; }
    std::shared_ptr<TextMarkViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextMarkViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<PLArticleTextViewAnnotation>& annotationTools() const {
        return annotationTools_;
    }
    // The page's footnote tool in place of the view's own, so the page's footnote panel and the
    // buttons over this text share one set of notes.
    void setAnnotationTools(std::shared_ptr<PLArticleTextViewAnnotation> tools) {
        annotationTools_ = std::move(tools);
    }

    // ---- Operations ----
    // Rebuilds the default attributes (colour, clear background, font) from the current values.
    void setDefaultAttr();
    // Fits the text view to its text, at most heightLimit high, keeping the view's top edge and
    // horizontal centre; past the limit scrollTextView runs.
    void sizeToFit() override;
    virtual void scrollTextView();
    // The delegate's marks when it supplies them, else the view's own.
    void initMenuItemInfo();
    virtual void initDefaultMenuItemInfo();
    // Puts one item per mark, in order, into the shared edit menu; choosing one marks the
    // selection with it.
    void setMarkMenu();
    virtual void tappedMenuItem(const std::string& title);
    // The view claims no edit action: asked about any, it hides the shared menu and says no.
    bool canPerformAction_withSender(std::string_view action);

    // ---- Text view delegate ----
    bool textViewShouldBeginEditing(ui::TextView&) override { return false; }
    void textViewDidChangeSelection(ui::TextView&) override { setMarkMenu(); }

  protected:
    void setUp() override;
    // Makes the text view for `text` (nullopt: none given).
    virtual void initTextView(const std::optional<std::string>& text);
    // The default attributes as a fresh marks-free set of attributes for `font`.
    static MenuItemInfo clearMark(const gfx::Color& color, const gfx::Font& font);

    std::shared_ptr<PLEZoomableUITextView> textView_;
    std::shared_ptr<PLArticleTextViewAnnotation> annotationTools_;
    std::optional<std::string> initialText_;
    gfx::Font font_;
    float fontSize_ = 0;
    gfx::Color defaultTextColor_;
    gfx::TextAttributes defaultAttr_;
    std::vector<MenuItemInfo> menuItemInfoArray_;
    std::optional<MenuItemInfo> tapped_;
    float heightLimit_ = kDefaultHeightLimit;
    bool autoScrollRangeToVisible_ = false;
    std::weak_ptr<TextMarkViewDelegate> delegate_;
};
