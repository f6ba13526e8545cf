/*
 * Keeps a row of segments, each with its own label and image view as subviews, and draws the
 * fills, dividers and outline itself. Changes to segments, selection, pressed segment or title
 * attributes store the new state and then call refresh(), which restyles the subviews and asks for
 * layout and display; a width change asks for those two directly. Layout, drawing and hit testing
 * take their geometry from rectForSegmentAtIndex, so they agree. A touch sets pressed_ when
 * tracking begins, and its end decides whether the selection moves and ValueChanged is sent.
 */
#include "ui/SegmentedControl.h"

#include <algorithm>
#include <cmath>

#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Touch.h"

namespace ui {

namespace {
constexpr double kSegmentPadding = 12;  // points left and right of a title when sizing to fit
constexpr double kDefaultFontSize = 13;
}  // namespace

std::shared_ptr<SegmentedControl> SegmentedControl::createWithItems(
    const std::vector<std::string>& titles) {
    auto c = make<SegmentedControl>(gfx::Rect{});
    // Passing the current count as the index appends, which keeps the titles in the given order.
    for (auto& t : titles) c->insertSegmentWithTitle_atIndex_animated(t, c->numberOfSegments());
    // Must follow the insertions: sizeThatFits measures the labels, whose text and font are set by
    // the refresh() in each insert.
    c->sizeToFit();
    return c;
}

SegmentedControl::SegmentedControl(const gfx::Rect& frame) : Control(frame) {
    setOpaque(false);
}

void SegmentedControl::insert(Segment s, std::size_t index) {
    // An index past the end appends instead of failing.
    index = std::min(index, segments_.size());
    s.label = Label::create();
    s.label->setTextAlignment(gfx::TextAlignment::Center);
    s.imageView = ImageView::create(gfx::Rect{});
    s.imageView->setContentMode(ContentMode::Center);
    addSubview(s.label);
    addSubview(s.imageView);
    segments_.insert(segments_.begin() + std::ptrdiff_t(index), std::move(s));
    // Keeps the same segment selected when the new one lands at or before it: with 1 selected,
    // inserting at 0 makes it 2. NoSegment is -1, below any index, so it stays as it is.
    if (selected_ >= int(index)) ++selected_;
    refresh();
}

void SegmentedControl::insertSegmentWithTitle_atIndex_animated(const std::string& title,
                                                               std::size_t index, bool) {
    Segment s;
    s.title = title;
    insert(std::move(s), index);
}

void SegmentedControl::insertSegmentWithImage_atIndex_animated(gfx::ImagePtr image,
                                                               std::size_t index, bool) {
    Segment s;
    s.image = std::move(image);
    insert(std::move(s), index);
}

void SegmentedControl::removeSegmentAtIndex_animated(std::size_t index, bool) {
    if (index >= segments_.size()) return;
    // The views have to leave the hierarchy before erase drops the segment's pointers to them, or
    // they would stay on screen as subviews.
    segments_[index].label->removeFromSuperview();
    segments_[index].imageView->removeFromSuperview();
    segments_.erase(segments_.begin() + std::ptrdiff_t(index));
    // Removing the selected segment clears the selection; removing an earlier one shifts it down,
    // so 2 becomes 1 when segment 0 goes. No ValueChanged is sent.
    if (selected_ == int(index))
        selected_ = NoSegment;
    else if (selected_ > int(index))
        --selected_;
    refresh();
}

void SegmentedControl::removeAllSegments() {
    while (!segments_.empty()) removeSegmentAtIndex_animated(segments_.size() - 1);
}

void SegmentedControl::setTitle_forSegmentAtIndex(const std::string& title, std::size_t index) {
    if (index >= segments_.size()) return;
    segments_[index].title = title;
    // Title and image exclude each other: setting one clears the other, and refresh() hides the
    // view left without content.
    segments_[index].image = nullptr;
    refresh();
}

std::optional<std::string> SegmentedControl::titleForSegmentAtIndex(std::size_t index) const {
    return index < segments_.size() ? segments_[index].title : std::nullopt;
}

void SegmentedControl::setImage_forSegmentAtIndex(gfx::ImagePtr image, std::size_t index) {
    if (index >= segments_.size()) return;
    segments_[index].image = std::move(image);
    segments_[index].title.reset();
    refresh();
}

gfx::ImagePtr SegmentedControl::imageForSegmentAtIndex(std::size_t index) const {
    return index < segments_.size() ? segments_[index].image : nullptr;
}

void SegmentedControl::setWidth_forSegmentAtIndex(double width, std::size_t index) {
    if (index >= segments_.size()) return;
    // Negative widths become 0, which marks the segment as flexible. Styling does not depend on
    // width, so refresh() is not needed here.
    segments_[index].width = std::max(0.0, width);
    setNeedsLayout();
    setNeedsDisplay();
}

double SegmentedControl::widthForSegmentAtIndex(std::size_t index) const {
    return index < segments_.size() ? segments_[index].width : 0;
}

void SegmentedControl::setEnabled_forSegmentAtIndex(bool enabled, std::size_t index) {
    if (index >= segments_.size()) return;
    segments_[index].enabled = enabled;
    refresh();
}

bool SegmentedControl::isEnabledForSegmentAtIndex(std::size_t index) const {
    return index < segments_.size() && segments_[index].enabled;
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // Also catches positive indexes when there are no segments, so selected_ is either NoSegment
    // or a valid index.
    if (index < 0 || index >= int(segments_.size())) index = NoSegment;
    if (index == selected_) return;
    selected_ = index;
    refresh();
}

void SegmentedControl::setTitleTextAttributes_forState(const gfx::TextAttributes& a,
                                                       ControlStates state) {
    titleAttributes_[state] = a;
    refresh();
}

std::optional<gfx::TextAttributes> SegmentedControl::titleTextAttributesForState(
    ControlStates state) const {
    auto it = titleAttributes_.find(state);
    if (it == titleAttributes_.end()) return std::nullopt;
    return it->second;
}

// Builds the look in layers: default font and a colour chosen by state, then the attributes stored
// for Normal, then those for each bit set in the state, merged in the order Highlighted, Disabled,
// Selected.
gfx::TextAttributes SegmentedControl::attributesFor(ControlStates state) const {
    gfx::TextAttributes a;
    a.font = gfx::Font::systemFont(kDefaultFontSize);
    // The selected segment is filled with the tint in draw(), so its title needs a different
    // colour to stay readable.
    a.foregroundColor = (state & ControlState::Selected) ? gfx::Color::white() : tintColor();
    if (state & ControlState::Disabled) a.foregroundColor = gfx::Color::fromWhite(0.6);
    if (auto it = titleAttributes_.find(ControlState::Normal); it != titleAttributes_.end())
        a.merge(it->second);
    if (state != ControlState::Normal) {
        for (ControlStates bit :
             {ControlState::Highlighted, ControlState::Disabled, ControlState::Selected})
            if ((state & bit))
                if (auto it = titleAttributes_.find(bit); it != titleAttributes_.end())
                    a.merge(it->second);
    }
    return a;
}

// Brings each label and image view in line with the segment data and state. Selected, Highlighted
// and Disabled can combine, and disabling the whole control disables each segment's look without
// touching its own enabled flag.
void SegmentedControl::refresh() {
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        auto& s = segments_[i];
        ControlStates st = ControlState::Normal;
        if (int(i) == selected_) st |= ControlState::Selected;
        if (int(i) == pressed_) st |= ControlState::Highlighted;
        if (!s.enabled || !isEnabled()) st |= ControlState::Disabled;
        gfx::TextAttributes a = attributesFor(st);
        s.label->setHidden(!s.title);
        s.label->setText(s.title.value_or(""));
        // The dereference relies on attributesFor starting from a system font.
        s.label->setFont(*a.font);
        s.label->setTextColor(a.foregroundColor.value_or(gfx::Color::black()));
        s.imageView->setHidden(!s.image);
        s.imageView->setImage(s.image);
    }
    setNeedsLayout();
    setNeedsDisplay();
}

// Fixed segments take their own width and the flexible ones split the rest equally. In bounds 300
// wide with widths 60, 0 and 0, the share is (300 - 60) / 2 = 120, so segment 2 starts at 60 + 120
// = 180. If the fixed widths use up the bounds, the share is 0. An invalid index gives a null
// rectangle.
gfx::Rect SegmentedControl::rectForSegmentAtIndex(std::size_t index) const {
    if (index >= segments_.size()) return gfx::Rect::null();
    gfx::Rect b = bounds();
    double fixed = 0;
    std::size_t flexible = 0;
    for (auto& s : segments_) {
        fixed += s.width;
        if (s.width == 0) ++flexible;
    }
    double share = flexible ? std::max(0.0, b.width() - fixed) / double(flexible) : 0;
    double x = b.minX();
    for (std::size_t i = 0; i < index; ++i)
        x += segments_[i].width > 0 ? segments_[i].width : share;
    double w = segments_[index].width > 0 ? segments_[index].width : share;
    return {x, b.minY(), w, b.height()};
}

int SegmentedControl::segmentIndexAtPoint(gfx::Point p) const {
    for (std::size_t i = 0; i < segments_.size(); ++i)
        if (rectForSegmentAtIndex(i).contains(p)) return int(i);
    return NoSegment;
}

// Gives the flexible segments the width of the widest content plus padding. Titles 31 and 50 wide
// need 55 and 74 points, so both get 74 and the total is 148. The proposed size is ignored.
gfx::Size SegmentedControl::sizeThatFits(gfx::Size) const {
    double widest = 0, total = 0;
    for (auto& s : segments_) {
        double w = s.image ? s.image->size().width : 0;
        if (s.title) w = std::ceil(s.label->sizeThatFits({0, 0}).width);
        widest = std::max(widest, w + 2 * kSegmentPadding);
    }
    for (auto& s : segments_) total += s.width > 0 ? s.width : widest;
    return {total, kHeight};
}

void SegmentedControl::layoutSubviews() {
    Control::layoutSubviews();
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        gfx::Rect r = rectForSegmentAtIndex(i).insetBy(2, 0);
        // An inset that leaves nothing of a narrow segment falls back to the full rectangle.
        if (r.isNull()) r = rectForSegmentAtIndex(i);
        segments_[i].label->setFrame(r);
        segments_[i].imageView->setFrame(r);
    }
}

void SegmentedControl::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    // The half-point inset keeps the one-point outline, which is centred on its path, inside the
    // bounds.
    gfx::Rect b = bounds().insetBy(0.5, 0.5);
    if (b.isNull()) return;
    gfx::Color tint = tintColor();
    canvas.save();
    if (!isEnabled()) canvas.setAlpha(0.5);
    canvas.beginPath();
    canvas.addRoundedRect(b, 4);
    // Clipping to the rounded shape stops the square fills of the end segments from spilling over
    // the corners.
    canvas.clip();
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        gfx::Rect r = rectForSegmentAtIndex(i);
        if (int(i) == selected_) {
            canvas.setFillColor(tint);
            canvas.fillRect(r);
        } else if (int(i) == pressed_) {
            canvas.setFillColor(tint.withAlpha(0.15));
            canvas.fillRect(r);
        }
        if (i > 0) {
            canvas.setStrokeColor(tint);
            canvas.setLineWidth(1);
            canvas.strokeLine({r.minX(), r.minY()}, {r.minX(), r.maxY()});
        }
    }
    // Drops the clip before the outline is stroked, as it would cut away the outer half of the
    // line.
    canvas.restore();
    canvas.save();
    canvas.setStrokeColor(tint);
    canvas.setLineWidth(1);
    canvas.beginPath();
    canvas.addRoundedRect(b, 4);
    canvas.strokePath();
    canvas.restore();
}

bool SegmentedControl::beginTrackingWithTouch_withEvent(Touch& touch, Event* event) {
    Control::beginTrackingWithTouch_withEvent(touch, event);
    int i = segmentIndexAtPoint(touch.locationInView(this));
    // Returning false declines the touch, so a disabled segment is never marked pressed.
    if (i == NoSegment || !segments_[std::size_t(i)].enabled) return false;
    pressed_ = i;
    refresh();
    return true;
}

void SegmentedControl::endTrackingWithTouch_withEvent(Touch* touch, Event* event) {
    Control::endTrackingWithTouch_withEvent(touch, event);
    // The pressed index is saved and cleared first, so the refreshes below no longer show the
    // highlight. A null touch, or a finger lifted over another segment than it started on, changes
    // nothing.
    int pressed = pressed_;
    pressed_ = NoSegment;
    int i = touch ? segmentIndexAtPoint(touch->locationInView(this)) : NoSegment;
    if (i == NoSegment || i != pressed) {
        refresh();
        return;
    }
    if (momentary_) {
        // The index is set just while the action runs, so handlers can read which segment was
        // tapped, and is cleared afterwards.
        selected_ = i;
        sendActionsForControlEvents(ControlEvent::ValueChanged);
        selected_ = NoSegment;
        refresh();
        return;
    }
    if (i == selected_) {
        refresh();
        return;
    }
    // The selection is stored before the action is sent, so handlers see the new index. Tapping
    // the segment already selected returns above without sending.
    selected_ = i;
    refresh();
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void SegmentedControl::cancelTrackingWithEvent(Event* event) {
    Control::cancelTrackingWithEvent(event);
    pressed_ = NoSegment;
    refresh();
}

bool SegmentedControl::preemptsGestureRecognizer(const GestureRecognizer& r) const {
    return isSingleTap(r);
}

}  // namespace ui
