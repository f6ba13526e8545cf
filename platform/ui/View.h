#pragma once
// ui::View: a rectangle in the retained view tree. Each view owns a gfx::Layer that holds its
// geometry and look (the view's frame, bounds, center, transform and alpha are the layer's);
// the view adds the tree (superview, subviews, window), layout and drawing hooks, hit testing,
// coordinate conversion, autoresizing and block animations.
//
// Views are made by factories (`View::create(frame)`, `View::make<T>(args...)`), which construct
// and then call the virtual setUp() hook: subclasses build their content there, never in a
// constructor. A view holds its subviews strongly and its superview weakly.
//
// Block animations: property changes made inside View::animate(...) apply to the model at once
// and are recorded as layer animations with the block's timing; the completion runs on the main
// run loop's clock when the last of them ends (finished == false when one was removed early).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/AffineTransform.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Transform3D.h"
#include "ui/Responder.h"

namespace gfx {
class AnimationValue;
class Canvas;
class Layer;
}  // namespace gfx

namespace ui {

class Window;
class GestureRecognizer;  // defined by the gesture module

enum class ContentMode {
    ScaleToFill = 0,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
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

// Which parts of a view stretch when its superview's bounds change size.
using AutoresizingMask = std::uint32_t;
namespace Autoresizing {
inline constexpr AutoresizingMask None = 0;
inline constexpr AutoresizingMask FlexibleLeftMargin = 1u << 0;
inline constexpr AutoresizingMask FlexibleWidth = 1u << 1;
inline constexpr AutoresizingMask FlexibleRightMargin = 1u << 2;
inline constexpr AutoresizingMask FlexibleTopMargin = 1u << 3;
inline constexpr AutoresizingMask FlexibleHeight = 1u << 4;
inline constexpr AutoresizingMask FlexibleBottomMargin = 1u << 5;
}  // namespace Autoresizing

// Options of View::animate and the view transitions (bit values as the app's code knows them).
using AnimationOptions = std::uint32_t;
namespace AnimationOption {
inline constexpr AnimationOptions None = 0;
inline constexpr AnimationOptions LayoutSubviews = 1u << 0;
inline constexpr AnimationOptions AllowUserInteraction = 1u << 1;
inline constexpr AnimationOptions BeginFromCurrentState = 1u << 2;
inline constexpr AnimationOptions Repeat = 1u << 3;
inline constexpr AnimationOptions Autoreverse = 1u << 4;
inline constexpr AnimationOptions OverrideInheritedDuration = 1u << 5;
inline constexpr AnimationOptions OverrideInheritedCurve = 1u << 6;
inline constexpr AnimationOptions AllowAnimatedContent = 1u << 7;
inline constexpr AnimationOptions ShowHideTransitionViews = 1u << 8;
inline constexpr AnimationOptions OverrideInheritedOptions = 1u << 9;
inline constexpr AnimationOptions CurveEaseInOut = 0u << 16;
inline constexpr AnimationOptions CurveEaseIn = 1u << 16;
inline constexpr AnimationOptions CurveEaseOut = 2u << 16;
inline constexpr AnimationOptions CurveLinear = 3u << 16;
inline constexpr AnimationOptions CurveMask = 3u << 16;
inline constexpr AnimationOptions TransitionNone = 0u << 20;
inline constexpr AnimationOptions TransitionFlipFromLeft = 1u << 20;
inline constexpr AnimationOptions TransitionFlipFromRight = 2u << 20;
inline constexpr AnimationOptions TransitionCurlUp = 3u << 20;
inline constexpr AnimationOptions TransitionCurlDown = 4u << 20;
inline constexpr AnimationOptions TransitionCrossDissolve = 5u << 20;
inline constexpr AnimationOptions TransitionFlipFromTop = 6u << 20;
inline constexpr AnimationOptions TransitionFlipFromBottom = 7u << 20;
inline constexpr AnimationOptions TransitionMask = 7u << 20;
}  // namespace AnimationOption

class View : public Responder {
  public:
    using Completion = std::function<void(bool finished)>;

    // Factories: construct, then setUp(). Use these rather than the constructors.
    static std::shared_ptr<View> create(const gfx::Rect& frame = {});
    template <class T, class... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        auto view = std::make_shared<T>(std::forward<Args>(args)...);
        static_cast<View*>(view.get())->setUp();
        return view;
    }

    // Public for make_shared only; see create()/make().
    explicit View(const gfx::Rect& frame = {});
    // A view backed by a special layer (shape, gradient, emitter).
    View(const gfx::Rect& frame, std::shared_ptr<gfx::Layer> layer);
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    std::string className() const override { return "View"; }

    // ---- Geometry (all stored in the layer) ----
    // The frame in the superview's coordinates: the bounding box of the transformed bounds.
    gfx::Rect frame() const;
    void setFrame(const gfx::Rect& frame);
    // The view's own coordinate space; moving the origin scrolls the content.
    gfx::Rect bounds() const;
    void setBounds(const gfx::Rect& bounds);
    gfx::Point center() const;
    void setCenter(gfx::Point center);
    // The 2-D part of the layer transform; setting it replaces the whole layer transform.
    gfx::AffineTransform transform() const;
    void setTransform(const gfx::AffineTransform& transform);
    gfx::Transform3D transform3D() const;
    void setTransform3D(const gfx::Transform3D& transform);

    // ---- Look ----
    double alpha() const;
    void setAlpha(double alpha);
    bool isHidden() const;
    bool hidden() const { return isHidden(); }
    void setHidden(bool hidden);
    gfx::Color backgroundColor() const;
    // Virtual: a view that keeps rules for its colour (a badge ignores clear) refines it.
    virtual void setBackgroundColor(const gfx::Color& color);
    bool clipsToBounds() const;
    void setClipsToBounds(bool clips);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);
    // The tint of controls; unset views inherit their superview's (system blue at the root).
    gfx::Color tintColor() const;
    void setTintColor(std::optional<gfx::Color> color);
    virtual void tintColorDidChange() {}
    gfx::Layer& layerRef() const { return *layer_; }
    const std::shared_ptr<gfx::Layer>& layer() const { return layer_; }

    // ---- Interaction ----
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    bool userInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    bool exclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }

    // ---- Identity ----
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // This view or the first descendant (depth first, in subview order) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    // The text a user sees on this view (labels, buttons and text fields override it); the
    // test driver finds views by it. Default: the accessibility label.
    virtual std::string accessibilityText() const { return accessibilityLabel_; }

    // ---- Tree ----
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // The window this view is in (the view itself for a window), nullptr when none.
    std::shared_ptr<Window> window() const;
    // Adds at the top; a view that has another superview is moved here.
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview_atIndex(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubview_aboveSubview(const std::shared_ptr<View>& view,
                                    const std::shared_ptr<View>& sibling);
    void insertSubview_belowSubview(const std::shared_ptr<View>& view,
                                    const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void exchangeSubviewAtIndex_withSubviewAtIndex(std::size_t index1, std::size_t index2);
    // True for the view itself and for any view below it.
    bool isDescendantOfView(const View* view) const;
    bool isDescendantOfView(const std::shared_ptr<View>& view) const {
        return isDescendantOfView(view.get());
    }

    // Hooks around tree changes (default bodies do nothing).
    virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* newWindow) { (void)newWindow; }
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) { (void)subview; }
    virtual void willRemoveSubview(View* subview) { (void)subview; }

    // ---- Responder chain ----
    // The owning view controller if one registered, else the superview; a window answers the
    // application.
    std::shared_ptr<Responder> nextResponder() const override;
    // Set by the view controller that owns this view as its root view (held weakly).
    void setOwningController(std::weak_ptr<Responder> controller) {
        owningController_ = std::move(controller);
    }
    std::shared_ptr<Responder> owningController() const { return owningController_.lock(); }
    // Resigns the first responder if it is this view or inside it. True when none is left.
    bool endEditing(bool force);

    // ---- Layout ----
    AutoresizingMask autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(AutoresizingMask mask) { autoresizingMask_ = mask; }
    // Moves and sizes this view by its autoresizing mask for its superview's change from
    // oldSize to newSize (what the superview does for each subview when it is resized; a view
    // taken out of its superview for a while applies the change it missed).
    void autoresizeForSuperviewSize(gfx::Size oldSize, gfx::Size newSize);
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }
    // Override to place subviews; called by layoutIfNeeded() after setNeedsLayout(). For views
    // in a window the frame pipeline calls it at the end of the run loop's turn (see
    // ui/FramePipeline.h), once however many times the view was marked.
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view (if marked) and then its subviews (if marked).
    void layoutIfNeeded();
    // The size that best fits `size`; default: the current bounds size.
    virtual gfx::Size sizeThatFits(gfx::Size size) const;
    // Virtual: a view that adds to its fitted frame (a border, a least width) refines it.
    virtual void sizeToFit();

    // ---- Drawing ----
    // Override to draw the view's own content in its bounds coordinates. The renderer calls it
    // with a canvas clipped to the bounds. `rect` is the part to draw (the bounds).
    virtual void draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
        (void)canvas;
        (void)rect;
    }
    // Marks the layer's content as stale; the frame pipeline's display pass at the end of the
    // turn brings it up to date for views in a window.
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const gfx::Rect& rect);
    bool needsDisplay() const;

    // ---- Hit testing and conversion ----
    // The deepest visible, interactive descendant that contains `point` (in this view's
    // coordinates), or nullptr. Hidden views, views with alpha < 0.01 or interaction off, and
    // points outside a clipping view are skipped; later subviews are tested first.
    virtual std::shared_ptr<View> hitTest_withEvent(gfx::Point point, const Event* event);
    virtual bool pointInside_withEvent(gfx::Point point, const Event* event) const;
    // Conversion through every transform between the two views. A null view means the window's
    // coordinates (the root of this view's tree).
    gfx::Point convertPoint_toView(gfx::Point point, const View* view) const;
    gfx::Point convertPoint_fromView(gfx::Point point, const View* view) const;
    gfx::Rect convertRect_toView(const gfx::Rect& rect, const View* view) const;
    gfx::Rect convertRect_fromView(const gfx::Rect& rect, const View* view) const;
    gfx::Point convertPoint_toView(gfx::Point p, const std::shared_ptr<View>& v) const {
        return convertPoint_toView(p, v.get());
    }
    gfx::Point convertPoint_fromView(gfx::Point p, const std::shared_ptr<View>& v) const {
        return convertPoint_fromView(p, v.get());
    }
    gfx::Rect convertRect_toView(const gfx::Rect& r, const std::shared_ptr<View>& v) const {
        return convertRect_toView(r, v.get());
    }
    gfx::Rect convertRect_fromView(const gfx::Rect& r, const std::shared_ptr<View>& v) const {
        return convertRect_fromView(r, v.get());
    }

    // ---- Gesture recognisers (stored here; attached by the gesture module) ----
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return gestureRecognizers_;
    }
    // Called with (recognizer, view) on add and (recognizer, nullptr) on remove, so the gesture
    // module can keep the recogniser's view link. Installed by that module.
    using GestureAttachHook = void (*)(GestureRecognizer& recognizer, View* view);
    static void setGestureAttachHook(GestureAttachHook hook);

    // ---- Block animations ----
    static void animate(double duration, double delay, AnimationOptions options,
                        const std::function<void()>& animations, Completion completion = {});
    static void animate(double duration, const std::function<void()>& animations,
                        Completion completion = {});
    // Spring timing is approximated by an ease-out curve of the same duration.
    static void animateWithSpring(double duration, double delay, double damping,
                                  double initialVelocity, AnimationOptions options,
                                  const std::function<void()>& animations,
                                  Completion completion = {});
    // Runs `animations` unanimated and shows the change with the transition named in options
    // (flip, curl, cross-dissolve) on `view`.
    static void transitionWithView(const std::shared_ptr<View>& view, double duration,
                                   AnimationOptions options,
                                   const std::function<void()>& animations,
                                   Completion completion = {});
    // Replaces `fromView` by `toView` in fromView's superview (or, with ShowHideTransitionViews,
    // hides one and shows the other) behind a transition on the superview.
    static void transitionFromView(const std::shared_ptr<View>& fromView,
                                   const std::shared_ptr<View>& toView, double duration,
                                   AnimationOptions options, Completion completion = {});
    static void performWithoutAnimation(const std::function<void()>& actions);
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    // True while an animation block is being run (its changes are being recorded).
    static bool isInAnimationBlock();
    // Removes every animation of this view's layer (their completions get finished == false).
    void removeAllAnimations();

  protected:
    // Second phase of creation; subclasses build their content here (call the base first).
    virtual void setUp() {}
    // Called when the bounds size changed: applies autoresizing to the subviews.
    virtual void resizeSubviewsWithOldSize(gfx::Size oldSize);

  private:
    friend class Window;
    friend class FramePipeline;

    void attach(const std::shared_ptr<View>& view, std::size_t index);
    void detachFromSuperview(bool notifyWindow);
    void propagateWindow(Window* oldWindow, Window* newWindow, bool will);
    void boundsSizeMayHaveChanged(gfx::Size oldSize);
    // Inside an animation block: the value an animation of keyPath starts from (nil outside).
    gfx::AnimationValue animationStart(const char* keyPath) const;
    void placeLayer(const std::shared_ptr<View>& view, std::size_t index);
    // Inside an animation block: records the change of keyPath from `from` to its new value.
    void recordAnimation(const char* keyPath, const gfx::AnimationValue& from);
    bool blocksInteractionForAnimation() const;
    // The block animations this view's layer runs, one per key path: which block recorded each
    // (so a second change in the same block replaces the first quietly) and whether it blocks
    // touches. An entry counts only while its animation is still the layer's for that key.
    struct BlockAnimation;
    std::vector<BlockAnimation> blockAnimations_;
    // The window at the root of this view's tree, without taking a reference (safe while the
    // window is still being constructed).
    Window* rootWindow() const;

    std::shared_ptr<gfx::Layer> layer_;
    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<Responder> owningController_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
    std::optional<gfx::Color> tintColor_;
    std::string accessibilityIdentifier_;
    std::string accessibilityLabel_;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    AutoresizingMask autoresizingMask_ = Autoresizing::None;
    int tag_ = 0;
    bool userInteractionEnabled_ = true;
    bool exclusiveTouch_ = false;
    bool multipleTouchEnabled_ = false;
    bool autoresizesSubviews_ = true;
    bool opaque_ = true;
    bool needsLayout_ = true;
    bool displayQueued_ = false;  // waiting in the frame pipeline's display pass
};

}  // namespace ui
