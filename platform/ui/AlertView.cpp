/*
 * Builds a centred message box and translates the panel's steps into calls on its delegate.
 * create() fills in texts and buttons, show() hands the alert to the presenter, and the presenter
 * calls placeInWindow() to size and centre it. One function, metrics(), computes the vertical
 * arrangement for sizing, layout and drawing alike, so a change of spacing there moves frames and
 * separator lines together. It measures the labels, so their texts must be set before it runs. The
 * delegate is held weakly and looked up for each report; once it is gone, the reports reach
 * nobody.
 */
#include "ui/AlertView.h"

#include <algorithm>
#include <cmath>

#include "gfx/Canvas.h"
#include "gfx/Layer.h"
#include "ui/AlertPresenter.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace ui {

namespace {
constexpr double kInset = 16;      // left and right of the texts
constexpr double kTopInset = 20;   // above the title
constexpr double kTextGap = 4;     // between title and message
constexpr double kBelowText = 20;  // between the texts and the buttons
constexpr double kFieldHeight = 28;
constexpr gfx::Color kAlertButtonBlue = gfx::Color::fromRGB255(0, 122, 255);
constexpr gfx::Color kAlertSeparator = gfx::Color::fromWhite(0.78);
}  // namespace

AlertView::AlertView() : AlertPanel({0, 0, kWidth, 100}) {}
AlertView::~AlertView() = default;

std::shared_ptr<AlertView> AlertView::create(std::string title, std::string message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles) {
    auto alert = View::make<AlertView>();
    alert->setTitle(std::move(title));
    alert->setMessage(std::move(message));
    alert->setDelegate(std::move(delegate));
    // Added before the others so that it gets index 0; the first other button is then 1, or 0 when
    // there is no cancel title. An empty but present title still makes a button.
    if (cancelButtonTitle)
        alert->setCancelButtonIndex(alert->addButtonWithTitle(*cancelButtonTitle));
    for (auto& other : otherButtonTitles) {
        long index = alert->addButtonWithTitle(other);
        if (alert->firstOtherButtonIndex_ < 0) alert->firstOtherButtonIndex_ = index;
    }
    return alert;
}

void AlertView::setUp() {
    AlertPanel::setUp();
    setBackgroundColor(gfx::Color::fromWhite(0.97, 0.98));
    layerRef().setCornerRadius(13);
    setClipsToBounds(true);
    titleLabel_ = Label::create();
    titleLabel_->setFont(gfx::Font::boldSystemFont(17));
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    addSubview(titleLabel_);
    messageLabel_ = Label::create();
    messageLabel_->setFont(gfx::Font::systemFont(13));
    messageLabel_->setTextAlignment(gfx::TextAlignment::Center);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    addSubview(messageLabel_);
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() {
    std::vector<std::shared_ptr<AlertView>> out;
    for (auto& panel : AlertPresenter::shared().shownPanels())
        if (auto alert = std::dynamic_pointer_cast<AlertView>(panel)) out.push_back(alert);
    return out;
}

void AlertView::setMessage(std::string message) {
    message_ = std::move(message);
    contentChanged();
}

void AlertView::setAlertViewStyle(AlertViewStyle style) {
    // Setting the same style again keeps the fields and what was typed in them; a real change
    // throws the old fields away.
    if (style == style_) return;
    style_ = style;
    rebuildTextFields();
    contentChanged();
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(long index) const {
    if (index < 0 || index >= static_cast<long>(textFields_.size())) return nullptr;
    return textFields_[static_cast<std::size_t>(index)];
}

void AlertView::rebuildTextFields() {
    for (auto& field : textFields_) field->removeFromSuperview();
    textFields_.clear();
    auto addField = [this](std::string placeholder, bool secure) {
        auto field = TextField::create();
        field->setBorderStyle(TextBorderStyle::None);
        field->setFont(gfx::Font::systemFont(13));
        field->setPlaceholder(std::move(placeholder));
        field->setSecureTextEntry(secure);
        field->setAutocorrectionType(TextAutocorrectionType::No);
        // The alert owns the field and the field holds this action, so a strong capture would form
        // a cycle and neither would be freed.
        std::weak_ptr<AlertView> weak = sharedAs<AlertView>();
        field->addAction(
            [weak](Control&) {
                if (auto self = weak.lock()) self->updateFirstOtherButtonEnabled();
            },
            ControlEvent::EditingChanged);
        addSubview(field);
        textFields_.push_back(field);
    };
    switch (style_) {
        case AlertViewStyle::Default:
            break;
        case AlertViewStyle::SecureTextInput:
            addField("", true);
            break;
        case AlertViewStyle::PlainTextInput:
            addField("", false);
            break;
        case AlertViewStyle::LoginAndPasswordInput:
            addField("Login", false);
            addField("Password", true);
            break;
    }
}

// Stacks the fields in rows of kFieldHeight, 4 in from each side of the area. For the 270 wide
// alert the area is 238 wide at x 16, so fields are 230 wide at x 20.
void AlertView::layoutTextFields(const gfx::Rect& area) {
    for (std::size_t i = 0; i < textFields_.size(); ++i)
        textFields_[i]->setFrame(
            {area.x() + 4, area.y() + kFieldHeight * double(i), area.width() - 8, kFieldHeight});
}

void AlertView::show() {
    show(true);
}

void AlertView::show(bool animated) {
    AlertPresenter::shared().show(sharedAs<AlertView>(), true, animated);
}

void AlertView::updateFirstOtherButtonEnabled() {
    auto button = buttonAtIndex(firstOtherButtonIndex_);
    auto d = delegate();
    if (!button || !d) return;
    // Without an opinion from the delegate the button keeps its present state, so an earlier false
    // stays in force until a later call answers true.
    if (auto enable = d->alertViewShouldEnableFirstOtherButton(*this)) button->setEnabled(*enable);
}

// ---- Delegate reports ----

void AlertView::reportClicked(long index) {
    if (auto d = delegate()) d->alertView_clickedButtonAtIndex(*this, index);
}
void AlertView::reportWillPresent() {
    updateFirstOtherButtonEnabled();
    if (auto d = delegate()) d->willPresentAlertView(*this);
}
void AlertView::reportDidPresent() {
    // The first field takes the keyboard as soon as the alert is up.
    if (!textFields_.empty()) textFields_.front()->becomeFirstResponder();
    // Comes after the focus change, so a delegate that moves the focus to another field here has
    // the last word.
    if (auto d = delegate()) d->didPresentAlertView(*this);
}
void AlertView::reportWillDismiss(long index) {
    // Editing ends before the delegate is told, so it reads the fields after they have given up
    // the keyboard.
    endEditing(true);
    if (auto d = delegate()) d->alertView_willDismissWithButtonIndex(*this, index);
}
void AlertView::reportDidDismiss(long index) {
    if (auto d = delegate()) d->alertView_didDismissWithButtonIndex(*this, index);
}
bool AlertView::reportCancelledBySystem() {
    auto d = delegate();
    return d && d->alertViewCancel(*this);
}

// ---- Buttons ----

std::shared_ptr<Button> AlertView::makeButton(const std::string& title) {
    auto button = AlertPanel::makeButton(title);
    button->setTitleColor_forState(kAlertButtonBlue, ControlState::Normal);
    button->setTitleColor_forState(kAlertButtonBlue.withAlpha(0.4), ControlState::Highlighted);
    button->setTitleColor_forState(gfx::Color::fromWhite(0.6), ControlState::Disabled);
    return button;
}

void AlertView::styleButtons() {
    for (long i = 0; i < numberOfButtons(); ++i)
        buttonAtIndex(i)->titleLabel()->setFont(
            i == cancelButtonIndex() ? gfx::Font::boldSystemFont(17) : gfx::Font::systemFont(17));
}

std::vector<long> AlertView::displayOrder() const {
    std::vector<long> order = AlertPanel::displayOrder();
    // With three buttons and cancel at 0, the order 0, 1, 2 becomes 1, 2, 0. Two buttons keep
    // their index order. The cancel index must occur in the base order, because erasing end() is
    // undefined.
    if (order.size() > 2 && cancelButtonIndex() >= 0) {
        // Stacked: the cancel button goes to the bottom.
        order.erase(std::find(order.begin(), order.end(), cancelButtonIndex()));
        order.push_back(cancelButtonIndex());
    }
    return order;
}

// ---- Layout and drawing ----

AlertView::Metrics AlertView::metrics(double width) const {
    // Walks down from the top with y as the running edge; an empty text or missing fields take no
    // room, and their rectangles stay at the default. Example: a title 20 high, no message, no
    // fields and two buttons give buttonsTop 20 + 20 + 20 = 60 and a height of 60 + 44 = 104.
    Metrics m;
    double textWidth = width - 2 * kInset;
    double y = kTopInset;
    if (!title().empty()) {
        double h = titleLabel_->sizeThatFits({textWidth, 0}).height;
        m.title = {kInset, y, textWidth, h};
        y += h;
    }
    if (!message_.empty()) {
        if (!title().empty()) y += kTextGap;
        double h = messageLabel_->sizeThatFits({textWidth, 0}).height;
        m.message = {kInset, y, textWidth, h};
        y += h;
    }
    if (!textFields_.empty()) {
        y += 12;
        m.fields = {kInset, y, textWidth, kFieldHeight * double(textFields_.size())};
        // Takes back 4 of the kBelowText added next, so the gap between fields and buttons is 16
        // instead of 20.
        y += m.fields.height() - 4;
    }
    y += kBelowText;
    m.buttonsTop = y;
    long n = numberOfButtons();
    m.sideBySide = n == 2;
    // Two buttons share one row of 44; three need 132, one needs 44 and none adds nothing.
    m.height = y + (m.sideBySide ? kButtonHeight : kButtonHeight * double(n));
    return m;
}

// The proposed size is ignored: the width is fixed and the height follows from the content. The
// labels get their texts here because metrics() measures them, and the first layout may not have
// run yet.
gfx::Size AlertView::sizeThatFits(gfx::Size) const {
    titleLabel_->setText(title());
    messageLabel_->setText(message_);
    return {kWidth, metrics(kWidth).height};
}

void AlertView::placeInWindow(const gfx::Rect& windowBounds) {
    gfx::Size size = sizeThatFits({});
    // Rounded to whole coordinates: in a window 375 wide, 187.5 - 135 = 52.5 becomes 53.
    setFrame({std::round(windowBounds.midX() - size.width / 2),
              std::round(windowBounds.midY() - size.height / 2), size.width, size.height});
    layoutIfNeeded();
}

void AlertView::layoutSubviews() {
    titleLabel_->setText(title());
    messageLabel_->setText(message_);
    // Uses the current width but leaves the alert's own height alone; that is set in
    // placeInWindow().
    Metrics m = metrics(bounds().width());
    titleLabel_->setHidden(title().empty());
    titleLabel_->setFrame(m.title.isNull() ? gfx::Rect() : m.title);
    messageLabel_->setHidden(message_.empty());
    messageLabel_->setFrame(m.message.isNull() ? gfx::Rect() : m.message);
    layoutTextFields(m.fields);
    auto order = displayOrder();
    double w = bounds().width();
    // A slot is a position on screen and order[slot] the button index that goes there. Side by
    // side at width 270, slot 1 starts at x 135; stacked, slot 2 starts 88 below buttonsTop.
    for (std::size_t slot = 0; slot < order.size(); ++slot) {
        auto button = buttonAtIndex(order[slot]);
        if (m.sideBySide)
            button->setFrame({slot * w / 2, m.buttonsTop, w / 2, kButtonHeight});
        else
            button->setFrame({0, m.buttonsTop + kButtonHeight * double(slot), w, kButtonHeight});
    }
}

void AlertView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    // Measures with the texts the labels were last given by sizing or layout; drawing does not set
    // them itself.
    Metrics m = metrics(bounds().width());
    double w = bounds().width();
    canvas.setStrokeColor(kAlertSeparator);
    canvas.setLineWidth(0.5);
    if (!textFields_.empty()) {
        canvas.setFillColor(gfx::Color::white());
        canvas.fillRect(m.fields);
        canvas.strokeRect(m.fields);
        // Starts at 1 to draw lines between rows only: login and password get one, 28 below the
        // top of the box.
        for (std::size_t i = 1; i < textFields_.size(); ++i) {
            double y = m.fields.y() + kFieldHeight * double(i);
            canvas.strokeLine({m.fields.minX(), y}, {m.fields.maxX(), y});
        }
    }
    long n = numberOfButtons();
    if (n == 0) return;
    canvas.strokeLine({0, m.buttonsTop}, {w, m.buttonsTop});
    if (m.sideBySide) {
        canvas.strokeLine({w / 2, m.buttonsTop}, {w / 2, m.buttonsTop + kButtonHeight});
    } else {
        // The line above the first button is already drawn, so three stacked buttons add lines at
        // 44 and 88 below it.
        for (long i = 1; i < n; ++i) {
            double y = m.buttonsTop + kButtonHeight * double(i);
            canvas.strokeLine({0, y}, {w, y});
        }
    }
}

}  // namespace ui
