/*
 * Builds and runs one row of a table: it creates the image, labels and separator, chooses and
 * draws the accessory, shows and hides the selection, and places everything by hand. Setters
 * record state and ask for layout; layoutSubviews then places the parts from the right edge
 * inwards and passes the remaining content area to layoutStyle. Selection has its own path, in
 * which the selected and highlighted flags and the selection style feed updateSelectionLook, which
 * inserts, fades and removes the background. swipeOffset_ ties the delete button to layout, since
 * it sets both how far the content slides and how wide the button is. setUp has to run before the
 * other methods, because they use the subviews it creates.
 */
#include "ui/TableViewCell.h"

#include <algorithm>
#include <cmath>

#include "gfx/Canvas.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace ui {

namespace {

const gfx::Color kDetailGrey = gfx::Color::fromRGB255(142, 142, 147);
const gfx::Color kSelectionGrey = gfx::Color::fromWhite(0.85);
const gfx::Color kChevronGrey = gfx::Color::fromRGB255(199, 199, 204);
constexpr double kValue2ColumnWidth = 67;  // the text column of the Value2 style

// The content view of a cell; its class name is the one the app's checks look for.
class TableViewCellContentView : public View {
  public:
    using View::View;
    std::string className() const override { return "TableViewCellContentView"; }
};

// The drawn disclosure chevron or check mark of an accessory type.
class TableViewCellAccessoryGlyph : public View {
  public:
    explicit TableViewCellAccessoryGlyph(TableViewCellAccessoryType type)
        : View(gfx::Rect{0, 0, type == TableViewCellAccessoryType::Checkmark ? 14.0 : 8.0,
                         type == TableViewCellAccessoryType::Checkmark ? 11.0 : 13.0}),
          type_(type) {
        // The clear, non-opaque background lets the cell's own or selected background show around
        // the strokes, and with interaction off the glyph does not take touches itself.
        setBackgroundColor(gfx::Color::clear());
        setOpaque(false);
        setUserInteractionEnabled(false);
    }
    std::string className() const override {
        return type_ == TableViewCellAccessoryType::Checkmark ? "TableViewCellCheckmark"
                                                              : "TableViewCellDisclosureIndicator";
    }
    TableViewCellAccessoryType type() const { return type_; }
    void draw(gfx::Canvas& c, const gfx::Rect& r) override {
        c.save();
        c.setLineWidth(2);
        c.setLineCap(gfx::LineCap::Round);
        c.setLineJoin(gfx::LineJoin::Round);
        c.beginPath();
        if (type_ == TableViewCellAccessoryType::Checkmark) {
            c.setStrokeColor(tintColor());
            // The end points sit 1 in from the edges, half the line width of 2, so the round caps
            // stay inside. A 14 by 11 rect gives (1, 5.5), (5.32, 10) and (13, 1).
            c.moveTo({r.minX() + 1, r.midY()});
            c.lineTo({r.minX() + r.width() * 0.38, r.maxY() - 1});
            c.lineTo({r.maxX() - 1, r.minY() + 1});
        } else {
            c.setStrokeColor(kChevronGrey);
            // An 8 by 13 rect gives (1, 1), (6.5, 6.5) and (1, 12), so the point faces right at
            // mid-height.
            c.moveTo({r.minX() + 1, r.minY() + 1});
            c.lineTo({r.maxX() - 1.5, r.midY()});
            c.lineTo({r.minX() + 1, r.maxY() - 1});
        }
        c.strokePath();
        c.restore();
    }

  private:
    TableViewCellAccessoryType type_;
};

// The round "i" detail button; tapping it reports the row to the table's delegate.
class TableViewCellDetailButton : public Button {
  public:
    TableViewCellDetailButton() : Button(gfx::Rect{0, 0, 22, 22}, ButtonType::Custom) {}
    std::string className() const override { return "TableViewCellDetailButton"; }
    void draw(gfx::Canvas& c, const gfx::Rect& r) override {
        c.save();
        c.setStrokeColor(tintColor());
        c.setLineWidth(1);
        // Insetting by 1 keeps the ring's stroke inside the bounds. In a 22 by 22 rect the dot
        // then covers y 5 to 7 and the stem y 9 to 17, both 2 wide and centred at x 11.
        c.strokeEllipse(r.insetBy(1, 1));
        c.setFillColor(tintColor());
        c.fillEllipse({r.midX() - 1, r.minY() + 5, 2, 2});
        c.fillRect({r.midX() - 1, r.minY() + 9, 2, 8});
        c.restore();
    }
    std::string accessibilityText() const override { return "More Info"; }
};

// A row of accessory parts side by side (detail button, then chevron).
class TableViewCellAccessoryGroup : public View {
  public:
    using View::View;
    std::string className() const override { return "TableViewCellAccessoryGroup"; }
};

}  // namespace

// Only stores the style and identifier and gives a starting frame of 320 by 44; the subviews come
// later, in setUp.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(gfx::Rect{0, 0, 320, 44}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {}

TableViewCell::~TableViewCell() = default;

// Creates the subviews according to style_, which is read here once to choose fonts and colours
// and again by layoutStyle on each layout. Until this has run, textLabel_, imageView_ and
// separatorView_ do not exist, yet updateSelectionLook and layoutSubviews use them without a
// check.
void TableViewCell::setUp() {
    View::setUp();
    setBackgroundColor(gfx::Color::white());
    setClipsToBounds(true);
    gfx::Rect b = bounds();
    contentView_ = make<TableViewCellContentView>(b);
    contentView_->setBackgroundColor(gfx::Color::clear());
    contentView_->setOpaque(false);
    addSubview(contentView_);

    imageView_ = ImageView::create(gfx::Rect{});
    imageView_->setBackgroundColor(gfx::Color::clear());
    contentView_->addSubview(imageView_);
    textLabel_ = Label::create();
    textLabel_->setBackgroundColor(gfx::Color::clear());
    contentView_->addSubview(textLabel_);
    // The Default style has no detail label, so detailTextLabel_ stays null there and code shared
    // by the styles must test it first.
    if (style_ != TableViewCellStyle::Default) {
        detailTextLabel_ = Label::create();
        detailTextLabel_->setBackgroundColor(gfx::Color::clear());
        contentView_->addSubview(detailTextLabel_);
    }
    switch (style_) {
        case TableViewCellStyle::Default:
            break;
        case TableViewCellStyle::Value1:
            detailTextLabel_->setTextColor(kDetailGrey);
            detailTextLabel_->setTextAlignment(gfx::TextAlignment::Right);
            break;
        case TableViewCellStyle::Value2:
            textLabel_->setFont(gfx::Font::boldSystemFont(12));
            textLabel_->setTextColor(gfx::Color::fromRGB255(0, 122, 255));
            textLabel_->setTextAlignment(gfx::TextAlignment::Right);
            detailTextLabel_->setFont(gfx::Font::systemFont(15));
            break;
        case TableViewCellStyle::Subtitle:
            detailTextLabel_->setFont(gfx::Font::systemFont(12));
            detailTextLabel_->setTextColor(gfx::Color::black());
            break;
    }

    separatorView_ = View::create();
    separatorView_->setBackgroundColor(gfx::Color::fromRGB255(200, 199, 204));
    separatorView_->setUserInteractionEnabled(false);
    // Being a child of the cell and not of the content view, the separator stays in place when a
    // swipe slides the content.
    addSubview(separatorView_);
}

// Walks up the superviews at any depth, so views may lie between the cell and its table. The
// result is null while the cell is in no table, and callers must allow for that.
std::shared_ptr<TableView> TableViewCell::tableView() const {
    for (auto v = superview(); v; v = v->superview())
        if (auto t = std::dynamic_pointer_cast<TableView>(v)) return t;
    return nullptr;
}

// Clears the row's interaction state only. Text, image, accessory and indentation keep their last
// values, so whoever reuses the cell has to set them again.
void TableViewCell::prepareForReuse() {
    hideDeleteConfirmation();
    // The flags are written directly so that one unanimated updateSelectionLook below handles
    // both; it reads them, so they must be cleared first.
    selected_ = highlighted_ = false;
    editing_ = false;
    updateSelectionLook(false);
}

// ---- Backgrounds ----

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 puts the view behind the content and behind a selected background that is already
    // showing.
    if (backgroundView_) insertSubview_atIndex(backgroundView_, 0);
    setNeedsLayout();
}

// A custom view wins over the default one. The result is null until a custom view is set or the
// first visible selection creates the default.
std::shared_ptr<View> TableViewCell::selectedBackgroundView() const {
    return selectedBackgroundView_ ? selectedBackgroundView_ : defaultSelectedBackground_;
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    // If the cell is selected or highlighted now, the new view goes in at once instead of at the
    // next selection change.
    updateSelectionLook(false);
}

// ---- Accessory ----

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    if (accessoryType_ == type) return;
    accessoryType_ = type;
    updateAccessory();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    // Only the requested view changes here. shownAccessory_ still holds the one on screen, which
    // updateAccessory needs in order to remove it.
    accessoryView_ = std::move(view);
    updateAccessory();
}

// Rebuilds the accessory from scratch: a custom view takes precedence over accessoryType_, and
// with neither the slot stays empty. layoutSubviews positions the result, so only its size matters
// here.
void TableViewCell::updateAccessory() {
    if (shownAccessory_) shownAccessory_->removeFromSuperview();
    shownAccessory_ = nullptr;
    if (accessoryView_) {
        shownAccessory_ = accessoryView_;
    } else if (accessoryType_ != TableViewCellAccessoryType::None) {
        auto detail = [this] {
            auto b = make<TableViewCellDetailButton>();
            // The cell owns the button and the button owns its action, so a strong pointer here
            // would form a cycle and the cell would never be freed.
            std::weak_ptr<TableViewCell> weak = sharedAs<TableViewCell>();
            b->addAction(
                [weak](Control&) {
                    auto cell = weak.lock();
                    if (!cell) return;
                    // The table is looked up at tap time, so the button keeps working if the cell
                    // has moved to another table since it was built.
                    if (auto t = cell->tableView()) t->accessoryButtonTappedForCell(*cell);
                },
                ControlEvent::TouchUpInside);
            return b;
        };
        switch (accessoryType_) {
            case TableViewCellAccessoryType::DisclosureIndicator:
            case TableViewCellAccessoryType::Checkmark:
                shownAccessory_ = make<TableViewCellAccessoryGlyph>(accessoryType_);
                break;
            case TableViewCellAccessoryType::DetailButton:
                shownAccessory_ = detail();
                break;
            case TableViewCellAccessoryType::DetailDisclosureButton: {
                // The width is the 22 wide button, a gap of 10 and the 8 wide chevron, 40 in all;
                // the height is the button's.
                auto group = make<TableViewCellAccessoryGroup>(gfx::Rect{0, 0, 22 + 10 + 8, 22});
                group->setBackgroundColor(gfx::Color::clear());
                group->setOpaque(false);
                auto button = detail();
                group->addSubview(button);
                auto chevron = make<TableViewCellAccessoryGlyph>(
                    TableViewCellAccessoryType::DisclosureIndicator);
                // x is 22 + 10 = 32, and y centres the 13 high chevron in the 22 high group: (22 -
                // 13) / 2 = 4.5.
                chevron->setFrame({32, 4.5, 8, 13});
                group->addSubview(chevron);
                shownAccessory_ = group;
                break;
            }
            default:
                break;
        }
    }
    if (shownAccessory_) addSubview(shownAccessory_);
    setNeedsLayout();
}

// ---- Selection ----

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle s) {
    selectionStyle_ = s;
    // Switching to None while selected takes the background away but leaves selected_ true, so
    // switching back brings it out again.
    updateSelectionLook(false);
}

void TableViewCell::setSelected_animated(bool on, bool animated) {
    if (selected_ == on) return;
    selected_ = on;
    updateSelectionLook(animated);
}

void TableViewCell::setHighlighted_animated(bool on, bool animated) {
    if (highlighted_ == on) return;
    highlighted_ = on;
    updateSelectionLook(animated);
}

// The selected background fades in or out (on the clock when animated); labels and the image
// show their highlighted looks while the selection shows.
void TableViewCell::updateSelectionLook(bool animated) {
    // Either flag is enough to show the look, so ending a highlight on a selected cell changes
    // nothing visible.
    bool show = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    // The default background is created on the first visible selection, and only when no custom
    // view is set, so cells that are never selected do not carry one.
    if (show && !selectedBackgroundView_ && !defaultSelectedBackground_) {
        defaultSelectedBackground_ = View::create(bounds());
        defaultSelectedBackground_->setBackgroundColor(kSelectionGrey);
        defaultSelectedBackground_->setUserInteractionEnabled(false);
    }
    auto sel = selectedBackgroundView();
    if (sel) {
        // Frame and starting alpha are set only on insertion. A second call while the view is
        // already in the cell leaves them alone, so a running fade does not jump back to 0.
        if (show && sel->superview().get() != this) {
            sel->setFrame(bounds());
            sel->setAlpha(animated ? 0 : 1);
            // The selection goes directly above the background view, or to the bottom when there
            // is none, and so stays behind the labels.
            auto above = backgroundView_;
            if (above)
                insertSubview_aboveSubview(sel, above);
            else
                insertSubview_atIndex(sel, 0);
        }
        // When hiding, a background that was never inserted has nothing to fade, so this part is
        // skipped.
        if (sel->superview().get() == this) {
            std::weak_ptr<View> weakSel = sel;
            std::weak_ptr<TableViewCell> weakCell = sharedAs<TableViewCell>();
            auto change = [sel, show] { sel->setAlpha(show ? 1 : 0); };
            auto done = [weakSel, weakCell](bool) {
                auto s = weakSel.lock();
                auto c = weakCell.lock();
                if (!s || !c) return;
                // The state is read again when the fade ends, not taken from show. If the cell was
                // deselected and then selected again within the 0.25 seconds, the first fade's
                // completion must not remove the view.
                bool stillShown = (c->selected_ || c->highlighted_) &&
                                  c->selectionStyle_ != TableViewCellSelectionStyle::None;
                if (!stillShown && s->superview().get() == c.get()) s->removeFromSuperview();
            };
            if (animated) {
                View::animate(0.25, change, done);
            } else {
                View::performWithoutAnimation(change);
                // Without animation the same completion runs by hand, so a hidden background is
                // still taken out of the cell.
                done(true);
            }
        }
    }
    bool look = show;
    textLabel_->setHighlighted(look);
    if (detailTextLabel_) detailTextLabel_->setHighlighted(look);
    imageView_->setHighlighted(look);
}

// ---- Separator, indentation, editing ----

void TableViewCell::setSeparatorInset(std::optional<gfx::EdgeInsets> inset) {
    separatorInset_ = inset;
    setNeedsLayout();
}

gfx::EdgeInsets TableViewCell::effectiveSeparatorInset() const {
    // The cell's own inset, once set, replaces the table's completely, and clearing it falls back
    // to the last table value.
    return separatorInset_.value_or(tableSeparatorInset_);
}

void TableViewCell::setIndentationLevel(int level) {
    indentationLevel_ = std::max(0, level);
    setNeedsLayout();
}

void TableViewCell::setIndentationWidth(double w) {
    indentationWidth_ = w;
    setNeedsLayout();
}

void TableViewCell::setEditing_animated(bool editing, bool animated) {
    (void)animated;
    if (editing_ == editing) return;
    editing_ = editing;
    // Leaving edit mode also closes an open delete button. The early return above means this
    // happens only on a real change from editing to not editing.
    if (!editing) hideDeleteConfirmation();
    setNeedsLayout();
}

void TableViewCell::setTableStyleDefaults(bool separatorHidden, const gfx::Color& color,
                                          gfx::EdgeInsets tableInset) {
    separatorView_->setHidden(separatorHidden);
    separatorView_->setBackgroundColor(color);
    // Kept apart from separatorInset_, so new table defaults never overwrite an inset set on the
    // cell itself.
    tableSeparatorInset_ = tableInset;
    setNeedsLayout();
}

void TableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> onTap) {
    // Clears any earlier button first, so repeated calls do not stack buttons.
    hideDeleteConfirmation();
    auto b = Button::create(gfx::Rect{}, ButtonType::Custom);
    b->setBackgroundColor(gfx::Color::fromRGB255(255, 59, 48));
    b->setTitle_forState(title, ControlState::Normal);
    b->setTitleColor_forState(gfx::Color::white(), ControlState::Normal);
    b->setAccessibilityIdentifier("TableViewCellDeleteConfirmationButton");
    b->addAction(
        [onTap](Control&) {
            // Calling an empty std::function throws, so a missing handler is checked for and the
            // tap does nothing.
            if (onTap) onTap();
        },
        ControlEvent::TouchUpInside);
    deleteButton_ = b;
    addSubview(b);
    gfx::Size fit = b->sizeThatFits({1000, bounds().height()});
    // The title's width plus 30 of padding, but no less than kDeleteButtonWidth. This offset also
    // becomes the button's width in layoutSubviews, which is why the button can start with an
    // empty frame.
    swipeOffset_ = std::max(kDeleteButtonWidth, fit.width + 30);
    setNeedsLayout();
    layoutIfNeeded();
}

void TableViewCell::hideDeleteConfirmation() {
    if (deleteButton_) deleteButton_->removeFromSuperview();
    deleteButton_ = nullptr;
    // Layout is forced only if the cell was really shifted, so calling this on a closed cell, as
    // prepareForReuse may, costs almost nothing.
    if (swipeOffset_ != 0) {
        swipeOffset_ = 0;
        setNeedsLayout();
        layoutIfNeeded();
    }
}

// Sets the shift directly and lays out at once; negative offsets become 0, so the content never
// moves right of its resting place. An existing delete button follows: at an offset of 30 it is 30
// wide against the right edge.
void TableViewCell::setSwipeOffset(double offset) {
    swipeOffset_ = std::max(0.0, offset);
    setNeedsLayout();
    layoutIfNeeded();
}

// ---- Layout ----

void TableViewCell::layoutSubviews() {
    gfx::Rect b = bounds();
    double shift = -swipeOffset_;
    if (backgroundView_) backgroundView_->setFrame(b);
    // A background outside the cell is left alone, since updateSelectionLook gives it a frame when
    // inserting it.
    if (auto sel = selectedBackgroundView(); sel && sel->superview().get() == this)
        sel->setFrame(b);

    // right is the width left for the content, measured without the swipe. The shift is added only
    // to the frames, so swiping moves the content without narrowing it or reflowing its text.
    double right = b.width();
    if (shownAccessory_) {
        gfx::Size s = shownAccessory_->bounds().size;
        double x = right - kMargin - s.width;
        shownAccessory_->setFrame(
            {x + shift, std::round((b.height() - s.height) / 2), s.width, s.height});
        right = x;
    }
    // A visible separator takes its height from the content, while a hidden one leaves the content
    // the full height.
    double contentHeight = b.height() - (separatorView_->isHidden() ? 0 : kSeparatorHeight);
    contentView_->setFrame({shift, 0, right, std::max(0.0, contentHeight)});
    layoutStyle(contentView_->bounds());

    gfx::EdgeInsets inset = effectiveSeparatorInset();
    separatorView_->setFrame({inset.left, b.height() - kSeparatorHeight,
                              std::max(0.0, b.width() - inset.left - inset.right),
                              kSeparatorHeight});
    if (deleteButton_)
        deleteButton_->setFrame({b.width() - swipeOffset_, 0, swipeOffset_, contentHeight});
}

// Places the image and labels in the content view's own coordinates, so neither the swipe nor the
// accessory's position appears here. The image comes first because it moves left, where the text
// starts.
void TableViewCell::layoutStyle(const gfx::Rect& content) {
    double left = kMargin + indentationLevel_ * indentationWidth_;
    // Next to an accessory the text keeps a smaller gap than the cell's margin.
    double right = content.width() - (shownAccessory_ ? kAccessoryGap : kMargin);
    double h = content.height();
    if (imageView_->image()) {
        gfx::Size is = imageView_->sizeThatFits({h, h});
        // The height is capped at the content height and the width scaled by the same ratio: a 100
        // by 50 image in a height of 44 becomes 88 by 44. A zero height gives width 0 and avoids
        // the division.
        double side = std::min(is.height, h);
        double w = is.height > 0 ? is.width * side / is.height : 0;
        imageView_->setFrame({left, std::round((h - side) / 2), w, side});
        left += w + kMargin;
    } else {
        imageView_->setFrame({left, 0, 0, 0});
    }
    double width = std::max(0.0, right - left);
    // Measures a label in a box so large that the cell's width does not limit the result; the
    // cases below then cut it down to the space they have.
    auto fit = [](const std::shared_ptr<Label>& l) { return l->sizeThatFits({10000, 10000}); };
    switch (style_) {
        case TableViewCellStyle::Default:
            textLabel_->setFrame({left, 0, width, h});
            break;
        case TableViewCellStyle::Value1: {
            gfx::Size d = fit(detailTextLabel_);
            gfx::Size t = fit(textLabel_);
            // The detail text is served first and the title gets what remains after a gap of 10.
            // With width 200, a detail of 80 and a title of 150, the title is cut to 110. An empty
            // detail takes neither width nor gap.
            double dw = detailTextLabel_->text().empty() ? 0 : std::min(d.width, width);
            double tw = std::min(t.width, std::max(0.0, width - dw - (dw > 0 ? 10 : 0)));
            textLabel_->setFrame({left, std::round((h - t.height) / 2), tw, t.height});
            detailTextLabel_->setFrame({right - dw, std::round((h - d.height) / 2), dw, d.height});
            break;
        }
        case TableViewCellStyle::Value2: {
            gfx::Size t = fit(textLabel_);
            gfx::Size d = fit(detailTextLabel_);
            double column = kValue2ColumnWidth;
            textLabel_->setFrame({left, std::round((h - t.height) / 2), column, t.height});
            // The title column has a fixed width whatever its text, so detail texts line up
            // between rows with the same left edge; the detail starts 67 + 6 = 73 past left.
            double dx = left + column + 6;
            detailTextLabel_->setFrame(
                {dx, std::round((h - d.height) / 2), std::max(0.0, right - dx), d.height});
            break;
        }
        case TableViewCellStyle::Subtitle: {
            gfx::Size t = fit(textLabel_);
            // An empty detail counts as height 0, so the title is centred alone. In a height of
            // 44, a 20 high title with a 14 high detail starts at 5 and the detail at 25; without
            // the detail the title starts at 12.
            gfx::Size d = detailTextLabel_->text().empty() ? gfx::Size{} : fit(detailTextLabel_);
            double top = std::round((h - t.height - d.height) / 2);
            textLabel_->setFrame({left, top, width, t.height});
            detailTextLabel_->setFrame({left, top + t.height, width, d.height});
            break;
        }
    }
}

}  // namespace ui
