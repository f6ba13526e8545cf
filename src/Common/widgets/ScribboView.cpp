#include "src/Common/widgets/ScribboView.h"

#include <algorithm>
#include <cmath>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "gfx/Canvas.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/ScribboTools.h"
#include "ui/Screen.h"
#include "ui/Touch.h"

void ScribboView::setUp() {
    ui::View::setUp();
    setBackgroundColor(gfx::Color::clear());
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(sharedAs<ScribboView>(), notify::kDidFingerMoved,
                       &ScribboView::handleDidFingerMoved);
    std::weak_ptr<ScribboView> weak = sharedAs<ScribboView>();
    center.addObserver(this, notify::kDidFingerTouchesEnded, [weak](const base::Notification&) {
        if (auto self = weak.lock()) self->actionForTouchesEnd();
    });
}

ScribboView::~ScribboView() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void ScribboView::initCurrentTool(gfx::Point point) {
    auto tool = makeScribboTool(drawTool_);
    if (!tool) return;
    tool->setLineWidth(lineWidth_);
    tool->setLineColor(lineColor_);
    tool->setLineAlpha(lineAlpha_);
    currentTool_ = tool;
    pathArray_.push_back(tool);
    tool->setInitialPoint(point);
}

void ScribboView::drawLineFormPoint_toPoint(gfx::Point from, gfx::Point to) {
    // Movements that reach the view with no stroke begun (an unknown tool kind, or a finger
    // that came down before the panel opened) have nothing to move.
    if (!currentTool_) return;
    currentTool_->moveFromPoint_toPoint(from, to);
    setNeedsDisplay();
}

void ScribboView::handleDidFingerMoved(const base::Notification& notification) {
    auto from = pointFromValue(notification.userInfo.get("point1"));
    auto to = pointFromValue(notification.userInfo.get("point2"));
    if (!from || !to) return;
    drawLineFormPoint_toPoint(*from, *to);
}

void ScribboView::actionForTouchesEnd() {
    // Only a stroke in progress ends: another panel's finger lifting, or a second end, leaves
    // this picture and its redo buffer alone.
    if (!currentTool_) return;
    updateCacheImage(false);
    bufferArray_.clear();
    auto ended = std::move(currentTool_);
    currentTool_ = nullptr;
    if (auto d = delegate()) d->drawingView_didEndDrawUsingTool(*this, *ended);
    setNeedsDisplay();
}

void ScribboView::close() {
    base::NotificationCenter::defaultCenter().post(notify::kCloseDrawingPanel);
}

void ScribboView::undoLatestStep() {
    if (!canUndo()) return;
    bufferArray_.push_back(pathArray_.back());
    pathArray_.pop_back();
    updateCacheImage(true);
    setNeedsDisplay();
}

void ScribboView::redoLatestStep() {
    if (!canRedo()) return;
    pathArray_.push_back(bufferArray_.back());
    bufferArray_.pop_back();
    updateCacheImage(true);
    setNeedsDisplay();
}

void ScribboView::clear() {
    pathArray_.clear();
    bufferArray_.clear();
    updateCacheImage(true);
    setNeedsDisplay();
}

namespace {
// How many finished strokes the checkpoint leaves out: so many undos in a row redraw only the
// strokes after it. It moves on once twice as many have been drawn since.
constexpr std::size_t kStrokesAfterCheckpoint = 8;
}  // namespace

void ScribboView::updateCacheImage(bool redrawAll) {
    const gfx::Size size = bounds().size;
    // A view with no area has no picture to hold (and a canvas of no pixels cannot be made).
    if (size.width <= 0 || size.height <= 0) {
        image_ = nullptr;
        checkpoint_ = nullptr;
        checkpointTools_.clear();
        return;
    }
    const double scale = ui::Screen::mainScreen().scale();
    if (!redrawAll) {
        gfx::Canvas canvas(size, false, scale);
        if (image_) canvas.drawImage(*image_, gfx::Point{0, 0});
        if (currentTool_) currentTool_->draw(canvas);
        image_ = canvas.takeImage();
        return;
    }
    image_ = nullptr;
    // The checkpoint serves while it was drawn at this size and its strokes begin the list.
    if (checkpoint_ &&
        (checkpointSize_ != size || checkpointScale_ != scale ||
         checkpointTools_.size() > pathArray_.size() ||
         !std::equal(checkpointTools_.begin(), checkpointTools_.end(), pathArray_.begin()))) {
        checkpoint_ = nullptr;
        checkpointTools_.clear();
    }
    // A canvas holding the checkpoint's picture, or a clear one.
    auto startCanvas = [&] {
        return checkpoint_ ? gfx::Canvas::onPixels(checkpoint_->bitmap(), scale)
                           : std::make_unique<gfx::Canvas>(size, false, scale);
    };
    // The stroke in progress may still change: only finished strokes go into the checkpoint.
    std::size_t finished = pathArray_.size();
    if (finished > 0 && currentTool_ && pathArray_.back() == currentTool_) --finished;
    if (finished >= checkpointTools_.size() + 2 * kStrokesAfterCheckpoint) {
        const std::size_t upTo = finished - kStrokesAfterCheckpoint;
        auto canvas = startCanvas();
        for (std::size_t i = checkpointTools_.size(); i < upTo; ++i) pathArray_[i]->draw(*canvas);
        checkpoint_ = canvas->takeImage();
        checkpointSize_ = size;
        checkpointScale_ = scale;
        checkpointTools_.assign(pathArray_.begin(), pathArray_.begin() + std::ptrdiff_t(upTo));
    }
    auto canvas = startCanvas();
    for (std::size_t i = checkpointTools_.size(); i < pathArray_.size(); ++i)
        pathArray_[i]->draw(*canvas);
    image_ = canvas->takeImage();
}

base::Value ScribboView::pointValue(gfx::Point point) {
    return base::Value::dictionary({{"x", point.x}, {"y", point.y}});
}

std::optional<gfx::Point> ScribboView::pointFromValue(const base::Value& value) {
    if (!value.isDictionary()) return std::nullopt;
    auto x = value.get("x").asNumber();
    auto y = value.get("y").asNumber();
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) return std::nullopt;
    return gfx::Point{*x, *y};
}

void ScribboView::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    (void)rect;
    const gfx::Rect area(0, 0, bounds().size.width, bounds().size.height);
    if (image_) canvas.drawImage(*image_, area);
    if (currentTool_) currentTool_->draw(canvas);
}

void ScribboView::touchesBegan(const ui::TouchSet& touches, ui::Event* event) {
    (void)event;
    if (touches.empty()) return;
    const gfx::Point point = touches.front()->locationInView(this);
    // A screen may have begun the stroke already; the finger then says where it really starts.
    if (currentTool_)
        currentTool_->setInitialPoint(point);
    else
        initCurrentTool(point);
    if (!currentTool_) return;
    if (auto d = delegate()) d->drawingView_willBeginDrawUsingTool(*this, *currentTool_);
}

void ScribboView::moveWithTouches(const ui::TouchSet& touches) {
    if (touches.empty()) return;
    const auto& touch = touches.front();
    drawLineFormPoint_toPoint(touch->previousLocationInView(this), touch->locationInView(this));
}

void ScribboView::touchesMoved(const ui::TouchSet& touches, ui::Event* event) {
    (void)event;
    moveWithTouches(touches);
}

void ScribboView::touchesEnded(const ui::TouchSet& touches, ui::Event* event) {
    (void)event;
    moveWithTouches(touches);
    actionForTouchesEnd();
}

void ScribboView::touchesCancelled(const ui::TouchSet& touches, ui::Event* event) {
    touchesEnded(touches, event);
}
