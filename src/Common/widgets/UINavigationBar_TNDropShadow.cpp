/*
 * Sets up a navigation bar's layer to cast a rectangular shadow.
 */
#include "src/Common/widgets/UINavigationBar_TNDropShadow.h"

#include "gfx/Layer.h"
#include "gfx/Path.h"
#include "ui/NavigationBar.h"

void UINavigationBar_TNDropShadow::dropShadowWithOffset_radius_color_opacity(
    ui::NavigationBar& bar, gfx::Size offset, double radius, const gfx::Color& color,
    double opacity) {
    gfx::Layer& layer = bar.layerRef();
    auto path = std::make_shared<gfx::Path>();
    // The path keeps the bounds of this moment, so a bar resized later needs another call.
    path->addRect(bar.bounds());
    layer.setShadowPath(path);
    layer.setShadowColor(color);
    layer.setShadowOffset(offset);
    layer.setShadowRadius(radius);
    layer.setShadowOpacity(opacity);
    // Masking would clip the shadow, which falls outside the bounds.
    layer.setMasksToBounds(false);
}
