/*
 * Runs a small settings table whose section 0 clears the cached resources and whose other rows
 * switch to the teacher app. Clearing goes from a confirmation through a short delay to
 * clearCache, with the loading indicator put up before the delay and hidden once the removal has
 * returned. Folder removal goes through a replaceable function held in folderRemover. The
 * controller also owns the mailbox binder, whose results are shown as brief messages.
 */
#include "src/settings/MySettingViewController.h"

#include <filesystem>

#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/account/MailboxBinder.h"
#include "src/account/TeacherAppSwitch.h"
#include "src/settings/SettingTableViewController.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/tracking/PLEDataCollector.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"

namespace {
constexpr const char* kMySettingCell = "MySettingCell";

// The error_code form of remove_all reports failure by value instead of throwing. A path that does
// not exist is no error, so it gives true; after a failure part of the tree may already be gone.
bool removeFolderTree(const std::string& path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return !error;
}

// The static is returned by reference so that setFolderRemoverForTesting can replace it. There is
// one for the whole process, shared by all controllers.
MySettingViewController::FolderRemover& folderRemover() {
    static MySettingViewController::FolderRemover remover = removeFolderTree;
    return remover;
}
}  // namespace

void MySettingViewController::setFolderRemoverForTesting(FolderRemover remover) {
    // An empty function restores the real remover, so the stored one can always be called. A
    // replacement stays in force until it is reset this way.
    folderRemover() = remover ? std::move(remover) : FolderRemover(removeFolderTree);
}

std::shared_ptr<MySettingViewController> MySettingViewController::create(ui::TableViewStyle style) {
    auto controller = ui::ViewController::make<MySettingViewController>();
    controller->style_ = style;
    controller->mailboxBinder_ = MailboxBinder::create();
    // The controller owns the binder and the binder keeps this callback, so a strong pointer would
    // make a cycle.
    std::weak_ptr<MySettingViewController> weak = controller;
    controller->mailboxBinder_->setDidBindSucceed([weak] {
        auto self = weak.lock();
        if (!self) return;
        // A binding may succeed before loadView has made the table.
        if (self->tableView_) self->tableView_->reloadData();
        AutoRemoveMessageView::show("绑定成功");
    });
    // The failure message needs nothing from the controller, so nothing is captured.
    controller->mailboxBinder_->setDidBindFailed([] {
        AutoRemoveMessageView::show(
            "绑定失败，有可能该邮箱已经被绑定过或者请检查您的网络是否正常。");
    });
    return controller;
}

// style_ is used here once, so create sets it before anything loads the view.
void MySettingViewController::loadView() {
    tableView_ = ui::TableView::create(ui::Screen::mainScreen().bounds(), style_);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    setView(tableView_);
}

void MySettingViewController::viewDidLoad() {
    const auto self = sharedAs<MySettingViewController>();
    // The table starts below the navigation bar, so its first row is not hidden under it.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    PLECommonTools::setExtraCellLineHidden(tableView_);
    // Titled wherever it shows: pushed from the Me tab too, not only presented on its own.
    setTitle("设置");
    auto nav = navigationController();
    // Only as the root of its navigation stack does the screen get a close button, since there is
    // no earlier screen to go back to. When it was pushed onto another screen the button is left
    // out.
    if (nav && !nav->viewControllers().empty() && nav->viewControllers().front() == self) {
        std::weak_ptr<MySettingViewController> weak = self;
        navigationItem()->setRightBarButtonItem(ui::BarButtonItem::create(
            "关闭", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
                if (auto self = weak.lock()) self->dismissViewControllerAnimated(true);
            }));
    }
    tableView_->setTableFooterView(std::make_shared<ui::View>(gfx::Rect{0, 0, 1, 40}));
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    tableView_->reloadData();
}

ui::InterfaceOrientationMask MySettingViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

std::shared_ptr<ui::TableViewCell> MySettingViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kMySettingCell);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kMySettingCell);
    cell->textLabel()->setFont(gfx::Font::systemFont(SettingTableViewController::cellFontSize()));
    // Section 0 is the cache row and any other section the teacher switch.
    // tableView_didSelectRowAtIndexPath splits them in the same way, so the two have to change
    // together.
    cell->textLabel()->setText(indexPath.section == 0 ? "清除缓存" : "切换为老师");
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    return cell;
}

void MySettingViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    if (indexPath.section == 0)
        confirmClearCache();
    else
        switchToTeacher();
}

// Nothing is deleted unless the student confirms; cancelling runs an empty handler. The removal in
// clearCache blocks the thread it runs on, so it is posted for later and not called straight from
// the alert.
void MySettingViewController::confirmClearCache() {
    std::weak_ptr<MySettingViewController> weak = sharedAs<MySettingViewController>();
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
            "警告", "此操作只删除缓存的音视频及图片资源，学习数据会保留。确定删除吗？",
            std::string("取消"), {"确定"},
            [weak](long) {
                ProgressWrapper::sharedProgressWrapper()->addloadingAnimation(
                    ui::Application::sharedApplication().keyWindow());
                // A moment for the indicator to show before the folder goes.
                base::RunLoop::main().postDelayed(0.1, [weak] {
                    if (auto self = weak.lock()) self->clearCache();
                });
            },
            [] {});
}

void MySettingViewController::clearCache() {
    const std::string folder = PathTools::getCachedResourceFolderPath();
    std::error_code error;
    // Starts as true so that a folder that does not exist counts as cleared, and the remover is
    // not called for it.
    bool removed = true;
    if (std::filesystem::exists(folder, error)) removed = folderRemover()(folder);
    // Catalogs are fetched anew either way: files left behind are checked before use.
    if (auto store = StudentStorageWrapper::sharedInstance()) store->resetLastModified();
    // Ends the indicator that confirmClearCache put on the key window. It is hidden before the
    // result is shown, whether or not the removal worked.
    ProgressWrapper::sharedProgressWrapper()->hide();
    // Saying the cache is gone when it is not would leave the student wondering where the space
    // went: a failed removal says so.
    AutoRemoveMessageView::show_withContainerView_completion(
        removed ? kCacheClearedText : kCacheNotClearedText, view(), {});
}

// The logout is recorded first, while this app is still the one running. The two steps do not
// depend on each other: without a collector the switch still happens, and without a
// TeacherAppSwitch only the record is made.
void MySettingViewController::switchToTeacher() {
    if (auto collector = PLEDataCollector::sharedInstance())
        collector->recordUserLogoutByMethod(std::string("switch"));
    if (auto* editions = TeacherAppSwitch::current()) editions->switchToTeacherApp();
}
