#pragma once
// gfx::GradientLayer: fills its bounds with a colour gradient. Points are in unit coordinates
// of the bounds (default top centre to bottom centre); locations (0..1) place the colours, and
// are spread evenly when missing.

#include <vector>

#include "gfx/Layer.h"

namespace gfx {

enum class GradientType { Axial, Radial };

class GradientLayer : public Layer {
  public:
    static std::shared_ptr<GradientLayer> create() { return std::make_shared<GradientLayer>(); }
    GradientLayer() = default;
    std::string className() const override { return "GradientLayer"; }
    // Fills the bounds with the gradient.
    void draw(Canvas& canvas) const override;
    // Points and colours animate: the gradient is drawn afresh every frame.
    bool cachesContent() const override { return false; }

    const std::vector<Color>& colors() const { return colors_; }
    void setColors(std::vector<Color> c) { colors_ = std::move(c); }
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> l) { locations_ = std::move(l); }
    Point startPoint() const { return startPoint_; }
    void setStartPoint(Point p) { startPoint_ = p; }
    Point endPoint() const { return endPoint_; }
    void setEndPoint(Point p) { endPoint_ = p; }
    GradientType type() const { return type_; }
    void setType(GradientType t) { type_ = t; }

    // Adds "startPoint", "endPoint".
    AnimationValue valueForKeyPath(std::string_view keyPath) const override;
    bool setValueForKeyPath(std::string_view keyPath, const AnimationValue& value) override;

  protected:
    std::shared_ptr<Layer> cloneProperties() const override {
        return std::shared_ptr<GradientLayer>(new GradientLayer(*this));
    }
    GradientLayer(const GradientLayer&) = default;

  private:
    std::vector<Color> colors_;
    std::vector<double> locations_;
    Point startPoint_{0.5, 0};
    Point endPoint_{0.5, 1};
    GradientType type_ = GradientType::Axial;
};

}  // namespace gfx
