#include "src/classes/ReleaseCourseViewController.h"

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableViewCell.h"

ReleaseCourseViewController::~ReleaseCourseViewController() {
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
}

void ReleaseCourseViewController::viewDidLoad() {
    // The first class starts below the navigation bar instead of under it.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    setTitle(titleText_);
    if (popContentSize_.width > 0 && popContentSize_.height > 0)
        setPreferredContentSize(popContentSize_);
    // The list may hold entries of any kind after a damaged write: only named classes show.
    const base::Value classes = TeacherCourseInfoPersistenceManager::getCachedClassList();
    for (const base::Value& entry : classes.items()) {
        const base::Value name = entry.get("name");
        if (name.isString() && !name.string().empty()) classNames_.push_back(name.string());
    }
    const auto self = sharedAs<ReleaseCourseViewController>();
    if (!backTitle_.empty()) {
        const gfx::Color tint =
            isBlackStyle_ ? gfx::Color::white() : gfx::Color::fromRGB255(50, 50, 50);
        std::weak_ptr<ReleaseCourseViewController> weakSelf = self;
        navigationItem()->setLeftBarButtonItem(
            PLECommonTools::createBackButtonItemWithTitle_color_target_action(
                backTitle_, tint, [weakSelf](ui::Control&) {
                    auto self = weakSelf.lock();
                    if (self && self->navigationController())
                        self->navigationController()->popViewControllerAnimated(true);
                }));
    }
    view()->setBackgroundColor(isBlackStyle_ ? gfx::Color::fromRGB255(50, 50, 50)
                                             : gfx::Color::white());
    tableView_ = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    tableView_->setBackgroundColor(gfx::Color::clear());
    PLECommonTools::setExtraCellLineHidden(tableView_);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(tableView_);
    tableView_->reloadData();
}

std::size_t ReleaseCourseViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                         std::size_t) {
    // An empty class list still says why nothing can be chosen.
    return classNames_.empty() ? 1 : classNames_.size();
}

std::shared_ptr<ui::TableViewCell> ReleaseCourseViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setBackgroundColor(gfx::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->textLabel()->setTextColor(isBlackStyle_ ? gfx::Color::white()
                                                  : gfx::Color::fromRGB255(56, 43, 44));
    if (classNames_.empty())
        cell->textLabel()->setText(kNoClassText);
    else if (indexPath.row < classNames_.size())
        cell->textLabel()->setText(classNames_[indexPath.row]);
    return cell;
}
