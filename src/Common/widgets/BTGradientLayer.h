#pragma once
// BTGradientLayer: the themed cell's background: a pale vertical band that ends in a thin darker
// separator line at the bottom.

#include <memory>

#include "gfx/Color.h"
#include "gfx/GradientLayer.h"

class BTGradientLayer : public gfx::GradientLayer {
  public:
    static std::shared_ptr<BTGradientLayer> create() { return std::make_shared<BTGradientLayer>(); }
    BTGradientLayer();
    std::string className() const override { return "BTGradientLayer"; }

    static gfx::Color upperGradient() { return {0.976, 0.976, 0.937, 1}; }
    static gfx::Color lowerGradient() { return {0.969, 0.976, 0.878, 1}; }
    static gfx::Color seperatorColor() { return {0.753, 0.749, 0.698, 1}; }
};
