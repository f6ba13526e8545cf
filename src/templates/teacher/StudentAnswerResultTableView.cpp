/*
 * Builds a panel of five name tables side by side from one record and acts as data source and
 * delegate for all of them. setUp tags a table with its column number, and the row callbacks use
 * that tag to choose the name list, so no state is kept per table. The lists are read from info_
 * at each call through namesOfColumn, which turns missing or malformed data into an empty column.
 * Header pictures and counts are written once in setUp and are not refreshed by reloading a table.
 */
#include "src/templates/teacher/StudentAnswerResultTableView.h"

#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/pages/GestureManager.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

using base::Value;

namespace {

constexpr double kSideMargin = 10;
constexpr double kTableTop = 55;
constexpr double kHeaderHeight = 45;
constexpr const char* kCellIdentifier = "ResultCell";

gfx::Color nameColor() {
    return gfx::Color::fromRGB255(137, 137, 137);
}

gfx::Font nameFont() {
    return gfx::Font::fontWithName("Heiti SC", DeviceTools::isPad() ? 18 : 13);
}

}  // namespace

std::shared_ptr<StudentAnswerResultTableView> StudentAnswerResultTableView::create(
    const gfx::Rect& frame, const base::Value& info) {
    return ui::View::make<StudentAnswerResultTableView>(frame, info);
}

// Right indexes are matched by value: with rightAnswerIndex [0, 2], column 0 gives "0-green.png"
// and column 1 gives "1-red.png".
std::string StudentAnswerResultTableView::headerImageName(int column) const {
    bool right = false;
    for (const Value& index : info_.get("rightAnswerIndex").items())
        right = right || index.longLongValue() == column;
    return std::to_string(column) + (right ? "-green.png" : "-red.png");
}

// Callers may count or walk the result without a check, because a list that is absent, too short
// or not an array comes back as an empty array.
base::Value StudentAnswerResultTableView::namesOfColumn(int column) const {
    const Value lists = info_.get("answerMemberList");
    if (!lists.isArray() || static_cast<std::size_t>(column) >= lists.count())
        return Value::array();
    const Value names = lists.at(static_cast<std::size_t>(column));
    return names.isArray() ? names : Value::array();
}

void StudentAnswerResultTableView::setUp() {
    ui::View::setUp();
    setBackgroundColor(gfx::Color::white());
    layerRef().setCornerRadius(16);
    GestureManager::addFreePanGesture(sharedAs<ui::View>());

    const double width = bounds().width();
    const double height = bounds().height();
    // The + 4 makes up for the four one-point overlaps between five columns. At a width of 516 a
    // column is (516 - 20 + 4) / 5 = 100, and the last one ends at 10 + 400 - 4 + 100 = 506, which
    // leaves the same 10-point margin as on the left.
    const double column = (width - 2 * kSideMargin + 4) / kColumnCount;
    for (int i = 0; i < kColumnCount; ++i) {
        // Each column overlaps its left neighbour by one point, so the borders meet.
        auto table = ui::TableView::create(
            {kSideMargin + i * column - i, kTableTop, column, height - 2 * kTableTop});
        // The tag is the one link from a table to its name list, so it has to be in place before
        // rows are asked for.
        table->setTag(i);
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(
            sharedAs<StudentAnswerResultTableView>()));
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(
            sharedAs<StudentAnswerResultTableView>()));
        addSubview(table);
        tables_.push_back(table);

        auto header =
            ui::View::create({table->frame().origin.x, table->frame().origin.y - kHeaderHeight,
                              column, kHeaderHeight});
        header->setBackgroundColor(gfx::Color::clear());
        addSubview(header);
        auto picture = PLEUICreator::createImageViewFromImagename_use2X(headerImageName(i), true);
        PositionTools::placeView_atTheLeftBottomOfTheView_offset(picture, header, {12, 10});
        headerImages_.push_back(picture);
        auto count = PLEUICreator::createLabel_color_font(std::to_string(namesOfColumn(i).count()),
                                                          nameColor(), nameFont());
        PositionTools::placeView_atTheLeftBottomOfTheView_offset(count, header, {50, 10});
        countLabels_.push_back(count);
    }
    for (const auto& table : tables_) table->reloadData();
}

std::size_t StudentAnswerResultTableView::tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                                          std::size_t) {
    return namesOfColumn(static_cast<int>(tableView.tag())).count();
}

std::shared_ptr<ui::TableViewCell> StudentAnswerResultTableView::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // A reused cell may still carry another row's text, so text, colour and font are set again on
    // each pass.
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const Value names = namesOfColumn(static_cast<int>(tableView.tag()));
    const Value name = names.at(static_cast<std::size_t>(indexPath.row));
    // A null entry keeps its row with blank text, so the rows stay in step with the list and with
    // the count in the header.
    cell->textLabel()->setText(name.isNilOrNull() ? std::string() : name.stringValue());
    cell->textLabel()->setTextColor(nameColor());
    cell->textLabel()->setFont(nameFont());
    return cell;
}

std::optional<double> StudentAnswerResultTableView::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}
