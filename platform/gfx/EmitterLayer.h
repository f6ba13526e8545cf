#pragma once
// gfx::EmitterLayer: a particle emitter described by named cells (confetti, sparks, rings).
// The model is what the app sets and animates: cell values are reachable by key path
// ("emitterCells.<name>.birthRate", nested cells as "emitterCells.a.emitterCells.b.scale").
// The renderer draws a deterministic snapshot of the particles alive at the current time.

#include <memory>
#include <string>
#include <vector>

#include "gfx/Layer.h"

namespace gfx {

// One kind of particle: how many are born per second, how long they live, how they move,
// turn, grow and fade, and their picture and colour. Nested cells are emitted by particles.
struct EmitterCell {
    std::string name;
    bool enabled = true;
    double birthRate = 0;
    double lifetime = 0;
    double lifetimeRange = 0;
    double velocity = 0;
    double velocityRange = 0;
    double xAcceleration = 0;
    double yAcceleration = 0;
    double zAcceleration = 0;
    double emissionLongitude = 0;
    double emissionLatitude = 0;
    double emissionRange = 0;
    double spin = 0;
    double spinRange = 0;
    double scale = 1;
    double scaleRange = 0;
    double scaleSpeed = 0;
    Color color = Color::white();
    double redRange = 0, greenRange = 0, blueRange = 0, alphaRange = 0;
    double redSpeed = 0, greenSpeed = 0, blueSpeed = 0, alphaSpeed = 0;
    double beginTime = 0;
    double duration = 0;
    std::shared_ptr<const Image> contents;
    std::vector<std::shared_ptr<EmitterCell>> emitterCells;

    static std::shared_ptr<EmitterCell> create(std::string name = {}) {
        auto c = std::make_shared<EmitterCell>();
        c->name = std::move(name);
        return c;
    }
    // A numeric field by name ("birthRate", "velocity", ...); nil when unknown.
    AnimationValue valueForKey(std::string_view key) const;
    bool setValueForKey(std::string_view key, const AnimationValue& value);
    std::shared_ptr<EmitterCell> deepCopy() const;
};

enum class EmitterShape { Point, Line, Rectangle, Circle, Cuboid, Sphere };
enum class EmitterMode { Points, Outline, Surface, Volume };
enum class EmitterRenderMode { Unordered, OldestFirst, OldestLast, BackToFront, Additive };

class EmitterLayer : public Layer {
  public:
    static std::shared_ptr<EmitterLayer> create() { return std::make_shared<EmitterLayer>(); }
    EmitterLayer() = default;
    std::string className() const override { return "EmitterLayer"; }
    // The particles alive at the current clock time.
    void draw(Canvas& canvas) const override;
    // Particles move with the clock: they are drawn afresh every frame.
    bool cachesContent() const override { return false; }

    const std::vector<std::shared_ptr<EmitterCell>>& emitterCells() const { return cells_; }
    void setEmitterCells(std::vector<std::shared_ptr<EmitterCell>> cells) {
        cells_ = std::move(cells);
    }
    Point emitterPosition() const { return emitterPosition_; }
    void setEmitterPosition(Point p) { emitterPosition_ = p; }
    double emitterZPosition() const { return emitterZPosition_; }
    void setEmitterZPosition(double z) { emitterZPosition_ = z; }
    Size emitterSize() const { return emitterSize_; }
    void setEmitterSize(Size s) { emitterSize_ = s; }
    EmitterShape emitterShape() const { return emitterShape_; }
    void setEmitterShape(EmitterShape s) { emitterShape_ = s; }
    EmitterMode emitterMode() const { return emitterMode_; }
    void setEmitterMode(EmitterMode m) { emitterMode_ = m; }
    EmitterRenderMode renderMode() const { return renderMode_; }
    void setRenderMode(EmitterRenderMode m) { renderMode_ = m; }
    // Multipliers applied to every cell.
    double birthRate() const { return birthRate_; }
    void setBirthRate(double r) { birthRate_ = r; }
    double lifetime() const { return lifetime_; }
    void setLifetime(double l) { lifetime_ = l; }
    double velocity() const { return velocity_; }
    void setVelocity(double v) { velocity_ = v; }
    double scale() const { return scale_; }
    void setScale(double s) { scale_ = s; }
    double spin() const { return spin_; }
    void setSpin(double s) { spin_ = s; }
    unsigned seed() const { return seed_; }
    void setSeed(unsigned s) { seed_ = s; }
    // When the emitter started (clock time); particles are simulated from it. Set on the first
    // add to a layer tree that is drawn, or explicitly.
    double emitterStartTime() const { return startTime_; }
    void setEmitterStartTime(double t) { startTime_ = t; }

    // The cell reached by a dotted path of names ("ring", "ring.spark"); nullptr when none.
    std::shared_ptr<EmitterCell> cellAtPath(std::string_view names) const;

    // Adds "emitterPosition", "emitterSize", "birthRate", "lifetime", "velocity", "scale",
    // "spin" and "emitterCells.<name>[.emitterCells.<name>...].<field>".
    AnimationValue valueForKeyPath(std::string_view keyPath) const override;
    bool setValueForKeyPath(std::string_view keyPath, const AnimationValue& value) override;

  protected:
    std::shared_ptr<Layer> cloneProperties() const override;
    EmitterLayer(const EmitterLayer&) = default;

  private:
    std::vector<std::shared_ptr<EmitterCell>> cells_;
    Point emitterPosition_;
    double emitterZPosition_ = 0;
    Size emitterSize_;
    EmitterShape emitterShape_ = EmitterShape::Point;
    EmitterMode emitterMode_ = EmitterMode::Volume;
    EmitterRenderMode renderMode_ = EmitterRenderMode::Unordered;
    double birthRate_ = 1, lifetime_ = 1, velocity_ = 1, scale_ = 1, spin_ = 1;
    unsigned seed_ = 0;
    double startTime_ = 0;
};

}  // namespace gfx
