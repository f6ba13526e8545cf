/*
 * Sets a top-to-bottom gradient; in a 50-point cell the separator blend takes the last point.
 */
#include "src/Common/widgets/BTGradientLayer.h"

BTGradientLayer::BTGradientLayer() {
    setStartPoint({0.5, 0});
    setEndPoint({0.5, 1});
    setColors({upperGradient(), lowerGradient(), seperatorColor()});
    setLocations({0, 0.98, 1});
}
