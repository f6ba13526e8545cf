// The corner row of function buttons: kept in type order with one button per type, laid out
// from the page's corner leftwards, and laid out again as buttons come and go.

#include <gtest/gtest.h>

#include "PageViewsTestSupport.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "ui/Button.h"

namespace course_function_button_test {

using Types = std::vector<int>;

// The fixture adds helpers but no state of its own, so a row lives only as long as the manager a
// test builds for it.
class CourseFunctionButtonTest : public pageviewstest::World {
  protected:
    // Sets the type before the wrapper is handed out, because the manager sorts by it and refuses
    // a second button of the same type. The default side of 40 is where the 20 (half a button) in
    // the expected centres comes from.
    static std::shared_ptr<CourseFunctionButton> wrapper(int type, double side = 40) {
        auto wrapped = CourseFunctionButton::create(ui::Button::create({0, 0, side, side}));
        wrapped->setType(type);
        return wrapped;
    }
    static Types typesOf(const CourseFunctionButtonManager& manager) {
        Types types;
        for (const auto& b : manager.buttonList()) types.push_back(b->type());
        return types;
    }
};

TEST_F(CourseFunctionButtonTest, TheWrapperTakesTheButtonsSizeAndHoldsItCentred) {
    // The origin is away from zero on purpose: the wrapper takes over the 60 by 30 size but not
    // the position, and the button ends at half that size, (30, 15).
    auto button = ui::Button::create({100, 200, 60, 30});
    auto wrapped = CourseFunctionButton::create(button);
    EXPECT_EQ(wrapped->bounds(), gfx::Rect(0, 0, 60, 30));
    EXPECT_EQ(button->superview().get(), wrapped.get());
    EXPECT_EQ(button->center(), gfx::Point(30, 15));
    EXPECT_TRUE(wrapped->isUserInteractionEnabled());
}

TEST_F(CourseFunctionButtonTest, ButtonsLineUpInTypeOrderFromTheCorner) {
    auto page = ui::View::create({0, 0, 1024, 768});
    window_->addSubview(page);
    struct Case {
        const char* name;
        int positionType;
        Types added;
        Types row;
    };
    const Case cases[] = {
        {"bottom corner", 0, {9, 2, 4}, {2, 4, 9}},
        {"top corner", 1, {4, 9, 2}, {2, 4, 9}},
        {"a second button of a type stays out", 0, {2, 9, 2}, {2, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new manager and so an empty row, while the page is shared by all the
        // cases.
        CourseFunctionButtonManager manager;
        EXPECT_EQ(manager.itemSpan(), 34) << "tablet";
        EXPECT_EQ(manager.offsetFromRight(), gfx::Size(40, 38));
        manager.setContainer(page);
        manager.setPositionType(c.positionType);
        std::vector<std::shared_ptr<CourseFunctionButton>> made;
        for (int type : c.added) made.push_back(wrapper(type));
        manager.addButtons(made);
        ASSERT_EQ(typesOf(manager), c.row);
        // The highest type sits 40 / 38 points in from the corner, the rest 34 apart to its left.
        const double cornerY = c.positionType == 0 ? 768 - 38 - 20 : 38 + 20;
        double x = 1024 - 40 - 20;
        // The test `i-- > 0` compares before it decrements, so the body sees size - 1 down to 0
        // and the unsigned index does not wrap inside it. For the row {2, 4, 9} this expects type
        // 9 at x = 964, type 4 at 890 and type 2 at 816.
        for (std::size_t i = manager.buttonList().size(); i-- > 0;) {
            const auto& b = manager.buttonList()[i];
            EXPECT_EQ(b->superview().get(), page.get()) << i;
            EXPECT_EQ(b->center(), gfx::Point(x, cornerY)) << "type " << b->type();
            x -= 40 + 34;
        }
        // True just for the case {2, 9, 2}, where made[0] and made[2] are different wrappers of
        // type 2. Comparing pointers tells which of the two was kept, which the list of types
        // can't show.
        if (c.added.size() == 3 && c.added[0] == c.added[2]) {
            EXPECT_EQ(manager.buttonList()[0], made[0]) << "the first of a type keeps its place";
            EXPECT_FALSE(made[2]->superview()) << "the refused one is not shown";
        }
        // The page outlives the case, so buttons left on it would still be there when the next row
        // is laid out.
        for (const auto& b : made) b->removeFromSuperview();
    }
}

TEST_F(CourseFunctionButtonTest, RemovingAndReplacingLayTheRowOutAgain) {
    auto page = ui::View::create({0, 0, 1024, 768});
    CourseFunctionButtonManager manager;
    manager.setContainer(page);
    auto info = wrapper(9);
    auto notes = wrapper(2);
    // The null entry is skipped: three entries go in and two types come out, sorted although 9 was
    // given before 2.
    manager.addButtons({nullptr, info, notes});
    EXPECT_EQ(typesOf(manager), (Types{2, 9}));

    manager.removeButtonByType(5);  // not present: only laid out again
    EXPECT_EQ(typesOf(manager), (Types{2, 9}));

    manager.removeButton(info);
    EXPECT_EQ(typesOf(manager), (Types{2}));
    EXPECT_FALSE(info->superview());
    EXPECT_EQ(notes->center(), gfx::Point(1024 - 60, 768 - 58)) << "moves into the corner";

    // A side of 60 shows that the offsets run to the button's edge and not to its centre: 1024 -
    // 40 - 30 = 954 and 768 - 38 - 30 = 700.
    auto compare = wrapper(5, 60);
    // The newcomer need not have the type it replaces: type 2 leaves and type 5 takes its place in
    // the row.
    manager.replaceButtonByType(2, compare);
    EXPECT_EQ(typesOf(manager), (Types{5}));
    EXPECT_FALSE(notes->superview());
    EXPECT_EQ(compare->center(), gfx::Point(1024 - 70, 768 - 68));

    manager.hide();
    EXPECT_TRUE(compare->isHidden());
    EXPECT_EQ(typesOf(manager), (Types{5})) << "hiding keeps the row";
    manager.show();
    EXPECT_FALSE(compare->isHidden());

    manager.removeButton(nullptr);
    manager.removeButton(compare);
    EXPECT_TRUE(manager.buttonList().empty());

    // This page was not added to the window, and the manager's hold on it does not keep it alive.
    page.reset();
    manager.addButton(wrapper(9));  // the container has gone: kept, not laid out
    EXPECT_EQ(typesOf(manager), (Types{9}));
    EXPECT_FALSE(manager.buttonList()[0]->superview());
}

TEST_F(CourseFunctionButtonTest, OnAPhoneTheGapAndOffsetsAreHalved) {
    // The profile is chosen before the manager is made, so the phone's values apply whether they
    // are read at construction or at the call.
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    CourseFunctionButtonManager manager;
    EXPECT_EQ(manager.itemSpan(), 17);
    EXPECT_EQ(manager.offsetFromRight(), gfx::Size(20, 19));
}

}  // namespace course_function_button_test
