/*
 * Sends create, delete and rename requests for practices through one communicator that is made on
 * first use. Each operation prepares the communicator with this object as delegate and a loading
 * view, sets the tag, then starts the request; the tag on the finished request tells the handlers
 * which operation it was. Success hands the parsed reply to the refresh callback, while failure
 * ends in a message chosen by tag.
 */
#include "src/library/CustomizedBookNetOperationHelper.h"

#include "net/HttpRequest.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "ui/View.h"

namespace {

// The server refuses a practice it will not make (a full book, a book of somebody else) with this
// status and says why under "msg".
constexpr int kRefusedStatus = 403;

}  // namespace

std::shared_ptr<CustomizedBookNetOperationHelper> CustomizedBookNetOperationHelper::create() {
    // The constructor is private, so std::make_shared can't reach it. Shared ownership is needed
    // because preparing a request calls shared_from_this().
    return std::shared_ptr<CustomizedBookNetOperationHelper>(
        new CustomizedBookNetOperationHelper());
}

CustomizedBookNetOperationHelper::~CustomizedBookNetOperationHelper() {
    // The communicator doesn't exist if no request was ever prepared.
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void CustomizedBookNetOperationHelper::initServerCommunicator() {
    prepare(mainView());
}

void CustomizedBookNetOperationHelper::prepare(const std::shared_ptr<ui::View>& loadingView) {
    // Later requests reuse the same communicator, but the delegate and loading view are passed
    // anew each time, since creation may use a different view from delete and rename.
    if (!serverCommunicator_) serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(shared_from_this()), loadingView);
}

void CustomizedBookNetOperationHelper::createCatagoryWithBookId_name_summary_showLoadingOnView(
    const std::string& bookId, const std::string& name, const std::optional<std::string>&,
    const std::shared_ptr<ui::View>& loadingView) {
    prepare(loadingView);
    // The tag is set before the request starts, because the handlers have nothing else to tell the
    // operations apart.
    serverCommunicator_->setTag(kTagCreate);
    serverCommunicator_->createOneCatagoryWithBookId_name_summary(bookId, name, std::nullopt);
}

void CustomizedBookNetOperationHelper::deleteOneCatagoryWithBookId_categoryId(
    const std::string& bookId, const std::string& categoryId) {
    initServerCommunicator();
    serverCommunicator_->setTag(kTagDelete);
    // Recorded before sending, so the id is already in place whenever the outcome arrives; both
    // handlers clear it.
    deletingCategoryId_ = categoryId;
    serverCommunicator_->deleteOneCatagoryWithBookId_categoryId(bookId, categoryId);
}

void CustomizedBookNetOperationHelper::renameCategoryByBookId_categoryId_name(
    const std::string& bookId, const std::string& categoryId, const std::string& name) {
    initServerCommunicator();
    serverCommunicator_->setTag(kTagRename);
    serverCommunicator_->renameCategoryByBookId_categoryId_name(bookId, categoryId, name);
}

void CustomizedBookNetOperationHelper::handleRequestCompletion(net::HttpRequest& request) {
    // The refresh callback may drop the owner's last reference to this helper; the local one keeps
    // it alive until the method returns.
    auto keep = shared_from_this();
    // Cleared before the callback runs, so an owner that reads deletingCategoryId() while
    // refreshing no longer sees a deletion in progress.
    if (request.tag() == kTagDelete) deletingCategoryId_.clear();
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    if (refresh_) refresh_(reply);
}

void CustomizedBookNetOperationHelper::handleRequestFail(net::HttpRequest& request) {
    auto keep = shared_from_this();
    switch (request.tag()) {
        case kTagCreate: {
            if (request.responseStatus() == kRefusedStatus) {
                // The server's reason is the whole message; a refusal without one says nothing
                // the teacher could act on, so nothing is shown.
                const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
                // A reply that isn't a dictionary gives an empty value here, which then fails the
                // string test below instead of being indexed.
                const base::Value msg = reply.isDictionary() ? reply["msg"] : base::Value();
                if (msg.isString() && !msg.stringValue().empty())
                    PLECommonTools::showMsgBox_title(msg.stringValue(), "提示");
                // Returning here keeps the general failure message from following the server's own
                // reason.
                return;
            }
            AutoRemoveMessageView::show_withContainerView_completion(kCreateFailedMessage, nullptr,
                                                                     {});
            return;
        }
        case kTagDelete:
            // The deletion is over even though it failed, so the practice must stop counting as
            // being deleted.
            deletingCategoryId_.clear();
            AutoRemoveMessageView::show_withContainerView_completion(kDeleteFailedMessage, nullptr,
                                                                     {});
            return;
        case kTagRename:
            AutoRemoveMessageView::show_withContainerView_completion(kRenameFailedMessage, nullptr,
                                                                     {});
            return;
        // An unknown tag is ignored without a message.
        default:
            return;
    }
}
