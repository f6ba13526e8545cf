/*
 * Builds a button sheet on top of AlertPanel, which owns the buttons and the dismissal steps,
 * while the code here decides look, place and order. A show call sets or clears anchor_ before
 * handing the sheet to AlertPresenter. From then on anchor_ settles the width, the position and
 * whether the cancel button gets its own group. Measuring, layout and drawing each walk the same
 * header, buttons and gap, so a change to the geometry in one has to be matched in the others.
 */
#include "ui/ActionSheet.h"

#include <algorithm>
#include <cmath>

#include "gfx/Canvas.h"
#include "ui/AlertPresenter.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace ui {

namespace {
constexpr double kMargin = 8;  // from the screen edges and between the groups
constexpr double kTitlePadding = 14;
constexpr double kAnchoredWidth = 300;
constexpr double kMaxWidth = 400;
constexpr double kCorner = 13;
constexpr gfx::Color kButtonBlue = gfx::Color::fromRGB255(0, 122, 255);
constexpr gfx::Color kDestructiveRed = gfx::Color::fromRGB255(255, 59, 48);
constexpr gfx::Color kSeparator = gfx::Color::fromWhite(0.78);
constexpr gfx::Color kGroupFill = gfx::Color::fromWhite(0.97, 0.98);
}  // namespace

ActionSheet::ActionSheet() : AlertPanel({0, 0, kAnchoredWidth, 100}) {}
ActionSheet::~ActionSheet() = default;

std::shared_ptr<ActionSheet> ActionSheet::create(std::string title,
                                                 std::weak_ptr<ActionSheetDelegate> delegate,
                                                 std::optional<std::string> cancelButtonTitle,
                                                 std::optional<std::string> destructiveButtonTitle,
                                                 std::vector<std::string> otherButtonTitles) {
    auto sheet = View::make<ActionSheet>();
    sheet->setTitle(std::move(title));
    sheet->setDelegate(std::move(delegate));
    // Each button is added before its index is set, because the index setters turn anything
    // outside the current range into -1. With a destructive title, two others and a cancel title,
    // the indices come out as 0, then 1 and 2, then 3.
    if (destructiveButtonTitle)
        sheet->setDestructiveButtonIndex(sheet->addButtonWithTitle(*destructiveButtonTitle));
    for (auto& other : otherButtonTitles) {
        long index = sheet->addButtonWithTitle(other);
        if (sheet->firstOtherButtonIndex_ < 0) sheet->firstOtherButtonIndex_ = index;
    }
    if (cancelButtonTitle)
        sheet->setCancelButtonIndex(sheet->addButtonWithTitle(*cancelButtonTitle));
    return sheet;
}

void ActionSheet::setUp() {
    AlertPanel::setUp();
    // draw paints the rounded groups itself, so the background must stay clear for the corners and
    // the gap above the cancel button to show what lies behind.
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
    titleLabel_ = Label::create();
    titleLabel_->setFont(gfx::Font::systemFont(13));
    titleLabel_->setTextColor(gfx::Color::fromWhite(0.45));
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    addSubview(titleLabel_);
}

std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleActionSheets() {
    std::vector<std::shared_ptr<ActionSheet>> out;
    for (auto& panel : AlertPresenter::shared().shownPanels())
        if (auto sheet = std::dynamic_pointer_cast<ActionSheet>(panel)) out.push_back(sheet);
    return out;
}

void ActionSheet::setDestructiveButtonIndex(long index) {
    destructiveButtonIndex_ = (index >= 0 && index < numberOfButtons()) ? index : -1;
    styleButtons();
    contentChanged();
}

// ---- Showing ----

void ActionSheet::showInView(const std::shared_ptr<View>&) {
    // Clears the place left by an earlier showing, or a reused sheet would still sit by its old
    // anchor. The view argument plays no part.
    anchor_.reset();
    AlertPresenter::shared().show(sharedAs<ActionSheet>(), false, true);
}

void ActionSheet::showFromRect_inView_animated(const gfx::Rect& rect,
                                               const std::shared_ptr<View>& view, bool animated) {
    // Converted at once, so the sheet does not follow the view if that moves later. Without a view
    // the rectangle is taken as window coordinates already.
    anchor_ = view ? view->convertRect_toView(rect, nullptr) : rect;
    AlertPresenter::shared().show(sharedAs<ActionSheet>(), false, animated);
}

void ActionSheet::showFromBarButtonItem_animated(const std::shared_ptr<BarButtonItem>& item,
                                                 bool animated) {
    auto itemView = item ? item->view() : nullptr;
    if (itemView && itemView->window()) {
        anchor_ = itemView->convertRect_toView(itemView->bounds(), nullptr);
    } else {
        anchor_.reset();
    }
    AlertPresenter::shared().show(sharedAs<ActionSheet>(), false, animated);
}

void ActionSheet::tapOutside() {
    // With no cancel button this passes -1, an index tapButtonAtIndex would refuse because it
    // needs a real button.
    if (isVisible()) dismissAsChosen(cancelButtonIndex());
}

// ---- Delegate reports ----

void ActionSheet::reportClicked(long index) {
    if (auto d = delegate()) d->actionSheet_clickedButtonAtIndex(*this, index);
}
void ActionSheet::reportWillPresent() {
    if (auto d = delegate()) d->willPresentActionSheet(*this);
}
void ActionSheet::reportDidPresent() {
    if (auto d = delegate()) d->didPresentActionSheet(*this);
}
void ActionSheet::reportWillDismiss(long index) {
    if (auto d = delegate()) d->actionSheet_willDismissWithButtonIndex(*this, index);
}
void ActionSheet::reportDidDismiss(long index) {
    if (auto d = delegate()) d->actionSheet_didDismissWithButtonIndex(*this, index);
}
bool ActionSheet::reportCancelledBySystem() {
    auto d = delegate();
    // False without a delegate too, which makes cancelBySystem go on as if the cancel button was
    // chosen.
    return d && d->actionSheetCancel(*this);
}

// ---- Buttons ----

std::shared_ptr<Button> ActionSheet::makeButton(const std::string& title) {
    auto button = AlertPanel::makeButton(title);
    button->setTitleColor_forState(gfx::Color::fromWhite(0.6), ControlState::Disabled);
    return button;
}

void ActionSheet::styleButtons() {
    // Goes over all buttons, since moving the cancel or destructive index must also reset the
    // button that had it. A button holding both roles is red and bold.
    for (long i = 0; i < numberOfButtons(); ++i) {
        auto b = buttonAtIndex(i);
        gfx::Color color = i == destructiveButtonIndex_ ? kDestructiveRed : kButtonBlue;
        b->setTitleColor_forState(color, ControlState::Normal);
        b->setTitleColor_forState(color.withAlpha(0.4), ControlState::Highlighted);
        b->titleLabel()->setFont(i == cancelButtonIndex() ? gfx::Font::boldSystemFont(20)
                                                          : gfx::Font::systemFont(20));
    }
}

std::vector<long> ActionSheet::displayOrder() const {
    std::vector<long> order = AlertPanel::displayOrder();
    if (cancelButtonIndex() >= 0) {
        // Erasing end() is undefined, so find has to succeed. It does because setCancelButtonIndex
        // accepts only existing buttons and the base order lists every index. With four buttons
        // and cancel index 1 the result is 0, 2, 3, 1.
        order.erase(std::find(order.begin(), order.end(), cancelButtonIndex()));
        order.push_back(cancelButtonIndex());
    }
    return order;
}

// ---- Layout and drawing ----

double ActionSheet::headerHeight(double width) const {
    if (title().empty()) return 0;
    // The label gets the title before measuring because this can run ahead of layoutSubviews, as
    // it does from placeInWindow. A sheet 300 wide leaves the text 272 to wrap in.
    titleLabel_->setText(title());
    return kTitlePadding * 2 + titleLabel_->sizeThatFits({width - 2 * kTitlePadding, 0}).height;
}

double ActionSheet::contentHeight(double width) const {
    // Three buttons without a title, cancel among them, need 3 * 50 + 8 = 158 at the bottom of the
    // screen and 150 beside an anchor.
    double h = headerHeight(width) + kButtonHeight * double(numberOfButtons());
    if (cancelSetApart()) h += kMargin;
    return h;
}

void ActionSheet::placeInWindow(const gfx::Rect& window) {
    double width = anchor_ ? kAnchoredWidth : std::min(window.width() - 2 * kMargin, kMaxWidth);
    double height = contentHeight(width);
    double x, y;
    if (anchor_) {
        // Centred on the anchor but kept a margin from the edges: an anchor with midX 100 asks for
        // x = -50 and gets 8. The inner max keeps the upper limit from falling under the lower one
        // in a window narrower than 316, which std::clamp does not allow.
        x = std::clamp(anchor_->midX() - width / 2, kMargin,
                       std::max(kMargin, window.width() - kMargin - width));
        // Below the anchor when there is room, else above it.
        y = anchor_->maxY() + kMargin + height <= window.maxY()
                ? anchor_->maxY() + kMargin
                : std::max(kMargin, anchor_->minY() - kMargin - height);
    } else {
        x = window.midX() - width / 2;
        y = window.maxY() - kMargin - height;
    }
    setFrame({std::round(x), std::round(y), width, height});
    layoutIfNeeded();
}

void ActionSheet::layoutSubviews() {
    double w = bounds().width();
    double header = headerHeight(w);
    titleLabel_->setHidden(title().empty());
    titleLabel_->setText(title());
    // Without a title header is 0, and the max stops the height from becoming -28.
    titleLabel_->setFrame({kTitlePadding, kTitlePadding, w - 2 * kTitlePadding,
                           std::max(0.0, header - 2 * kTitlePadding)});
    double y = header;
    for (long index : displayOrder()) {
        if (index == cancelButtonIndex() && cancelSetApart()) y += kMargin;
        buttonAtIndex(index)->setFrame({0, y, w, kButtonHeight});
        y += kButtonHeight;
    }
}

void ActionSheet::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    double w = bounds().width();
    double h = bounds().height();
    double mainHeight = cancelSetApart() ? h - kMargin - kButtonHeight : h;
    canvas.setFillColor(kGroupFill);
    canvas.beginPath();
    canvas.addRoundedRect({0, 0, w, mainHeight}, kCorner);
    canvas.fillPath();
    if (cancelSetApart()) {
        canvas.setFillColor(gfx::Color::white());
        canvas.beginPath();
        canvas.addRoundedRect({0, h - kButtonHeight, w, kButtonHeight}, kCorner);
        canvas.fillPath();
    }
    canvas.setStrokeColor(kSeparator);
    canvas.setLineWidth(0.5);
    double y = headerHeight(w);
    auto order = displayOrder();
    for (std::size_t slot = 0; slot < order.size(); ++slot) {
        if (order[slot] == cancelButtonIndex() && cancelSetApart()) break;
        // No line at the very top of a sheet without a title; with one, the first line parts title
        // and buttons.
        if (y > 0) canvas.strokeLine({0, y}, {w, y});
        y += kButtonHeight;
    }
}

}  // namespace ui
