#pragma once
// gfx::AnimationValue: the value of an animatable layer property (a number, point, size,
// rectangle, colour or 3-D transform), as read and written by key path and carried by
// animations' from/to/by values. Nil means "no value" (an unset from/to/by).

#include <variant>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Transform3D.h"

namespace gfx {

class AnimationValue {
  public:
    AnimationValue() = default;
    AnimationValue(double v) : v_(v) {}
    AnimationValue(int v) : v_(double(v)) {}
    AnimationValue(Point v) : v_(v) {}
    AnimationValue(Size v) : v_(v) {}
    AnimationValue(Rect v) : v_(v) {}
    AnimationValue(Color v) : v_(v) {}
    AnimationValue(Transform3D v) : v_(v) {}
    AnimationValue(const AffineTransform& v) : v_(Transform3D::fromAffine(v)) {}

    bool isNil() const { return v_.index() == 0; }
    explicit operator bool() const { return !isNil(); }
    bool isNumber() const { return std::holds_alternative<double>(v_); }
    bool isPoint() const { return std::holds_alternative<Point>(v_); }
    bool isSize() const { return std::holds_alternative<Size>(v_); }
    bool isRect() const { return std::holds_alternative<Rect>(v_); }
    bool isColor() const { return std::holds_alternative<Color>(v_); }
    bool isTransform() const { return std::holds_alternative<Transform3D>(v_); }

    // The payload, or a zero value when the kind differs.
    double number() const { return isNumber() ? std::get<double>(v_) : 0.0; }
    Point point() const { return isPoint() ? std::get<Point>(v_) : Point(); }
    Size size() const { return isSize() ? std::get<Size>(v_) : Size(); }
    Rect rect() const { return isRect() ? std::get<Rect>(v_) : Rect(); }
    Color color() const { return isColor() ? std::get<Color>(v_) : Color(); }
    Transform3D transform() const {
        return isTransform() ? std::get<Transform3D>(v_) : Transform3D();
    }

    bool operator==(const AnimationValue& o) const { return v_ == o.v_; }

    // Linear interpolation between values of one kind (transforms that are 2-D interpolate their
    // scale, rotation and translation); values of different kinds jump at t = 0.5.
    static AnimationValue interpolate(const AnimationValue& a, const AnimationValue& b, double t);
    // a + b (and a - b) for numbers, points, sizes, rects and colours; transforms concatenate.
    static AnimationValue add(const AnimationValue& a, const AnimationValue& b);
    static AnimationValue subtract(const AnimationValue& a, const AnimationValue& b);

  private:
    std::variant<std::monostate, double, Point, Size, Rect, Color, Transform3D> v_;
};

}  // namespace gfx
