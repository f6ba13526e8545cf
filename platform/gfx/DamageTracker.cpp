#include "gfx/DamageTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "gfx/AffineTransform.h"
#include "gfx/Color.h"
#include "gfx/Layer.h"
#include "gfx/Path.h"
#include "gfx/Transition.h"

namespace gfx {

namespace {

// More areas than this are drawn as their bounding box; a damage over this share of the screen
// is drawn as the whole screen (one large upload costs less than many clipped passes).
constexpr std::size_t kMaxAreas = 16;
constexpr double kWholeScreenShare = 0.7;

struct LookDigest {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the raw bytes of each value
    template <class T>
    void add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
    }
    void add(const Color& c) {
        add(c.r);
        add(c.g);
        add(c.b);
        add(c.a);
    }
    void add(const Rect& r) {
        add(r.origin.x);
        add(r.origin.y);
        add(r.size.width);
        add(r.size.height);
    }
    void add(const AffineTransform& t) {
        add(t.a);
        add(t.b);
        add(t.c);
        add(t.d);
        add(t.tx);
        add(t.ty);
    }
};

struct DamageWalk {
    Rect screen;
    std::unordered_map<const Layer*, DamageTracker::Seen>& now;
    bool wholeScreen = false;
};

std::uint64_t lookOf(const Layer& l) {
    LookDigest d;
    d.add(l.bounds());
    d.add(l.anchorPoint().x);
    d.add(l.anchorPoint().y);
    d.add(l.opacity());
    d.add(l.masksToBounds());
    d.add(l.backgroundColor());
    d.add(l.cornerRadius());
    d.add(l.borderWidth());
    d.add(l.borderColor());
    d.add(l.shadowColor());
    d.add(l.shadowOffset().width);
    d.add(l.shadowOffset().height);
    d.add(l.shadowRadius());
    d.add(l.shadowOpacity());
    d.add(l.shadowPath().get());
    d.add(l.contents().get());
    d.add(int(l.contentsGravity()));
    d.add(l.contentsScale());
    d.add(l.contentsCenter());
    if (const auto& mask = l.mask()) {
        d.add(mask.get());
        d.add(mask->frame());
        d.add(mask->opacity());
        d.add(mask->isHidden());
    }
    d.add(l.hasDrawHook());
    return d.h;
}

// Where a layer's own painting can reach in its bounds coordinates: the bounds and its shadow.
Rect paintedArea(const Layer& l) {
    Rect area = l.bounds();
    if (l.shadowOpacity() > 0 && !l.shadowColor().isClear()) {
        // The renderer blurs three passes of half the radius, with two pixels to spare.
        double m = l.shadowRadius() * 1.5 + 3;
        Rect shape = l.shadowPath() ? l.shadowPath()->boundingBox() : area;
        Rect shadow =
            shape.offsetBy(l.shadowOffset().width, l.shadowOffset().height).insetBy(-m, -m);
        area = area.unionWith(shadow);
    }
    return area;
}

// `toScreen` maps the layer's superlayer's bounds coordinates (its sublayer transform
// applied) to the screen; `clip` is what the ancestors let show; `inherited` digests their
// opacity, clips and masks.
void visitForDamage(DamageWalk& w, const Layer& model, const Layer* previous, const Layer* parent,
                    const AffineTransform& toScreen, const Rect& clip, std::uint64_t inherited) {
    std::shared_ptr<Layer> presented;
    if (model.hasAnimations()) presented = model.presentationLayer();
    const Layer& l = presented ? *presented : model;
    if (l.isHidden() || l.opacity() <= 0) return;
    const Rect b = l.bounds();
    const Point a{b.minX() + l.anchorPoint().x * b.width(),
                  b.minY() + l.anchorPoint().y * b.height()};
    const AffineTransform own =
        AffineTransform::makeTranslation(-a.x, -a.y)
            .concat(l.transform().affine())
            .concat(AffineTransform::makeTranslation(l.position().x, l.position().y))
            .concat(toScreen);

    DamageTracker::Seen seen;
    seen.layer = model.weak_from_this();
    const bool emitter = model.className() == "EmitterLayer";
    if (emitter) w.wholeScreen = true;
    // Layers of their own kind (shapes, gradients) draw values that are not digested here.
    // A running transition moves its content inside the bounds every frame; its start and end
    // change the digest, so the frame after it ends is drawn again too.
    const bool transition = model.hasAnimations() && model.presentationTransition();
    seen.always = transition || model.needsDisplay() ||
                  (!model.cachesContent() && typeid(model) != typeid(Layer));
    Rect extent = own.apply(paintedArea(l));
    if (const Transform3D& t = l.transform(); t.hasPerspective()) {
        // Seen in perspective: the bounds' corners as seen (all of the clip when a corner is at
        // or behind the eye). What its sublayers do is not followed through the perspective, so
        // the layer is drawn again every frame.
        seen.always = true;
        const AffineTransform toSuper =
            AffineTransform::makeTranslation(l.position().x, l.position().y).concat(toScreen);
        const Rect area = paintedArea(l);
        Rect box = Rect::null();
        bool behind = false;
        for (Point p : {Point{area.minX(), area.minY()}, Point{area.maxX(), area.minY()},
                        Point{area.maxX(), area.maxY()}, Point{area.minX(), area.maxY()}}) {
            const double x = p.x - a.x, y = p.y - a.y, w = x * t.m14 + y * t.m24 + t.m44;
            if (w <= 1e-3) {
                behind = true;
                break;
            }
            const Point q{(x * t.m11 + y * t.m21 + t.m41) / w, (x * t.m12 + y * t.m22 + t.m42) / w};
            box = box.unionWith(toSuper.apply(Rect{q.x, q.y, 0, 0}).insetBy(-1, -1));
        }
        extent = behind ? clip : box;
    }
    // A genie reaches out of the bounds to its rectangle, given in the superlayer's space.
    if (transition) {
        if (auto shown = model.presentationTransition(); shown && shown->transition->isGenie())
            extent = extent.unionWith(toScreen.apply(shown->transition->genieRect()));
    }
    seen.extent = extent.intersection(clip);
    LookDigest d;
    d.add(lookOf(l));
    d.add(transition);
    d.add(own);
    d.add(inherited);
    d.add(previous);
    d.add(parent);
    seen.digest = d.h;
    w.now[&model] = seen;

    if (model.sublayers().empty()) return;
    Rect childClip = clip;
    if (l.masksToBounds()) childClip = clip.intersection(own.apply(b));
    if (childClip.isNull() || childClip.isEmpty()) return;
    AffineTransform toChildren = own;
    if (!l.sublayerTransform().isIdentity())
        toChildren = AffineTransform::makeTranslation(-a.x, -a.y)
                         .concat(l.sublayerTransform().affine())
                         .concat(AffineTransform::makeTranslation(a.x, a.y))
                         .concat(own);
    LookDigest down;
    down.add(inherited);
    down.add(l.opacity());
    down.add(childClip);
    down.add(l.mask().get());
    // Sublayers sticking out of the bounds are cut off while the transition runs.
    down.add(transition);
    std::vector<const Layer*> order;
    order.reserve(model.sublayers().size());
    for (const auto& s : model.sublayers()) order.push_back(s.get());
    std::stable_sort(order.begin(), order.end(), [](const Layer* x, const Layer* y) {
        return x->zPosition() < y->zPosition();
    });
    const Layer* before = nullptr;
    for (const Layer* s : order) {
        visitForDamage(w, *s, before, &model, toChildren, childClip, down.h);
        before = s;
    }
}

Rect damagePixels(const Rect& r, double scale, const Rect& screenPixels) {
    if (r.isNull() || r.isEmpty()) return Rect::null();
    Rect px{std::floor(r.minX() * scale) - 1, std::floor(r.minY() * scale) - 1, 0, 0};
    px.size.width = std::ceil(r.maxX() * scale) + 1 - px.origin.x;
    px.size.height = std::ceil(r.maxY() * scale) + 1 - px.origin.y;
    return px.intersection(screenPixels);
}

double pixelArea(const Rect& r) {
    return r.isNull() ? 0 : r.width() * r.height();
}

}  // namespace

void DamageTracker::reset() {
    valid_ = false;
    seen_.clear();
}

std::vector<Rect> DamageTracker::update(const std::vector<const Layer*>& layers, Size screen,
                                        double scale) {
    if (!(scale > 0)) scale = 1;
    const Rect screenPixels{0, 0, std::ceil(screen.width * scale - 1e-9),
                            std::ceil(screen.height * scale - 1e-9)};
    std::unordered_map<const Layer*, Seen> now;
    now.reserve(seen_.size() + 16);
    DamageWalk w{Rect{0, 0, screen.width, screen.height}, now};
    const Layer* before = nullptr;
    for (const Layer* layer : layers) {
        if (!layer) continue;
        visitForDamage(w, *layer, before, nullptr, AffineTransform(), w.screen, 0);
        before = layer;
    }

    const bool whole = !valid_ || w.wholeScreen || !(screen == screen_) || scale != scale_;
    std::vector<Rect> damage;
    if (!whole) {
        auto add = [&](const Rect& r) {
            Rect px = damagePixels(r, scale, screenPixels);
            if (!px.isNull() && !px.isEmpty()) damage.push_back(px);
        };
        for (const auto& [layer, n] : now) {
            auto old = seen_.find(layer);
            const bool same = old != seen_.end() && !old->second.layer.expired() &&
                              old->second.layer.lock() == n.layer.lock();
            if (!same) {
                add(n.extent);
                if (old != seen_.end()) add(old->second.extent);
            } else if (n.always || old->second.digest != n.digest ||
                       !(old->second.extent == n.extent)) {
                add(n.extent);
                add(old->second.extent);
            }
        }
        for (const auto& [layer, o] : seen_)
            if (!now.count(layer)) add(o.extent);
    }
    seen_ = std::move(now);
    screen_ = screen;
    scale_ = scale;
    valid_ = true;
    if (whole) return {screenPixels};

    // Overlapping areas become one, until none overlap. Each pass takes every later area that
    // meets an area into it (the grown area is compared with the rest again); passes repeat
    // while one merged, since a grown area may now meet one before it.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < damage.size(); ++i)
            for (std::size_t j = i + 1; j < damage.size();) {
                if (!damage[i].intersects(damage[j])) {
                    ++j;
                    continue;
                }
                damage[i] = damage[i].unionWith(damage[j]);
                damage[j] = damage.back();
                damage.pop_back();
                merged = true;
                j = i + 1;
            }
    }
    double total = 0;
    Rect box = Rect::null();
    for (const auto& r : damage) {
        total += pixelArea(r);
        box = box.unionWith(r);
    }
    if (total > kWholeScreenShare * pixelArea(screenPixels)) return {screenPixels};
    if (damage.size() > kMaxAreas) return {box};
    return damage;
}

}  // namespace gfx
