/*
 * Runs the loading overlay, the HUD helpers, the spinner box, the retry cover and the
 * broken-picture alert against a visible window and the main run loop. The fixture resets the test
 * world before it makes the window that hosts the overlay and the cover. The overlay, CommonGlobal
 * and the notification center are shared singletons, so state carries over from step to step
 * within a test. Overlay removal and the HUD's timeout are checked after the run loop has been
 * pumped, while the spinner box and the retry cover answer straight after the call.
 */
#include <gtest/gtest.h>

#include "CommonTestWorld.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/Common/widgets/NavigationLoadingManager.h"
#include "src/Common/widgets/ReloadViewManager.h"
#include "src/Common/widgets/UIViewController_HUD.h"
#include "testing/AlertDriver.h"
#include "testing/TestWorld.h"
#include "ui/AlertPresenter.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

class ProgressAndReloadTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        commontest::resetWorld(1);
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
    }
    std::shared_ptr<ui::Window> window_;
};

TEST_F(ProgressAndReloadTest, SharedOverlayMovesBetweenViewsAndHidesForEverybody) {
    auto a = ui::View::create(gfx::Rect(0, 0, 400, 300));
    auto b = ui::View::create(gfx::Rect(0, 0, 200, 100));
    window_->addSubview(a);
    window_->addSubview(b);
    auto wrapper = ProgressWrapper::sharedProgressWrapper();
    wrapper->addloadingAnimation_andTitle(a, std::string("下载中"));
    // There is a single progress view, so adding it to b takes it away from a. It is centred in
    // its new host: 200 by 100 gives (100, 50).
    wrapper->addloadingAnimation(b);
    EXPECT_EQ(wrapper->progress()->superview(), b);
    EXPECT_EQ(wrapper->progress()->center(), gfx::Point(100, 50));
    EXPECT_EQ(wrapper->progress()->labelText(), "") << "no title clears the earlier one";
    wrapper->hide();
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(wrapper->progress()->superview());
}

TEST_F(ProgressAndReloadTest, LogoutHidesTheSharedOverlay) {
    auto wrapper = ProgressWrapper::sharedProgressWrapper();
    wrapper->addloadingAnimation(window_);
    // The wrapper is not told to hide here; the overlay has to go because of the logout alone.
    CommonGlobal::sharedInstance().handleLogout();
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(wrapper->progress()->superview());
}

TEST_F(ProgressAndReloadTest, ScreenHudHidesAfterTwoSecondsAndHintsLetTouchesThrough) {
    auto vc = ui::ViewController::create();
    window_->setRootViewController(vc);
    UIViewController_HUD::showHudInView_hint(*vc, vc->view(), "保存中");
    auto hud = UIViewController_HUD::HUD(*vc);
    ASSERT_TRUE(hud);
    // 1.9 s is just short of the two-second limit; the further 0.5 s below brings the total to 2.4
    // s, past it.
    base::RunLoop::main().runFor(1.9);
    EXPECT_TRUE(hud->isShowRequested());
    base::RunLoop::main().runFor(0.5);
    EXPECT_FALSE(hud->isShowRequested());

    auto hint = UIViewController_HUD::showHint_yOffset("已保存", 10);
    ASSERT_TRUE(hint);
    EXPECT_FALSE(hint->isUserInteractionEnabled());
    EXPECT_EQ(hint->yOffset(), 160);  // 150 on a screen that is not 568 high, plus the offset
    EXPECT_EQ(hint->mode(), ui::ProgressHUDMode::Text);
}

TEST_F(ProgressAndReloadTest, SpinnerBoxIsMadeOnceAndStartsOnlyWhenMade) {
    NavigationLoadingManager manager;
    // With no box made yet, starting has nothing to animate and is not remembered: the box made
    // below is still hidden.
    manager.startLoadingAnimation();
    EXPECT_FALSE(manager.isAnimating());
    auto box = manager.createLodingView();
    EXPECT_EQ(box->frame().size, gfx::Size(65, 65));
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(manager.createLodingView(), box);
    manager.startLoadingAnimation();
    EXPECT_TRUE(manager.isAnimating());
    EXPECT_FALSE(box->isHidden());
    manager.stopLoadingAnimation();
    EXPECT_FALSE(manager.isAnimating());
    EXPECT_TRUE(box->isHidden());
}

TEST_F(ProgressAndReloadTest, ReloadCoverRunsItsRetryOnceAndNotWhenHidden) {
    auto container = ui::View::create(gfx::Rect(0, 0, 300, 200));
    window_->addSubview(container);
    auto manager = std::make_shared<ReloadViewManager>();
    // Both rounds use the same manager, so the second also shows that a cover can be built again
    // after a tap removed it.
    for (const auto& [reachable, text] : std::vector<std::pair<bool, std::string>>{
             {true, "加载出错啦，点击屏幕重试"}, {false, "请确认网络连通，点击屏幕重试"}}) {
        CommonGlobal::sharedInstance().setCanReachServer(reachable);
        int retries = 0;
        manager->createReloadViewWithContainer_tapped(container, [&] {
            EXPECT_FALSE(manager->reloadView()) << "the cover is gone before the retry runs";
            ++retries;
        });
        EXPECT_EQ(manager->loadFailMsgLabel()->text(), text);
        ASSERT_EQ(manager->reloadView()->superview(), container);
        manager->reloadViewTapped();
        // The first tap used up the retry, so this one does nothing. The count is read with no
        // loop run in between, so the retry has to run inside reloadViewTapped().
        manager->reloadViewTapped();
        EXPECT_EQ(retries, 1);
    }
    int hidden = 0;
    manager->createReloadViewWithContainer_tapped(container, [&] { ++hidden; });
    manager->hideReloadView();
    manager->reloadViewTapped();
    EXPECT_EQ(hidden, 0);
}

TEST_F(ProgressAndReloadTest, BrokenPictureAlertIsShownOneAtATimeAndOnlyForStoredFiles) {
    const std::string id = "0123456789abcdef0123456789abcdef";
    auto& global = CommonGlobal::sharedInstance();
    ui::testing::AlertDriver alerts;
    global.JudgeResourceIsShowFailed(id);  // never downloaded
    EXPECT_FALSE(global.alertIsShowing());

    const auto path = PathTools::getResourcePath(id);
    base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
    ASSERT_TRUE(base::FileManager::writeFileAtomically(*path, base::Bytes{1}));
    int settings = 0;
    base::NotificationCenter::defaultCenter().addObserver(
        this, "ShowSetting", [&](const base::Notification&) { ++settings; });
    global.JudgeResourceIsShowFailed(id);
    // The second call comes before the first alert is answered and is dropped, not queued, hence
    // the queue count of 0.
    global.JudgeResourceIsShowFailed(id);
    alerts.waitForAlert();
    EXPECT_TRUE(global.alertIsShowing());
    EXPECT_EQ(alerts.queuedAlertCount(), 0u);
    ASSERT_TRUE(alerts.pressButton("OK"));
    EXPECT_FALSE(global.alertIsShowing());
    EXPECT_EQ(settings, 1);
    // Pressing OK cleared the showing flag, so the same id may raise an alert again.
    global.JudgeResourceIsShowFailed(id);
    EXPECT_TRUE(global.alertIsShowing());
    // The observer holds a reference to the local counter, so it must go before the test returns.
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

}  // namespace
