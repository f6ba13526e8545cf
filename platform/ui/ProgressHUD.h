#pragma once
// ui::ProgressHUD: the "busy" overlay: a dark rounded square over a view with a spinner,
// a progress ring, pie or bar, a custom view or only text, and a label and a details label
// under it. It covers its superview and, with user interaction on (the default), keeps touches
// from the views below; with it off, touches pass through.
//
// Timing runs on the main clock: with a grace time the HUD appears only if it is still wanted
// when the grace time is over (a hide before then shows nothing); once shown it stays at least
// minShowTime; hide_afterDelay waits before hiding. When the HUD is gone the delegate's
// hudWasHidden and the completion block run, and with removeFromSuperViewOnHide it leaves its
// superview.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "ui/View.h"

namespace ui {

class ActivityIndicatorView;
class Label;
class ProgressHUD;

enum class ProgressHUDMode {
    Indeterminate = 0,             // a spinner
    Determinate = 1,               // a pie filling up with progress
    DeterminateHorizontalBar = 2,  // a bar
    AnnularDeterminate = 3,        // a ring
    CustomView = 4,                // the custom view
    Text = 5,                      // the labels only
};

enum class ProgressHUDAnimation { Fade = 0, Zoom = 1, ZoomOut = Zoom, ZoomIn = 2 };

// Told when the HUD has gone.
class ProgressHUDDelegate {
  public:
    virtual ~ProgressHUDDelegate() = default;
    virtual void hudWasHidden(ProgressHUD&) {}
};

class ProgressHUD : public View {
  public:
    using CompletionBlock = std::function<void()>;

    // How long showing and hiding animate (seconds of clock time).
    static constexpr double kAnimationDuration = 0.3;

    // A HUD covering `view` (not added to it).
    static std::shared_ptr<ProgressHUD> createWithView(const std::shared_ptr<View>& view);
    static std::shared_ptr<ProgressHUD> createWithFrame(const gfx::Rect& frame);
    // A new HUD added to `view` and shown; it removes itself when hidden.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo_animated(const std::shared_ptr<View>& view,
                                                                bool animated);
    // Hides the topmost HUD of `view` (which then leaves the view); false when there is none.
    static bool hideHUDForView_animated(const std::shared_ptr<View>& view, bool animated);
    // Hides every HUD of `view`; returns how many.
    static std::size_t hideAllHUDsForView_animated(const std::shared_ptr<View>& view,
                                                   bool animated);
    // The topmost HUD that is a subview of `view` (nullptr: none).
    static std::shared_ptr<ProgressHUD> HUDForView(const std::shared_ptr<View>& view);
    static std::vector<std::shared_ptr<ProgressHUD>> allHUDsForView(
        const std::shared_ptr<View>& view);

    explicit ProgressHUD(const gfx::Rect& frame = {});
    ~ProgressHUD() override;
    std::string className() const override { return "ProgressHUD"; }

    // ---- Showing and hiding ----
    void show(bool animated);
    void hide(bool animated);
    void hide_afterDelay(bool animated, double delay);
    // Wanted on screen: show() was called and no hide has finished since (includes the grace
    // time and the hiding animation).
    bool isShowRequested() const { return wanted_; }
    // Drawn now: shown and not (yet) gone.
    bool isVisibleNow() const { return shownAt_.has_value(); }
    bool isFinished() const { return finished_; }

    double graceTime() const { return graceTime_; }
    void setGraceTime(double seconds) { graceTime_ = seconds; }
    double minShowTime() const { return minShowTime_; }
    void setMinShowTime(double seconds) { minShowTime_ = seconds; }
    bool removeFromSuperViewOnHide() const { return removeOnHide_; }
    void setRemoveFromSuperViewOnHide(bool on) { removeOnHide_ = on; }
    ProgressHUDAnimation animationType() const { return animationType_; }
    void setAnimationType(ProgressHUDAnimation type) { animationType_ = type; }
    bool taskInProgress() const { return taskInProgress_; }
    void setTaskInProgress(bool on) { taskInProgress_ = on; }

    std::shared_ptr<ProgressHUDDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ProgressHUDDelegate> d) { delegate_ = std::move(d); }
    const CompletionBlock& completionBlock() const { return completionBlock_; }
    void setCompletionBlock(CompletionBlock block) { completionBlock_ = std::move(block); }

    // ---- Content ----
    ProgressHUDMode mode() const { return mode_; }
    void setMode(ProgressHUDMode mode);
    // 0..1 (clamped).
    double progress() const { return progress_; }
    void setProgress(double progress);
    std::shared_ptr<View> customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    const std::string& labelText() const { return labelText_; }
    void setLabelText(std::string text);
    const std::string& detailsLabelText() const { return detailsLabelText_; }
    void setDetailsLabelText(std::string text);
    const gfx::Font& labelFont() const { return labelFont_; }
    void setLabelFont(const gfx::Font& font);
    const gfx::Font& detailsLabelFont() const { return detailsLabelFont_; }
    void setDetailsLabelFont(const gfx::Font& font);
    gfx::Color labelColor() const { return labelColor_; }
    void setLabelColor(const gfx::Color& color);
    gfx::Color detailsLabelColor() const { return detailsLabelColor_; }
    void setDetailsLabelColor(const gfx::Color& color);
    gfx::Color activityIndicatorColor() const { return indicatorColor_; }
    void setActivityIndicatorColor(const gfx::Color& color);

    // ---- Look of the box ----
    // Alpha of the box when no colour is set.
    double opacity() const { return opacity_; }
    void setOpacity(double opacity) { opacity_ = opacity, setNeedsDisplay(); }
    // The box colour (replaces black at `opacity`).
    std::optional<gfx::Color> color() const { return color_; }
    void setColor(std::optional<gfx::Color> color) { color_ = color, setNeedsDisplay(); }
    bool dimBackground() const { return dimBackground_; }
    void setDimBackground(bool on) { dimBackground_ = on, setNeedsDisplay(); }
    double margin() const { return margin_; }
    void setMargin(double margin) { margin_ = margin, setNeedsLayout(); }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius, setNeedsDisplay(); }
    // Offsets of the box from the centre.
    double xOffset() const { return xOffset_; }
    void setXOffset(double x) { xOffset_ = x, setNeedsLayout(); }
    double yOffset() const { return yOffset_; }
    void setYOffset(double y) { yOffset_ = y, setNeedsLayout(); }
    bool isSquare() const { return square_; }
    bool square() const { return square_; }
    void setSquare(bool on) { square_ = on, setNeedsLayout(); }
    gfx::Size minSize() const { return minSize_; }
    void setMinSize(gfx::Size size) { minSize_ = size, setNeedsLayout(); }
    // The box as laid out now (bounds coordinates).
    gfx::Rect boxRect() const;

    void layoutSubviews() override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void didMoveToSuperview() override;

  protected:
    void setUp() override;

  private:
    void showNow(bool animated);
    void hideNow(bool animated);
    void done();
    void cancelTimers();
    void updateIndicator();
    gfx::Size indicatorSize() const;
    gfx::Rect indicatorRect() const;

    std::shared_ptr<Label> label_;
    std::shared_ptr<Label> detailsLabel_;
    std::shared_ptr<View> indicator_;  // spinner or custom view (the HUD draws the others)
    std::shared_ptr<View> customView_;
    std::weak_ptr<ProgressHUDDelegate> delegate_;
    CompletionBlock completionBlock_;

    ProgressHUDMode mode_ = ProgressHUDMode::Indeterminate;
    ProgressHUDAnimation animationType_ = ProgressHUDAnimation::Fade;
    double progress_ = 0;
    std::string labelText_;
    std::string detailsLabelText_;
    gfx::Font labelFont_ = gfx::Font::boldSystemFont(16);
    gfx::Font detailsLabelFont_ = gfx::Font::boldSystemFont(12);
    gfx::Color labelColor_ = gfx::Color::white();
    gfx::Color detailsLabelColor_ = gfx::Color::white();
    gfx::Color indicatorColor_ = gfx::Color::white();
    double opacity_ = 0.8;
    std::optional<gfx::Color> color_;
    bool dimBackground_ = false;
    double margin_ = 20;
    double cornerRadius_ = 10;
    double xOffset_ = 0;
    double yOffset_ = 0;
    bool square_ = false;
    gfx::Size minSize_;
    double graceTime_ = 0;
    double minShowTime_ = 0;
    bool removeOnHide_ = false;
    bool taskInProgress_ = false;

    bool wanted_ = false;
    bool finished_ = false;
    bool hiding_ = false;
    std::optional<double> shownAt_;
    base::TaskId graceTimer_ = 0;
    base::TaskId minShowTimer_ = 0;
    base::TaskId delayTimer_ = 0;
    std::uint64_t generation_ = 0;  // tells late animation completions from current ones
};

}  // namespace ui
