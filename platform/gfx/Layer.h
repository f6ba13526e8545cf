#pragma once
// gfx::Layer: a node of the retained layer tree that the renderer draws. A layer has a bounds
// rectangle (its own coordinate space), a position in its superlayer at which its anchor point
// sits, a 3-D transform about the anchor point, and its look: background, corner radius,
// border, shadow, contents image, mask layer, opacity. Views own one layer each; other layers
// (shape, gradient, emitter, plain) are added as sublayers.
//
// Animations are attached by key and run on the main run loop's clock. The model properties
// always hold the final values; presentationLayer()/presentationValue() give what is on screen
// at the current clock time. Layers are held by shared_ptr; the superlayer link is weak.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/AnimationValue.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Transform3D.h"

namespace gfx {

class Animation;
class Bitmap;
class Canvas;
class Image;
class Path;
class Transition;

// How the contents image is placed in the bounds.
enum class ContentsGravity {
    Resize,
    ResizeAspect,
    ResizeAspectFill,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

class Layer : public std::enable_shared_from_this<Layer> {
  public:
    // Paints the layer's own content (under its sublayers) in bounds coordinates.
    using DrawHook = std::function<void(Canvas& canvas, const Rect& bounds)>;

    static std::shared_ptr<Layer> create() { return std::make_shared<Layer>(); }
    Layer();
    virtual ~Layer();
    // The name class tests use ("Layer", "ShapeLayer", ...).
    virtual std::string className() const { return "Layer"; }

    // ---- Geometry ----
    const Rect& bounds() const { return bounds_; }
    void setBounds(const Rect& bounds);
    Point position() const { return position_; }
    void setPosition(Point position) { position_ = position; }
    Point anchorPoint() const { return anchorPoint_; }  // unit coordinates of the bounds
    void setAnchorPoint(Point anchor) { anchorPoint_ = anchor; }
    double zPosition() const { return zPosition_; }
    void setZPosition(double z) { zPosition_ = z; }
    const Transform3D& transform() const { return transform_; }
    void setTransform(const Transform3D& t) { transform_ = t; }
    AffineTransform affineTransform() const { return transform_.affine(); }
    void setAffineTransform(const AffineTransform& t) { transform_ = Transform3D::fromAffine(t); }
    // Applied to every sublayer, about this layer's anchor point.
    const Transform3D& sublayerTransform() const { return sublayerTransform_; }
    void setSublayerTransform(const Transform3D& t) { sublayerTransform_ = t; }
    // The bounding box of the transformed bounds in the superlayer. Setting it (with an
    // identity transform) sets position and bounds size; with a transform, the size is taken
    // through the inverse transform's scale.
    Rect frame() const;
    void setFrame(const Rect& frame);
    // From this layer's bounds coordinates to its superlayer's bounds coordinates (including
    // the superlayer's sublayerTransform).
    Transform3D transformToSuperlayer() const;

    // ---- Look ----
    double opacity() const { return opacity_; }
    void setOpacity(double opacity) { opacity_ = opacity; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) { masksToBounds_ = masks; }
    const Color& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color& color) { backgroundColor_ = color; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width; }
    const Color& borderColor() const { return borderColor_; }
    void setBorderColor(const Color& color) { borderColor_ = color; }
    bool isDoubleSided() const { return doubleSided_; }
    void setDoubleSided(bool on) { doubleSided_ = on; }

    // Shadow: drawn under the layer from its shadowPath, or from its rounded bounds.
    const Color& shadowColor() const { return shadowColor_; }
    void setShadowColor(const Color& color) { shadowColor_ = color; }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset) { shadowOffset_ = offset; }
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius) { shadowRadius_ = radius; }
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double opacity) { shadowOpacity_ = opacity; }
    const std::shared_ptr<const Path>& shadowPath() const { return shadowPath_; }
    void setShadowPath(std::shared_ptr<const Path> path) { shadowPath_ = std::move(path); }

    // Contents image, placed by gravity; contentsScale is pixels per point of the backing.
    const std::shared_ptr<const Image>& contents() const { return contents_; }
    void setContents(std::shared_ptr<const Image> image) { contents_ = std::move(image); }
    ContentsGravity contentsGravity() const { return contentsGravity_; }
    void setContentsGravity(ContentsGravity g) { contentsGravity_ = g; }
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double scale) { contentsScale_ = scale; }
    // The stretchable middle of the contents in unit coordinates (default: all of it).
    const Rect& contentsCenter() const { return contentsCenter_; }
    void setContentsCenter(const Rect& r) { contentsCenter_ = r; }

    // A layer whose alpha masks this one (drawn in this layer's bounds coordinates).
    const std::shared_ptr<Layer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask) { mask_ = std::move(mask); }

    // ---- Content drawing ----
    void setDrawHook(DrawHook hook) {
        drawHook_ = std::move(hook);
        setNeedsDisplay();
    }
    const DrawHook& drawHook() const { return drawHook_; }
    bool hasDrawHook() const { return static_cast<bool>(drawHook_); }
    // Paints this layer's own content (over its background and contents image, under its
    // sublayers). The canvas's transform maps this layer's bounds coordinates. A plain layer
    // runs its draw hook, clipped to its bounds; shape, gradient and emitter layers draw
    // themselves.
    virtual void draw(Canvas& canvas) const;
    // Whether what draw() paints stays the same until setNeedsDisplay() (or a change of bounds
    // or render scale), so the renderer may keep its pixels from one frame to the next. A draw
    // hook paints its owner's state, which says when it changed; the other kinds draw values
    // that animate or follow the clock and are drawn afresh each frame.
    virtual bool cachesContent() const { return hasDrawHook(); }

    // Asks for draw() to run again at the next render; the pixels kept from it are no longer
    // shown (their storage may be reused for the new drawing).
    void setNeedsDisplay() { needsDisplay_ = true; }
    bool needsDisplay() const { return needsDisplay_; }

    // What the renderer keeps of draw() between frames: the pixels draw() painted over the
    // bounds at a render scale, starting at the device pixel that holds the bounds origin;
    // `phase` is where in that pixel the origin fell. No pixels: draw() painted nothing.
    struct DrawnContent {
        double scale = 0;
        Point phase;
        Rect bounds;
        std::shared_ptr<Bitmap> pixels;
    };
    // The kept drawing when it still fits (no setNeedsDisplay since, same bounds, scale and
    // phase); otherwise null.
    const DrawnContent* drawnContent(double scale, Point phase) const;
    // The last drawing kept, even when it no longer fits: its storage can take the next one.
    const DrawnContent* lastDrawnContent() const { return drawn_ ? &*drawn_ : nullptr; }
    // Keeps a fresh drawing and marks the layer displayed. The drawing is a cache of what the
    // layer shows, not part of its state, so keeping it is allowed on a const layer.
    void keepDrawnContent(DrawnContent content) const;

    // ---- Tree ----
    std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index);
    void insertSublayerAbove(const std::shared_ptr<Layer>& layer,
                             const std::shared_ptr<Layer>& sibling);
    void insertSublayerBelow(const std::shared_ptr<Layer>& layer,
                             const std::shared_ptr<Layer>& sibling);
    void replaceSublayer(const std::shared_ptr<Layer>& old, const std::shared_ptr<Layer>& layer);
    void removeFromSuperlayer();
    std::string name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // ---- Key paths ----
    // Reads and writes animatable properties by key path: "opacity", "position" (".x", ".y"),
    // "bounds" (".size", ".origin", ".size.width", ...), "anchorPoint", "zPosition",
    // "transform" and its parts ("transform.scale", ".scale.x/.y", "transform.rotation",
    // ".rotation.z", ".translation.x/.y"), "sublayerTransform", "backgroundColor",
    // "cornerRadius", "borderWidth", "borderColor", "shadowColor", "shadowOffset",
    // "shadowRadius", "shadowOpacity", "hidden" (0/1). Subclasses add their own. An unknown
    // key path reads as nil and writing it returns false.
    virtual AnimationValue valueForKeyPath(std::string_view keyPath) const;
    virtual bool setValueForKeyPath(std::string_view keyPath, const AnimationValue& value);

    // ---- Animations ----
    // Adds a copy of `animation` under `key` (an empty key gets a unique one). An animation
    // already under the key is removed first and completes with finished == false. The copy's
    // beginTime (0 = now) is resolved to clock time here.
    void addAnimation(const Animation& animation, const std::string& key = {});
    std::shared_ptr<const Animation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;  // in the order they were added
    // Removed animations complete at once with finished == false.
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    bool hasAnimations() const { return !animations_.empty(); }
    // Whether an animation that comes to an end is still running at clock time `now` (one held
    // after its end, and one repeating forever, are not moving towards anything).
    bool hasAnimationsEndingAfter(double now) const;

    // A copy of this layer's own properties (no sublayers) with every running animation applied
    // at the main clock's current time.
    std::shared_ptr<Layer> presentationLayer() const;
    // valueForKeyPath on the presentation layer.
    AnimationValue presentationValue(std::string_view keyPath) const;
    // The transition that shows over this layer's content at the main clock's current time,
    // with its progress (0 = the old content, 1 = the new; start and end progress applied).
    // None before it begins (unless it fills backwards) and once it has stopped.
    struct TransitionState {
        std::shared_ptr<const Transition> transition;
        double progress = 0;
    };
    std::optional<TransitionState> presentationTransition() const;

  protected:
    Layer(const Layer& other);  // copies properties only: no tree, no animations
    virtual std::shared_ptr<Layer> cloneProperties() const;

  private:
    struct Running;
    void finishAnimation(const std::string& key, std::uint64_t serial);
    void stopAndNotify(std::shared_ptr<Running> running, bool finished);
    bool isAncestorOrSelf(const Layer* layer) const;

    Rect bounds_;
    Point position_;
    Point anchorPoint_{0.5, 0.5};
    double zPosition_ = 0;
    Transform3D transform_;
    Transform3D sublayerTransform_;
    double opacity_ = 1;
    bool hidden_ = false;
    bool masksToBounds_ = false;
    bool doubleSided_ = true;
    mutable bool needsDisplay_ = false;
    mutable std::optional<DrawnContent> drawn_;  // see keepDrawnContent()
    Color backgroundColor_ = Color::clear();
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    Color shadowColor_ = Color::black();
    Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    double shadowOpacity_ = 0;
    std::shared_ptr<const Path> shadowPath_;
    std::shared_ptr<const Image> contents_;
    ContentsGravity contentsGravity_ = ContentsGravity::Resize;
    double contentsScale_ = 1;
    Rect contentsCenter_{0, 0, 1, 1};
    std::shared_ptr<Layer> mask_;
    DrawHook drawHook_;
    std::string name_;

    std::weak_ptr<Layer> superlayer_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::vector<std::shared_ptr<Running>> animations_;
};

}  // namespace gfx
