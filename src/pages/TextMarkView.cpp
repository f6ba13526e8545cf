/*
 * Keeps a read-only text view together with a list of marks and feeds those marks to the shared
 * edit menu. setUp builds the default attributes, the text view and the mark list in that order,
 * asking the delegate for marks before falling back to its own. Each selection change turns the
 * current list into menu items, and choosing one comes back by title through tappedMenuItem, which
 * keeps the matching entry in tapped_. sizeToFit sizes the inner text view first and then wraps
 * this view around it.
 */
#include "src/pages/TextMarkView.h"

#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEZoomableUITextView.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "ui/MenuController.h"
#include "ui/TextViewLayoutManager.h"

TextMarkView::TextMarkView(const gfx::Rect& frame, std::optional<std::string> text,
                           gfx::Color textColor, gfx::Font font,
                           std::weak_ptr<TextMarkViewDelegate> delegate)
    : ui::View(frame),
      initialText_(std::move(text)),
      font_(std::move(font)),
      defaultTextColor_(textColor),
      delegate_(std::move(delegate)) {}

TextMarkView::~TextMarkView() = default;

void TextMarkView::setUp() {
    ui::View::setUp();
    heightLimit_ = kDefaultHeightLimit;
    fontSize_ = static_cast<float>(font_.pointSize());
    // initTextView builds the attributed text from defaultAttr_, so the attributes have to be
    // ready before it runs.
    setDefaultAttr();
    initTextView(initialText_);
    initialText_.reset();
    if (textView_) addSubview(textView_);
    // The marks exist from the start: a teacher selects words before ever pinching the text, and
    // an empty list would leave the edit menu without a single mark.
    initMenuItemInfo();
}

// Updates only the stored font and size. Text already shown, defaultAttr_ and the marks already
// built keep the old font until they are built again.
void TextMarkView::setFont(const gfx::Font& font) {
    font_ = font;
    fontSize_ = static_cast<float>(font.pointSize());
}

void TextMarkView::setDefaultAttr() {
    defaultAttr_ = {};
    defaultAttr_.foregroundColor = defaultTextColor_;
    defaultAttr_.backgroundColor = gfx::Color::clear();
    defaultAttr_.font = font_;
}

void TextMarkView::initTextView(const std::optional<std::string>& text) {
    textView_ = PLEZoomableUITextView::create(frame(), false);
    textView_->setFont(font_);
    if (text) textView_->setAttributedText(gfx::AttributedString(*text, defaultAttr_));
    textView_->setBackgroundColor(gfx::Color::clear());
    textView_->setEditable(false);
    textView_->setDelegate(std::weak_ptr<ui::TextViewDelegate>(sharedAs<TextMarkView>()));
    textView_->setUserInteractionEnabled(true);
    textView_->setTextAlignment(gfx::TextAlignment::Left);
}

void TextMarkView::sizeToFit() {
    if (!textView_) return;
    PLECommonTools::sizeToFitForTextView_withHeightLimit(textView_, heightLimit_);
    // An empty text counts as height 0, whatever the layout manager would report for it, so it
    // reaches no positive limit.
    const bool empty = textView_->attributedText().empty();
    const double usedHeight =
        empty ? 0 : textView_->layoutManager().usedRectForTextContainer().height();
    const gfx::Rect old = frame();
    const gfx::Size size = textView_->frame().size;
    setFrame({old.x(), old.y(), size.width, size.height});
    // The centre is worked out from the old frame because setFrame has already replaced the width.
    // With an old frame at x 100, y 20, 400 wide and a fitted size of 300 by 200, the centre
    // becomes (300, 120): the view now spans x 150 to 450 and its top stays at 20.
    setCenter({old.x() + old.width() / 2, old.y() + size.height / 2});
    textView_->setCenter(bounds().center());
    if (usedHeight >= heightLimit_) scrollTextView();
}

void TextMarkView::scrollTextView() {
    if (textView_) textView_->flashScrollIndicators();
}

// setUp calls this once, so a delegate set later supplies its marks only after another call.
void TextMarkView::initMenuItemInfo() {
    auto owner = delegate();
    if (owner && owner->setMarkMenu(*this)) return;
    initDefaultMenuItemInfo();
}

MenuItemInfo TextMarkView::clearMark(const gfx::Color& color, const gfx::Font& font) {
    MenuItemInfo clear{"清除", {}};
    clear.attrs.foregroundColor = color;
    clear.attrs.backgroundColor = gfx::Color::clear();
    clear.attrs.font = font;
    clear.attrs.underlineStyle = gfx::UnderlineStyle::None;
    return clear;
}

void TextMarkView::initDefaultMenuItemInfo() {
    MenuItemInfo mark{"标记", {}};
    mark.attrs.foregroundColor = gfx::Color::fromRGB255(151, 85, 0);
    mark.attrs.backgroundColor = gfx::Color::clear();
    mark.attrs.font = gfx::Font::fontWithName("Georgia-Bold", 40);
    // The clearing mark copies the colour and font of this moment; changing either later does not
    // reach it.
    menuItemInfoArray_ = {mark, clearMark(defaultTextColor_, font_)};
}

void TextMarkView::setMarkMenu() {
    std::vector<ui::MenuItem> items;
    items.reserve(menuItemInfoArray_.size());
    std::weak_ptr<TextMarkView> weak = sharedAs<TextMarkView>();
    for (const MenuItemInfo& info : menuItemInfoArray_) {
        // The block carries its own copy of the title, since the mark list may be replaced while
        // the shared menu still holds the item. The weak pointer keeps the menu from extending the
        // view's life.
        items.push_back({info.text, [weak, title = info.text] {
                             if (auto self = weak.lock()) self->tappedMenuItem(title);
                         }});
    }
    ui::MenuController::sharedMenuController().setMenuItems(std::move(items));
}

void TextMarkView::tappedMenuItem(const std::string& title) {
    // Reset first, so a title that is no longer in the list leaves no entry instead of the
    // previous one. If two marks share a title, the first wins.
    tapped_.reset();
    for (const MenuItemInfo& info : menuItemInfoArray_) {
        if (info.text == title) {
            tapped_ = info;
            break;
        }
    }
}

bool TextMarkView::canPerformAction_withSender(std::string_view action) {
    (void)action;
    ui::MenuController::sharedMenuController().setMenuVisible(false);
    return false;
}
