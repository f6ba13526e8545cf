/*
 * Draws a view's layer tree into an image and can encode that image to disk. The file writer uses
 * the same renderer as the in-memory calls, and a step that yields nothing ends the call before
 * the disk is written.
 */
#include "src/Common/widgets/UIView_Export.h"

#include <filesystem>

#include "base/FileManager.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/Renderer.h"
#include "ui/View.h"

namespace UIView_Export {

std::shared_ptr<const gfx::Image> renderToImage(const ui::View& view, float scale) {
    // The negated comparison also turns away NaN, which `scale <= 0` would let through.
    if (!(scale > 0)) return nullptr;
    const gfx::Size size = view.bounds().size;
    if (!(size.width > 0) || !(size.height > 0)) return nullptr;
    return gfx::Renderer::render(*view.layer(), scale);
}

std::shared_ptr<const gfx::Image> renderToImage(const ui::View& view) {
    return renderToImage(view, 1.0f);
}

bool writeToFileAtPath_scale(const ui::View& view, const std::string& path, float scale) {
    if (path.empty()) return false;
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare name such as "card.png" has an empty parent path, so the check falls on the working
    // directory.
    if (folder.empty()) folder = ".";
    if (!base::FileManager::isDirectory(folder)) return false;
    auto picture = renderToImage(view, scale);
    if (!picture) return false;
    const bool png = std::filesystem::path(path).extension() == ".png";
    std::vector<uint8_t> bytes = png ? picture->pngData() : picture->jpegData(1.0);
    if (bytes.empty()) return false;
    // The answer is the write's own: a full disk or a folder in the way is a failure.
    return base::FileManager::writeFileAtomically(path, bytes);
}

}  // namespace UIView_Export
