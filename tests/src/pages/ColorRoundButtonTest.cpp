// Colour swatches: a row of them needs no owner; one notification keeps every swatch on screen in
// step, across panels too.

#include <gtest/gtest.h>

#include "PageViewsTestSupport.h"
#include "gfx/Layer.h"
#include "src/pages/ColorRoundButton.h"

namespace color_round_button_test {

using pageviewstest::Recorder;

// The base supplies window_ and driver_. Panels built by addPanel differ only in y, so swatches at
// the same index in two panels share a colour.
class ColorRoundButtonTest : public pageviewstest::World {
  protected:
    // A panel: a strip with a row of swatches, the first selected the way a panel starts.
    std::vector<std::shared_ptr<ColorRoundButton>> addPanel(double y) {
        auto strip = ui::View::create({100, y, 400, 80});
        strip->setBackgroundColor(gfx::Color::fromRGB255(60, 60, 60));
        window_->addSubview(strip);
        std::vector<std::shared_ptr<ColorRoundButton>> swatches;
        double x = 30;
        for (const gfx::Color& color :
             {gfx::Color::red(), gfx::Color::fromRGB255(33, 150, 243),
              gfx::Color::fromRGB255(255, 193, 7), gfx::Color::fromRGB255(76, 175, 80)}) {
            auto swatch = ColorRoundButton::initWithUnit_color(28, color);
            swatch->setFrame({x, 26, 28, 28});
            strip->addSubview(swatch);
            swatches.push_back(swatch);
            // A step of 60 puts the 28-wide swatches at 30, 90, 150 and 210, so none overlap and
            // all fit in the 400-wide strip.
            x += 60;
        }
        swatches.front()->setSelectedStatus();
        return swatches;
    }
};

TEST_F(ColorRoundButtonTest, ATapSelectsOneSwatchAcrossBothPanels) {
    // Created before the panels, so that a post sent while they are being built would be caught
    // too.
    Recorder selected("ColorRoundButtonSelected");
    auto top = addPanel(100);
    auto bottom = addPanel(300);
    EXPECT_TRUE(selected.posts.empty()) << "the panel's default choice posts nothing";

    struct Case {
        const char* name;
        std::shared_ptr<ColorRoundButton> tapped;
        std::size_t posts;
    };
    // The recorder is not cleared between taps, so posts is a running total: the third tap hits a
    // swatch that is already selected and still takes it from 2 to 3.
    const Case cases[] = {{"top panel", top[2], 1},
                          {"bottom panel", bottom[1], 2},
                          {"the selected one again", bottom[1], 3}};
    for (const Case& c : cases) {
        ASSERT_TRUE(driver_.tap(c.tapped)) << c.name;
        driver_.runFor(0.1);
        ASSERT_EQ(selected.posts.size(), c.posts) << c.name;
        const auto& post = selected.posts.back();
        EXPECT_EQ(post.object.object(), std::static_pointer_cast<base::Object>(c.tapped)) << c.name;
        EXPECT_EQ(ColorRoundButton::colorFromValue(post.userInfo.get("SelectedColor")),
                  c.tapped->selfColor())
            << c.name;
        for (const auto& panel : {top, bottom}) {
            for (const auto& swatch : panel) {
                // This compares pointers, not colours: top[1] and bottom[1] have the same colour,
                // yet only the tapped one may be selected.
                EXPECT_EQ(swatch->selected(), swatch == c.tapped) << c.name;
                EXPECT_DOUBLE_EQ(swatch->alpha(), swatch == c.tapped ? 0.8 : 0.4) << c.name;
            }
        }
    }
    // Half the side of 28, which makes the swatch round.
    EXPECT_DOUBLE_EQ(top[0]->layer()->cornerRadius(), 14);
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("swatches.png")));
}

}  // namespace color_round_button_test
