/*
 * Implements a tree of views over a parallel tree of layers: the layers hold geometry, look and
 * running animations, the views hold subview order, layout flag, tint and gesture recognisers.
 * Setters of animatable properties share one pattern: read the start value, write the layer, then
 * pass the start value to recordAnimation, which adds a layer animation. Open animation blocks sit
 * on one static stack whose innermost entry decides what is recorded. Layout and redraw requests
 * set a flag and go to FramePipeline. Moves in the tree run through attach and
 * removeFromSuperview, which call the will hooks before the change and the did hooks after it. Hit
 * testing and coordinate conversion combine layer transforms as flat projective maps.
 */
#include "ui/View.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/RunLoop.h"
#include "gfx/BasicAnimation.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/Renderer.h"
#include "gfx/Transition.h"
#include "ui/Application.h"
#include "ui/FramePipeline.h"
#include "ui/MainThread.h"
#include "ui/Window.h"

namespace ui {

// ---------------------------------------------------------------------------------------------
// Block animation state: a stack of open animation blocks. Each block has a tracker that counts
// the animations it recorded and calls the completion when the last one stops.
namespace {

// Held through shared pointers by the block and by each animation's completion closure, so it
// outlives the block's place on the stack. While closed is false the block's body is still running
// and a count of zero does not yet mean the block is done.
struct Tracker {
    int pending = 0;
    bool finished = true;
    bool closed = false;
    std::set<std::uint64_t> superseded;  // replaced by a later change in the same block
    View::Completion completion;

    // Runs the completion at most once. It is moved out and cleared before the call, so a
    // completion that leads back here finds nothing left to run.
    void fire() {
        if (!completion) return;
        auto c = std::move(completion);
        completion = nullptr;
        c(finished);
    }
    // An animation cut short makes the whole block report false, unless it was superseded within
    // the same block. Example: opacity set twice in one block gives ids 1 and 2; when 2 replaces
    // 1, id 1 stops unfinished, is found in superseded, and finished stays true while pending
    // drops from 2 to 1.
    void stopped(std::uint64_t id, bool didFinish) {
        --pending;
        if (!superseded.erase(id) && !didFinish) finished = false;
        if (closed && pending == 0) fire();
    }
};

}  // namespace

// A view's note of the animation a block started for one key path. Both pointers are weak, so the
// note keeps neither the layer's animation nor the tracker alive and may go stale at any time;
// isCurrentOn tells whether it still counts.
struct View::BlockAnimation {
    std::string keyPath;
    std::weak_ptr<const gfx::Animation> animation;  // the layer's copy; expires when it drops it
    std::weak_ptr<Tracker> tracker;
    std::uint64_t id = 0;
    bool blocksInteraction = true;

    // Compares identity, not just the key: once a later animation takes over the same key path,
    // the older entry stops being current even if its animation object still exists elsewhere.
    bool isCurrentOn(const gfx::Layer& layer) const {
        auto mine = animation.lock();
        return mine && layer.animationForKey(keyPath) == mine;
    }
};

namespace {

// The settings of one open animation block, as they stand after inheritance from the enclosing
// block.
struct Block {
    double duration = 0;
    double delay = 0;
    AnimationOptions options = 0;
    bool disabled = false;  // performWithoutAnimation / transition content
    std::shared_ptr<Tracker> tracker;
};

// Innermost block last. Opening a block may reallocate the vector, so a pointer or reference to a
// Block must not be used after code that can open another one.
std::vector<Block>& blocks() {
    static std::vector<Block> stack;
    return stack;
}
// Read at each property change through recordingBlock, so switching it off inside a block stops
// recording for the changes that follow, not for those already made.
bool animationsEnabled = true;
// Incremented before use, so the first recorded animation gets 1 and the default id of 0 is not
// handed out.
std::uint64_t nextAnimationId = 0;
// One hook for all views, called when a recogniser is added to or removed from a view.
View::GestureAttachHook gestureAttachHook = nullptr;

// With no curve bit that matches a case, the result is ease-in-ease-out.
gfx::TimingFunction curveOf(AnimationOptions options) {
    switch (options & AnimationOption::CurveMask) {
        case AnimationOption::CurveEaseIn:
            return gfx::TimingFunction(gfx::TimingFunction::Name::EaseIn);
        case AnimationOption::CurveEaseOut:
            return gfx::TimingFunction(gfx::TimingFunction::Name::EaseOut);
        case AnimationOption::CurveLinear:
            return gfx::TimingFunction(gfx::TimingFunction::Name::Linear);
        default:
            return gfx::TimingFunction(gfx::TimingFunction::Name::EaseInEaseOut);
    }
}

// Returns the innermost block if changes made now should animate, else null. A disabled or
// zero-length block on top hides an animating one below it. The pointer is good only until the
// stack changes.
const Block* recordingBlock() {
    if (!animationsEnabled || blocks().empty()) return nullptr;
    const Block& b = blocks().back();
    if (b.disabled || b.duration <= 0) return nullptr;
    return &b;
}

// A 2-D projective map (the z = 0 plane of a layer transform, flattened as layers are drawn).
struct Projective {
    // Row-vector form: a point is the row (x, y, 1) multiplied from the left, so translation sits
    // in the third row and perspective in the third column.
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    static Projective from(const gfx::Transform3D& t) {
        Projective p;
        // The third row of the 4x4 matrix is left out because the input z is 0, and the third
        // column because the resulting z is discarded when flattening.
        const double r[3][3] = {
            {t.m11, t.m12, t.m14}, {t.m21, t.m22, t.m24}, {t.m41, t.m42, t.m44}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) p.m[i][j] = r[i][j];
        return p;
    }
    // The product this * o, which for row vectors applies this map first and o second. Swapping
    // the two would give a different map as soon as rotation or scale meets translation.
    Projective then(const Projective& o) const {
        Projective r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                r.m[i][j] = 0;
                for (int k = 0; k < 3; ++k) r.m[i][j] += m[i][k] * o.m[k][j];
            }
        return r;
    }
    // Inverse as the adjugate divided by the determinant.
    Projective inverted() const {
        const auto& a = m;
        double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                     a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                     a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
        // A map that collapses the plane, such as a scale of 0 on one axis, has no inverse; it is
        // returned unchanged so that no division by zero spreads infinities into hit testing.
        if (std::fabs(det) < 1e-15) return *this;
        Projective r;
        r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
        r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
        r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
        r.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) / det;
        r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
        r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
        r.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
        r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
        r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
        return r;
    }
    // Example: a third row of (10, 20, 1) over an identity matrix takes (1, 2) to (11, 22) with w
    // = 1. With perspective w differs from 1 and the result must be divided by it.
    gfx::Point apply(gfx::Point p) const {
        double x = p.x * m[0][0] + p.y * m[1][0] + m[2][0];
        double y = p.x * m[0][1] + p.y * m[1][1] + m[2][1];
        double w = p.x * m[0][2] + p.y * m[1][2] + m[2][2];
        // Where w is all but zero the point lies on the map's horizon; the undivided values are
        // returned instead of an infinity.
        if (std::fabs(w) < 1e-12) return {x, y};
        return {x / w, y / w};
    }
    // Returns the upright box around the four mapped corners, so under rotation it is generally
    // larger than the shape itself. A 4 by 2 rect turned by 90 degrees comes out 2 by 4; a null
    // rect passes through untouched.
    gfx::Rect apply(const gfx::Rect& r) const {
        if (r.isNull()) return r;
        gfx::Point c[4] = {
            apply(gfx::Point(r.minX(), r.minY())), apply(gfx::Point(r.maxX(), r.minY())),
            apply(gfx::Point(r.minX(), r.maxY())), apply(gfx::Point(r.maxX(), r.maxY()))};
        double x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (auto& q : c) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// From a view's bounds coordinates to its root's (or, with throughRoot, the screen's).
Projective toRootOf(const View* v, bool throughRoot) {
    Projective p;
    while (v) {
        auto super = v->superview();
        // Without throughRoot the walk ends before the root's own transform is applied, which
        // leaves the result in the root's bounds coordinates.
        if (!super && !throughRoot) break;
        // The child's map goes first and each ancestor's is appended after it, following the climb
        // up the tree.
        p = p.then(Projective::from(v->layer()->transformToSuperlayer()));
        v = super.get();
    }
    return p;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::shared_ptr<View> View::create(const gfx::Rect& frame) {
    return make<View>(frame);
}

View::View(const gfx::Rect& frame) : View(frame, gfx::Layer::create()) {}

// A null layer is replaced by a fresh one, so layer_ is set from here on and the other methods use
// it without a check.
View::View(const gfx::Rect& frame, std::shared_ptr<gfx::Layer> layer)
    : layer_(layer ? std::move(layer) : gfx::Layer::create()) {
    layer_->setFrame(frame);
    // The hook captures a bare this, which ties it to the view's lifetime; the destructor has to
    // take it off again.
    layer_->setDrawHook(
        [this](gfx::Canvas& canvas, const gfx::Rect& bounds) { draw(canvas, bounds); });
}

// The layer is shared and may outlive the view, so its draw hook is cleared before this becomes
// invalid. Subviews held by someone else stay alive as roots of their own.
View::~View() {
    layer_->setDrawHook(nullptr);
    for (auto& sub : subviews_) sub->superview_.reset();
}

// ---- Geometry ----

gfx::Rect View::frame() const {
    return layer_->frame();
}

// A frame is stored as the layer's position and bounds, so one call can record two animations.
// Both start values must be read before the layer is written, since afterwards the old ones are
// gone; a nil fromPos marks that nothing is to be recorded.
void View::setFrame(const gfx::Rect& frame) {
    gfx::AnimationValue fromPos, fromBounds;
    if (recordingBlock()) {
        fromPos = animationStart("position");
        fromBounds = animationStart("bounds");
    }
    gfx::Size old = layer_->bounds().size;
    layer_->setFrame(frame);
    if (!fromPos.isNil()) {
        recordAnimation("position", fromPos);
        recordAnimation("bounds", fromBounds);
    }
    boundsSizeMayHaveChanged(old);
}

gfx::Rect View::bounds() const {
    return layer_->bounds();
}

// Animates bounds alone, since the position is not written. Moving just the bounds origin, as
// scrolling does, triggers no layout because only a size change counts in
// boundsSizeMayHaveChanged.
void View::setBounds(const gfx::Rect& bounds) {
    gfx::AnimationValue from;
    if (recordingBlock()) from = animationStart("bounds");
    gfx::Size old = layer_->bounds().size;
    layer_->setBounds(bounds.standardized());
    if (!from.isNil()) recordAnimation("bounds", from);
    boundsSizeMayHaveChanged(old);
}

gfx::Point View::center() const {
    return layer_->position();
}

// Moves the view without touching its size, so no layout or autoresizing follows.
void View::setCenter(gfx::Point center) {
    gfx::AnimationValue from;
    if (recordingBlock()) from = animationStart("position");
    layer_->setPosition(center);
    if (!from.isNil()) recordAnimation("position", from);
}

gfx::AffineTransform View::transform() const {
    return layer_->affineTransform();
}

// Goes through the 3-D setter so that flat and 3-D transforms share the one "transform" animation
// key and replace each other.
void View::setTransform(const gfx::AffineTransform& t) {
    setTransform3D(gfx::Transform3D::fromAffine(t));
}

gfx::Transform3D View::transform3D() const {
    return layer_->transform();
}

void View::setTransform3D(const gfx::Transform3D& t) {
    gfx::AnimationValue from;
    if (recordingBlock()) from = animationStart("transform");
    layer_->setTransform(t);
    if (!from.isNil()) recordAnimation("transform", from);
}

// Layout is merely flagged here while autoresizing runs at once, so a later layoutSubviews finds
// the subviews already resized and can override their frames.
void View::boundsSizeMayHaveChanged(gfx::Size oldSize) {
    gfx::Size now = layer_->bounds().size;
    if (now == oldSize) return;
    setNeedsLayout();
    if (autoresizesSubviews_) resizeSubviewsWithOldSize(oldSize);
}

// Each flexible part of an axis (margin before, size, margin after) takes a share of the change
// in proportion to its current length; equal shares when they are all zero.
void View::resizeSubviewsWithOldSize(gfx::Size oldSize) {
    // Each subview's setFrame reports its own size change in turn, so autoresizing works its way
    // down the tree. Inside an animation block those frame changes are recorded too.
    const gfx::Size newSize = layer_->bounds().size;
    for (auto& sub : subviews_) sub->autoresizeForSuperviewSize(oldSize, newSize);
}

// Works on both axes separately. Example: the superview grows from 100 to 120 and a subview has
// margins 10 and 30 around a size of 60, both margins flexible. The 20 are shared over 40, so the
// left margin gains 20 * 10 / 40 = 5 and becomes 15; the size stays 60 and the right margin ends
// at 45.
void View::autoresizeForSuperviewSize(gfx::Size oldSize, gfx::Size newSize) {
    auto distribute = [](double delta, double before, double size, double after, bool fb, bool fs,
                         bool fa, double& outBefore, double& outSize) {
        outBefore = before;
        outSize = size;
        int count = int(fb) + int(fs) + int(fa);
        // Nothing flexible on this axis, or no change: the old position and size already copied to
        // the outputs stand.
        if (count == 0 || delta == 0) return;
        double total = (fb ? before : 0) + (fs ? size : 0) + (fa ? after : 0);
        // A sum that is negative, as when a flexible margin is below zero because the subview
        // hangs over the edge, also falls to equal shares.
        auto share = [&](double part) { return total > 0 ? delta * part / total : delta / count; };
        // The share of the far margin is not written anywhere; it is what remains once origin and
        // size are set.
        if (fb) outBefore += share(before);
        if (fs) outSize += share(size);
    };
    const AutoresizingMask m = autoresizingMask_;
    if (m == Autoresizing::None) return;
    const gfx::Rect f = frame();
    double x, w, y, h;
    distribute(newSize.width - oldSize.width, f.origin.x, f.size.width,
               oldSize.width - f.origin.x - f.size.width, m & Autoresizing::FlexibleLeftMargin,
               m & Autoresizing::FlexibleWidth, m & Autoresizing::FlexibleRightMargin, x, w);
    distribute(newSize.height - oldSize.height, f.origin.y, f.size.height,
               oldSize.height - f.origin.y - f.size.height, m & Autoresizing::FlexibleTopMargin,
               m & Autoresizing::FlexibleHeight, m & Autoresizing::FlexibleBottomMargin, y, h);
    const gfx::Rect nf{x, y, w, h};
    // Skipping an unchanged frame avoids a needless layer write.
    if (!(nf == f)) setFrame(nf);
}

// ---- Look ----

double View::alpha() const {
    return layer_->opacity();
}

// Clamped before anything else, so the end value that is recorded and compared lies within 0 to 1.
void View::setAlpha(double alpha) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    gfx::AnimationValue from;
    if (recordingBlock()) from = animationStart("opacity");
    layer_->setOpacity(alpha);
    if (!from.isNil()) recordAnimation("opacity", from);
}

bool View::isHidden() const {
    return layer_->isHidden();
}
// Not recorded by animation blocks, unlike alpha.
void View::setHidden(bool hidden) {
    layer_->setHidden(hidden);
}

gfx::Color View::backgroundColor() const {
    return layer_->backgroundColor();
}

void View::setBackgroundColor(const gfx::Color& color) {
    gfx::AnimationValue from;
    if (recordingBlock()) from = animationStart("backgroundColor");
    layer_->setBackgroundColor(color);
    if (!from.isNil()) recordAnimation("backgroundColor", from);
}

bool View::clipsToBounds() const {
    return layer_->masksToBounds();
}
void View::setClipsToBounds(bool clips) {
    layer_->setMasksToBounds(clips);
}

// The mode affects how content is drawn, so a redraw is requested.
void View::setContentMode(ContentMode mode) {
    contentMode_ = mode;
    setNeedsDisplay();
}

// The nearest view up the chain with its own tint decides, starting with this one; if none has
// one, a default blue is used.
gfx::Color View::tintColor() const {
    for (const View* v = this; v;) {
        if (v->tintColor_) return *v->tintColor_;
        auto s = v->superview_.lock();
        v = s.get();
    }
    return gfx::Color(0, 122.0 / 255, 1.0);
}

// An empty value returns the view to its inherited tint. Views below are told as well, but the
// walk stops at a subview with its own tint, since nothing changes for it or for those under it.
void View::setTintColor(std::optional<gfx::Color> color) {
    tintColor_ = color;
    std::vector<View*> stack{this};
    while (!stack.empty()) {
        View* v = stack.back();
        stack.pop_back();
        v->tintColorDidChange();
        for (auto& s : v->subviews_)
            if (!s->tintColor_) stack.push_back(s.get());
    }
}

// ---- Identity ----

std::shared_ptr<View> View::viewWithTag(int tag) {
    // Depth-first with the view itself tested first, so of several views with the same tag the
    // earliest in that order wins.
    if (tag_ == tag) return sharedAs<View>();
    for (auto& sub : subviews_)
        if (auto found = sub->viewWithTag(tag)) return found;
    return nullptr;
}

// ---- Tree ----

std::shared_ptr<Window> View::window() const {
    // Climbs to the root, which may not be a window; a detached tree gives null.
    const View* v = this;
    while (auto s = v->superview_.lock()) v = s.get();
    auto w = dynamic_cast<const Window*>(v);
    if (!w) return nullptr;
    return std::const_pointer_cast<Window>(w->sharedAs<Window>());
}

// A view counts as its own descendant. removeFromSuperview and endEditing rely on this when the
// first responder is the view itself.
bool View::isDescendantOfView(const View* view) const {
    if (!view) return false;
    for (const View* v = this; v;) {
        if (v == view) return true;
        auto s = v->superview_.lock();
        v = s.get();
    }
    return false;
}

// Non-owning counterpart of window(), for use within a call; the pointer must not be kept.
Window* View::rootWindow() const {
    const View* v = this;
    while (auto s = v->superview_.lock()) v = s.get();
    return dynamic_cast<Window*>(const_cast<View*>(v));
}

// Tells this view and then its subtree about a window change, parents before children. Called with
// will = true before the tree changes and with false once it has changed.
void View::propagateWindow(Window* oldWindow, Window* newWindow, bool will) {
    (void)oldWindow;
    if (will) {
        willMoveToWindow(newWindow);
    } else {
        // Content marked stale while outside a window is brought up to date once it shows.
        if (newWindow && layer_->needsDisplay()) FramePipeline::shared().scheduleDisplay(*this);
        didMoveToWindow();
    }
    // Iterates over a copy, since the hooks may add or remove subviews and would otherwise
    // invalidate the loop.
    auto subs = subviews_;
    for (auto& s : subs) s->propagateWindow(oldWindow, newWindow, will);
}

// The single way into the subview list, for new views and for reordering. The index counts
// positions before the view is taken out of its old place; one beyond the end means the front.
void View::attach(const std::shared_ptr<View>& view, std::size_t index) {
    UI_ASSERT_MAIN_THREAD();
    // Refusing the view itself and its ancestors keeps the tree free of cycles, on which the
    // climbs to the root would never end.
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;
    // New views start out needing layout: the window they join lays them out at the turn's end.
    if (Window* w = rootWindow()) FramePipeline::shared().scheduleLayout(*w);
    auto keep = view;
    auto oldSuper = view->superview();
    // Already a child here: a pure reorder, with no superview or window hooks.
    if (oldSuper.get() == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        std::size_t from = std::size_t(it - subviews_.begin());
        subviews_.erase(it);
        // Taking the view out shifts later positions down by one. In [A, B, C, D], moving A to
        // index 3 (before D) becomes index 2 after removal and gives [B, C, A, D].
        if (from < index) --index;
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + std::ptrdiff_t(index), view);
    } else {
        // Both windows are read before the tree changes, because afterwards the old one can no
        // longer be found from the view. The shared pointers also keep them alive through the
        // hooks.
        auto oldWindow = view->window();
        auto newWindow = window();
        view->willMoveToSuperview(this);
        if (oldWindow != newWindow) view->propagateWindow(oldWindow.get(), newWindow.get(), true);
        if (oldSuper) {
            oldSuper->willRemoveSubview(view.get());
            auto& v = oldSuper->subviews_;
            v.erase(std::find(v.begin(), v.end(), view));
        }
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + std::ptrdiff_t(index), view);
        // List, back link and layer are all in place before the did hooks run, so these see a
        // finished tree.
        view->superview_ = sharedAs<View>();
        placeLayer(view, index);
        view->didMoveToSuperview();
        if (oldWindow != newWindow) view->propagateWindow(oldWindow.get(), newWindow.get(), false);
        didAddSubview(view.get());
        return;
    }
    placeLayer(view, index);
}

// Keeps the sublayer order of views in step with the subview order; other sublayers stay.
void View::placeLayer(const std::shared_ptr<View>& view, std::size_t index) {
    // The view is already in the list at index, so its neighbour above sits at index + 1 and
    // serves as the anchor. The topmost view has no such neighbour and its layer is added last.
    if (index + 1 < subviews_.size())
        layer_->insertSublayerBelow(view->layer_, subviews_[index + 1]->layer_);
    else
        layer_->addSublayer(view->layer_);
}

// Adding a view that is already a child just raises it to the front.
void View::addSubview(const std::shared_ptr<View>& view) {
    if (view && view->superview().get() == this) return bringSubviewToFront(view);
    attach(view, subviews_.size());
}

void View::insertSubview_atIndex(const std::shared_ptr<View>& view, std::size_t index) {
    attach(view, index);
}

// An unknown sibling means the front. The index may be one too high if the view itself sits lower
// in this list; attach corrects for that. In [A, B, C], A above B asks for 2, which becomes 1,
// giving [B, A, C].
void View::insertSubview_aboveSubview(const std::shared_ptr<View>& view,
                                      const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return addSubview(view);
    attach(view, std::size_t(it - subviews_.begin()) + 1);
}

// An unknown sibling means the back, the opposite of the above variant.
void View::insertSubview_belowSubview(const std::shared_ptr<View>& view,
                                      const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return attach(view, 0);
    attach(view, std::size_t(it - subviews_.begin()));
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    if (!view || view->superview().get() != this) return;
    attach(view, subviews_.size());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    if (!view || view->superview().get() != this) return;
    attach(view, 0);
}

void View::exchangeSubviewAtIndex_withSubviewAtIndex(std::size_t i, std::size_t j) {
    if (i >= subviews_.size() || j >= subviews_.size() || i == j) return;
    std::swap(subviews_[i], subviews_[j]);
    // From the top down, so each layer goes below one already in place.
    for (std::size_t k = subviews_.size(); k-- > 0;) placeLayer(subviews_[k], k);
}

// Hooks come in the same order as in attach: will hooks with the tree intact, then list, layer and
// back link are undone, then the did hooks.
void View::removeFromSuperview() {
    UI_ASSERT_MAIN_THREAD();
    auto super = superview();
    if (!super) return;
    // The superview's list may hold the last strong reference; without this one the view could be
    // destroyed in the middle of the call.
    auto keep = sharedAs<View>();
    auto oldWindow = window();
    willMoveToSuperview(nullptr);
    if (oldWindow) propagateWindow(oldWindow.get(), nullptr, true);
    super->willRemoveSubview(this);
    auto& v = super->subviews_;
    // Looked up only after the will hooks, which may have changed the list, and erased only if
    // still there.
    auto it = std::find(v.begin(), v.end(), keep);
    if (it != v.end()) v.erase(it);
    layer_->removeFromSuperlayer();
    superview_.reset();
    // A first responder in the removed subtree, this view included, gives up its role. The test
    // still works here since the links within the subtree are untouched.
    if (auto fr = std::dynamic_pointer_cast<View>(Responder::currentFirstResponder()))
        if (fr->isDescendantOfView(this)) fr->resignFirstResponder();
    didMoveToSuperview();
    // Uses the window saved at the start, as window() no longer finds it once the back link is
    // cleared.
    if (oldWindow) propagateWindow(oldWindow.get(), nullptr, false);
}

// ---- Responder chain ----

std::shared_ptr<Responder> View::nextResponder() const {
    // A controller that owns this view comes between it and its superview in the chain.
    if (auto c = owningController_.lock()) return c;
    return superview_.lock();
}

// Returns true if no view in this subtree holds the first responder role afterwards, which
// includes having had none to begin with.
bool View::endEditing(bool force) {
    auto fr = std::dynamic_pointer_cast<View>(Responder::currentFirstResponder());
    if (!fr || !fr->isDescendantOfView(this)) return true;
    (void)force;  // resigning is never refused by the toolkit's own responders
    fr->resignFirstResponder();
    return !fr->isFirstResponder();
}

// ---- Layout ----

void View::setNeedsLayout() {
    UI_ASSERT_MAIN_THREAD();
    needsLayout_ = true;
    if (Window* w = rootWindow()) FramePipeline::shared().scheduleLayout(*w);
}

void View::layoutIfNeeded() {
    UI_ASSERT_MAIN_THREAD();
    if (needsLayout_) {
        // Cleared before the call, so a setNeedsLayout made from within layoutSubviews is not lost
        // but leads to another pass.
        needsLayout_ = false;
        layoutSubviews();
    }
    // Subviews are visited even if this view needed no layout, because a flag may be set further
    // down. The copy is taken after layoutSubviews, so views added there are included, and it
    // guards the loop against changes.
    auto subs = subviews_;
    for (auto& s : subs) s->layoutIfNeeded();
}

// The default keeps the current size, so sizeToFit changes nothing in size for a view without an
// override.
gfx::Size View::sizeThatFits(gfx::Size) const {
    return bounds().size;
}

void View::sizeToFit() {
    gfx::Size s = sizeThatFits(bounds().size);
    gfx::Rect f = frame();
    setFrame({f.origin, s});
}

// ---- Drawing ----

void View::setNeedsDisplay() {
    UI_ASSERT_MAIN_THREAD();
    layer_->setNeedsDisplay();
    FramePipeline::shared().scheduleDisplay(*this);
}

// The rect is ignored: a partial request redraws the whole view.
void View::setNeedsDisplayInRect(const gfx::Rect&) {
    setNeedsDisplay();
}
bool View::needsDisplay() const {
    return layer_->needsDisplay();
}

// ---- Hit testing and conversion ----

bool View::blocksInteractionForAnimation() const {
    if (!layer_->hasAnimations()) return false;
    for (const auto& b : blockAnimations_)
        if (b.blocksInteraction && b.isCurrentOn(*layer_)) return true;
    return false;
}

// Finds the frontmost view under a point given in this view's coordinates. Null lets the caller go
// on to the next sibling behind, so a hidden, disabled, nearly transparent or animating view lets
// touches through along with its whole subtree.
std::shared_ptr<View> View::hitTest_withEvent(gfx::Point point, const Event* event) {
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01) return nullptr;
    if (blocksInteractionForAnimation()) return nullptr;
    // A point outside the bounds ends the search here, so parts of subviews that stick out of this
    // view are not hit unless pointInside_withEvent is overridden.
    if (!pointInside_withEvent(point, event)) return nullptr;
    // Last subview first, since later ones are drawn above earlier ones.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        auto sub = *it;
        // The layer's map leads from the subview to this view; the point has to go the other way,
        // hence the inverse.
        gfx::Point q =
            Projective::from(sub->layer_->transformToSuperlayer()).inverted().apply(point);
        if (auto hit = sub->hitTest_withEvent(q, event)) return hit;
    }
    return sharedAs<View>();
}

bool View::pointInside_withEvent(gfx::Point point, const Event*) const {
    return bounds().contains(point);
}

namespace {
// Tells whether two views have a common root, in which case conversion can stop there and leave
// out the root's own transform.
bool sameRoot(const View* a, const View* b) {
    auto root = [](const View* v) {
        while (auto s = v->superview()) v = s.get();
        return v;
    };
    return root(a) == root(b);
}
}  // namespace

// Goes up to a shared space and down into the target. That space is the common root's bounds, or
// the screen when the two trees differ. A null view means the coordinates of this view's root.
gfx::Point View::convertPoint_toView(gfx::Point point, const View* view) const {
    if (view == this) return point;
    if (!view) return toRootOf(this, false).apply(point);
    bool same = sameRoot(this, view);
    Projective mine = toRootOf(this, !same), theirs = toRootOf(view, !same);
    return theirs.inverted().apply(mine.apply(point));
}

gfx::Point View::convertPoint_fromView(gfx::Point point, const View* view) const {
    if (view == this) return point;
    if (!view) return toRootOf(this, false).inverted().apply(point);
    return view->convertPoint_toView(point, this);
}

// The maps are joined before being applied so that the box around the corners is taken once.
// Taking it at each step would inflate it: a square turned by 45 degrees and back would come out
// twice as wide.
gfx::Rect View::convertRect_toView(const gfx::Rect& rect, const View* view) const {
    if (view == this) return rect;
    bool same = !view || sameRoot(this, view);
    Projective m = toRootOf(this, !same);
    if (view) m = m.then(toRootOf(view, !same).inverted());
    return m.apply(rect);
}

gfx::Rect View::convertRect_fromView(const gfx::Rect& rect, const View* view) const {
    if (view == this) return rect;
    if (!view) return toRootOf(this, false).inverted().apply(rect);
    return view->convertRect_toView(rect, this);
}

// ---- Gesture recognisers ----

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    // Null and repeated recognisers are ignored, so each one is listed once per view and the hook
    // runs once per real addition.
    if (!recognizer) return;
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) !=
        gestureRecognizers_.end())
        return;
    gestureRecognizers_.push_back(recognizer);
    if (gestureAttachHook) gestureAttachHook(*recognizer, this);
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
    if (it == gestureRecognizers_.end()) return;
    gestureRecognizers_.erase(it);
    // A null view tells the hook that the recogniser has been detached.
    if (gestureAttachHook) gestureAttachHook(*recognizer, nullptr);
}

void View::setGestureAttachHook(GestureAttachHook hook) {
    gestureAttachHook = hook;
}

// ---- Block animations ----

gfx::AnimationValue View::animationStart(const char* keyPath) const {
    const Block* b = recordingBlock();
    if (!b) return {};
    // Starts from what is on screen at this moment, so a property still in motion carries on from
    // there instead of jumping to its model value first.
    if (b->options & AnimationOption::BeginFromCurrentState)
        return layer_->presentationValue(keyPath);
    return layer_->valueForKeyPath(keyPath);
}

// Must be called after the layer holds the new value, which is read here as the end value. If
// nothing changed no animation is made, and a block made up of such changes completes through the
// posted path in animate.
void View::recordAnimation(const char* keyPath, const gfx::AnimationValue& from) {
    const Block* b = recordingBlock();
    if (!b) return;
    gfx::AnimationValue to = layer_->valueForKeyPath(keyPath);
    if (from == to) return;
    // Copied out because the block may move or go away while the layer runs completions below.
    auto tracker = b->tracker;
    const std::uint64_t id = ++nextAnimationId;

    // Entries whose animation the layer no longer runs are dropped on the way.
    blockAnimations_.erase(
        std::remove_if(blockAnimations_.begin(), blockAnimations_.end(),
                       [&](const BlockAnimation& e) { return !e.isCurrentOn(*layer_); }),
        blockAnimations_.end());
    auto existing = std::find_if(blockAnimations_.begin(), blockAnimations_.end(),
                                 [&](const BlockAnimation& e) { return e.keyPath == keyPath; });
    // A second change of the same property in the same block replaces the first quietly.
    if (existing != blockAnimations_.end() && existing->tracker.lock() == tracker)
        tracker->superseded.insert(existing->id);

    gfx::BasicAnimation anim(keyPath);
    anim.setFromValue(from);
    anim.setToValue(to);
    anim.setDuration(b->duration);
    anim.setTimingFunction(curveOf(b->options));
    // The layer already holds the new value, so without the backwards fill the view would show the
    // end state during the delay and then jump back to the start.
    if (b->delay > 0) {
        anim.setBeginTime(gfx::mediaTime() + b->delay);
        anim.setFillMode(gfx::FillMode::Backwards);
    }
    if (b->options & AnimationOption::Repeat) anim.setRepeatCount(gfx::Animation::RepeatForever);
    if (b->options & AnimationOption::Autoreverse) anim.setAutoreverses(true);
    // Captures the tracker by shared pointer, which keeps it and the block's completion alive
    // until the animation stops.
    anim.setCompletion([tracker, id](bool finished) { tracker->stopped(id, finished); });
    const bool blocksTouches = !(b->options & AnimationOption::AllowUserInteraction);
    // Counted before the layer gets the animation, so a completion running inside addAnimation
    // finds the new one already included.
    ++tracker->pending;
    // The replaced animation's completion runs inside this call; blocks it starts may move the
    // block stack, so `b` is not read past this point.
    layer_->addAnimation(anim, keyPath);

    // Found again: the replaced animation's completion may have run code that animates here.
    BlockAnimation entry{keyPath, layer_->animationForKey(keyPath), tracker, id, blocksTouches};
    existing = std::find_if(blockAnimations_.begin(), blockAnimations_.end(),
                            [&](const BlockAnimation& e) { return e.keyPath == keyPath; });
    if (existing != blockAnimations_.end())
        *existing = std::move(entry);
    else
        blockAnimations_.push_back(std::move(entry));
}

// Opens a block, runs the changes so that the setters record into it, and closes it again. The
// completion runs when the last recorded animation stops, or from the run loop if none is pending
// at the end.
void View::animate(double duration, double delay, AnimationOptions options,
                   const std::function<void()>& animations, Completion completion) {
    Block block;
    block.duration = duration;
    block.delay = delay;
    block.options = options;
    if (!blocks().empty()) {
        // A nested block takes the enclosing block's duration and curve unless it overrides them.
        const Block& outer = blocks().back();
        // Disabling passes inwards, so an animate call inside performWithoutAnimation records
        // nothing, whatever its own options say.
        block.disabled = outer.disabled;
        // Example: 0.2 seconds inside a block of 0.5 becomes 0.5 without the override option. An
        // outer block of zero length passes nothing on. The delay is always the block's own.
        if (!(options & AnimationOption::OverrideInheritedDuration) && outer.duration > 0)
            block.duration = outer.duration;
        if (!(options & AnimationOption::OverrideInheritedCurve))
            block.options = (options & ~AnimationOption::CurveMask) |
                            (outer.options & AnimationOption::CurveMask);
    }
    block.tracker = std::make_shared<Tracker>();
    block.tracker->completion = std::move(completion);
    // The block is moved onto the stack and popped before the tracker is needed again, so a
    // separate reference is kept.
    auto tracker = block.tracker;
    blocks().push_back(std::move(block));
    if (animations) animations();
    blocks().pop_back();
    // Set before the count is checked. From here the last animation to stop fires the completion
    // itself; animations that stopped during the body are covered by the check below.
    tracker->closed = true;
    if (tracker->pending == 0 && tracker->completion) {
        // Nothing was animated: the completion still comes later, never inside the call.
        double wait = (animationsEnabled && duration > 0) ? 0 : std::max(0.0, delay);
        base::RunLoop::main().postDelayed(wait, [tracker] { tracker->fire(); });
    }
}

void View::animate(double duration, const std::function<void()>& animations,
                   Completion completion) {
    animate(duration, 0, AnimationOption::None, animations, std::move(completion));
}

// The two unnamed numbers are ignored and no spring is simulated; the motion is a plain ease-out
// that replaces any curve in the options.
void View::animateWithSpring(double duration, double delay, double, double,
                             AnimationOptions options, const std::function<void()>& animations,
                             Completion completion) {
    options = (options & ~AnimationOption::CurveMask) | AnimationOption::CurveEaseOut;
    animate(duration, delay, options, animations, std::move(completion));
}

// Puts a disabled block on top of the stack, which hides an enclosing animation block until the
// actions are done.
void View::performWithoutAnimation(const std::function<void()>& actions) {
    Block block;
    block.disabled = true;
    block.tracker = std::make_shared<Tracker>();
    blocks().push_back(block);
    if (actions) actions();
    blocks().pop_back();
}

void View::setAnimationsEnabled(bool enabled) {
    animationsEnabled = enabled;
}
bool View::areAnimationsEnabled() {
    return animationsEnabled;
}
bool View::isInAnimationBlock() {
    return recordingBlock() != nullptr;
}

// Clears the layer's animations, including those not started by blocks. The entries in
// blockAnimations_ are left and drop out through isCurrentOn.
void View::removeAllAnimations() {
    layer_->removeAllAnimations();
}

namespace {
// Options without one of the listed transitions give a fade.
const char* transitionType(AnimationOptions options) {
    switch (options & AnimationOption::TransitionMask) {
        case AnimationOption::TransitionFlipFromLeft:
            return gfx::TransitionType::FlipFromLeft;
        case AnimationOption::TransitionFlipFromRight:
            return gfx::TransitionType::FlipFromRight;
        case AnimationOption::TransitionCurlUp:
            return gfx::TransitionType::CurlUp;
        case AnimationOption::TransitionCurlDown:
            return gfx::TransitionType::CurlDown;
        case AnimationOption::TransitionFlipFromTop:
            return gfx::TransitionType::FlipFromTop;
        case AnimationOption::TransitionFlipFromBottom:
            return gfx::TransitionType::FlipFromBottom;
        default:
            return gfx::TransitionType::Fade;
    }
}

// The one test for both the snapshot before the change and the transition after it, so that the
// two steps agree.
bool transitionShows(const std::shared_ptr<View>& view, double duration) {
    return view && duration > 0 && animationsEnabled;
}

// The view's content before the change, which the transition shows going; null when no
// transition will run.
std::shared_ptr<const gfx::Image> contentBeforeChange(const std::shared_ptr<View>& view,
                                                      double duration) {
    if (!transitionShows(view, duration)) return nullptr;
    return gfx::Renderer::renderContent(*view->layer(), gfx::Image::preferredScale());
}

void addTransition(const std::shared_ptr<View>& view, double duration, AnimationOptions options,
                   std::shared_ptr<const gfx::Image> before, View::Completion completion) {
    // The change has already been made at this point; the completion is posted rather than called,
    // so it comes after the caller returns, as with an animated transition.
    if (!transitionShows(view, duration)) {
        if (completion) base::RunLoop::main().post([completion] { completion(true); });
        return;
    }
    gfx::Transition t(transitionType(options));
    t.setSnapshot(std::move(before));
    // A flip shows the new content as a turning picture: pictured now, while the change is
    // made, so that no frame of the turn draws a page for the first time (unless the content
    // animates and must be drawn as it moves).
    if (t.isFlip() && !(options & AnimationOption::AllowAnimatedContent))
        t.setNewSnapshot(
            gfx::Renderer::renderContent(*view->layer(), gfx::Image::preferredScale()));
    t.setDuration(duration);
    t.setTimingFunction(curveOf(options));
    if (completion) t.setCompletion(std::move(completion));
    // The fixed key means that a new transition on the same layer takes the place of one still
    // running.
    view->layer()->addAnimation(t, gfx::Transition::Key);
}
}  // namespace

// The order matters: picture the old content, make the change, then add the transition that leads
// from the picture to the new state.
void View::transitionWithView(const std::shared_ptr<View>& view, double duration,
                              AnimationOptions options, const std::function<void()>& animations,
                              Completion completion) {
    auto before = contentBeforeChange(view, duration);
    if (options & AnimationOption::AllowAnimatedContent) {
        // The override keeps an enclosing block's duration from applying, so content and
        // transition take equally long. No completion is passed because the transition carries it.
        animate(duration, 0, options | AnimationOption::OverrideInheritedDuration, animations);
    } else {
        performWithoutAnimation(animations);
    }
    addTransition(view, duration, options, std::move(before), std::move(completion));
}

void View::transitionFromView(const std::shared_ptr<View>& fromView,
                              const std::shared_ptr<View>& toView, double duration,
                              AnimationOptions options, Completion completion) {
    if (!fromView || !toView) return;
    // Read before the swap, since removing fromView clears its link to the superview. The
    // transition runs on this container, which stays in place while its content changes.
    auto container = fromView->superview();
    auto before = contentBeforeChange(container ? container : toView, duration);
    performWithoutAnimation([&] {
        // Both views stay in the tree and just trade visibility.
        if (options & AnimationOption::ShowHideTransitionViews) {
            fromView->setHidden(true);
            toView->setHidden(false);
        } else if (container) {
            // Inserted first and removed second, so that toView inherits the place in the order:
            // [A, from, B] becomes [A, from, to, B] and then [A, to, B].
            container->insertSubview_aboveSubview(toView, fromView);
            fromView->removeFromSuperview();
        }
    });
    addTransition(container ? container : toView, duration, options, std::move(before),
                  std::move(completion));
}

}  // namespace ui
