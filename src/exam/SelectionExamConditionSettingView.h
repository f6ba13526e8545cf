#pragma once
// SelectionExamConditionSettingView: the knowledge-point picker of multiple-choice items. It
// loads the knowledge catalog of the teacher's exam level and offers two ways to a point: the
// nested catalogue (KnowledgePointTableViewController, kptvc) below a search bar, and a search
// whose words must all appear in a point's name (letter case ignored). Matches replace the
// catalogue while there is search text; no match shows "无结果". Without a catalog file the view
// offers to download it and then works on the received data (the catalogue is made again from
// it). The picked point's name goes to didSelectKnowledgePoint.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/View.h"

class KnowledgePointTableViewController;
class ServerCommunicator;
namespace ui {
class AlertView;
class AlertViewDelegate;
class Label;
}  // namespace ui

class SelectionExamConditionSettingView : public ui::View,
                                          public ui::SearchBarDelegate,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate,
                                          public ServerCommunicatorDelegate {
  public:
    static constexpr const char* kNoResult = "无结果";
    static constexpr std::int64_t kDownloadTag = 1;
    static constexpr const char* kKeyboardCorrectedMessage =
        "你可能处于锁屏状态，皮诺宝宝已自动更正键盘位置";

    using ui::View::View;
    static std::shared_ptr<SelectionExamConditionSettingView> initWithFrame(const gfx::Rect& frame);
    ~SelectionExamConditionSettingView() override;
    std::string className() const override { return "SelectionExamConditionSettingView"; }

    void setDidSelectKnowledgePoint(std::function<void(const std::string&)> cb);
    const std::shared_ptr<KnowledgePointTableViewController>& kptvc() const { return kptvc_; }
    const std::string& knowledgePointFileWithSubPath() const { return subPath_; }
    const base::Value& originalKnowledgePointArray() const { return originalKnowledgePointArray_; }
    // The indexes of the current matches, in file order.
    std::vector<std::int32_t> matches() const;
    const std::shared_ptr<ui::SearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<ui::TableView>& searchTable() const { return searchTable_; }
    const std::shared_ptr<ui::Label>& noResultLabel() const { return noResultLabel_; }
    // The alert shown while the keyboard is put right (phones), until it goes by itself.
    const std::shared_ptr<ui::AlertView>& keyboardAlert() const { return keyboardAlert_; }

    void cancelSearching();
    void clear();
    void showMatchedKnowledgePoints();
    // Whether the name holds every non-empty word of the text split at single spaces.
    static bool nameMatchesSearch(const std::string& name, const std::string& searchText);

    // Search bar
    void searchBar_textDidChange(ui::SearchBar&, const std::string&) override;
    void searchBarSearchButtonClicked(ui::SearchBar&) override;
    // Search list
    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    // The catalog download
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  protected:
    void setUp() override;

  private:
    void initMakeSelectionExamView(const base::Bytes& data);
    void createSearch();
    void createKnowledgePointTable();
    void getKnowledgePointList();
    void promptDownloadKnowledgePointFile();
    void fade(double catalogue, double label, double list);
    void keyboardWillShow(const base::Notification& note);

    std::string subPath_;
    base::Value originalKnowledgePointArray_ = base::Value::array();
    std::vector<std::int32_t> knowledgePointStatusList_;
    std::int32_t bingleCount_ = 0;
    base::Value selectedKnowledgePointInfo_;
    std::vector<std::string> selectedKnowledgePointArray_;
    std::function<void(const std::string&)> didSelectKnowledgePoint_;
    std::shared_ptr<KnowledgePointTableViewController> kptvc_;
    std::shared_ptr<ui::SearchBar> searchBar_;
    std::shared_ptr<ui::TableView> searchTable_;
    std::shared_ptr<ui::Label> noResultLabel_;
    std::shared_ptr<ServerCommunicator> communicator_;
    std::shared_ptr<ui::AlertViewDelegate> downloadAlertDelegate_;
    std::shared_ptr<ui::AlertView> keyboardAlert_;
    base::ObserverToken keyboardObserver_;
};
