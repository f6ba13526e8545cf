/*
 * Checks its arguments and the target folder before the costly rendering, then encodes the layer's
 * picture and writes it atomically.
 */
#include "src/Common/UIView_Export.h"

#include <filesystem>

#include "base/FileManager.h"
#include "base/Strings.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/Renderer.h"
#include "ui/View.h"

namespace UIView_Export {

bool writeToFileAtPath_scale(const ui::View& view, const std::string& path, float scale) {
    // The negated comparison refuses NaN as well as zero and negative scales.
    if (path.empty() || !(scale > 0)) return false;
    gfx::Size size = view.bounds().size;
    if (!(size.width > 0) || !(size.height > 0)) return false;
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare name such as "card.png" has no parent path, so the current directory is checked.
    if (folder.empty()) folder = ".";
    if (!base::FileManager::isDirectory(folder)) return false;
    auto picture = gfx::Renderer::render(*view.layer(), scale);
    if (!picture) return false;
    bool png = base::lowercased(path).ends_with(".png");
    std::vector<uint8_t> bytes = png ? picture->pngData() : picture->jpegData(1.0);
    if (bytes.empty()) return false;
    return base::FileManager::writeFileAtomically(path, bytes);
}

}  // namespace UIView_Export
