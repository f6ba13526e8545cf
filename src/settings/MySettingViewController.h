#pragma once
// MySettingViewController: the student's settings table: "清除缓存" (after a warning, the
// downloaded audio, video and pictures go and the catalogs are fetched anew; learning data stays)
// and "切换为老师" (the teacher edition). Pushed from the Me tab, or presented by the course screen
// as the root of a navigation controller of its own, which adds a "关闭" button. Portrait only.

#include <functional>
#include <memory>
#include <string>

#include "ui/TableView.h"
#include "ui/ViewController.h"

class MailboxBinder;

class MySettingViewController : public ui::ViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
  public:
    static constexpr const char* kCacheClearedText = "删除缓存完毕";
    static constexpr const char* kCacheNotClearedText = "删除缓存失败，请稍后再试。";

    // Removes a folder tree; the file system's removal unless a test replaces it.
    using FolderRemover = std::function<bool(const std::string& path)>;
    static void setFolderRemoverForTesting(FolderRemover remover);

    static std::shared_ptr<MySettingViewController> create(ui::TableViewStyle style);
    std::string className() const override { return "MySettingViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t) override { return 1; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

    // After the warning: the indicator, then the removal a moment later.
    void confirmClearCache();
    void clearCache();
    void switchToTeacher();

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

  private:
    ui::TableViewStyle style_ = ui::TableViewStyle::Grouped;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<MailboxBinder> mailboxBinder_;
};
