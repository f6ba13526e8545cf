#pragma once
// gfx::ShapeLayer: a layer that fills and strokes a path (in its bounds coordinates).
// strokeStart/strokeEnd (0..1) draw only that part of the path's length, which is what
// progress rings animate.

#include "gfx/Canvas.h"  // LineCap, LineJoin
#include "gfx/Layer.h"
#include "gfx/Path.h"  // FillRule

namespace gfx {

class ShapeLayer : public Layer {
  public:
    static std::shared_ptr<ShapeLayer> create() { return std::make_shared<ShapeLayer>(); }
    ShapeLayer() = default;
    std::string className() const override { return "ShapeLayer"; }
    // Fills, then strokes, the path; it is not clipped to the bounds.
    void draw(Canvas& canvas) const override;
    // Stroke ends and colours animate: the shape is drawn afresh every frame.
    bool cachesContent() const override { return false; }

    const std::shared_ptr<const Path>& path() const { return path_; }
    void setPath(std::shared_ptr<const Path> path) { path_ = std::move(path); }
    // Fill: opaque black by default; clear for none.
    const Color& fillColor() const { return fillColor_; }
    void setFillColor(const Color& c) { fillColor_ = c; }
    // Stroke: none (clear) by default.
    const Color& strokeColor() const { return strokeColor_; }
    void setStrokeColor(const Color& c) { strokeColor_ = c; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w) { lineWidth_ = w; }
    LineCap lineCap() const { return lineCap_; }
    void setLineCap(LineCap c) { lineCap_ = c; }
    LineJoin lineJoin() const { return lineJoin_; }
    void setLineJoin(LineJoin j) { lineJoin_ = j; }
    double strokeStart() const { return strokeStart_; }
    void setStrokeStart(double s) { strokeStart_ = s; }
    double strokeEnd() const { return strokeEnd_; }
    void setStrokeEnd(double e) { strokeEnd_ = e; }
    FillRule fillRule() const { return fillRule_; }
    void setFillRule(FillRule r) { fillRule_ = r; }

    // Adds "strokeStart", "strokeEnd", "lineWidth", "fillColor", "strokeColor".
    AnimationValue valueForKeyPath(std::string_view keyPath) const override;
    bool setValueForKeyPath(std::string_view keyPath, const AnimationValue& value) override;

  protected:
    std::shared_ptr<Layer> cloneProperties() const override {
        return std::shared_ptr<ShapeLayer>(new ShapeLayer(*this));
    }
    ShapeLayer(const ShapeLayer&) = default;

  private:
    std::shared_ptr<const Path> path_;
    Color fillColor_ = Color::black();
    Color strokeColor_ = Color::clear();
    double lineWidth_ = 1;
    LineCap lineCap_ = LineCap::Butt;
    LineJoin lineJoin_ = LineJoin::Miter;
    double strokeStart_ = 0;
    double strokeEnd_ = 1;
    FillRule fillRule_ = FillRule::NonZero;
};

}  // namespace gfx
