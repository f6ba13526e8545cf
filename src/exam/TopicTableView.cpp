/*
 * Loads the topic names during set-up and then acts as its own data source and delegate. A row
 * number is an index into the name array, and the cell text, the row height and the tap check it
 * against the array's size before using it.
 */
#include "src/exam/TopicTableView.h"

#include "base/FileManager.h"
#include "base/Json.h"
#include "gfx/Font.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/exam/data/UserLevelManager.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

TopicTableView::TopicTableView(const gfx::Rect& frame, std::int64_t type)
    : ui::TableView(frame, ui::TableViewStyle::Plain), examType_(type) {}

std::shared_ptr<TopicTableView> TopicTableView::initWithFrame_type(const gfx::Rect& frame,
                                                                   std::int64_t type) {
    return ui::View::make<TopicTableView>(frame, type);
}

std::vector<std::string> TopicTableView::topicsOfType(const std::string& fileText,
                                                      std::int64_t type) {
    // The root is a dictionary from the type's key to a list of entries. For type 1, {"阅读理解":
    // [{"name": "A"}, {"name": 5}]} gives just "A", because a name that is not text is skipped.
    const base::Value topics = base::Json::parse(fileText).value;
    const char* key = type == 2 ? "完形填空" : type == 1 ? "阅读理解" : nullptr;
    std::vector<std::string> names;
    if (!key || !topics.isDictionary()) return names;
    const base::Value entries = topics.get(key);
    for (const auto& entry : entries.items()) {
        const base::Value name = entry.get("name");
        if (name.isString()) names.push_back(name.string());
    }
    return names;
}

void TopicTableView::setUp() {
    ui::TableView::setUp();
    const auto path = PathTools::getUpdatableResourcePathBySubpath(
        std::string(UserLevelManager::kTopicFileSubPath));
    const auto text = path ? base::FileManager::readText(*path) : std::nullopt;
    if (text) topicArray_ = topicsOfType(*text, examType_);
    // The table gets shared pointers to itself, which exist only once a shared pointer owns the
    // object, so this wiring cannot move into the constructor.
    auto self = sharedAs<TopicTableView>();
    setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    reloadData();
}

std::size_t TopicTableView::tableView_numberOfRowsInSection(ui::TableView&, std::size_t) {
    return topicArray_.size();
}

std::shared_ptr<ui::TableViewCell> TopicTableView::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "Cell");
    // Zero sets no limit on lines, so a long name wraps instead of being cut to one line.
    cell->textLabel()->setNumberOfLines(0);
    cell->textLabel()->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    if (indexPath.row < topicArray_.size()) cell->textLabel()->setText(topicArray_[indexPath.row]);
    return cell;
}

std::optional<double> TopicTableView::tableView_heightForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    if (indexPath.row >= topicArray_.size()) return 44;
    // The text is measured at the table's full width, with 10000 as a height limit far above a
    // normal name, and 23 is added around it: a name 42 high gets a row of 65.
    return PLECommonTools::getTextHeight_byFont_text_constrainedToSize(
               gfx::LineBreakMode::WordWrap, gfx::Font::systemFont(18), topicArray_[indexPath.row],
               gfx::Size{tableView.bounds().width(), 10000}) +
           23;
}

void TopicTableView::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                       const ui::IndexPath& indexPath) {
    if (indexPath.row < topicArray_.size() && didSelectTopic_)
        didSelectTopic_(topicArray_[indexPath.row]);
}
