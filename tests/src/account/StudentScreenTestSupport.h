#pragma once
// Puts a student screen up the way the student edition's start does: a fresh, upright key window
// whose root is the home screen, which presents the screen without animation.

#include <memory>

#include "gtest/gtest.h"
#include "testing/UIDriver.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace studentscreentest {

inline void present(const char* device, std::shared_ptr<ui::Window>& window,
                    ui::testing::UIDriver& driver, const std::shared_ptr<ui::ViewController>& home,
                    const std::shared_ptr<ui::ViewController>& screen) {
    ASSERT_TRUE(ui::DeviceProfile::select(device));
    // The student edition stands upright on tablets too.
    ui::Application::sharedApplication().setStatusBarOrientation(
        ui::InterfaceOrientation::Portrait);
    window = ui::Window::create();
    window->makeKeyAndVisible();
    driver = ui::testing::UIDriver();
    window->setRootViewController(home);
    home->presentViewController(screen, false);
    driver.layout();
}

}  // namespace studentscreentest
