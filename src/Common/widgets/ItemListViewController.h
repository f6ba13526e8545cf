/*
 * Declares a controller that is its own table's data source and delegate, so the row count, the
 * cells and the choice all read the same items_. Texts and style come in through
 * initWithStyle_info, and the table appears once loadView has run.
 */
#pragma once
// ItemListViewController: a simple list picker, 400 by 400 points, one row per text; choosing a
// row hands its text to `selectedItem`.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/TableView.h"
#include "ui/ViewController.h"

class ItemListViewController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "Cell";

    static std::shared_ptr<ItemListViewController> initWithStyle_info(
        ui::TableViewStyle style, std::vector<std::string> items);
    std::string className() const override { return "ItemListViewController"; }
    void loadView() override;

    // Replaces the earlier block. The string it receives is a reference into items_, so a block
    // that needs the text later should copy it.
    void setSelectedItem(std::function<void(const std::string&)> block) {
        selectedItem_ = std::move(block);
    }
    const std::vector<std::string>& items() const { return items_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    // The section is ignored: each section asked about gets the full count.
    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t) override {
        return items_.size();
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& t, const ui::IndexPath& ip) override;

  private:
    ui::TableViewStyle style_ = ui::TableViewStyle::Plain;
    std::vector<std::string> items_;
    // Null until loadView has run, so tableView() can return an empty pointer before that.
    std::shared_ptr<ui::TableView> tableView_;
    std::function<void(const std::string&)> selectedItem_;
};
