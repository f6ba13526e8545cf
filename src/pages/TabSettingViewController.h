#pragma once
// TabSettingViewController: the full-screen course settings presented from the "操作" menu. Its
// one tab, "删除页设置", is where deleted pages are brought back; the grid of deleted-page
// snapshots is not drawn yet, so the screen offers the restore button and a close button.
// Restoring tells the course screen (didRestorePages), which reopens the course from the cache.

#include <functional>
#include <memory>
#include <string>

#include "ui/ViewController.h"

class TabSettingViewController : public ui::ViewController {
  public:
    static std::shared_ptr<TabSettingViewController> create() {
        return ui::ViewController::make<TabSettingViewController>();
    }
    std::string className() const override { return "TabSettingViewController"; }

    void setDidRestorePages(std::function<void()> cb) { didRestorePages_ = std::move(cb); }
    void viewDidLoad() override;
    // The restore button: tells the course screen, then closes.
    void restorePages();
    void close();

  private:
    std::function<void()> didRestorePages_;
};
