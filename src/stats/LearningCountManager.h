#pragma once
// LearningCountManager: the words and sentences taught in a lesson as a table, one row per item:
// the word in bold, then its phrase (items from the server) or sentence (items of the local
// record) in a light face, each row as high as its wrapped text needs. The rows are laid out once,
// at creation; the manager makes the table on request and is its data source and delegate (the
// caller keeps the manager alive as long as the table). It also makes the large count figure the
// end-of-lesson page shows above the list.
//
// WordCountCell is the table's row: one label at the left middle of the cell.

#include <memory>
#include <vector>

#include "base/Value.h"
#include "gfx/AttributedString.h"
#include "ui/TableView.h"

class WordCountCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "wordsCellId";
    static std::shared_ptr<WordCountCell> initWithStyle_reuseIdentifier_labelWidth(
        ui::TableViewCellStyle style, const std::string& identifier, double labelWidth) {
        return make<WordCountCell>(style, identifier, labelWidth);
    }
    WordCountCell(ui::TableViewCellStyle style, const std::string& identifier, double labelWidth)
        : ui::TableViewCell(style, identifier), labelWidth_(labelWidth) {}
    std::string className() const override { return "WordCountCell"; }

    const std::shared_ptr<ui::Label>& wordLabel() const { return wordLabel_; }
    // The label keeps its origin and width, takes the height and shows the text.
    void fillCellsWithAttributedText_wordsHeight(const gfx::AttributedString& text, double height);

  protected:
    void setUp() override;

  private:
    double labelWidth_;
    std::shared_ptr<ui::Label> wordLabel_;
};

class LearningCountManager : public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public std::enable_shared_from_this<LearningCountManager> {
  public:
    // Items that are not dictionaries are skipped.
    LearningCountManager(const base::Value& array, const gfx::Rect& tableViewFrame);
    static std::shared_ptr<LearningCountManager> initWithArray_tableViewFrame(
        const base::Value& array, const gfx::Rect& tableViewFrame) {
        return std::make_shared<LearningCountManager>(array, tableViewFrame);
    }

    // A clear view as wide as the figure and 28 points taller, the figure at its top centre.
    static std::shared_ptr<ui::View> createCountViewWithCount(std::int64_t count);
    // Hidden, clear, no separators or scroll indicator; as high as its rows, at most the frame.
    std::shared_ptr<ui::TableView> createLeaningTableView();

    const gfx::Rect& frame() const { return frame_; }
    double limitedHeight() const { return limitedHeight_; }
    double totalHeight() const { return totalHeight_; }
    const std::vector<base::Value>& wordsArray() const { return wordsArray_; }
    const std::vector<double>& wordsHeightArray() const { return wordsHeightArray_; }
    const std::vector<gfx::AttributedString>& wordsAttributeArray() const {
        return wordsAttributeArray_;
    }

    // ui::TableViewDataSource
    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // ui::TableViewDelegate
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  private:
    void initData(const base::Value& array);

    gfx::Rect frame_;
    double limitedHeight_ = 0;
    double totalHeight_ = 0;
    std::vector<base::Value> wordsArray_;
    std::vector<double> wordsHeightArray_;
    std::vector<gfx::AttributedString> wordsAttributeArray_;
};
