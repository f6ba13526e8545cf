/*
 * Builds one question page from measures chosen for the device and serves the rows of its table.
 * The factory fixes the layout first; title, note, picture and rows must be set before
 * loadSubViews, which copies the first three into views, while the rows are read whenever the
 * table asks. Cell building, the search for the chosen row and scrolling all rely on
 * isCellSelectedAtIndex, so they agree on what counts as chosen. The stored answers are only read
 * here: a tap is handed to didSelectCell_, and the answers come in through the setters.
 */
#include "src/settings/PreferenceSettingInfoView.h"

#include <algorithm>
#include <array>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/settings/PreferenceSettingCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

// Columns: tablet (teacher), tablet (student), 3.5-inch, 4-inch, 4.7-inch, 5.5-inch phones.
using PreferenceColumn = std::array<double, 6>;
// All these arrays are indexed by the same column number from preferenceColumn. A value left out
// of one of them still compiles and becomes 0, so a new column has to be filled in everywhere.
constexpr PreferenceColumn kPrefTableHeight = {332, 409, 200.69, 257.908, 302.526084, 337.7};
constexpr PreferenceColumn kPrefTableTop = {328, 429, 213.5, 234.85, 275.47905, 300};
constexpr PreferenceColumn kPrefTableX = {325, 147, 15.372, 15.372, 18.031356, 19.3};
constexpr PreferenceColumn kPrefGap = {20, 50, 10, 20, 20, 20};
constexpr PreferenceColumn kPrefRowHeight = {46, 60, 37, 37, 43.401, 47};
constexpr PreferenceColumn kPrefButtonWidth = {375, 460, 290, 290, 340.17, 375};
constexpr PreferenceColumn kPrefButtonHeight = {48, 60, 37, 37, 43.401, 48};
constexpr PreferenceColumn kPrefButtonFont = {20, 22, 16, 16, 18.768, 21.3};
constexpr PreferenceColumn kPrefRowFont = {18, 20, 13, 13, 15.249, 17.3};
constexpr PreferenceColumn kPrefTitleFont = {30, 42, 25, 25, 29, 30};
constexpr PreferenceColumn kPrefNoteFont = {16, 16, 15, 15, 17.595, 19.3};
constexpr PreferenceColumn kPrefTitleY = {54, 52, 21.35, 33.306, 39.067938, 37.7};
constexpr PreferenceColumn kPrefNoteGap = {6, 6, 0, 1, 1.173, 5};
// Applied to the phones' height reductions and to the header picture's natural size. The columns
// above are used as they stand, without this factor.
constexpr double kPreferencePhoneScale = 0.854;
constexpr double kPreferencePanelMargin = 20;  // the panel starts this far above the table
constexpr double kPreferencePanelRadius = 24;

// A device that matches no test gets column 5, so the result is always a valid index into the
// arrays.
std::size_t preferenceColumn(bool teacherEdition) {
    // The student's tablet measures are drawn for an upright screen; a lying one takes the
    // teacher's, which are drawn for that.
    if (DeviceTools::isPad()) return teacherEdition || DeviceTools::isStatusBarHorizontal() ? 0 : 1;
    if (DeviceTools::is3p5InchPhone()) return 2;
    if (DeviceTools::is4InchPhone()) return 3;
    if (DeviceTools::is4p7InchPhone()) return 4;
    return 5;
}

}  // namespace

// On a 4-inch phone (column 3) in the student edition, neither full screen nor long style,
// tableHeight is 257.908 - 0.854 * 40 - 0.854 * 40 = 189.588.
PreferenceLayout PreferenceLayout::current(bool teacherEdition, bool fullScreen, bool shortStyle) {
    const std::size_t c = preferenceColumn(teacherEdition);
    const bool pad = c < 2;
    PreferenceLayout l;
    l.tableHeight = kPrefTableHeight[c];
    // On tablets the reduction follows the column, so a student's tablet lying on its side loses
    // 90 like the teacher's. On phones the edition decides, because both editions share a column
    // there.
    if (!fullScreen)
        l.tableHeight -=
            pad ? (c == 0 ? 90 : 40) : kPreferencePhoneScale * (teacherEdition ? 90 : 40);
    if (shortStyle) l.tableHeight -= pad ? 40 : kPreferencePhoneScale * 40;
    l.tableTop = kPrefTableTop[c];
    // Only the first tablet column moves sideways when the page does not fill the screen; the
    // others keep their x.
    l.tableX = (c == 0 && !fullScreen) ? 175 : kPrefTableX[c];
    // The table takes the confirm button's width, so a change to kPrefButtonWidth also resizes the
    // panel and the table.
    l.tableWidth = kPrefButtonWidth[c];
    l.gap = kPrefGap[c];
    l.rowHeight = kPrefRowHeight[c];
    l.buttonWidth = kPrefButtonWidth[c];
    l.buttonHeight = kPrefButtonHeight[c];
    l.buttonFont = kPrefButtonFont[c];
    l.rowFont = kPrefRowFont[c];
    l.titleFont = kPrefTitleFont[c];
    l.noteFont = kPrefNoteFont[c];
    l.titleY = kPrefTitleY[c];
    l.noteGap = kPrefNoteGap[c];
    l.scale = pad ? 1 : kPreferencePhoneScale;
    // Multiplied with scale in loadSubViews: 0.854 * 1.173 is about 1.002, so a 4.7-inch phone
    // shows the picture at nearly its natural size.
    l.headerFactor = c == 4 ? 1.173 : 1;
    if (c == 5) {
        l.fixedHeaderWidth = 375.7;
        l.fixedHeaderHeight = 166.7;
    }
    return l;
}

std::shared_ptr<PreferenceSettingInfoView>
PreferenceSettingInfoView::initWithFrame_shortStyle_isFullScreen(const gfx::Rect& frame,
                                                                 bool shortStyle, bool fullScreen) {
    auto view = ui::View::make<PreferenceSettingInfoView>(frame);
    view->isShort_ = shortStyle;
    view->fullScreenFlag_ = fullScreen;
    // The measures are taken once, here. A tablet turned later keeps the column that was chosen at
    // creation.
    view->layout_ =
        PreferenceLayout::current(PLECommonTools::isTeacherVersion(), fullScreen, shortStyle);
    view->setBackgroundColor(gfx::Color::clear());
    return view;
}

// An empty string counts as no answer. selectedItemArray_ is not looked at, so rows chosen on a
// multiple-choice page do not make this true.
bool PreferenceSettingInfoView::hasSelection() const {
    return (selectedItemString_ && !selectedItemString_->empty()) ||
           (selectedDisplayItemString_ && !selectedDisplayItemString_->empty());
}

// Meant to run once per view, since each call adds a new set of subviews. Later siblings are drawn
// over earlier ones, so the panel has to be added before the transparent table and the picture
// after both.
void PreferenceSettingInfoView::loadSubViews() {
    const PreferenceLayout& l = layout_;
    // The white panel starts above the table and is taller than it.
    panel_ = ui::View::create(gfx::Rect{l.tableX, l.tableTop - kPreferencePanelMargin, l.tableWidth,
                                        l.tableHeight + kPreferencePanelMargin});
    panel_->setBackgroundColor(gfx::Color::white());
    panel_->layer()->setCornerRadius(kPreferencePanelRadius);
    addSubview(panel_);

    tableView_ =
        ui::TableView::create(gfx::Rect{l.tableX, l.tableTop, l.tableWidth, l.tableHeight});
    tableView_->setBackgroundColor(gfx::Color::clear());
    tableView_->setRowHeight(l.rowHeight);
    auto self = sharedAs<PreferenceSettingInfoView>();
    // This is the table's setter, which takes the supplier of rows; the view's own setDataSource
    // takes the rows themselves.
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    addSubview(tableView_);

    // The header picture stands on the panel, overlapping its top.
    headerImageView_ = ui::ImageView::create(headerImage_);
    gfx::Size headerSize{l.fixedHeaderWidth, l.fixedHeaderHeight};
    // A fixed size wins over the picture's own. With neither a fixed size nor a picture the size
    // stays 0 by 0.
    if (l.fixedHeaderWidth <= 0 && headerImage_) {
        const gfx::Size natural = headerImage_->size();
        headerSize = {natural.width * l.scale * l.headerFactor,
                      natural.height * l.scale * l.headerFactor};
    }
    // A picture drawn for another screen is made smaller rather than covering the question.
    double textBottom = l.titleY + l.titleFont * 1.3;
    if (!subTitle_.empty()) textBottom += l.noteGap + l.noteFont * 1.3;
    // On a 4-inch phone with a note the text ends at 33.306 + 32.5 + 1 + 19.5 = 86.306, which
    // leaves 234.85 - 86.306 - 6 = 142.544. A picture of 200 by 150 then shrinks to about 190 by
    // 142.5, keeping its proportions.
    const double room = l.tableTop - textBottom - 6;
    // When the text already reaches the table, room is zero or less and the picture keeps its
    // size, as shrinking would give a negative height.
    if (headerSize.height > room && room > 0) {
        headerSize = {headerSize.width * room / headerSize.height, room};
    }
    // The bottom edge sits at tableTop while the panel starts 20 higher, which gives the overlap.
    headerImageView_->setFrame(gfx::Rect{l.tableX + (l.tableWidth - headerSize.width) / 2,
                                         l.tableTop - headerSize.height, headerSize.width,
                                         headerSize.height});
    addSubview(headerImageView_);

    const double width = bounds().width();
    titleLabel_ = ui::Label::create(gfx::Rect{0, l.titleY, width, l.titleFont * 1.3});
    titleLabel_->setFont(gfx::Font::fontWithName("PingFangSC-Regular", l.titleFont));
    titleLabel_->setTextColor(gfx::Color::white());
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setText(title_);
    // An embedding screen may size the page after it was built.
    titleLabel_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    addSubview(titleLabel_);

    // Placed from the title's frame, so it follows changes to the title's measures. It is created
    // even for an empty note and then hidden, so the accessor has a label to return.
    subTitleLabel_ = ui::Label::create(
        gfx::Rect{0, titleLabel_->frame().maxY() + l.noteGap, width, l.noteFont * 1.3});
    subTitleLabel_->setFont(gfx::Font::fontWithName("PingFangSC-Light", l.noteFont));
    subTitleLabel_->setTextColor(gfx::Color::white());
    subTitleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    subTitleLabel_->setText(subTitle_);
    subTitleLabel_->setHidden(subTitle_.empty());
    subTitleLabel_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    addSubview(subTitleLabel_);
}

// Does nothing until loadSubViews has made the table. The index is tested as well as the answer
// because a stored answer may match none of the current rows, and -1 must not be cast to an
// unsigned row.
void PreferenceSettingInfoView::reloadTableView() {
    if (!tableView_) return;
    tableView_->reloadData();
    const int selected = getSelectedItemIndex();
    if (hasSelection() && selected >= 0)
        tableView_->scrollToRowAtIndexPath_atScrollPosition_animated(
            ui::IndexPath(0, static_cast<std::size_t>(selected)), ui::TableViewScrollPosition::Top,
            true);
}

// Searches in row order, so with several matches the topmost wins: a multiple-choice answer of "4"
// and "2" gives index 1.
int PreferenceSettingInfoView::getSelectedItemIndex() const {
    for (std::size_t i = 0; i < dataSource_.count(); ++i)
        if (isCellSelectedAtIndex(i)) return static_cast<int>(i);
    return -1;
}

bool PreferenceSettingInfoView::isCellSelectedAtIndex(std::size_t index) const {
    if (index >= dataSource_.count()) return false;
    // Only the position counts here, not the row's content: index 2 is chosen when the array holds
    // "3". Reordering the rows would therefore move the marks.
    if (isMutableChoice_)
        return std::find(selectedItemArray_.begin(), selectedItemArray_.end(),
                         std::to_string(index + 1)) != selectedItemArray_.end();
    const base::Value row = dataSource_.at(index);
    if (row.isDictionary()) {
        const base::Value value = row.get("value");
        if (value.isNilOrNull() || !selectedItemString_ ||
            value.stringValue() != *selectedItemString_)
            return false;
        // The shown text narrows the match when one is stored, which tells apart rows that share a
        // value. Without one, the value alone decides.
        return !selectedDisplayItemString_ ||
               row.get("text").stringValue() == *selectedDisplayItemString_;
    }
    if (!row.isString()) return false;
    // For plain strings either stored answer is enough, whereas an object row has to match on its
    // value.
    return (selectedItemString_ && row.string() == *selectedItemString_) ||
           (selectedDisplayItemString_ && row.string() == *selectedDisplayItemString_);
}

std::string PreferenceSettingInfoView::rowTextAt(std::size_t index) const {
    const base::Value row = dataSource_.at(index);
    if (row.isString()) return row.string();
    // A "text" that is missing or not a string gives an empty row instead of a converted value.
    const base::Value text = row.get("text");
    return text.isString() ? text.string() : std::string();
}

std::size_t PreferenceSettingInfoView::tableView_numberOfRowsInSection(ui::TableView&,
                                                                       std::size_t) {
    return dataSource_.count();
}

std::shared_ptr<ui::TableViewCell> PreferenceSettingInfoView::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    auto cell = PreferenceSettingCell::create();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(gfx::Color::clear());
    cell->textLabel()->setFont(gfx::Font::fontWithName("PingFangSC-Light", layout_.rowFont));
    cell->textLabel()->setText(rowTextAt(indexPath.row));
    // The mark is decided while the cell is built, so a changed answer shows up here only when the
    // rows are built again.
    if (isCellSelectedAtIndex(indexPath.row))
        cell->showAccessoryView();
    else
        cell->hideAccessoryView();
    return cell;
}

void PreferenceSettingInfoView::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    // In a single-choice page the old mark is cleared from the cells on screen; cells built later
    // take theirs from the stored answer. Multiple-choice marks are left alone.
    if (!isMutableChoice_) {
        for (const auto& cell : tableView.visibleCells())
            if (auto check = std::dynamic_pointer_cast<PreferenceSettingCell>(cell))
                check->hideAccessoryView();
    }
    // Called after the old marks are gone, so a mark set by the callback is not wiped.
    if (didSelectCell_) didSelectCell_(indexPath);
}
