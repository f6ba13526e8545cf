/*
 * Turns finger movements into strokes and paints them on a canvas. The pen gathers its movements
 * in a path, while the line, rectangle and ellipse keep two points and work out their geometry
 * when drawn. Drawing sets alpha and colour between a save and a restore, so one stroke's settings
 * do not leak into the next.
 */
#include "src/Common/tools/ScribboTools.h"

#include <algorithm>
#include <cmath>

#include "gfx/Canvas.h"

void ScribboPenTool::setInitialPoint(gfx::Point point) {
    path_.moveTo(point);
}

void ScribboPenTool::moveFromPoint_toPoint(gfx::Point from, gfx::Point to) {
    // A movement reported before any starting point begins the line where it starts.
    if (path_.isEmpty()) path_.moveTo(from);
    // Ending at midpoints makes the joins smooth. Moving (0,0) to (10,0) ends at (5,0); moving on
    // to (10,10) then curves from (5,0) to (10,5), with the corner (10,0) as control point.
    path_.quadCurveTo(from, {(from.x + to.x) / 2, (from.y + to.y) / 2});
}

void ScribboPenTool::draw(gfx::Canvas& canvas) const {
    if (path_.isEmpty()) return;
    canvas.save();
    canvas.setBlendMode(gfx::BlendMode::Normal);
    canvas.setAlpha(lineAlpha());
    canvas.setStrokeColor(lineColor());
    canvas.setLineWidth(lineWidth());
    canvas.setLineCap(gfx::LineCap::Round);
    canvas.setLineJoin(gfx::LineJoin::Round);
    canvas.stroke(path_);
    canvas.restore();
}

// The minimum and the absolute difference keep the size from going negative: a drag from (50,20)
// to (10,80) gives origin (10,20), width 40 and height 60.
gfx::Rect ScribboShapeTool::spannedRect() const {
    return gfx::Rect(std::min(firstPoint_.x, lastPoint_.x), std::min(firstPoint_.y, lastPoint_.y),
                     std::fabs(lastPoint_.x - firstPoint_.x),
                     std::fabs(lastPoint_.y - firstPoint_.y));
}

void ScribboLineTool::draw(gfx::Canvas& canvas) const {
    canvas.save();
    canvas.setAlpha(lineAlpha());
    canvas.setStrokeColor(lineColor());
    canvas.setLineCap(gfx::LineCap::Round);
    canvas.setLineWidth(lineWidth());
    // Uses the two points themselves, since the spanned rect no longer tells which diagonal was
    // drawn.
    canvas.strokeLine(firstPoint(), lastPoint());
    canvas.restore();
}

void ScribboRectangleTool::draw(gfx::Canvas& canvas) const {
    canvas.save();
    canvas.setAlpha(lineAlpha());
    if (fill_) {
        canvas.setFillColor(lineColor());
        canvas.fillRect(spannedRect());
    } else {
        canvas.setStrokeColor(lineColor());
        canvas.setLineWidth(lineWidth());
        canvas.strokeRect(spannedRect());
    }
    canvas.restore();
}

void ScribboEllipseTool::draw(gfx::Canvas& canvas) const {
    canvas.save();
    canvas.setAlpha(lineAlpha());
    if (fill_) {
        canvas.setFillColor(lineColor());
        canvas.fillEllipse(spannedRect());
    } else {
        canvas.setStrokeColor(lineColor());
        canvas.setLineWidth(lineWidth());
        canvas.strokeEllipse(spannedRect());
    }
    canvas.restore();
}

// Makes a new tool on each call, because a tool holds the points of a single stroke. Callers must
// check for null before using the result.
std::shared_ptr<ScribboTool> makeScribboTool(long long kind) {
    switch (kind) {
        case 0:
            return std::make_shared<ScribboPenTool>();
        case 1:
            return std::make_shared<ScribboLineTool>();
        case 2:
            return std::make_shared<ScribboRectangleTool>(false);
        case 3:
            return std::make_shared<ScribboRectangleTool>(true);
        case 4:
            return std::make_shared<ScribboEllipseTool>(false);
        case 5:
            return std::make_shared<ScribboEllipseTool>(true);
        default:
            return nullptr;
    }
}
