#pragma once
// KnowledgePointTableViewController: one level of the knowledge-point catalogue. Each record of
// the catalog has a "path" (its groups from the outermost inward, joined by "|") and a "name".
// The top level (nestIndex 1) has one section per first group; a deeper level lists the contents
// of the group it was opened for. A row is either a deeper group (with a disclosure indicator,
// opening the next level) or a knowledge point (handed to didSelectKnowledgePoint). A row text is
// listed once per section, the first occurrence deciding what it is.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class KnowledgePointTableViewController : public ui::ViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "Cell";
    using DidSelectKnowledgePoint = std::function<void(const std::string&)>;

    KnowledgePointTableViewController(ui::TableViewStyle style, base::Value info,
                                      std::optional<std::string> currentGroupTitle,
                                      std::int32_t nestIndex,
                                      std::vector<std::string> selectedKnowledgePointArray);
    // The top level.
    static std::shared_ptr<KnowledgePointTableViewController>
    initWithStyle_info_selectedKnowledgePointArray(ui::TableViewStyle style, base::Value info,
                                                   std::vector<std::string> selected);
    static std::shared_ptr<KnowledgePointTableViewController>
    initWithStyle_info_currentGroupTitle_nestIndex_selectedKnowledgePointArray(
        ui::TableViewStyle style, base::Value info, std::optional<std::string> groupTitle,
        std::int32_t nestIndex, std::vector<std::string> selected);
    std::string className() const override { return "KnowledgePointTableViewController"; }

    void setDidSelectKnowledgePoint(DidSelectKnowledgePoint cb) {
        didSelectKnowledgePoint_ = std::move(cb);
    }
    std::int32_t nestIndex() const { return nestIndex_; }
    const std::vector<std::string>& sectionArray() const { return sectionArray_; }
    const std::vector<std::vector<std::string>>& rowInfoArray() const { return rowInfoArray_; }
    const std::vector<std::vector<bool>>& hasSubItemsArray() const { return hasSubItemsArray_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    // Adds what one record contributes to a level showing `groupTitle`.
    void fillItemArray_markArray_withInfo_groupTitle(std::vector<std::string>& rows,
                                                     std::vector<bool>& marks,
                                                     const base::Value& record,
                                                     const std::string& groupTitle) const;

    void loadView() override;
    void viewDidLoad() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override {
        return ui::OrientationMask::Landscape;
    }

    std::size_t numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::optional<std::string> tableView_titleForHeaderInSection(ui::TableView&,
                                                                 std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

  private:
    void buildRows();

    ui::TableViewStyle style_;
    base::Value knowledgePointArray_;
    std::optional<std::string> currentGroupTitle_;
    std::int32_t nestIndex_ = 1;
    std::vector<std::string> selectedKnowledgePointArray_;
    std::vector<std::string> sectionArray_;
    std::vector<std::vector<std::string>> rowInfoArray_;
    std::vector<std::vector<bool>> hasSubItemsArray_;
    DidSelectKnowledgePoint didSelectKnowledgePoint_;
    std::shared_ptr<ui::TableView> tableView_;
};
