/*
 * Carries one course check at a time to its continuation, which is stored as a member because the
 * answer may come long after the call. Free courses and the dialog's buy button meet in the same
 * buy request. That request carries the course id as its additional info, and the completion
 * handler reads it back to record the right course. The continuation runs only for a course
 * already recorded or after a usable answer; a skip or a failure leaves it unrun.
 */
#include "src/rewards/CourseBuyer.h"

#include "base/Value.h"
#include "net/HttpRequest.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/rewards/CoursePriceRecorder.h"
#include "src/rewards/CustomAlertManager.h"
#include "src/storage/Achievement.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Application.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {
// The function object is built on first use, so setting or reading it does not depend on the order
// in which static objects are initialised.
std::function<void()>& recommendCourseSkipper() {
    static std::function<void()> skipper;
    return skipper;
}
}  // namespace

void CourseBuyer::setRecommendCourseSkipper(std::function<void()> skipper) {
    recommendCourseSkipper() = std::move(skipper);
}

std::shared_ptr<CourseBuyer> CourseBuyer::create() {
    return std::shared_ptr<CourseBuyer>(new CourseBuyer());
}

CourseBuyer::CourseBuyer()
    : serverCommunicator_(std::make_shared<StudentServerCommunicator>()),
      alertManager_(CustomAlertManager::create()) {}

CourseBuyer::~CourseBuyer() {
    // The accessor hands out shared pointers, so the communicator can outlive the buyer; its
    // environment is therefore cleared here and not left to its own release.
    serverCommunicator_->clearEnvironment();
}

// With no student storage a course counts as not bought.
bool CourseBuyer::isBoughtCategory(const std::string& courseId) {
    auto storage = StudentStorageWrapper::sharedInstance();
    return storage && storage->isCourseBought(courseId);
}

void CourseBuyer::checkCourseIsBought_price_hudContainer_callback(
    const std::string& courseId, std::int64_t price, const std::shared_ptr<ui::View>& container,
    std::function<void()> callback) {
    // Recorded before any branch, so the price is passed on for bought and free courses as well,
    // and even if the student then cancels.
    if (auto* prices = CoursePriceRecorder::current()) prices->recordCoursePrice(price);
    // Stored before the branches, since the first of them may run it at once. A new check replaces
    // the continuation and container of the one before.
    didCheckCourseIsBought_ = std::move(callback);
    hudContainer_ = container;
    if (isBoughtCategory(courseId)) {
        if (didCheckCourseIsBought_) didCheckCourseIsBought_();
        return;
    }
    if (price == 0) {
        askForBuyingCourse(courseId);
        return;
    }
    // A container that is null or not in a window gives way to the key window. With neither, the
    // check ends here without running the continuation.
    std::shared_ptr<ui::View> window = container ? container->window() : nullptr;
    if (!window) window = ui::Application::sharedApplication().keyWindow();
    if (!window) return;
    // The balance stays 0 when there is no current student or no achievement record; the dialog is
    // shown all the same.
    std::int64_t coins = 0;
    if (const auto& user = CurrentStudent::currentUser(); user && user->achievement())
        coins = user->achievement()->getTotalCoin();
    // The buyer owns the alert manager, which keeps these blocks after the dialog closes, so
    // strong captures would form a cycle.
    std::weak_ptr<CourseBuyer> weak = weak_from_this();
    alertManager_->showCustomAlertViewWithPrice_andMyCoins_onView_didBuy_didSkip(
        price, coins, window,
        [weak, courseId] {
            if (auto self = weak.lock()) self->askForBuyingCourse(courseId);
        },
        [weak] {
            if (auto self = weak.lock()) self->askForSkipCourse();
        });
}

void CourseBuyer::askForBuyingCourse(const std::string& courseId) {
    PLECommonTools::sendUmengEvent("BuyCourse");
    // The delegate and the additional info are set before the request starts, because the handlers
    // depend on both. The container is held weakly, so it may be null here if it has gone in the
    // meantime.
    serverCommunicator_->prepare_loadingInView(weak_from_this(), hudContainer_.lock());
    serverCommunicator_->setAdditionalInfo(base::Value(courseId));
    serverCommunicator_->buyBookCourse(courseId);
}

void CourseBuyer::askForSkipCourse() {
    if (recommendCourseSkipper()) recommendCourseSkipper()();
}

void CourseBuyer::handleReceivedResponseHeaders(net::HttpRequest& request) {
    // An answer without the header leaves the saved version untouched.
    const auto version = request.responseHeaders().get("version");
    auto storage = StudentStorageWrapper::sharedInstance();
    if (version && storage) storage->saveRequest_version(kBoughtRequestType, *version);
}

void CourseBuyer::handleRequestCompletion_additionalInfo(net::HttpRequest& request,
                                                         const base::Value& info) {
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // A success whose answer is not an object says nothing of the coins spent: the course is not
    // recorded, so it must not be opened either.
    if (!reply.isDictionary()) {
        AutoRemoveMessageView::show_withContainerView_completion(kBuyFailedText, nullptr, {});
        return;
    }
    // Only a total the service states replaces the coins: an answer without one leaves the
    // student's coins (and the coins not yet reported) as they are.
    if (const base::Value gold = reply.get("gold"); gold.isInt())
        CurrentStudent::updateLocalCoin(gold.longLongValue());
    // The course is recorded, and the tracking flag set, before the continuation runs, so that
    // whatever it starts already finds them in place.
    if (auto storage = StudentStorageWrapper::sharedInstance())
        storage->saveMyCourseRecord(info.stringValue());
    PLEDataCollectorGlobal::sharedInstance().setIsJustBought(true);
    if (auto collector = PLEDataCollector::sharedInstance())
        collector->startStudentBuyCourseCollection();
    if (didCheckCourseIsBought_) didCheckCourseIsBought_();
}

void CourseBuyer::handleRequestFail_additionalInfo(net::HttpRequest& request, const base::Value&) {
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // The service's own text wins when the body is a dictionary with a string "msg"; an unreadable
    // body or a "msg" of another type gives the fixed text.
    const std::string text = reply.isDictionary() && reply.get("msg").isString()
                                 ? reply.get("msg").stringValue()
                                 : std::string(kBuyFailedText);
    AutoRemoveMessageView::show_withContainerView_completion(text, nullptr, {});
}
