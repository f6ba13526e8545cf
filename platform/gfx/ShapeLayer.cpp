#include "gfx/ShapeLayer.h"

namespace gfx {

AnimationValue ShapeLayer::valueForKeyPath(std::string_view k) const {
    if (k == "strokeStart") return strokeStart_;
    if (k == "strokeEnd") return strokeEnd_;
    if (k == "lineWidth") return lineWidth_;
    if (k == "fillColor") return fillColor_;
    if (k == "strokeColor") return strokeColor_;
    return Layer::valueForKeyPath(k);
}

bool ShapeLayer::setValueForKeyPath(std::string_view k, const AnimationValue& v) {
    if (k == "strokeStart") strokeStart_ = v.number();
    else if (k == "strokeEnd") strokeEnd_ = v.number();
    else if (k == "lineWidth") lineWidth_ = v.number();
    else if (k == "fillColor") fillColor_ = v.color();
    else if (k == "strokeColor") strokeColor_ = v.color();
    else return Layer::setValueForKeyPath(k, v);
    return true;
}

}  // namespace gfx
