/*
 * Turns an array of dictionaries into ready rows for a table: initData builds a styled text and a
 * height per item, and the table callbacks look them up by row. Construction does the measuring,
 * after which createLeaningTableView makes a table sized to the sum of the heights, capped at the
 * given frame. WordCountCell shows one text at the height found for it, so texts and heights have
 * to stay in step.
 */
#include "src/stats/LearningCountManager.h"

#include <algorithm>

#include "gfx/TextLayout.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "ui/Label.h"

namespace learning_count_manager {

struct Sizes {
    double textSize, leastRowHeight, countSize;
};
// Tablet, 5.5-inch, 4.7-inch and other phones.
Sizes sizes() {
    if (DeviceTools::isPad()) return {36, 63, 96};
    if (DeviceTools::is5p5InchPhone()) return {21, 67.288, 60};
    if (DeviceTools::is4p7InchPhone()) return {17.595, 60.996, 56.304};
    return {15, 52, 48};
}

// A value without text gives an empty string, so the caller needs no null check.
std::string textOf(const base::Value& value) {
    const auto text = value.asString();
    return text ? std::string(*text) : std::string();
}

}  // namespace learning_count_manager

void WordCountCell::setUp() {
    ui::TableViewCell::setUp();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(gfx::Color::clear());
    wordLabel_ = ui::Label::create();
    wordLabel_->setTextColor(gfx::Color::black());
    wordLabel_->setFont(gfx::Font::fontWithName("Helvetica-Bold", 36 * DeviceTools::getUIScale()));
    wordLabel_->setTextAlignment(gfx::TextAlignment::Left);
    wordLabel_->setNumberOfLines(0);
    wordLabel_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    // A starting height only; a fill sets the label's top to 0 and its height to that of the row.
    const double height = 63;
    wordLabel_->setFrame({0, (contentView()->bounds().height() - height) / 2, labelWidth_, height});
    contentView()->addSubview(wordLabel_);
}

void WordCountCell::fillCellsWithAttributedText_wordsHeight(const gfx::AttributedString& text,
                                                            double height) {
    gfx::Rect frame = wordLabel_->frame();
    frame.origin.y = 0;
    frame.size.height = height;
    wordLabel_->setFrame(frame);
    wordLabel_->setAttributedText(text);
}

LearningCountManager::LearningCountManager(const base::Value& array,
                                           const gfx::Rect& tableViewFrame)
    : frame_(tableViewFrame), limitedHeight_(tableViewFrame.height()) {
    initData(array);
}

void LearningCountManager::initData(const base::Value& array) {
    namespace k = learning_count_manager;
    const k::Sizes sizes = k::sizes();
    for (const base::Value& item : array.items()) {
        if (!item.isDictionary()) continue;
        const std::string word = k::textOf(item.get("word"));
        // An empty phrase still counts as given; only a missing or null one falls back.
        const base::Value phrase = item.get("phrase");
        const std::string second =
            phrase.isNilOrNull() ? k::textOf(item.get("sentence")) : k::textOf(phrase);

        gfx::TextAttributes bold;
        bold.font = gfx::Font::fontWithName("Helvetica-Bold", sizes.textSize);
        bold.foregroundColor = gfx::Color::black();
        gfx::ParagraphStyle wrap;
        wrap.lineBreakMode = gfx::LineBreakMode::WordWrap;
        bold.paragraphStyle = wrap;
        gfx::TextAttributes light = bold;
        light.font = gfx::Font::fontWithName("Helvetica-Light", sizes.textSize);
        light.foregroundColor = gfx::Color::fromRGB255(83, 88, 95);
        gfx::AttributedString text(word + " ", bold);
        text.append(second, light);

        // Measured 10 points narrower than the label, which gets the full frame width, so a
        // difference in wrapping leans towards a row too high rather than cut text.
        const gfx::Rect bounding = gfx::boundingRect(
            text, {frame_.width() - 10, 0},
            gfx::StringDrawingUsesLineFragmentOrigin | gfx::StringDrawingUsesFontLeading);
        // Phones scale the least height down by 0.6, never the text itself: a sentence that
        // wraps keeps every line.
        const double least =
            DeviceTools::isPad() ? sizes.leastRowHeight : sizes.leastRowHeight * 0.6;
        // The 10 points of room are added before the comparison. With the last set of sizes the
        // least is 52 * 0.6 = 31.2: a text 25 high gives 35, while one 18 high gives 28 and is
        // raised to 31.2.
        const double height = std::max(bounding.height() + 10, least);
        totalHeight_ += height;
        // The three pushes belong together: a row index must find the same item in each vector.
        // The text is moved last, after it has been measured.
        wordsArray_.push_back(item.copy());
        wordsHeightArray_.push_back(height);
        wordsAttributeArray_.push_back(std::move(text));
    }
    // Caps the table, not the rows: rows adding up to 900 in a frame 600 high give 600, and the
    // rest is reached by scrolling.
    totalHeight_ = std::min(totalHeight_, limitedHeight_);
}

std::shared_ptr<ui::View> LearningCountManager::createCountViewWithCount(std::int64_t count) {
    auto label = ui::Label::create();
    label->setText(std::to_string(count));
    label->setFont(
        PLECommonTools::getSanfranciscoThinFontWithSize(learning_count_manager::sizes().countSize));
    label->setTextColor(gfx::Color::fromRGB255(166, 170, 169));
    // The label must be fitted to its text before its size is read, because the view is sized from
    // it: a figure 100 by 70 gives a view 100 by 98.
    label->sizeToFit();
    const gfx::Size size = label->frame().size;
    auto view = ui::View::create({0, 0, size.width, size.height + 28});
    view->setBackgroundColor(gfx::Color::clear());
    label->setFrame({0, 0, size.width, size.height});
    view->addSubview(label);
    return view;
}

// Needs a manager held by a shared_ptr, as initWithArray_tableViewFrame returns; otherwise
// shared_from_this throws. The table starts hidden, so the caller has to show it.
std::shared_ptr<ui::TableView> LearningCountManager::createLeaningTableView() {
    auto table = ui::TableView::create(frame_, ui::TableViewStyle::Plain);
    table->setBackgroundColor(gfx::Color::clear());
    // The caller owns the manager; the table only borrows it.
    const auto self = shared_from_this();
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    table->setHidden(true);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setShowsVerticalScrollIndicator(false);
    gfx::Rect frame = table->frame();
    frame.size.height = totalHeight_;
    table->setFrame(frame);
    return table;
}

std::size_t LearningCountManager::tableView_numberOfRowsInSection(ui::TableView&, std::size_t) {
    return wordsArray_.size();
}

std::shared_ptr<ui::TableViewCell> LearningCountManager::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Null both when no cell is waiting and when one is of another type; either way a new one is
    // made. Its label width is fixed at creation, which holds because the rows share frame_.
    auto cell = std::dynamic_pointer_cast<WordCountCell>(
        tableView.dequeueReusableCellWithIdentifier(WordCountCell::kReuseIdentifier));
    if (!cell) {
        cell = WordCountCell::initWithStyle_reuseIdentifier_labelWidth(
            ui::TableViewCellStyle::Default, WordCountCell::kReuseIdentifier, frame_.width());
    }
    const std::size_t row = indexPath.row;
    if (row < wordsAttributeArray_.size())
        cell->fillCellsWithAttributedText_wordsHeight(wordsAttributeArray_[row],
                                                      wordsHeightArray_[row]);
    return cell;
}

std::optional<double> LearningCountManager::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // The row's full height, not limited by the frame as totalHeight_ is; a row past the end gets
    // 0.
    return indexPath.row < wordsHeightArray_.size() ? wordsHeightArray_[indexPath.row] : 0;
}
