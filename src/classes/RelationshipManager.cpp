/*
 * Runs three kinds of student request through one communicator and uses its tag to tell the
 * answers apart. Each public request first goes through prepare, which cancels the previous
 * request, sets the tag and registers the manager as delegate, and then sends. The completion and
 * failure handlers switch on that same tag to choose a callback or a message.
 */
#include "src/classes/RelationshipManager.h"

#include "base/NotificationCenter.h"
#include "net/HttpRequest.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/StudentServerCommunicator.h"

namespace {
// Returns a reference to the one static slot, so that sharedInstance can fill it and
// resetForTesting can empty it. It stays empty until the first sharedInstance call.
std::shared_ptr<RelationshipManager>& sharedSlot() {
    static std::shared_ptr<RelationshipManager> instance;
    return instance;
}
}  // namespace

std::shared_ptr<RelationshipManager> RelationshipManager::sharedInstance() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_shared<RelationshipManager>();
    return slot;
}

void RelationshipManager::resetForTesting() {
    // Only the slot's reference is dropped; a caller still holding the old manager keeps it alive
    // beside the next one.
    sharedSlot().reset();
}

RelationshipManager::~RelationshipManager() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void RelationshipManager::initServerCommunicator() {
    // The handlers read the tag from the communicator and not from the request, so the running
    // request has to be cancelled before the tag changes. Otherwise a late search answer could be
    // handled as an application's answer.
    if (serverCommunicator_)
        serverCommunicator_->cancelRequest();
    else
        serverCommunicator_ = std::make_shared<StudentServerCommunicator>();
}

// Must come before each send: it leaves the communicator idle, tagged for the new request and with
// this manager as delegate.
void RelationshipManager::prepare(std::int64_t tag, const std::shared_ptr<ui::View>& hudContainer) {
    initServerCommunicator();
    serverCommunicator_->setTag(tag);
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(shared_from_this()), hudContainer);
}

void RelationshipManager::searchTeacher_keyword(const std::shared_ptr<ui::View>& hudContainer,
                                                const std::string& keyword) {
    prepare(kSearchTag, hudContainer);
    serverCommunicator_->searchTeachersByKeyword(keyword);
}

void RelationshipManager::checkRelationShip(const std::shared_ptr<ui::View>& hudContainer) {
    prepare(kStateTag, hudContainer);
    serverCommunicator_->getApplyStatus();
}

void RelationshipManager::applyTo_message_hudContainer(
    const std::string& teacherId, const std::string& message,
    const std::shared_ptr<ui::View>& hudContainer) {
    prepare(kApplyTag, hudContainer);
    serverCommunicator_->sendApplyTo_messsage(teacherId, message);
}

void RelationshipManager::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // Without a communicator the value is -1, which matches no tag and ends in the default branch.
    switch (serverCommunicator_ ? serverCommunicator_->tag() : -1) {
        case kSearchTag:
            if (didSearchedTeacher_) didSearchedTeacher_(reply);
            break;
        case kStateTag:
            if (didGetRelationships_) didGetRelationships_(reply);
            break;
        case kApplyTag: {
            const base::Value message = reply.get("message");
            // An answer without a message shows nothing and, because the notification is posted
            // from the message's completion, posts nothing either.
            if (message.isNilOrNull()) break;
            AutoRemoveMessageView::show_withContainerView_completion(
                message.stringValue(), nullptr, [] {
                    base::NotificationCenter::defaultCenter().post(
                        notify::kMsgUpdateApplyStatusList);
                });
            break;
        }
        default:
            break;
    }
}

// A failed search or application is reported to the user, while a failed state check ends
// silently; the callbacks are not called for any failure.
void RelationshipManager::handleRequestFail(net::HttpRequest&) {
    switch (serverCommunicator_ ? serverCommunicator_->tag() : -1) {
        case kSearchTag:
            AutoRemoveMessageView::show(kSearchFailed);
            break;
        case kApplyTag:
            AutoRemoveMessageView::show(kApplyFailed);
            break;
        default:
            break;
    }
}
