#pragma once
// UIView_Export: a view written out as a picture file (a page kept as a picture for the lesson
// history, a card shared with students). Free functions named after the view category.

#include <string>

namespace ui {
class View;
}

namespace UIView_Export {

// Renders the view at `scale` (pixels per point) and writes it to `path`: PNG when the path ends
// in ".png" (any letter case), otherwise JPEG at full quality. The folder is the caller's: a
// missing one is not made. False, and nothing written, for an empty view, a scale that is not
// positive or a file that cannot be written.
bool writeToFileAtPath_scale(const ui::View& view, const std::string& path, float scale);

}  // namespace UIView_Export
