/*
 * Implements the layer tree: geometry, sublayer order, named properties and running animations.
 * Setters change the model values at once, while animations leave them alone and are applied to a
 * throwaway copy when a presentation layer or value is asked for. Adding an animation stores a
 * clone with its begin and end times and, when the end is finite, posts a timer on the main run
 * loop. The timer, a removal by key or a removal of all ends in one shared step that marks the
 * entry stopped and reports it once. A file-wide counter follows unstopped animations with a
 * finite end, and the state has no lock, so it belongs to the main thread.
 */
#include "gfx/Layer.h"

#include <algorithm>
#include <cmath>

#include "base/RunLoop.h"
#include "gfx/Animation.h"
#include "gfx/Bitmap.h"
#include "gfx/Canvas.h"
#include "gfx/RunningAnimations.h"
#include "gfx/Transition.h"

namespace gfx {

namespace {
// Incremented before use, so the first serial is 1. It is shared by all layers.
std::uint64_t nextSerial = 0;
std::size_t runningWithEnd = 0;  // main thread only, as layers are
}  // namespace

// One animation on a layer, held by shared pointer so that an entry already taken out of the list
// stays valid while its end is reported.
struct Layer::Running {
    std::string key;
    std::shared_ptr<Animation> animation;
    double begin = 0;
    double end = 0;
    // 0 when no end timer is pending: the animation never ends by itself, or the timer has fired
    // or been cancelled.
    base::TaskId task = 0;
    // Tells this entry from another one added under the same key, so a timer can only finish the
    // animation it was posted for.
    std::uint64_t serial = 0;
    bool stopped = false;
    bool counted = false;  // in runningWithEnd until it stops or goes

    void count() {
        counted = true;
        ++runningWithEnd;
    }
    // Does nothing the second time, so stopping an entry and then destroying it lowers the total
    // once.
    void uncount() {
        if (counted) --runningWithEnd;
        counted = false;
    }
    // Covers entries that go away without being stopped, as when their layer is destroyed
    // mid-animation.
    ~Running() { uncount(); }
};

// Reads a running total, so the cost does not depend on the number of layers or animations.
std::size_t runningAnimationsWithEnd() {
    return runningWithEnd;
}

namespace {

// A 2-D transform taken apart as scale, then rotation, then translation. Shear has no place here
// and is lost on the way through.
struct AffineParts {
    double sx, sy, rotation, tx, ty;
};
// The x axis gives the rotation and a scale that is never negative; the determinant puts any
// mirroring into sy. A horizontal flip (a = -1, d = 1) thus reads as sx 1, sy -1 and a half turn,
// which rebuilds the same matrix. When sx is almost 0 the division is avoided and sy is the plain
// length of the other axis.
AffineParts partsOf(const Transform3D& t) {
    AffineTransform a = t.affine();
    double sx = std::hypot(a.a, a.b);
    double rot = std::atan2(a.b, a.a);
    double sy = sx > 1e-12 ? a.determinant() / sx : std::hypot(a.c, a.d);
    return {sx, sy, rot, a.tx, a.ty};
}
// Translation comes last, so tx and ty are neither scaled nor rotated and survive a change of the
// other parts.
Transform3D fromParts(const AffineParts& p, const Transform3D& old) {
    AffineTransform a = AffineTransform::makeScale(p.sx, p.sy)
                            .concat(AffineTransform::makeRotation(p.rotation))
                            .concat(AffineTransform::makeTranslation(p.tx, p.ty));
    Transform3D t = Transform3D::fromAffine(a);
    t.m34 = old.m34;  // keep the perspective of a 3-D transform
    return t;
}
}  // namespace

Layer::Layer() = default;

// Copies the properties only. The copy has no superlayer, sublayers, animations or kept drawing,
// and the fresh enable_shared_from_this base lets it have an owner of its own.
Layer::Layer(const Layer& o)
    : std::enable_shared_from_this<Layer>(),
      bounds_(o.bounds_),
      position_(o.position_),
      anchorPoint_(o.anchorPoint_),
      zPosition_(o.zPosition_),
      transform_(o.transform_),
      sublayerTransform_(o.sublayerTransform_),
      opacity_(o.opacity_),
      hidden_(o.hidden_),
      masksToBounds_(o.masksToBounds_),
      doubleSided_(o.doubleSided_),
      needsDisplay_(o.needsDisplay_),
      backgroundColor_(o.backgroundColor_),
      cornerRadius_(o.cornerRadius_),
      borderWidth_(o.borderWidth_),
      borderColor_(o.borderColor_),
      shadowColor_(o.shadowColor_),
      shadowOffset_(o.shadowOffset_),
      shadowRadius_(o.shadowRadius_),
      shadowOpacity_(o.shadowOpacity_),
      shadowPath_(o.shadowPath_),
      contents_(o.contents_),
      contentsGravity_(o.contentsGravity_),
      contentsScale_(o.contentsScale_),
      contentsCenter_(o.contentsCenter_),
      mask_(o.mask_),
      drawHook_(o.drawHook_),
      name_(o.name_) {}

Layer::~Layer() {
    // A layer that goes away takes its animations with it; their ends are still reported (as
    // not finished) so that whoever waits on a completion is not left hanging.
    for (auto& r : animations_) {
        // A stopped entry can still be in the list when its animation is not removed on
        // completion; its end has been reported already.
        if (r->stopped) continue;
        auto anim = r->animation;
        anim->didStop();
        if (!anim->completion() && !anim->delegate()) continue;
        // Posted rather than called, so the callbacks run after the destructor instead of in the
        // middle of it. The lambda owns the animation, which therefore outlives the layer.
        base::RunLoop::main().post([anim] {
            if (auto d = anim->delegate()) d->animationDidStop(*anim, false);
            if (anim->completion()) anim->completion()(false);
        });
    }
}

std::shared_ptr<Layer> Layer::cloneProperties() const {
    return std::shared_ptr<Layer>(new Layer(*this));
}

// Need not mark the drawing as stale: drawnContent compares the bounds it was drawn with.
void Layer::setBounds(const Rect& bounds) {
    bounds_ = bounds;
}

// Maps the layer's own coordinates to its superlayer's: the anchor point goes to the origin, the
// transform acts about it, and the result moves to the position. With bounds 0, 0, 100, 50, anchor
// 0.5, 0.5, position 200, 100 and no transform, the corner 0, 0 lands at 150, 75.
Transform3D Layer::transformToSuperlayer() const {
    Point a{bounds_.origin.x + anchorPoint_.x * bounds_.size.width,
            bounds_.origin.y + anchorPoint_.y * bounds_.size.height};
    Transform3D m = Transform3D::makeTranslation(-a.x, -a.y, -zPosition_ * 0)
                        .concat(transform_)
                        .concat(Transform3D::makeTranslation(position_.x, position_.y, zPosition_));
    if (auto super = superlayer_.lock()) {
        // The superlayer's sublayerTransform acts about the superlayer's anchor point, hence the
        // shift there and back around it.
        if (!super->sublayerTransform_.isIdentity()) {
            const Rect& sb = super->bounds_;
            Point sa{sb.origin.x + super->anchorPoint_.x * sb.size.width,
                     sb.origin.y + super->anchorPoint_.y * sb.size.height};
            m = m.concat(Transform3D::makeTranslation(-sa.x, -sa.y, 0))
                    .concat(super->sublayerTransform_)
                    .concat(Transform3D::makeTranslation(sa.x, sa.y, 0));
        }
    }
    return m;
}

// Derived on each call from position, anchor point, bounds and transform. The superlayer's
// sublayerTransform is left out, unlike in transformToSuperlayer.
Rect Layer::frame() const {
    // Without a transform the bounds origin cancels out, so a scrolled layer keeps its frame.
    if (transform_.isIdentity())
        return {position_.x - anchorPoint_.x * bounds_.size.width,
                position_.y - anchorPoint_.y * bounds_.size.height, bounds_.size.width,
                bounds_.size.height};
    Point a{bounds_.origin.x + anchorPoint_.x * bounds_.size.width,
            bounds_.origin.y + anchorPoint_.y * bounds_.size.height};
    Transform3D m = Transform3D::makeTranslation(-a.x, -a.y, 0)
                        .concat(transform_)
                        .concat(Transform3D::makeTranslation(position_.x, position_.y, 0));
    return m.apply(bounds_);
}

// Stores no frame but turns it into a position and a bounds size; the bounds origin stays as it
// is. A null rectangle changes nothing.
void Layer::setFrame(const Rect& f) {
    Rect r = f.standardized();
    if (r.isNull()) return;
    Size size = r.size;
    if (!transform_.isIdentity()) {
        // Undo a plain scale so the transformed layer covers the frame.
        AffineParts p = partsOf(transform_);
        // Only an unrotated or half-turned transform with usable scales can be undone this way: a
        // frame 200 wide under a scale of 2 gives bounds 100 wide. The scale check also keeps the
        // divisions below from dividing by almost 0.
        if (std::fabs(std::sin(p.rotation)) < 1e-9 && std::fabs(p.sx) > 1e-12 &&
            std::fabs(p.sy) > 1e-12) {
            size = {r.size.width / std::fabs(p.sx), r.size.height / std::fabs(p.sy)};
        } else {
            // At other angles the frame does not simply give a size, so the bounds keep theirs and
            // only the position changes.
            size = bounds_.size;
        }
        // The anchor is a fraction of the frame as shown, so this uses the frame's size and not
        // the unscaled bounds size.
        position_ = {r.origin.x + anchorPoint_.x * r.size.width,
                     r.origin.y + anchorPoint_.y * r.size.height};
    } else {
        position_ = {r.origin.x + anchorPoint_.x * size.width,
                     r.origin.y + anchorPoint_.y * size.height};
    }
    bounds_.size = size;
}

void Layer::draw(Canvas& canvas) const {
    if (!drawHook_) return;
    // The save and restore keep the clip, and whatever state the hook sets, from reaching later
    // drawing.
    canvas.save();
    canvas.clipToRect(bounds_);
    drawHook_(canvas, bounds_);
    canvas.restore();
}

// Answers the kept drawing only if it still matches the scale, phase and bounds asked for; null
// tells the caller to draw again. The pointer refers to the layer's own storage, so
// keepDrawnContent makes it stale.
const Layer::DrawnContent* Layer::drawnContent(double scale, Point phase) const {
    if (!drawn_ || needsDisplay_) return nullptr;
    const DrawnContent& d = *drawn_;
    constexpr double eps = 1e-6;
    if (std::fabs(d.scale - scale) > eps || std::fabs(d.phase.x - phase.x) > eps ||
        std::fabs(d.phase.y - phase.y) > eps || !(d.bounds == bounds_))
        return nullptr;
    return &d;
}

// Clears the redraw flag along with storing the content, as drawnContent refuses anything while
// that flag is set.
void Layer::keepDrawnContent(DrawnContent content) const {
    drawn_ = std::move(content);
    needsDisplay_ = false;
}

// ---- Tree ----

bool Layer::isAncestorOrSelf(const Layer* layer) const {
    for (const Layer* l = layer; l;) {
        if (l == this) return true;
        auto s = l->superlayer_.lock();
        l = s.get();
    }
    return false;
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) {
    insertSublayer(layer, sublayers_.size());
}

// Moves the layer here from wherever it is, so a layer has one superlayer at a time. An index past
// the end means the end.
void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index) {
    // Refusing a layer that contains this one keeps the tree free of cycles, which would make the
    // climb in isAncestorOrSelf endless.
    if (!layer || layer.get() == this || layer->isAncestorOrSelf(this)) return;
    auto keep = layer;
    if (auto old = layer->superlayer_.lock()) {
        auto& v = old->sublayers_;
        auto it = std::find(v.begin(), v.end(), layer);
        if (it != v.end()) {
            // Taking the layer out of this same list shifts later entries down by one. Moving A to
            // index 3 in A, B, C becomes index 2 of B, C, and gives B, C, A.
            if (old.get() == this && std::size_t(it - v.begin()) < index) --index;
            v.erase(it);
        }
    }
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + std::ptrdiff_t(index), layer);
    layer->superlayer_ = weak_from_this();
}

void Layer::insertSublayerAbove(const std::shared_ptr<Layer>& layer,
                                const std::shared_ptr<Layer>& sibling) {
    auto it = std::find(sublayers_.begin(), sublayers_.end(), sibling);
    // An unknown sibling puts the layer at the top here, and at the bottom in insertSublayerBelow.
    if (it == sublayers_.end()) return addSublayer(layer);
    insertSublayer(layer, std::size_t(it - sublayers_.begin()) + 1);
}

void Layer::insertSublayerBelow(const std::shared_ptr<Layer>& layer,
                                const std::shared_ptr<Layer>& sibling) {
    auto it = std::find(sublayers_.begin(), sublayers_.end(), sibling);
    if (it == sublayers_.end()) return insertSublayer(layer, 0);
    insertSublayer(layer, std::size_t(it - sublayers_.begin()));
}

void Layer::replaceSublayer(const std::shared_ptr<Layer>& old,
                            const std::shared_ptr<Layer>& layer) {
    auto it = std::find(sublayers_.begin(), sublayers_.end(), old);
    if (it == sublayers_.end() || !layer) return;
    std::size_t index = std::size_t(it - sublayers_.begin());
    // The old layer leaves first, so the index it had is now the gap to fill; insertSublayer
    // corrects it if the new layer was an earlier sibling.
    old->removeFromSuperlayer();
    insertSublayer(layer, index);
}

void Layer::removeFromSuperlayer() {
    auto super = superlayer_.lock();
    superlayer_.reset();
    if (!super) return;
    auto& v = super->sublayers_;
    auto it = std::find_if(v.begin(), v.end(), [this](const auto& l) { return l.get() == this; });
    // This may release the last reference to the layer, so no member may be touched after it.
    if (it != v.end()) v.erase(it);
}

// ---- Key paths ----

AnimationValue Layer::valueForKeyPath(std::string_view k) const {
    if (k == "opacity") return opacity_;
    if (k == "position") return position_;
    if (k == "position.x") return position_.x;
    if (k == "position.y") return position_.y;
    if (k == "bounds") return bounds_;
    if (k == "bounds.size") return bounds_.size;
    if (k == "bounds.origin") return bounds_.origin;
    if (k == "bounds.size.width") return bounds_.size.width;
    if (k == "bounds.size.height") return bounds_.size.height;
    if (k == "bounds.origin.x") return bounds_.origin.x;
    if (k == "bounds.origin.y") return bounds_.origin.y;
    if (k == "frame") return frame();
    if (k == "anchorPoint") return anchorPoint_;
    if (k == "zPosition") return zPosition_;
    if (k == "transform") return transform_;
    if (k == "sublayerTransform") return sublayerTransform_;
    if (k.starts_with("transform.")) {
        AffineParts p = partsOf(transform_);
        auto sub = k.substr(10);
        // One number for two axes: scales of 2 and 4 read as 3.
        if (sub == "scale") return (p.sx + p.sy) / 2;
        if (sub == "scale.x") return p.sx;
        if (sub == "scale.y") return p.sy;
        if (sub == "rotation" || sub == "rotation.z") return p.rotation;
        // Turns about x and y are not worked out from the matrix; reading them gives 0.
        if (sub == "rotation.x" || sub == "rotation.y") return 0.0;
        if (sub == "translation.x") return transform_.m41;
        if (sub == "translation.y") return transform_.m42;
        if (sub == "translation.z") return transform_.m43;
        return {};
    }
    if (k == "backgroundColor") return backgroundColor_;
    if (k == "cornerRadius") return cornerRadius_;
    if (k == "borderWidth") return borderWidth_;
    if (k == "borderColor") return borderColor_;
    if (k == "shadowColor") return shadowColor_;
    if (k == "shadowOffset") return shadowOffset_;
    if (k == "shadowRadius") return shadowRadius_;
    if (k == "shadowOpacity") return shadowOpacity_;
    if (k == "hidden") return hidden_ ? 1.0 : 0.0;
    if (k == "contentsScale") return contentsScale_;
    if (k == "contentsRect" || k == "contentsCenter") return contentsCenter_;
    return {};
}

// Writes one property by name and answers false, with the layer unchanged, for an unknown path.
// "frame" goes through setFrame and so changes position and bounds.
bool Layer::setValueForKeyPath(std::string_view k, const AnimationValue& v) {
    if (k == "opacity")
        opacity_ = v.number();
    else if (k == "position")
        position_ = v.point();
    else if (k == "position.x")
        position_.x = v.number();
    else if (k == "position.y")
        position_.y = v.number();
    else if (k == "bounds")
        bounds_ = v.rect();
    else if (k == "bounds.size")
        bounds_.size = v.size();
    else if (k == "bounds.origin")
        bounds_.origin = v.point();
    else if (k == "bounds.size.width")
        bounds_.size.width = v.number();
    else if (k == "bounds.size.height")
        bounds_.size.height = v.number();
    else if (k == "bounds.origin.x")
        bounds_.origin.x = v.number();
    else if (k == "bounds.origin.y")
        bounds_.origin.y = v.number();
    else if (k == "frame")
        setFrame(v.rect());
    else if (k == "anchorPoint")
        anchorPoint_ = v.point();
    else if (k == "zPosition")
        zPosition_ = v.number();
    else if (k == "transform")
        transform_ = v.transform();
    else if (k == "sublayerTransform")
        sublayerTransform_ = v.transform();
    else if (k.starts_with("transform.")) {
        auto sub = k.substr(10);
        double x = v.number();
        // Scale and z rotation are changed by taking the transform apart, replacing one part and
        // rebuilding it, so setting the rotation keeps the scales and the 2-D translation.
        AffineParts p = partsOf(transform_);
        if (sub == "scale")
            p.sx = p.sy = x;
        else if (sub == "scale.x")
            p.sx = x;
        else if (sub == "scale.y")
            p.sy = x;
        else if (sub == "rotation" || sub == "rotation.z")
            p.rotation = x;
        else if (sub == "rotation.x" || sub == "rotation.y") {
            // Replaces the whole transform by the turn followed by the old perspective entry.
            // Scale and translation set before are dropped, so a translation has to be set after
            // the turn.
            Transform3D r = sub == "rotation.x" ? Transform3D::makeRotation(x, 1, 0, 0)
                                                : Transform3D::makeRotation(x, 0, 1, 0);
            Transform3D persp;
            persp.m34 = transform_.m34;
            transform_ = r.concat(persp);
            return true;
        } else if (sub == "translation.x") {
            // Translations go straight into the matrix, which leaves a 3-D transform otherwise
            // intact, and return before the rebuild below.
            transform_.m41 = x;
            return true;
        } else if (sub == "translation.y") {
            transform_.m42 = x;
            return true;
        } else if (sub == "translation.z") {
            transform_.m43 = x;
            return true;
        } else
            return false;
        transform_ = fromParts(p, transform_);
    } else if (k == "backgroundColor")
        backgroundColor_ = v.color();
    else if (k == "cornerRadius")
        cornerRadius_ = v.number();
    else if (k == "borderWidth")
        borderWidth_ = v.number();
    else if (k == "borderColor")
        borderColor_ = v.color();
    else if (k == "shadowColor")
        shadowColor_ = v.color();
    else if (k == "shadowOffset")
        shadowOffset_ = v.size();
    else if (k == "shadowRadius")
        shadowRadius_ = v.number();
    else if (k == "shadowOpacity")
        shadowOpacity_ = v.number();
    else if (k == "hidden")
        hidden_ = v.number() != 0;
    else if (k == "contentsScale")
        contentsScale_ = v.number();
    else if (k == "contentsRect" || k == "contentsCenter")
        contentsCenter_ = v.rect();
    else
        return false;
    return true;
}

// ---- Animations ----

bool Layer::hasAnimationsEndingAfter(double now) const {
    return std::any_of(animations_.begin(), animations_.end(),
                       [now](const auto& r) { return std::isfinite(r->end) && now < r->end; });
}

// Keeps and runs a clone, so later changes to the caller's object have no effect, and delegates
// are handed the clone.
void Layer::addAnimation(const Animation& animation, const std::string& key) {
    auto copy = animation.clone();
    // Before an animation under the same key goes: a transition replacing a running one
    // pictures what is on screen, mid-way.
    copy->willStart(*this);
    const double now = mediaTime();
    const double begin = copy->beginTime() == 0 ? now : copy->beginTime();
    // Unnamed animations get numbered keys, the first being "animation-1", so that adding one does
    // not replace the one before.
    std::string k = key.empty() ? "animation-" + std::to_string(nextSerial + 1) : key;
    // Reports the replaced animation as not finished, before the new one is in the list.
    removeAnimationForKey(k);

    auto r = std::make_shared<Running>();
    r->key = k;
    r->animation = copy;
    r->begin = begin;
    // A duration of 2 at speed 2 ends 1 after the beginning. A speed of 0 or less counts as 1
    // here, which avoids dividing by 0.
    r->end = begin + copy->activeDuration() / (copy->speed() > 0 ? copy->speed() : 1);
    r->serial = ++nextSerial;
    animations_.push_back(r);

    auto& loop = base::RunLoop::main();
    if (std::isfinite(r->end)) {
        r->count();
        // The timer holds the layer weakly, so a pending end does not keep it alive; if the layer
        // is gone, the destructor has reported the end.
        std::weak_ptr<Layer> weak = weak_from_this();
        std::uint64_t serial = r->serial;
        r->task = loop.postDelayed(std::max(0.0, r->end - now), [weak, k, serial] {
            if (auto self = weak.lock()) self->finishAnimation(k, serial);
        });
    }
    if (copy->delegate()) {
        loop.postDelayed(std::max(0.0, begin - now), [copy] {
            if (auto d = copy->delegate()) d->animationDidStart(*copy);
        });
    }
}

// Called by the end timer. Key and serial must both match, so a newer animation under the same key
// is left running.
void Layer::finishAnimation(const std::string& key, std::uint64_t serial) {
    auto it = std::find_if(animations_.begin(), animations_.end(),
                           [&](const auto& r) { return r->key == key && r->serial == serial; });
    if (it == animations_.end()) return;
    auto r = *it;
    // The timer is the one running now, so there is nothing left for stopAndNotify to cancel.
    r->task = 0;
    // Erased before the callbacks, which may then add a new animation under the same key. An
    // animation that is not removed stays listed and still shapes the presentation layer.
    if (r->animation->isRemovedOnCompletion()) animations_.erase(it);
    stopAndNotify(r, true);
}

// The single place where a live layer reports an end. The entry is passed by value because
// callbacks may change the list it came from.
void Layer::stopAndNotify(std::shared_ptr<Running> r, bool finished) {
    if (r->stopped) return;
    // Set before any callback, so a callback that removes this same animation does not report it
    // twice.
    r->stopped = true;
    r->uncount();
    if (r->task) base::RunLoop::main().cancel(r->task);
    r->task = 0;
    auto anim = r->animation;
    anim->didStop();
    if (auto d = anim->delegate()) d->animationDidStop(*anim, finished);
    if (anim->completion()) anim->completion()(finished);
}

std::shared_ptr<const Animation> Layer::animationForKey(const std::string& key) const {
    for (const auto& r : animations_)
        if (r->key == key) return r->animation;
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& r : animations_) keys.push_back(r->key);
    return keys;
}

void Layer::removeAnimationForKey(const std::string& key) {
    auto it = std::find_if(animations_.begin(), animations_.end(),
                           [&](const auto& r) { return r->key == key; });
    if (it == animations_.end()) return;
    auto r = *it;
    animations_.erase(it);
    stopAndNotify(r, false);
}

// The list is emptied before the first callback, so animations added by a callback are kept and
// not stopped with the rest.
void Layer::removeAllAnimations() {
    auto list = std::move(animations_);
    animations_.clear();
    for (auto& r : list) stopAndNotify(r, false);
}

// A new detached copy on each call; changing it does not affect this layer. Animations apply in
// the order they were added, so where two set the same property outright the later one wins.
std::shared_ptr<Layer> Layer::presentationLayer() const {
    auto p = cloneProperties();
    if (animations_.empty()) return p;
    const double now = mediaTime();
    for (const auto& r : animations_) r->animation->applyAt(*p, now - r->begin);
    return p;
}

std::optional<Layer::TransitionState> Layer::presentationTransition() const {
    if (animations_.empty()) return std::nullopt;
    const double now = mediaTime();
    // The last one added is drawn: it pictured the layer with the earlier ones on show.
    for (auto it = animations_.rbegin(); it != animations_.rend(); ++it) {
        const auto& r = *it;
        // A finished transition that is still listed is no longer drawn, although
        // presentationLayer goes on applying finished entries.
        if (r->stopped) continue;
        auto t = std::dynamic_pointer_cast<const Transition>(r->animation);
        if (!t) continue;
        auto p = t->progressAt(now - r->begin);
        if (!p) continue;
        // Maps the animation's progress into the transition's own range: from 0.25 to 0.75, a
        // progress of 0.2 gives 0.35. The clamp below keeps the result in 0..1.
        double q = t->startProgress() + (t->endProgress() - t->startProgress()) * *p;
        return TransitionState{t, std::clamp(q, 0.0, 1.0)};
    }
    return std::nullopt;
}

AnimationValue Layer::presentationValue(std::string_view keyPath) const {
    // Without animations the model value is the one on show, so no copy of the layer is made.
    if (animations_.empty()) return valueForKeyPath(keyPath);
    return presentationLayer()->valueForKeyPath(keyPath);
}

}  // namespace gfx
