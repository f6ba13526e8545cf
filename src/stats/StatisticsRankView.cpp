/*
 * Turns a ranked list from the server into a table and, for a class, a podium above it. Everything
 * starts from one build call that keeps the list and then either scrolls to the student's row or
 * builds the podium, so type, student and class id have to be set before it. After that the table
 * pulls its rows from the kept list through the data source and delegate calls. The table, the
 * podium and the detail card share the same helpers for names and pictures, so a person reads the
 * same in all three.
 */
#include "src/stats/StatisticsRankView.h"

#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/classes/ShowStudentDetailManager.h"
#include "src/classes/Student.h"
#include "src/stats/StatisticsStyle.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

using base::Value;
using namespace statistics_style;

namespace {

// The radius is half the width, so the result is a circle only for a square frame: 60 by 60 gives
// a radius of 30.
std::shared_ptr<ui::ImageView> roundAvatar(const gfx::Rect& frame) {
    auto avatar = ui::ImageView::create(frame);
    avatar->layer()->setCornerRadius(frame.width() / 2);
    avatar->layer()->setMasksToBounds(true);
    avatar->setClipsToBounds(true);
    return avatar;
}

// An empty optional stands for a missing or null url, which lets the callers tell "no picture"
// from a url that is there.
std::optional<std::string> figureOf(const Value& row) {
    const Value url = row.get("figureUrl");
    if (url.isNilOrNull()) return std::nullopt;
    return url.stringValue();
}

}  // namespace

StatisticsRankCell::StatisticsRankCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

// The layout is tied to the row height of 73 that the table's delegate returns: the place label
// fills that height and the separator takes the last point, from 72 to 73. A change of the height
// has to be made in both places.
std::shared_ptr<StatisticsRankCell> StatisticsRankCell::create() {
    auto cell = ui::View::make<StatisticsRankCell>();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->placeLabel_ = ui::Label::create({5, 0, 20, 73});
    cell->placeLabel_->setFont(gfx::Font("Helvetica Neue", 24));
    cell->placeLabel_->setTextAlignment(gfx::TextAlignment::Center);
    // The label is only 20 wide at font size 24, so places of several digits need the text to
    // shrink.
    cell->placeLabel_->setAdjustsFontSizeToFitWidth(true);
    cell->avatar_ = roundAvatar({48, 7, 60, 60});
    cell->nameLabel_ = ui::Label::create({126, 36, 350, 24});
    cell->nameLabel_->setFont(gfx::Font(lightPingFang(), 18));
    cell->scoreLabel_ = ui::Label::create({516, 30, 150, 30});
    cell->scoreLabel_->setFont(gfx::Font("Helvetica-Light", 24));
    cell->scoreLabel_->setTextColor(gfx::Color::fromRGB255(26, 26, 26));
    cell->scoreLabel_->setTextAlignment(gfx::TextAlignment::Right);
    auto line = ui::View::create({0, 72, 685, 1});
    line->setBackgroundColor(gfx::Color::fromRGB255(230, 230, 230));
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{
             cell->placeLabel_, cell->avatar_, cell->nameLabel_, cell->scoreLabel_, line})
        cell->contentView()->addSubview(v);
    return cell;
}

// Call this once per view, since it adds its table and places as subviews and removes none. The
// table is built before the branch because scrolling needs it.
void StatisticsRankView::createRankViewWithDataArray_tableFrame(const Value& list,
                                                                const gfx::Rect& frame) {
    // Anything but an array becomes an empty one, so the table has no rows and the podium no
    // places.
    list_ = list.isArray() ? list : Value::array();
    tableFrame_ = frame;
    createRankTableView();
    if (type_ == 1) {
        // The index is -1 when the student is unknown or not in the list; the table then stays at
        // its top.
        const std::int64_t own = getCurrentStudentRank();
        if (own >= 0)
            tableView_->scrollToRowAtIndexPath_atScrollPosition_animated(
                {0, static_cast<std::size_t>(own)}, ui::TableViewScrollPosition::Top, true);
    } else {
        createChampionShipView();
    }
}

void StatisticsRankView::createRankTableView() {
    // The table needs shared pointers to this view as its data source and delegate, so the view
    // must already be owned by a shared pointer. This can't run from the constructor.
    const auto self = sharedAs<StatisticsRankView>();
    tableView_ = ui::TableView::create(tableFrame_, ui::TableViewStyle::Plain);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setShowsVerticalScrollIndicator(false);
    PLECommonTools::setExtraCellLineHidden(tableView_);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    addSubview(tableView_);
}

// Walks the list from the top and returns the first row whose userId matches. The result counts
// from zero: a student in the third row gives 2, while the cell shows "3".
std::int64_t StatisticsRankView::getCurrentStudentRank() const {
    if (!student_) return -1;
    for (std::size_t i = 0; i < list_.count(); ++i)
        if (list_.at(i).get("userId").integerValue() == student_->studentId())
            return static_cast<std::int64_t>(i);
    return -1;
}

// An index outside the list gives a nil value instead of reading past the end; the selection
// handler relies on that to ignore such a row.
Value StatisticsRankView::getStudentByRankIndex(std::int64_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= list_.count()) return Value();
    return list_.at(static_cast<std::size_t>(index));
}

// A realName that is present wins even when it is an empty string; the nickname is used only if
// realName is missing or null. With neither, the name is empty.
std::string StatisticsRankView::getNameByDictionary(const Value& row) {
    const Value real = row.get("realName");
    if (!real.isNilOrNull()) return real.stringValue();
    const Value nick = row.get("nickname");
    return nick.isNilOrNull() ? std::string() : nick.stringValue();
}

// Each place is a view 150 wide with the avatar centred in it: a diameter of 100 leaves (150 -
// 100) / 2 = 25 on either side. A list of two rows gives two places, and an empty list none.
void StatisticsRankView::createChampionShipView() {
    podium_.clear();
    struct Place {
        double x;
        double diameter;
        double top;
        const char* picture;
    };
    // The entries follow the ranking, not the screen: the first stands in the middle at 439, the
    // second to its left at 277 and the third to its right at 598. Only the first has a picture on
    // top.
    const Place places[] = {{439, 100, 41, "statistics_rank_championship.png"},
                            {277, 60, 63, nullptr},
                            {598, 60, 63, nullptr}};
    for (std::size_t i = 0; i < 3 && i < list_.count(); ++i) {
        const Value row = list_.at(i);
        const Place& p = places[i];
        auto element = ui::View::create({p.x, 47, 150, 177});
        auto avatar = roundAvatar({(150 - p.diameter) / 2, p.top, p.diameter, p.diameter});
        PLECommonTools::setImageView_image(avatar, figureOf(row));
        element->addSubview(avatar);
        auto name = ui::Label::create({0, 177 - 22, 150, 22});
        name->setFont(gfx::Font(lightPingFang(), 18));
        name->setTextAlignment(gfx::TextAlignment::Center);
        name->setText(getNameByDictionary(row));
        element->addSubview(name);
        if (p.picture) {
            auto crown = PLEUICreator::createImageViewFromImagename(p.picture);
            crown->setCenter({75, crown->frame().height() / 2});
            element->addSubview(crown);
        }
        addSubview(element);
        podium_.push_back(element);
    }
}

std::shared_ptr<ui::TableViewCell> StatisticsRankView::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<StatisticsRankCell>(
        tableView.dequeueReusableCellWithIdentifier(StatisticsRankCell::kReuseIdentifier));
    if (!cell) cell = StatisticsRankCell::create();
    const Value row = list_.at(indexPath.row);
    // A reused cell still carries the avatar of its earlier row, so it is emptied before the new
    // one is set.
    cell->avatar()->setImage(nullptr);
    PLECommonTools::setImageView_image(cell->avatar(), figureOf(row));
    // Clears the tint a reused cell may have from the student's own row; the test further down
    // puts it back where it belongs.
    cell->setBackgroundColor(gfx::Color::clear());
    cell->placeLabel()->setText(std::to_string(indexPath.row + 1));
    cell->nameLabel()->setText(getNameByDictionary(row));
    // A missing score leaves the label blank, so it can't be mistaken for a score of zero.
    cell->scoreLabel()->setText(row.get("score").isNilOrNull() ? std::string()
                                                               : row.get("score").stringValue());
    if (type_ == 1 && student_ && row.get("userId").integerValue() == student_->studentId())
        cell->setBackgroundColor(gfx::Color::fromRGB255(23, 126, 250, 0.15));
    return cell;
}

// The card works on a Student, so one is filled from the row. The class id comes from this view,
// not from the row, and the avatar is set only when the row has a url.
void StatisticsRankView::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& ip) {
    const Value row = getStudentByRankIndex(static_cast<std::int64_t>(ip.row));
    if (!row.isDictionary()) return;
    auto student = std::make_shared<Student>();
    student->setStudentId(row.get("userId").integerValue());
    student->setRealName(getNameByDictionary(row));
    student->setClassId(Value(classId_).integerValue());
    if (auto figure = figureOf(row)) student->setAvatar(*figure);
    ShowStudentDetailManager::sharedInstance().showSelectView_isFromCover_ifFromList(student, false,
                                                                                     true);
}
