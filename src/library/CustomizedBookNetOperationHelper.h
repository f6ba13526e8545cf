#pragma once
// CustomizedBookNetOperationHelper: creates, deletes and renames the practices (lessons) of a
// teacher's own practice book on the book base. One communicator, told apart by its tag: 0
// create, 1 delete, 2 rename. After every successful request the parsed reply goes to
// needRefreshCustomizedBookCategoryInfo, so the owner can show the changed list; failures show a
// passing message in the key window (or, for a refused creation, the server's own reason in an
// alert) and change nothing. The self-choice panel makes and keeps it. Main thread; make it with
// create().

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "src/net/ServerCommunicatorDelegate.h"

namespace ui {
class View;
}
class TeacherServerCommunicator;

class CustomizedBookNetOperationHelper
    : public ServerCommunicatorDelegate,
      public std::enable_shared_from_this<CustomizedBookNetOperationHelper> {
  public:
    static constexpr std::int64_t kTagCreate = 0;
    static constexpr std::int64_t kTagDelete = 1;
    static constexpr std::int64_t kTagRename = 2;
    static constexpr const char* kCreateFailedMessage = "创建练习失败";
    static constexpr const char* kDeleteFailedMessage = "删除练习失败";
    static constexpr const char* kRenameFailedMessage = "修改练习名失败";

    using RefreshCallback = std::function<void(const base::Value& reply)>;

    static std::shared_ptr<CustomizedBookNetOperationHelper> create();
    ~CustomizedBookNetOperationHelper() override;

    // The view for the progress overlay of delete and rename (held weakly).
    std::shared_ptr<ui::View> mainView() const { return mainView_.lock(); }
    void setMainView(std::weak_ptr<ui::View> view) { mainView_ = std::move(view); }
    const RefreshCallback& needRefreshCustomizedBookCategoryInfo() const { return refresh_; }
    void setNeedRefreshCustomizedBookCategoryInfo(RefreshCallback callback) {
        refresh_ = std::move(callback);
    }
    const std::shared_ptr<TeacherServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }
    // The practice a delete request is running for (empty otherwise).
    const std::string& deletingCategoryId() const { return deletingCategoryId_; }

    // Tag 0; the overlay shows on `loadingView`. The summary is not sent: the server keeps
    // practices without one.
    void createCatagoryWithBookId_name_summary_showLoadingOnView(
        const std::string& bookId, const std::string& name,
        const std::optional<std::string>& summary, const std::shared_ptr<ui::View>& loadingView);
    // Tag 1.
    void deleteOneCatagoryWithBookId_categoryId(const std::string& bookId,
                                                const std::string& categoryId);
    // Tag 2.
    void renameCategoryByBookId_categoryId_name(const std::string& bookId,
                                                const std::string& categoryId,
                                                const std::string& name);
    // Makes the communicator on first use; its overlay view is mainView.
    void initServerCommunicator();

    // --- As the communicator's delegate ---
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    CustomizedBookNetOperationHelper() = default;
    void prepare(const std::shared_ptr<ui::View>& loadingView);

    std::weak_ptr<ui::View> mainView_;
    RefreshCallback refresh_;
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
    std::string deletingCategoryId_;
};
