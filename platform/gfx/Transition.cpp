#include "gfx/Transition.h"

#include "gfx/Image.h"
#include "gfx/Renderer.h"

namespace gfx {

void Transition::willStart(const Layer& layer) {
    // At the device's scale, so the old content is as sharp as the window shows it.
    if (!snapshot_) snapshot_ = Renderer::renderContent(layer, Image::preferredScale());
}

}  // namespace gfx
