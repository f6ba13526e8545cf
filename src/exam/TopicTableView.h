#pragma once
// TopicTableView: the topics of one item type (1 reading comprehension, 2 cloze), read from the
// topic file of the knowledge resources; a tap hands the topic's name to didSelectTopic. A missing
// or broken file, or a type without a list, gives an empty list.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/TableView.h"

class TopicTableView : public ui::TableView,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate {
  public:
    TopicTableView(const gfx::Rect& frame, std::int64_t type);
    static std::shared_ptr<TopicTableView> initWithFrame_type(const gfx::Rect& frame,
                                                              std::int64_t type);
    std::string className() const override { return "TopicTableView"; }

    std::int64_t examType() const { return examType_; }
    const std::vector<std::string>& topicArray() const { return topicArray_; }
    void setDidSelectTopic(std::function<void(const std::string&)> cb) {
        didSelectTopic_ = std::move(cb);
    }
    // The topic names of a type in the topic file's text, in file order.
    static std::vector<std::string> topicsOfType(const std::string& fileText, std::int64_t type);

    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

  protected:
    void setUp() override;

  private:
    std::int64_t examType_ = 0;
    std::vector<std::string> topicArray_;
    std::function<void(const std::string&)> didSelectTopic_;
};
