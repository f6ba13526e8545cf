#pragma once
// TabSettingViewController: the full-screen course settings presented from the "操作" menu. Its
// one tab, "删除页设置", holds the grid of removed pages (DeletedPagesView). A restore closes the
// screen and, once it is gone, tells the course screen (didRestorePages), which reopens the
// course from the cache so the restored pages come back; "返 回" closes it with nothing changed.

#include <functional>
#include <memory>
#include <string>

#include "src/pages/DeletedPagesView.h"
#include "ui/ViewController.h"

namespace ui {
class Button;
class View;
}  // namespace ui

class TabSettingViewController : public ui::ViewController, public DeletedPagesViewDelegate {
  public:
    static std::shared_ptr<TabSettingViewController> create() {
        return ui::ViewController::make<TabSettingViewController>();
    }
    ~TabSettingViewController() override;
    std::string className() const override { return "TabSettingViewController"; }

    void setDidRestorePages(std::function<void()> cb) { didRestorePages_ = std::move(cb); }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // The deleted-pages view tells of each restored page; the first closes the screen.
    void didPageRestored() override;
    // "返 回".
    void returnToTest();

    const std::shared_ptr<DeletedPagesView>& deletedPagesView() const { return deletedPagesView_; }
    const std::shared_ptr<ui::Button>& returnButton() const { return returnButton_; }

  private:
    std::function<void()> didRestorePages_;
    std::shared_ptr<DeletedPagesView> deletedPagesView_;
    std::shared_ptr<ui::Button> returnButton_;
    bool closingAfterRestore_ = false;
};
