// The cover carousel: a ring that settles on the nearest item after a real drag through touch
// dispatch, wraps round its ends, brings a tapped side item to the front, and tells its delegate
// in the order a screen relies on (drag begins, item changes, scrolling ends).

#include "src/Common/widgets/Carousel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommonTestWorld.h"
#include "testing/UIDriver.h"
#include "ui/View.h"

namespace carousel_test {

class Items : public CarouselDataSource, public CarouselDelegate {
  public:
    std::size_t count = 10;
    std::vector<std::string> events;
    std::size_t numberOfItemsInCarousel(Carousel&) override { return count; }
    std::shared_ptr<ui::View> carousel_viewForItemAtIndex_reusingView(
        Carousel&, std::size_t, const std::shared_ptr<ui::View>& reusing) override {
        return reusing ? reusing : ui::View::create(gfx::Rect(0, 0, 100, 140));
    }
    void carouselWillBeginDragging(Carousel&) override { events.push_back("drag"); }
    void carouselCurrentItemIndexDidChange(Carousel& c) override {
        events.push_back("item " + std::to_string(c.currentItemIndex()));
    }
    void carouselDidEndScrollingAnimation(Carousel&) override { events.push_back("end"); }
    double carousel_valueForOption_withDefault(Carousel&, CarouselOption option,
                                               double value) override {
        return option == CarouselOption::Spacing ? value * 1.2 : value;
    }
};

class CarouselTest : public commontest::TabletWindowWorld {};

TEST_F(CarouselTest, RingSettlesWrapsAndBringsTappedItemsToTheFront) {
    auto items = std::make_shared<Items>();
    auto carousel = Carousel::create(gfx::Rect(0, 100, 1024, 368));
    carousel->setType(CarouselType::Rotary);
    carousel->setDelegate(items);
    carousel->setDataSource(items);
    window->addSubview(carousel);
    ASSERT_EQ(carousel->numberOfItems(), 10u);
    EXPECT_DOUBLE_EQ(carousel->spacing(), 1.2);
    // The front item is in the middle, on top, and larger than its neighbours.
    const auto front = carousel->currentItemView();
    EXPECT_DOUBLE_EQ(front->center().x, 512);
    EXPECT_EQ(front->superview()->subviews().back(), front);
    EXPECT_GT(front->frame().size.width, carousel->itemViewAtIndex(1)->frame().size.width);
    EXPECT_GT(carousel->itemViewAtIndex(1)->center().x, 512);
    EXPECT_LT(carousel->itemViewAtIndex(9)->center().x, 512) << "the ring closes on the left";

    // A drag of 1.6 items to the left settles on item 2.
    const double step = carousel->itemWidth() * carousel->spacing();
    ASSERT_TRUE(input->pan({700, 280}, {700 - 1.6 * step, 280}));
    EXPECT_EQ(carousel->currentItemIndex(), 2u);
    EXPECT_DOUBLE_EQ(carousel->scrollOffset(), 2);
    EXPECT_FALSE(carousel->isDragging());
    EXPECT_EQ(items->events, (std::vector<std::string>{"drag", "item 1", "item 2", "end"}));

    // Dragging right past the first item comes round to the last ones.
    items->events.clear();
    carousel->beginDrag();
    carousel->dragBy(3.2 * step);
    carousel->endDrag();
    EXPECT_EQ(carousel->currentItemIndex(), 9u);
    EXPECT_EQ(items->events.back(), "end");

    // A tap on the neighbour on the right turns it to the front.
    const auto next = carousel->itemViewAtIndex(0);
    ASSERT_TRUE(input->tap(ui::testing::UIDriver::windowCenterOf(*next)));
    EXPECT_EQ(carousel->currentItemIndex(), 0u);

    // Fewer items keep the current one in range.
    items->count = 0;
    carousel->reloadData();
    EXPECT_EQ(carousel->currentItemIndex(), 0u);
    EXPECT_EQ(carousel->currentItemView(), nullptr);
}

}  // namespace carousel_test
