#pragma once
// AppSwitcher: applies the stored edition to the running app (the edition's outside clients, the
// move of an older folder layout, the factory's home screen in the window) and moves between
// editions. One instance, made on first use. The window belongs to the application delegate; the
// switcher holds it weakly.

#include <memory>
#include <optional>
#include <string>

class HomeViewController;
namespace ui {
class NavigationController;
class Window;
}  // namespace ui

class AppSwitcher {
  public:
    static AppSwitcher& sharedInstance();
    static void resetForTesting();
    // Installs changeToTeacherApp as the student screens' TeacherAppSwitch (at launch).
    static void registerTeacherAppSwitch();

    std::shared_ptr<HomeViewController> homeVC() const { return homeVC_; }
    std::shared_ptr<ui::NavigationController> mainNavigationController() const {
        return mainNavigationController_;
    }
    std::shared_ptr<ui::Window> window() const { return window_.lock(); }
    void setWindow(std::weak_ptr<ui::Window> window) { window_ = std::move(window); }
    // The usage-analytics key of the applied edition; nullopt until an edition was applied.
    const std::optional<std::string>& umengAppKey() const { return umengAppKey_; }

    void switchApp();
    void showWindow();
    void restore();
    void changeToTeacherApp();
    void changeToStudentApp();
    void doSwitchAction(int appType);
    void updateDataCollectionAppkey();
    void initForTeacherVersion();
    void initForStudentVersion();
    void addUmengStatistic();
    void setSocial();
    void initIFlyMSC();

  private:
    AppSwitcher() = default;
    void changeTo(int appType);
    // Turns the interface to an orientation the window's home supports (the key window only).
    void orientForHome();
    // Moves what an older version stored into the present folders, through the edition's
    // factory (an edition without one has nothing to move); a current layout is left as it is.
    void migrateOlderLayout();
    // What the window shows when the edition has no factory (the student edition of this
    // system): a plain screen that offers the way back to the teacher edition.
    std::shared_ptr<HomeViewController> makeFallbackHome();

    std::shared_ptr<HomeViewController> homeVC_;
    std::shared_ptr<ui::NavigationController> mainNavigationController_;
    std::weak_ptr<ui::Window> window_;
    std::optional<std::string> umengAppKey_;
};
