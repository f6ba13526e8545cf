#include "gfx/GradientLayer.h"

namespace gfx {

AnimationValue GradientLayer::valueForKeyPath(std::string_view k) const {
    if (k == "startPoint") return startPoint_;
    if (k == "endPoint") return endPoint_;
    return Layer::valueForKeyPath(k);
}

bool GradientLayer::setValueForKeyPath(std::string_view k, const AnimationValue& v) {
    if (k == "startPoint") startPoint_ = v.point();
    else if (k == "endPoint") endPoint_ = v.point();
    else return Layer::setValueForKeyPath(k, v);
    return true;
}

}  // namespace gfx
