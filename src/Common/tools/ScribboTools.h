#pragma once
// The drawing tools of ScribboView. A tool is one stroke: it is given the point where the finger
// came down, then every finger movement, and draws itself into a canvas in its own colour, width
// and opacity. The view keeps finished tools to rebuild its picture on undo and redo.

#include <memory>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Path.h"

namespace gfx {
class Canvas;
}

class ScribboTool {
  public:
    virtual ~ScribboTool() = default;

    virtual void setInitialPoint(gfx::Point point) = 0;
    virtual void moveFromPoint_toPoint(gfx::Point from, gfx::Point to) = 0;
    virtual void draw(gfx::Canvas& canvas) const = 0;

    const gfx::Color& lineColor() const { return lineColor_; }
    void setLineColor(const gfx::Color& color) { lineColor_ = color; }
    double lineAlpha() const { return lineAlpha_; }
    void setLineAlpha(double alpha) { lineAlpha_ = alpha; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }

  private:
    gfx::Color lineColor_ = gfx::Color::black();
    double lineAlpha_ = 1;
    double lineWidth_ = 10;
};

// A free stroke, smoothed: each movement adds a quadratic curve to the midpoint of the movement,
// bent by its start, so a fast finger still gives a round line.
class ScribboPenTool : public ScribboTool {
  public:
    void setInitialPoint(gfx::Point point) override;
    void moveFromPoint_toPoint(gfx::Point from, gfx::Point to) override;
    void draw(gfx::Canvas& canvas) const override;

    const gfx::Path& path() const { return path_; }

  private:
    gfx::Path path_;
};

// The shape tools span the first point and the latest finger position.
class ScribboShapeTool : public ScribboTool {
  public:
    // The last point starts at the first one, so a stroke that ends without any movement is a
    // dot where the finger was, not a shape reaching to the view's corner.
    void setInitialPoint(gfx::Point point) override {
        firstPoint_ = point;
        lastPoint_ = point;
    }
    void moveFromPoint_toPoint(gfx::Point from, gfx::Point to) override {
        (void)from;
        lastPoint_ = to;
    }

    gfx::Point firstPoint() const { return firstPoint_; }
    gfx::Point lastPoint() const { return lastPoint_; }

  protected:
    // The rect from the first point to the last, whichever way the finger went.
    gfx::Rect spannedRect() const;

  private:
    gfx::Point firstPoint_;
    gfx::Point lastPoint_;
};

class ScribboLineTool : public ScribboShapeTool {
  public:
    void draw(gfx::Canvas& canvas) const override;
};

class ScribboRectangleTool : public ScribboShapeTool {
  public:
    explicit ScribboRectangleTool(bool fill = false) : fill_(fill) {}
    void draw(gfx::Canvas& canvas) const override;
    bool fill() const { return fill_; }
    void setFill(bool fill) { fill_ = fill; }

  private:
    bool fill_ = false;
};

class ScribboEllipseTool : public ScribboShapeTool {
  public:
    explicit ScribboEllipseTool(bool fill = false) : fill_(fill) {}
    void draw(gfx::Canvas& canvas) const override;
    bool fill() const { return fill_; }
    void setFill(bool fill) { fill_ = fill; }

  private:
    bool fill_ = false;
};

// The tool of a kind: 0 pen, 1 line, 2 rectangle, 3 filled rectangle, 4 ellipse, 5 filled
// ellipse. Null for any other kind.
std::shared_ptr<ScribboTool> makeScribboTool(long long kind);
