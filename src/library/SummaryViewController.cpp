/*
 * Shows the address of a book's summary as centred text and lets the user reopen the lesson list
 * in a popover. The factory stores the address and the lessons and subscribes to the lesson
 * choice; the label is filled from that stored address once the view loads. Both exits, the back
 * item and a chosen lesson, dismiss the popover before they pop the page.
 */
#include "src/library/SummaryViewController.h"

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "src/Common/state/CategoryInfo.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/library/TeacherCategoryViewController.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PopoverController.h"

std::shared_ptr<SummaryViewController> SummaryViewController::initWithURL_info(
    const std::string& url, CategoryList categories) {
    auto page = ui::ViewController::make<SummaryViewController>();
    page->url_ = url;
    page->categories_ = std::move(categories);
    // The observer holds the page weakly, so the subscription does not keep a popped page alive,
    // and a choice posted after the page is gone does nothing.
    std::weak_ptr<SummaryViewController> weakPage = page;
    page->categorySelectedToken_ = base::NotificationCenter::defaultCenter().addObserver(
        notify::kCategoryIsSelected, [weakPage](const base::Notification&) {
            if (auto self = weakPage.lock()) self->handleCategorySelected();
        });
    return page;
}

void SummaryViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    std::weak_ptr<SummaryViewController> weakSelf = sharedAs<SummaryViewController>();
    // The page owns this item through its navigation item, so a strong capture in the action would
    // tie the two into a cycle; the page is looked up again at each tap instead.
    navigationItem()->setLeftBarButtonItem(
        PLECommonTools::createBackButtonItemWithTitle_color_target_action(
            std::string("书架"), gfx::Color::fromRGB255(50, 50, 50), [weakSelf](ui::Control&) {
                if (auto self = weakSelf.lock()) self->showBookShelf();
            }));
    addressLabel_ = ui::Label::create(view()->bounds().insetBy(20, 20));
    addressLabel_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                       ui::Autoresizing::FlexibleHeight);
    addressLabel_->setNumberOfLines(0);
    addressLabel_->setTextAlignment(gfx::TextAlignment::Center);
    addressLabel_->setFont(gfx::Font::systemFont(17));
    addressLabel_->setText(url_);
    view()->addSubview(addressLabel_);
}

void SummaryViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // The library screens below run without a bar; this page showed it.
    if (auto main = TeacherGlobal::sharedInstance().mainViewController())
        if (auto nav = main->navigationController()) nav->setNavigationBarHidden(true);
}

void SummaryViewController::showBookShelf() {
    // The popover is anchored to this page's bar item, so it is closed before the page is popped.
    if (popover_) popover_->dismissPopoverAnimated(false);
    popover_ = nullptr;
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void SummaryViewController::showCategoryInfoInPage() {
    // The popover needs a bar item to point at, so nothing is shown until one has been set. A
    // popover still held is dismissed before its replacement is made.
    if (!categoryBarButtonItem_) return;
    if (popover_) popover_->dismissPopoverAnimated(false);
    auto list = TeacherCategoryViewController::create(categories_);
    popover_ = ui::PopoverController::create(ui::NavigationController::create(list));
    popover_->presentPopoverFromBarButtonItem_permittedArrowDirections_animated(
        categoryBarButtonItem_, ui::PopoverArrow::Any, true);
}

void SummaryViewController::handleCategorySelected() {
    if (popover_) popover_->dismissPopoverAnimated(false);
    popover_ = nullptr;
    if (auto nav = navigationController()) nav->popViewControllerAnimated(false);
}
