/*
 * Shows a group's title and item count over a background and, for multiple-choice groups, a table
 * of two rows for choosing the order. The view serves as the table's data source and delegate:
 * currentSortMethod_ decides which row has the checkmark, and tapping a row updates it, reloads
 * the table and posts the choice as a notification. setUp posts normal order the same way, so a
 * cover without a table announces itself too. Both posts are delayed and do not depend on the view
 * still existing.
 */
#include "src/templates/teacher/TeacherExamQuestionGroupCoverTemplate.h"

#include <cmath>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/pages/GestureManager.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/TableViewCell.h"

namespace exam_group_cover {

// In seconds. Posting from the main run loop lets setUp or the row selection finish first, so
// listeners that rebuild the page list do not do it in the middle of those calls.
constexpr double kAnnounceDelay = 0.1;

}  // namespace exam_group_cover

std::shared_ptr<TeacherExamQuestionGroupCoverTemplate>
TeacherExamQuestionGroupCoverTemplate::create(const gfx::Rect& frame, const base::Value& info) {
    auto view = ui::View::make<TeacherExamQuestionGroupCoverTemplate>(frame, info);
    // The gesture manager takes the shared pointer, which is available only after make has
    // returned. Views have to be made through create or initWithFrame_withInfo to get the swipe
    // gesture.
    GestureManager::addSwipeGesture(view);
    return view;
}

TeacherExamQuestionGroupCoverTemplate::~TeacherExamQuestionGroupCoverTemplate() {
    // The table can outlive this view if something else still holds it, so its links back are cut
    // here. Groups of other kinds have no table.
    if (sortMethodTable_) {
        sortMethodTable_->setDelegate({});
        sortMethodTable_->setDataSource({});
    }
}

std::string TeacherExamQuestionGroupCoverTemplate::itemCountText(const base::Value& info) {
    const base::Value count = info.get("itemCount");
    std::string text;
    // A whole number is tried first, then a fractional one, and anything else is shown as its own
    // text.
    if (auto whole = count.asInt()) {
        text = std::to_string(*whole);
    } else if (auto number = count.asDouble()) {
        // Comparing with the floor tests for a whole value, which is then printed without
        // decimals: 12.0 gives "12", while 2.5 differs from its floor 2 and keeps its own text.
        text = std::floor(*number) == *number ? std::to_string(static_cast<std::int64_t>(*number))
                                              : count.stringValue();
    } else {
        text = count.stringValue();
    }
    return "共" + text + "道题";
}

void TeacherExamQuestionGroupCoverTemplate::notifySelectedSortMethod(std::int32_t method) {
    base::NotificationCenter::defaultCenter().post(
        notify::kMsgSortMethod, base::Value(),
        base::Value::dictionary({{"SortMethodKey", std::int64_t{method}}}));
}

void TeacherExamQuestionGroupCoverTemplate::setUp() {
    ui::View::setUp();
    const double scale = DeviceTools::getUIScale();
    const gfx::Point middle(bounds().width() / 2, bounds().height() / 2);

    // The background is added first so that the labels and the table lie over it. If none is
    // delivered, the page goes on without it.
    if (auto background = TeacherGlobal::sharedInstance().createDefaultBackground()) {
        background->setCenter(middle);
        addSubview(background);
    }

    titleLabel_ = PLEUICreator::createLabel_color_font(
        info_.get("title").stringValue(), gfx::Color::white(), gfx::Font::systemFont(80 * scale));
    titleLabel_->setCenter(middle);
    addSubview(titleLabel_);

    countLabel_ = PLEUICreator::createLabel_color_font(itemCountText(info_), gfx::Color::white(),
                                                       gfx::Font::systemFont(30 * scale));
    gfx::Rect countFrame = countLabel_->frame();
    // Placed from the title's final frame, so the title must be centred first. With the title's
    // centre at x = 512, a count 100 points wide starts at 462; it sits 20 points below the title.
    countFrame.origin.x = titleLabel_->center().x - countFrame.size.width / 2;
    countFrame.origin.y = titleLabel_->frame().maxY() + 20;
    countLabel_->setFrame(countFrame);
    addSubview(countLabel_);

    if (info_.get("forexamtype").stringValue() == "multiple_choice") createSortMethodTable();

    // Arriving at the cover always starts the group in normal order (the announcement below), so
    // the checkmark starts there as well: showing the order stored by the last visit would offer
    // an order the list no longer has, and choosing that row again would look like no change.
    currentSortMethod_ = 0;

    // The lambda captures nothing, so the announcement goes out even if the cover is gone before
    // the delay has passed.
    base::RunLoop::main().postDelayed(exam_group_cover::kAnnounceDelay,
                                      [] { notifySelectedSortMethod(0); });
}

void TeacherExamQuestionGroupCoverTemplate::createSortMethodTable() {
    // A repeated call replaces the table. The old one is taken out first, or both would lie on top
    // of each other; the backdrop below is treated the same way.
    if (sortMethodTable_) sortMethodTable_->removeFromSuperview();
    const double scale = DeviceTools::getUIScale();
    const bool pad = DeviceTools::isPad();
    const gfx::Size size = pad ? gfx::Size{240, 100} : gfx::Size{160, 88};
    sortMethodTable_ = ui::TableView::create(
        {bounds().width() - 40 * scale - size.width, bounds().height() - 40 * scale - size.height,
         size.width, size.height},
        ui::TableViewStyle::Plain);
    const auto self = sharedAs<TeacherExamQuestionGroupCoverTemplate>();
    // This view owns the table, so the table gets weak links only; strong ones would keep both
    // alive.
    sortMethodTable_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    sortMethodTable_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    sortMethodTable_->setScrollEnabled(false);
    sortMethodTable_->layerRef().setCornerRadius(10 * scale);
    sortMethodTable_->setClipsToBounds(true);
    // The table, and later each cell, gives up its background, as an opaque one would hide the
    // frosted backdrop.
    sortMethodTable_->setBackgroundView(nullptr);
    sortMethodTable_->setBackgroundColor(gfx::Color::clear());
    // The frosted bar sits behind the table rather than inside it: the table lays its cells out
    // under its own subviews, so a bar inside would veil the rows.
    if (sortMethodBackdrop_) sortMethodBackdrop_->removeFromSuperview();
    sortMethodBackdrop_ = ui::View::create(sortMethodTable_->frame());
    sortMethodBackdrop_->layerRef().setCornerRadius(10 * scale);
    sortMethodBackdrop_->setClipsToBounds(true);
    sortMethodBackdrop_->setUserInteractionEnabled(false);
    PLEUICreator::createBlurBackgroundWithView_alpha_style(sortMethodBackdrop_, 1,
                                                           ui::BarStyle::Default);
    // Added before the table, so it ends up underneath. It has the same frame and corner radius,
    // so the two look like one panel.
    addSubview(sortMethodBackdrop_);
    addSubview(sortMethodTable_);
    sortMethodTable_->reloadData();
}

std::size_t TeacherExamQuestionGroupCoverTemplate::tableView_numberOfRowsInSection(ui::TableView&,
                                                                                   std::size_t) {
    // The row index is also the method number sent in the notification, so changing the number or
    // order of the rows changes what listeners receive.
    return 2;
}

std::shared_ptr<ui::TableViewCell>
TeacherExamQuestionGroupCoverTemplate::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "Cell");
    cell->textLabel()->setText(indexPath.row == 0 ? kNormalOrderTitle : kErrorRateOrderTitle);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The checkmark is drawn from currentSortMethod_ alone, so a change of that field shows only
    // after the table is reloaded.
    cell->setAccessoryType(static_cast<std::int32_t>(indexPath.row) == currentSortMethod_
                               ? ui::TableViewCellAccessoryType::Checkmark
                               : ui::TableViewCellAccessoryType::None);
    cell->setBackgroundView(nullptr);
    cell->setBackgroundColor(gfx::Color::clear());
    return cell;
}

void TeacherExamQuestionGroupCoverTemplate::tableView_didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::int32_t>(indexPath.row);
    // Set before the reload, because the cells read it to place the checkmark. The row is not
    // compared with the previous one: tapping the checked row reloads and posts again.
    currentSortMethod_ = row;
    tableView.reloadData();
    // The page engine's rebuild hides the indicator once the reordered list is ready.
    if (row == 1 && sortMethodTable_)
        ProgressWrapper::sharedProgressWrapper()->addloadingAnimation(sortMethodTable_);
    // The row is captured by value, so the post carries the order of this tap whatever is chosen
    // during the delay, and it does not need the view.
    base::RunLoop::main().postDelayed(exam_group_cover::kAnnounceDelay,
                                      [row] { notifySelectedSortMethod(row); });
}
