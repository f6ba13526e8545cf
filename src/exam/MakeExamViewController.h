#pragma once
// MakeExamViewController: the teacher's screen for making the exam of one lesson. The teacher
// chooses an exam level once (kept per user), then a condition (item type and knowledge point or
// topic) in the condition picker. Matching items are asked from the exam server page by page and
// shown as exam pages in the teacher page engine; the page templates tick items into the
// selection store. "已选题" (there while the lesson has a selection) reviews the selection by
// rule; "发布" releases it. After a release the screen closes and posts "MsgUpdateExam", so the
// course library fetches the lesson's exam again.
//
// A reply's "Link" header names the next page. It is followed only on the exam server's own
// scheme, host and port, since the next request carries the access token; any other address is
// dropped and the next page is asked by condition instead (the shown items are excluded there).
// TeacherGlobal's isSelectingExamItem is on from load until the screen goes.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/PopoverController.h"
#include "ui/ViewController.h"

class DidSelectExamItemViewController;
class MarkPanelManager;
class ReleaseExamToClassViewController;
class SelectExamItemViewController;
class SelectExamLevelViewController;
class TeacherPageManager;
class TeacherServerCommunicator;
namespace ui {
class BarButtonItem;
class Button;
class ImageView;
}  // namespace ui

class MakeExamViewController : public ui::ViewController,
                               public ServerCommunicatorDelegate,
                               public ui::PopoverControllerDelegate {
  public:
    static constexpr const char* kLastItemMessage = "已经是最后一道题了。";
    static constexpr const char* kNoMoreItemsMessage = "本知识点或话题下没有更多的题了";
    static constexpr const char* kFetchFailedMessage = "获取题目信息失败";
    static constexpr const char* kReportTitle = "问题反馈";
    static constexpr const char* kSelectTitle = "选题";
    static constexpr const char* kSelectedTitle = "已选题";
    static constexpr const char* kReleaseTitle = "发布";

    static std::shared_ptr<MakeExamViewController> create();
    ~MakeExamViewController() override;
    std::string className() const override { return "MakeExamViewController"; }

    const std::string& categoryId() const { return categoryId_; }
    void setCategoryId(const std::string& id) { categoryId_ = id; }
    void setDidDismiss(std::function<void()> cb) { didDismiss_ = std::move(cb); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // --- Buttons ---
    void selectExam();
    void showSelectedExam();
    void showSetting();
    void releaseExam();
    void reportBug();
    void goBack();

    // --- Pickers' results ---
    void handleSelectRule_typeString(const std::string& rule, const std::string& typeString);
    void handleSelectRule_type(const std::string& rule, std::int64_t type);
    void didFinishSelecetedLevel(const std::string& level);

    // --- Items ---
    void askForExamItemsByKnowledgePoint_type(const std::string& rule, const std::string& type);
    void handleOverLastPage();
    void setViewTitle(std::int32_t index);
    void setExamCatalog(std::int64_t catalog);

    // The next-page address of a "Link" header value (the element marked rel="next"), or
    // `previous` when the header names none; angle brackets are taken off.
    static std::optional<std::string> nextPageUrlFromLinkHeader(
        const std::string& header, const std::optional<std::string>& previous);
    // Whether an address lies on the exam server (same scheme, host and port as `examBase`).
    static bool isOnExamServer(const std::string& url, const std::string& examBase);

    // --- Requests ---
    void handleReceivedResponseHeaders(net::HttpRequest& request) override;
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    // --- Popovers ---
    bool popoverControllerShouldDismissPopover(ui::PopoverController& popover) override;
    void popoverControllerDidDismissPopover(ui::PopoverController& popover) override;

    // --- State, for the screen's owner and tests ---
    const base::Value& previewExamItemArray() const { return previewExamItemArray_; }
    const std::string& currentRule() const { return currentRule_; }
    const std::optional<std::string>& nextPageUrl() const { return nextPageUrl_; }
    bool canAppend() const { return canAppend_; }
    std::int32_t currentTestIndex() const { return currentTestIndex_; }
    bool hasSelectedButton();
    const std::shared_ptr<TeacherPageManager>& testViewManager() const { return testViewManager_; }
    const std::shared_ptr<MarkPanelManager>& markPanelManager() const { return markPanelManager_; }
    const std::shared_ptr<SelectExamItemViewController>& selectExamItemViewController() const {
        return selectExamItemVC_;
    }
    const std::shared_ptr<DidSelectExamItemViewController>& didSelectExamItemViewController()
        const {
        return didSelectExamItemVC_;
    }
    const std::shared_ptr<SelectExamLevelViewController>& selectExamLevelViewController() const {
        return levelVC_;
    }
    const std::shared_ptr<ui::PopoverController>& itemPopover() const { return itemPopover_; }
    const std::shared_ptr<ui::PopoverController>& levelPopover() const { return levelPopover_; }
    // The course backdrop laid under the pages once items are shown (none before, and none again
    // after a change of level).
    const std::shared_ptr<ui::View>& pageBackground() const { return pageBackground_; }
    // The triangle under the bar button whose items are shown (none before the first).
    const std::shared_ptr<ui::ImageView>& indicator() const { return indicator_; }

  private:
    void handleQuestionSelectStateChanged(const base::Value& object);
    void handleReleasedExam(bool succeeded);
    void updateSelectedButton();
    void updateLeftButtons();
    void showIndicatorUnder(const std::shared_ptr<ui::Button>& button);
    void showPreview();
    void closeItemPopover(bool animated);
    void pushOnPhone(const std::shared_ptr<ui::ViewController>& picker);
    void popToSelf();
    void presentPicker(const std::shared_ptr<ui::ViewController>& picker,
                       const std::shared_ptr<ui::BarButtonItem>& anchor);
    void prepareCommunicator();
    void finishClosing(bool postUpdate);
    // Dismisses the screen (or its navigation) from the one that presented it, then runs `done`;
    // not presented: runs `done` at once.
    void dismissThen(std::function<void()> done);
    void clearScreen();
    std::optional<std::string> currentLevel() const;

    std::string categoryId_;
    std::function<void()> didDismiss_;
    std::string currentUserName_;
    std::string currentRule_;
    base::Value previewExamItemArray_;  // nil until a list is shown
    std::int32_t currentTestIndex_ = 0;
    std::optional<std::string> nextPageUrl_;
    bool appendPage_ = false;
    bool canAppend_ = false;
    bool didShowSelectExam_ = false;
    bool dismissed_ = false;
    std::shared_ptr<TeacherPageManager> testViewManager_;
    std::shared_ptr<MarkPanelManager> markPanelManager_;
    std::shared_ptr<TeacherServerCommunicator> communicator_;
    std::shared_ptr<ui::View> pageContainer_;
    std::shared_ptr<ui::View> pageBackground_;
    std::shared_ptr<ui::ImageView> indicator_;
    // The indicator is in the bar every pushed picker shares: it shows only under this screen.
    bool indicatorShown_ = false;
    std::weak_ptr<ui::Button> indicatorButton_;
    std::shared_ptr<ui::Button> homeButton_, selectButton_, selectedButton_;
    std::shared_ptr<ui::BarButtonItem> homeItem_, selectItem_, selectedItem_;
    std::shared_ptr<SelectExamItemViewController> selectExamItemVC_;
    std::shared_ptr<DidSelectExamItemViewController> didSelectExamItemVC_;
    std::shared_ptr<SelectExamLevelViewController> levelVC_;
    std::shared_ptr<ui::PopoverController> itemPopover_;
    std::shared_ptr<ui::PopoverController> levelPopover_;
    base::ObserverToken selectStateObserver_;
    base::ObserverToken releasedObserver_;
};
