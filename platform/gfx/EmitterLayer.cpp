#include "gfx/EmitterLayer.h"

namespace gfx {

namespace {

// The numeric fields of a cell, by the names key paths use.
double* field(EmitterCell& c, std::string_view key) {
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
    return false;
}

std::shared_ptr<EmitterCell> EmitterCell::deepCopy() const {
    auto c = std::make_shared<EmitterCell>(*this);
    for (auto& sub : c->emitterCells)
        if (sub) sub = sub->deepCopy();
    return c;
}

std::shared_ptr<Layer> EmitterLayer::cloneProperties() const {
    auto copy = std::shared_ptr<EmitterLayer>(new EmitterLayer(*this));
    for (auto& c : copy->cells_)
        if (c) c = c->deepCopy();
    return copy;
}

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
    if (!path.starts_with(kCells)) return nullptr;
    path.remove_prefix(kCells.size());
    auto dot = path.find('.');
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
    if (auto cell = resolve(cells_, k, &key)) return cell->valueForKey(key);
    return Layer::valueForKeyPath(k);
}

bool EmitterLayer::setValueForKeyPath(std::string_view k, const AnimationValue& v) {
    if (k == "emitterPosition") emitterPosition_ = v.point();
    else if (k == "emitterSize") emitterSize_ = v.size();
    else if (k == "emitterZPosition") emitterZPosition_ = v.number();
    else if (k == "birthRate") birthRate_ = v.number();
    else if (k == "lifetime") lifetime_ = v.number();
    else if (k == "velocity") velocity_ = v.number();
    else if (k == "scale") scale_ = v.number();
    else if (k == "spin") spin_ = v.number();
    else if (k.starts_with(kCells)) {
        std::string_view key;
        auto cell = resolve(cells_, k, &key);
        return cell && cell->setValueForKey(key, v);
    } else return Layer::setValueForKeyPath(k, v);
    return true;
}

}  // namespace gfx
