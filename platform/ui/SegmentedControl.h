#pragma once
// ui::SegmentedControl: a row of segments, each a title or an image, of which one is selected
// (selectedSegmentIndex; -1 = none). Tapping another enabled segment selects it and sends
// valueChanged; setting the index from code sends nothing. A momentary control selects only
// for the duration of the action and then shows none again. Segment titles are labels, so
// the test driver finds a segment by its text.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gfx/AttributedString.h"
#include "gfx/Image.h"
#include "ui/Control.h"

namespace ui {

class Label;
class ImageView;

class SegmentedControl : public Control {
  public:
    static constexpr int NoSegment = -1;
    static constexpr double kHeight = 29;

    static std::shared_ptr<SegmentedControl> createWithItems(
        const std::vector<std::string>& titles);
    static std::shared_ptr<SegmentedControl> create(const gfx::Rect& frame = {}) {
        return make<SegmentedControl>(frame);
    }
    explicit SegmentedControl(const gfx::Rect& frame = {});
    std::string className() const override { return "SegmentedControl"; }

    std::size_t numberOfSegments() const { return segments_.size(); }
    void insertSegmentWithTitle_atIndex_animated(const std::string& title, std::size_t index,
                                                 bool animated = false);
    void insertSegmentWithImage_atIndex_animated(gfx::ImagePtr image, std::size_t index,
                                                 bool animated = false);
    void removeSegmentAtIndex_animated(std::size_t index, bool animated = false);
    void removeAllSegments();

    void setTitle_forSegmentAtIndex(const std::string& title, std::size_t index);
    std::optional<std::string> titleForSegmentAtIndex(std::size_t index) const;
    void setImage_forSegmentAtIndex(gfx::ImagePtr image, std::size_t index);
    gfx::ImagePtr imageForSegmentAtIndex(std::size_t index) const;
    // 0: an equal share of the width the fixed segments leave.
    void setWidth_forSegmentAtIndex(double width, std::size_t index);
    double widthForSegmentAtIndex(std::size_t index) const;
    void setEnabled_forSegmentAtIndex(bool enabled, std::size_t index);
    bool isEnabledForSegmentAtIndex(std::size_t index) const;

    int selectedSegmentIndex() const { return selected_; }
    // Out-of-range values select none.
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool on) { momentary_ = on; }

    void setTitleTextAttributes_forState(const gfx::TextAttributes& attributes,
                                         ControlStates state);
    std::optional<gfx::TextAttributes> titleTextAttributesForState(ControlStates state) const;

    // The segment's rectangle in bounds coordinates; the index at a point (-1 outside).
    gfx::Rect rectForSegmentAtIndex(std::size_t index) const;
    int segmentIndexAtPoint(gfx::Point p) const;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    bool beginTrackingWithTouch_withEvent(Touch& touch, Event* event) override;
    void endTrackingWithTouch_withEvent(Touch* touch, Event* event) override;
    void cancelTrackingWithEvent(Event* event) override;
    bool preemptsGestureRecognizer(const GestureRecognizer& recognizer) const override;
    void tintColorDidChange() override { refresh(); }

  private:
    struct Segment {
        std::optional<std::string> title;
        gfx::ImagePtr image;
        double width = 0;
        bool enabled = true;
        std::shared_ptr<Label> label;
        std::shared_ptr<ImageView> imageView;
    };
    void insert(Segment segment, std::size_t index);
    // The attributes a segment's title is drawn with in the given state.
    gfx::TextAttributes attributesFor(ControlStates state) const;
    void refresh();

    std::vector<Segment> segments_;
    std::map<ControlStates, gfx::TextAttributes> titleAttributes_;
    int selected_ = NoSegment;
    int pressed_ = NoSegment;
    bool momentary_ = false;
};

}  // namespace ui
