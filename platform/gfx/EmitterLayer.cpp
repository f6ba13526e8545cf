/*
 * Paints particles as a function of the clock instead of stepping a simulation: drawing works out
 * which births could still be alive, then computes the place, size, turn and fade of each from its
 * age. Nothing is stored between frames, so the particles depend on the emitter's properties, its
 * cell tree and the time. Key paths read and write those same cells in place, and a changed value
 * also applies to particles already in flight. Cloning a layer copies its cell tree, so the two
 * can be animated apart.
 */
#include "gfx/EmitterLayer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "gfx/Animation.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"

namespace gfx {

namespace {

// A deterministic snapshot of the particles alive now: particles are born at regular intervals
// of 1/birthRate; each takes its random variations from a generator seeded by its birth index.
void drawCells(Canvas& canvas, const EmitterLayer& e,
               const std::vector<std::shared_ptr<EmitterCell>>& cells, Point origin, double now) {
    for (const auto& cell : cells) {
        if (!cell || !cell->enabled) continue;
        double rate = cell->birthRate * e.birthRate();
        double life = cell->lifetime * e.lifetime();
        if (rate <= 0 || life <= 0) continue;
        double maxLife = life + cell->lifetimeRange;
        double start = e.emitterStartTime() > 0 ? e.emitterStartTime() : now - maxLife;
        // Birth number k happens at start + k / rate. With rate 10, maxLife 2.5 and 10 seconds
        // since the start, first is 75 and last is 100; earlier births have outlived even the
        // longest lifetime.
        long first = long(std::ceil((now - maxLife - start) * rate));
        long last = long(std::floor((now - start) * rate));
        first = std::max(first, 0L);
        // The newest births are kept: with first 0 and last 1000, the loop runs from 600 to 1000.
        if (last - first > 400) first = last - 400;  // a bounded snapshot
        for (long k = first; k <= last; ++k) {
            // The same k, seed and name give the same generator in the next frame, so a particle
            // keeps its variations while it flies. The draws from u below come in a fixed order;
            // adding or moving one changes the values of those after it.
            std::mt19937 gen(unsigned(k * 2654435761u) ^ e.seed() ^
                             unsigned(std::hash<std::string>{}(cell->name)));
            std::uniform_real_distribution<double> u(-1, 1);
            double born = start + double(k) / rate;
            double age = now - born;
            // The range is added after the multiplier: a cell lifetime of 2, an emitter lifetime
            // of 3 and a range of 0.5 give 5.5 to 6.5 seconds.
            double lifetime = life + cell->lifetimeRange * u(gen);
            if (age < 0 || age > lifetime) continue;
            Point p = origin;
            Size es = e.emitterSize();
            if (e.emitterShape() != EmitterShape::Point) {
                // The offset reaches half the size to each side of the origin, so a width of 100
                // gives -50 to 50.
                p.x += es.width / 2 * u(gen);
                p.y += es.height / 2 * u(gen);
            }
            double angle = cell->emissionLongitude + cell->emissionRange * u(gen);
            double v = (cell->velocity + cell->velocityRange * u(gen)) * e.velocity();
            // Constant acceleration solved directly for the age: speed 100 at angle 0 with
            // xAcceleration -20 is 200 - 40 = 160 along after 2 seconds.
            p.x += std::cos(angle) * v * age + 0.5 * cell->xAcceleration * age * age;
            p.y += std::sin(angle) * v * age + 0.5 * cell->yAcceleration * age * age;
            double scale =
                std::max(0.0, (cell->scale + cell->scaleRange * u(gen) + cell->scaleSpeed * age) *
                                  e.scale());
            // With alpha 1, alphaSpeed -0.5 and no range, this is 0.25 at age 1.5 and 0 at age 2,
            // when the particle is dropped even if its lifetime goes on.
            double alpha = std::clamp(
                cell->color.a + cell->alphaRange * u(gen) + cell->alphaSpeed * age, 0.0, 1.0);
            double rot = (cell->spin + cell->spinRange * u(gen)) * e.spin() * age;
            // Leaving before save() keeps save and restore paired. The nested cells of an
            // invisible particle are left out as well.
            if (alpha <= 0 || scale <= 0) continue;
            canvas.save();
            // The picture is centred on 0,0 after this move, so turning and scaling happen around
            // the particle's own centre.
            canvas.translate(p.x, p.y);
            canvas.rotate(rot);
            canvas.scaleBy(scale, scale);
            if (cell->contents) {
                Size sz = cell->contents->size();
                canvas.drawImage(*cell->contents,
                                 Rect(-sz.width / 2, -sz.height / 2, sz.width, sz.height), alpha);
            } else {
                auto* cr = static_cast<cairo_t*>(canvas.beginNativeDrawing());
                cairo_arc(cr, 0, 0, 2, 0, 2 * M_PI);
                Color c = cell->color.withAlpha(1);
                cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
                cairo_fill(cr);
                canvas.endNativeDrawing();
            }
            canvas.restore();
            // Runs after restore() because p is in the layer's coordinates, not in the turned and
            // scaled ones of the particle. Nested cells get the parent's place but not its age.
            if (!cell->emitterCells.empty()) drawCells(canvas, e, cell->emitterCells, p, now);
        }
    }
}

}  // namespace

// Particles go first, so whatever Layer::draw paints lies over them.
void EmitterLayer::draw(Canvas& canvas) const {
    drawCells(canvas, *this, emitterCells(), emitterPosition(), mediaTime());
    Layer::draw(canvas);
}

namespace {

// The numeric fields of a cell, by the names key paths use.
double* field(EmitterCell& c, std::string_view key) {
    // The result points into c itself and serves both reading and writing, so one line here makes
    // a numeric field reachable both ways.
    if (key == "birthRate") return &c.birthRate;
    if (key == "lifetime") return &c.lifetime;
    if (key == "lifetimeRange") return &c.lifetimeRange;
    if (key == "velocity") return &c.velocity;
    if (key == "velocityRange") return &c.velocityRange;
    if (key == "xAcceleration") return &c.xAcceleration;
    if (key == "yAcceleration") return &c.yAcceleration;
    if (key == "zAcceleration") return &c.zAcceleration;
    if (key == "emissionLongitude") return &c.emissionLongitude;
    if (key == "emissionLatitude") return &c.emissionLatitude;
    if (key == "emissionRange") return &c.emissionRange;
    if (key == "spin") return &c.spin;
    if (key == "spinRange") return &c.spinRange;
    if (key == "scale") return &c.scale;
    if (key == "scaleRange") return &c.scaleRange;
    if (key == "scaleSpeed") return &c.scaleSpeed;
    if (key == "redRange") return &c.redRange;
    if (key == "greenRange") return &c.greenRange;
    if (key == "blueRange") return &c.blueRange;
    if (key == "alphaRange") return &c.alphaRange;
    if (key == "redSpeed") return &c.redSpeed;
    if (key == "greenSpeed") return &c.greenSpeed;
    if (key == "blueSpeed") return &c.blueSpeed;
    if (key == "alphaSpeed") return &c.alphaSpeed;
    if (key == "beginTime") return &c.beginTime;
    if (key == "duration") return &c.duration;
    return nullptr;
}

}  // namespace

// The const_cast lets the lookup be shared with the setter; the pointer is only read here.
AnimationValue EmitterCell::valueForKey(std::string_view key) const {
    if (key == "color") return color;
    if (key == "enabled") return enabled ? 1.0 : 0.0;
    if (double* f = field(const_cast<EmitterCell&>(*this), key)) return *f;
    return {};
}

bool EmitterCell::setValueForKey(std::string_view key, const AnimationValue& value) {
    if (key == "color") {
        color = value.color();
        return true;
    }
    if (key == "enabled") {
        enabled = value.number() != 0;
        return true;
    }
    if (double* f = field(*this, key)) {
        *f = value.number();
        return true;
    }
    // Tells the caller that the key named no field and the cell is unchanged.
    return false;
}

// Copying the struct copies only the pointers to nested cells, so each is then replaced by its own
// deep copy, while the picture in contents stays shared. The recursion needs a tree in which no
// cell contains itself.
std::shared_ptr<EmitterCell> EmitterCell::deepCopy() const {
    auto c = std::make_shared<EmitterCell>(*this);
    for (auto& sub : c->emitterCells)
        if (sub) sub = sub->deepCopy();
    return c;
}

std::shared_ptr<Layer> EmitterLayer::cloneProperties() const {
    // The copy constructor is protected, which rules out make_shared here.
    auto copy = std::shared_ptr<EmitterLayer>(new EmitterLayer(*this));
    // Until this loop has run, both layers point to the same cells, and a value set on one would
    // show in the other.
    for (auto& c : copy->cells_)
        if (c) c = c->deepCopy();
    return copy;
}

// For "ring.spark", finds ring in cells_, then spark among the cells of ring. The first cell with
// a matching name wins, and an empty path gives nullptr.
std::shared_ptr<EmitterCell> EmitterLayer::cellAtPath(std::string_view names) const {
    const std::vector<std::shared_ptr<EmitterCell>>* list = &cells_;
    std::shared_ptr<EmitterCell> found;
    while (!names.empty()) {
        auto dot = names.find('.');
        std::string_view name = names.substr(0, dot);
        names = dot == std::string_view::npos ? std::string_view() : names.substr(dot + 1);
        found.reset();
        for (const auto& c : *list)
            if (c && c->name == name) {
                found = c;
                break;
            }
        if (!found) return nullptr;
        list = &found->emitterCells;
    }
    return found;
}

namespace {
constexpr std::string_view kCells = "emitterCells.";

// Walks "emitterCells.a[.emitterCells.b].field" to the cell and the field name.
std::shared_ptr<EmitterCell> resolve(const std::vector<std::shared_ptr<EmitterCell>>& cells,
                                     std::string_view path, std::string_view* key) {
    // For "emitterCells.ring.emitterCells.spark.scale", the first round takes ring and passes on
    // "emitterCells.spark.scale"; the second returns spark with key "scale". The key is a view
    // into the path, written only on success.
    if (!path.starts_with(kCells)) return nullptr;
    path.remove_prefix(kCells.size());
    auto dot = path.find('.');
    // A path that ends at a cell, such as "emitterCells.ring", names no field.
    if (dot == std::string_view::npos) return nullptr;
    std::string_view name = path.substr(0, dot), rest = path.substr(dot + 1);
    for (const auto& c : cells) {
        if (!c || c->name != name) continue;
        if (rest.starts_with(kCells)) return resolve(c->emitterCells, rest, key);
        *key = rest;
        return c;
    }
    return nullptr;
}
}  // namespace

// The emitter's own names are tested before the base class, so "scale" here means the particle
// multiplier.
AnimationValue EmitterLayer::valueForKeyPath(std::string_view k) const {
    if (k == "emitterPosition") return emitterPosition_;
    if (k == "emitterSize") return emitterSize_;
    if (k == "emitterZPosition") return emitterZPosition_;
    if (k == "birthRate") return birthRate_;
    if (k == "lifetime") return lifetime_;
    if (k == "velocity") return velocity_;
    if (k == "scale") return scale_;
    if (k == "spin") return spin_;
    std::string_view key;
    // Once a cell is found its answer is final, even an empty one; without a cell the base class
    // is asked.
    if (auto cell = resolve(cells_, k, &key)) return cell->valueForKey(key);
    return Layer::valueForKeyPath(k);
}

bool EmitterLayer::setValueForKeyPath(std::string_view k, const AnimationValue& v) {
    if (k == "emitterPosition")
        emitterPosition_ = v.point();
    else if (k == "emitterSize")
        emitterSize_ = v.size();
    else if (k == "emitterZPosition")
        emitterZPosition_ = v.number();
    else if (k == "birthRate")
        birthRate_ = v.number();
    else if (k == "lifetime")
        lifetime_ = v.number();
    else if (k == "velocity")
        velocity_ = v.number();
    else if (k == "scale")
        scale_ = v.number();
    else if (k == "spin")
        spin_ = v.number();
    else if (k.starts_with(kCells)) {
        std::string_view key;
        auto cell = resolve(cells_, k, &key);
        // Fails when either the cell or its field is missing; unlike the getter, this branch does
        // not go on to the base class.
        return cell && cell->setValueForKey(key, v);
    } else
        return Layer::setValueForKeyPath(k, v);
    return true;
}

}  // namespace gfx
