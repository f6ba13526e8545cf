#pragma once
// UIView_Export: a view as a picture, in memory or written to a file (a page kept as a picture for
// the lesson history, a card shared with students). Free functions named after the view category.

#include <memory>
#include <string>

namespace gfx {
class Image;
}
namespace ui {
class View;
}

namespace UIView_Export {

// The view's layer tree drawn into a clear picture of the view's size at `scale` (pixels per
// point). Null for an empty view or a scale that is not positive.
std::shared_ptr<const gfx::Image> renderToImage(const ui::View& view, float scale);
std::shared_ptr<const gfx::Image> renderToImage(const ui::View& view);  // scale 1

// Renders the view at `scale` and writes it to `path`: PNG when the extension is "png" in small
// letters, otherwise JPEG at full quality. True only when the file was written; false, and
// nothing written, for an empty path or view, a scale that is not positive, a missing folder or
// a write that failed. The folder is the caller's: a missing one is not made.
bool writeToFileAtPath_scale(const ui::View& view, const std::string& path, float scale);

}  // namespace UIView_Export
