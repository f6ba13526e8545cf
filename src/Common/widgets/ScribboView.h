#pragma once
// ScribboView: a transparent layer on which the user marks up a screenshot with a finger: free
// pen strokes, lines, rectangles and ellipses, in one colour, width and opacity at a time, with
// undo, redo and clear.
//
// Finished strokes are flattened into one cached image, so a finger movement only redraws the
// cached image and the stroke in progress, however many strokes the picture holds. The list of
// strokes is kept as well: undo and redo rebuild the image from it.
//
// Strokes may also start outside the view: while a long-pressable text view keeps the touch it
// posts "DidFingerMoved" (user info "point1" = from, "point2" = to, in the form of pointValue())
// and "DidFingerTouchesEnded"; a screen starts the stroke with initCurrentTool() and the view
// draws what follows.

#include <memory>
#include <optional>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "ui/View.h"

namespace base {
struct Notification;
class Value;
}  // namespace base

class ScribboTool;
class ScribboView;

// Both calls are optional. The tool is the stroke that begins or has just ended.
class ScribboViewDelegate {
  public:
    virtual ~ScribboViewDelegate() = default;
    virtual void drawingView_willBeginDrawUsingTool(ScribboView& view, ScribboTool& tool) {
        (void)view;
        (void)tool;
    }
    virtual void drawingView_didEndDrawUsingTool(ScribboView& view, ScribboTool& tool) {
        (void)view;
        (void)tool;
    }
};

class ScribboView : public ui::View {
  public:
    using ToolList = std::vector<std::shared_ptr<ScribboTool>>;

    static std::shared_ptr<ScribboView> create(const gfx::Rect& frame = {}) {
        return make<ScribboView>(frame);
    }
    explicit ScribboView(const gfx::Rect& frame = {}) : ui::View(frame) {}
    ~ScribboView() override;
    std::string className() const override { return "ScribboView"; }

    // The kind of tool for the next stroke: 0 pen, 1 line, 2 rectangle, 3 filled rectangle,
    // 4 ellipse, 5 filled ellipse. Another kind draws nothing.
    long long drawTool() const { return drawTool_; }
    void setDrawTool(long long kind) { drawTool_ = kind; }
    const gfx::Color& lineColor() const { return lineColor_; }
    void setLineColor(const gfx::Color& color) { lineColor_ = color; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    double lineAlpha() const { return lineAlpha_; }
    void setLineAlpha(double alpha) { lineAlpha_ = alpha; }
    std::shared_ptr<ScribboViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ScribboViewDelegate>& delegate) { delegate_ = delegate; }
    // The finished strokes flattened; null before the first one.
    const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image) { image_ = std::move(image); }

    // The finished strokes in drawing order, the stroke in progress last.
    const ToolList& pathArray() const { return pathArray_; }
    // The undone strokes, the most recently undone last.
    const ToolList& bufferArray() const { return bufferArray_; }
    // The stroke in progress; null between strokes.
    const std::shared_ptr<ScribboTool>& currentTool() const { return currentTool_; }

    // Starts a stroke of the current kind, width, colour and opacity at `point`.
    void initCurrentTool(gfx::Point point);
    // Moves the stroke in progress and redraws.
    void drawLineFormPoint_toPoint(gfx::Point from, gfx::Point to);
    void handleDidFingerMoved(const base::Notification& notification);
    // Folds the stroke in progress into the cached image and ends it.
    void actionForTouchesEnd();
    // Asks the screen to close the drawing panel ("CloseDrawingPanel").
    void close();

    void undoLatestStep();
    void redoLatestStep();
    bool canUndo() const { return !pathArray_.empty(); }
    bool canRedo() const { return !bufferArray_.empty(); }
    std::size_t undoSteps() const { return bufferArray_.size(); }
    void clear();
    // Rebuilds the cached image from every stroke (redrawAll), or adds the stroke in progress
    // on top of it.
    void updateCacheImage(bool redrawAll);

    // The form "point1" and "point2" take in "DidFingerMoved": {"x": number, "y": number}.
    static base::Value pointValue(gfx::Point point);
    // Null when the value is not a point of that form.
    static std::optional<gfx::Point> pointFromValue(const base::Value& value);

    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void touchesBegan(const ui::TouchSet& touches, ui::Event* event) override;
    void touchesMoved(const ui::TouchSet& touches, ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, ui::Event* event) override;
    void touchesCancelled(const ui::TouchSet& touches, ui::Event* event) override;

  protected:
    void setUp() override;

  private:
    void moveWithTouches(const ui::TouchSet& touches);

    long long drawTool_ = 0;
    std::weak_ptr<ScribboViewDelegate> delegate_;
    gfx::Color lineColor_ = gfx::Color::black();
    double lineWidth_ = 10;
    double lineAlpha_ = 1;
    gfx::ImagePtr image_;
    // A picture of the first finished strokes, all but the last few, that rebuilding the cached
    // image starts from while those strokes still begin the list: undo and redo then redraw
    // only the strokes after it.
    gfx::ImagePtr checkpoint_;
    gfx::Size checkpointSize_;  // the view's size and the screen's scale it was drawn at
    double checkpointScale_ = 0;
    ToolList checkpointTools_;
    ToolList pathArray_;
    ToolList bufferArray_;
    std::shared_ptr<ScribboTool> currentTool_;
};
