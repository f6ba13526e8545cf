/*
 * Pushes a BaseViewController over a plain root controller and checks that its view starts below
 * the bars, while the plain one's content frame starts at the very top.
 */
#include "src/Common/widgets/BaseViewController.h"

#include <gtest/gtest.h>

#include "testing/TestWorld.h"
#include "ui/NavigationController.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

class BaseViewControllerTest : public TestWorld {};

TEST_F(BaseViewControllerTest, ContentEndsAtTheNavigationBarInsteadOfRunningUnderIt) {
    auto window = ui::Window::create();
    auto plain = ui::ViewController::create();
    auto base = BaseViewController::create();
    auto navigation = ui::NavigationController::create(plain);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    navigation->pushViewController(base, false);
    EXPECT_EQ(base->edgesForExtendedLayout(), ui::RectEdges::None);
    EXPECT_DOUBLE_EQ(base->view()->frame().minY(), 64) << "below the status and navigation bars";
    // The plain controller is covered by now, so its frame is asked of the navigation controller
    // instead of being read from its view.
    EXPECT_DOUBLE_EQ(navigation->contentFrameFor(*plain).minY(), 0) << "a plain screen runs under";
    EXPECT_EQ(base->className(), "BaseViewController");
}

}  // namespace
