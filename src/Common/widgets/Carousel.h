#pragma once
// Carousel: a row of item views that turns like a ring (or lies flat), one item at a time in front.
// The data source gives the number of items and a view per item; the delegate hears about drags,
// item changes and the end of scrolling, and may change the spacing and tilt. A drag turns the
// ring; when it ends the ring settles on the nearest item. A tap on an item that is not in front
// brings it there. Settling is immediate (the ring has no momentum), so scrolling ends in the same
// turn of the run loop as the drag or the call that started it.
//
// Layout is two-dimensional: the ring's depth shows as a smaller scale and a lower place in the
// stacking order, which is all a headless screen or a screenshot needs of it. Items behind the
// ring's middle are hidden. Main thread; make it with Carousel::create().

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "ui/View.h"

namespace ui {
class PanGestureRecognizer;
class TapGestureRecognizer;
}  // namespace ui

class Carousel;

enum class CarouselType {
    Linear = 0,
    Rotary = 1,
};

// What a carousel may ask its delegate about its look.
enum class CarouselOption {
    Spacing,  // factor on the item width between neighbours (1 by default)
    Tilt,     // tilt of the side items (0.9 by default)
};

class CarouselDataSource {
  public:
    virtual ~CarouselDataSource() = default;
    virtual std::size_t numberOfItemsInCarousel(Carousel& carousel) = 0;
    // The view of an item; `reusingView` is the one the item had before, when any.
    virtual std::shared_ptr<ui::View> carousel_viewForItemAtIndex_reusingView(
        Carousel& carousel, std::size_t index, const std::shared_ptr<ui::View>& reusingView) = 0;
};

class CarouselDelegate {
  public:
    virtual ~CarouselDelegate() = default;
    virtual void carouselWillBeginDragging(Carousel&) {}
    virtual void carouselDidEndDragging_willDecelerate(Carousel&, bool) {}
    virtual void carouselCurrentItemIndexDidChange(Carousel&) {}
    virtual void carouselDidEndScrollingAnimation(Carousel&) {}
    virtual void carousel_didSelectItemAtIndex(Carousel&, std::size_t) {}
    // The value of an option; the default value is passed in.
    virtual double carousel_valueForOption_withDefault(Carousel&, CarouselOption, double value) {
        return value;
    }
};

class Carousel : public ui::View {
  public:
    static constexpr double kDefaultSpacing = 1.0;
    static constexpr double kDefaultTilt = 0.9;
    // How deep the ring looks: an item at the far side of the ring shrinks by the ring's depth
    // over this distance.
    static constexpr double kPerspectiveDistance = 500.0;

    static std::shared_ptr<Carousel> create(const gfx::Rect& frame = {}) {
        return make<Carousel>(frame);
    }
    explicit Carousel(const gfx::Rect& frame = {});
    ~Carousel() override;
    std::string className() const override { return "Carousel"; }

    std::shared_ptr<CarouselDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<CarouselDataSource> dataSource);
    std::shared_ptr<CarouselDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CarouselDelegate> delegate);

    CarouselType type() const { return type_; }
    void setType(CarouselType type);

    // Asks the data source again; the current item stays when it still exists.
    void reloadData();
    std::size_t numberOfItems() const { return itemViews_.size(); }
    // The item in front (0 for an empty carousel).
    std::size_t currentItemIndex() const { return currentItemIndex_; }
    void setCurrentItemIndex(std::size_t index) { scrollToItemAtIndex_animated(index, false); }
    // The item view in front, or nullptr.
    std::shared_ptr<ui::View> currentItemView() const;
    std::shared_ptr<ui::View> itemViewAtIndex(std::size_t index) const;
    const std::vector<std::shared_ptr<ui::View>>& visibleItemViews() const { return itemViews_; }
    // The ring's turn in items (the current index while resting).
    double scrollOffset() const { return scrollOffset_; }
    // Turns to the item (wrapping on the ring) and settles there.
    void scrollToItemAtIndex_animated(std::size_t index, bool animated);
    bool isDragging() const { return dragging_; }
    bool isScrolling() const { return scrolling_; }

    // The width of one item (the first item view's), as the spacing multiplies it.
    double itemWidth() const;
    // The spacing and tilt in use (the delegate's answer, else the defaults).
    double spacing();
    double tilt();
    // Lays the items out again (after the delegate's options changed).
    void reloadItemLayout() { layoutItemViews(); }

    // Drag steps as the pan gesture reports them, also for tests: begin, move by dx points, end.
    void beginDrag();
    void dragBy(double dx);
    void endDrag();

    void layoutSubviews() override;

  protected:
    void setUp() override;

  private:
    void layoutItemViews();
    void settle();
    void setCurrentIndexFromOffset();
    double clampedOffset(double offset) const;
    void handlePan();
    void handleTap();

    std::weak_ptr<CarouselDataSource> dataSource_;
    std::weak_ptr<CarouselDelegate> delegate_;
    CarouselType type_ = CarouselType::Linear;
    std::vector<std::shared_ptr<ui::View>> itemViews_;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::PanGestureRecognizer> pan_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    std::size_t currentItemIndex_ = 0;
    double scrollOffset_ = 0;
    double lastPanX_ = 0;
    bool dragging_ = false;
    bool scrolling_ = false;
};
