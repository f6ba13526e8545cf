#pragma once
// CourseBuyer: hands a student course on once it is the student's. A course already bought goes on
// at once; a free one is bought without asking; a priced one is offered in the buy dialog with the
// student's coin balance. Buying spends the coins on the service, which answers with the new coin
// total; the course is then recorded as bought and the continuation runs. A refused or failed buy
// shows the service's "msg" (or the network text) and leaves coins, courses and the student where
// they were. One check at a time; releasing the buyer cancels its running request. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "src/net/ServerCommunicatorDelegate.h"

namespace ui {
class View;
}
class CustomAlertManager;
class StudentServerCommunicator;

class CourseBuyer : public ServerCommunicatorDelegate,
                    public std::enable_shared_from_this<CourseBuyer> {
  public:
    static constexpr const char* kBuyFailedText = "购买书籍失败，请检查您的网络连接是否正常。";
    static constexpr const char* kBoughtRequestType = "MyBoughtCourse";

    // The price of the course about to run goes to the installed CoursePriceRecorder. Moving on
    // past a skipped recommended course (study-line mode) is a hook the recommendations set.
    static void setRecommendCourseSkipper(std::function<void()> skipper);

    static std::shared_ptr<CourseBuyer> create();
    ~CourseBuyer() override;
    CourseBuyer(const CourseBuyer&) = delete;
    CourseBuyer& operator=(const CourseBuyer&) = delete;

    void checkCourseIsBought_price_hudContainer_callback(const std::string& courseId,
                                                         std::int64_t price,
                                                         const std::shared_ptr<ui::View>& container,
                                                         std::function<void()> callback);
    static bool isBoughtCategory(const std::string& courseId);
    void askForBuyingCourse(const std::string& courseId);
    void askForSkipCourse();

    const std::shared_ptr<CustomAlertManager>& alertManager() const { return alertManager_; }
    const std::shared_ptr<StudentServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }

    // ServerCommunicatorDelegate
    void handleReceivedResponseHeaders(net::HttpRequest& request) override;
    void handleRequestCompletion_additionalInfo(net::HttpRequest& request,
                                                const base::Value& info) override;
    void handleRequestFail_additionalInfo(net::HttpRequest& request,
                                          const base::Value& info) override;
    bool respondsToRequestFail_additionalInfo() const override { return true; }

  private:
    CourseBuyer();

    std::shared_ptr<StudentServerCommunicator> serverCommunicator_;
    std::shared_ptr<CustomAlertManager> alertManager_;
    std::weak_ptr<ui::View> hudContainer_;
    std::function<void()> didCheckCourseIsBought_;
};
