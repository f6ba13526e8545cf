/*
 * Carries the stores' requests to a ServerCommunicator and its answers back.
 * registerStoreRequests() installs the maker, which picks a communicator by edition and lets
 * create() tie the two together. Calls then go down through communicator_, and the delegate
 * methods pass what comes back to the callbacks the store supplied. Posts that belong to one
 * edition are reached by a cast and return false with another edition's communicator.
 */
#include "src/net/StoreRequestCommunicator.h"

#include "src/net/ServerCommunicator.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"

std::shared_ptr<StoreRequestCommunicator> StoreRequestCommunicator::create(
    std::shared_ptr<ServerCommunicator> communicator, Callbacks callbacks) {
    if (!communicator) return nullptr;
    // The constructor is private, so make_shared cannot be used here.
    auto request = std::shared_ptr<StoreRequestCommunicator>(
        new StoreRequestCommunicator(std::move(communicator), std::move(callbacks)));
    // This cannot move into the constructor: weak_from_this() yields an empty pointer until a
    // shared_ptr owns the object. A weak reference is passed because the request already owns the
    // communicator, and a strong one back could keep both alive forever.
    request->communicator_->setDelegate(request->weak_from_this());
    return request;
}

void StoreRequestCommunicator::registerStoreRequests() {
    StoreRequest::setMaker(
        [](Edition edition, Callbacks callbacks) -> std::shared_ptr<StoreRequest> {
            std::shared_ptr<ServerCommunicator> communicator;
            // There is no default branch: a value outside the three would leave the pointer null,
            // and create() would then return nullptr.
            switch (edition) {
                case Edition::Teacher:
                    communicator = std::make_shared<TeacherServerCommunicator>();
                    break;
                case Edition::Student:
                    communicator = std::make_shared<StudentServerCommunicator>();
                    break;
                case Edition::Common:
                    communicator = std::make_shared<ServerCommunicator>();
                    break;
            }
            return create(std::move(communicator), std::move(callbacks));
        });
}

StoreRequestCommunicator::StoreRequestCommunicator(std::shared_ptr<ServerCommunicator> communicator,
                                                   Callbacks callbacks)
    : communicator_(std::move(communicator)), callbacks_(std::move(callbacks)) {}

StoreRequestCommunicator::~StoreRequestCommunicator() {
    // No null test is needed here or in the forwarding calls below, since create() turns down a
    // null communicator and is the one place that constructs the object.
    communicator_->clearEnvironment();
}

void StoreRequestCommunicator::prepare() {
    // Names this object as the delegate again, and gives no view to show loading in.
    communicator_->prepare_loadingInView(weak_from_this(), nullptr);
}
void StoreRequestCommunicator::setTag(std::int64_t tag) {
    communicator_->setTag(tag);
}
void StoreRequestCommunicator::cancelRequest() {
    communicator_->cancelRequest();
}
void StoreRequestCommunicator::clearEnvironment() {
    communicator_->clearEnvironment();
}
std::string StoreRequestCommunicator::downloadDestinationPath() const {
    return communicator_->downloadDestinationPath();
}

void StoreRequestCommunicator::getBookshelfInfoByCatalog_etag(
    std::int64_t catalogId, const std::optional<std::string>& etag) {
    communicator_->getBookshelfInfoByCatalog_etag(catalogId, etag);
}

void StoreRequestCommunicator::getExamInfoByCategoryId_etag(
    const std::string& courseId, const std::optional<std::string>& etag) {
    communicator_->getExamInfoByCategoryId_etag(courseId, etag);
}

void StoreRequestCommunicator::getResourceData_withCategoryId(
    const std::string& resourceId, const std::optional<std::string>& categoryId) {
    communicator_->getResourceData_withCategoryId(resourceId, categoryId);
}

bool StoreRequestCommunicator::postUserBehavior_infoId(const std::string& jsonString,
                                                       const std::string& infoId) {
    // The cast gives null when the request was made for another edition; the && then returns false
    // without sending anything.
    auto student = std::dynamic_pointer_cast<StudentServerCommunicator>(communicator_);
    return student && student->postUserBehavior_infoId(jsonString, infoId);
}

bool StoreRequestCommunicator::postLessonWordsInfoWithJsonString_infoId(
    const std::string& jsonString, const std::string& infoId) {
    auto teacher = std::dynamic_pointer_cast<TeacherServerCommunicator>(communicator_);
    return teacher && teacher->postLessonWordsInfoWithJsonString_infoId(jsonString, infoId);
}

bool StoreRequestCommunicator::postStarsWithJsonString_infoId(const std::string& jsonString,
                                                              const std::string& infoId) {
    auto teacher = std::dynamic_pointer_cast<TeacherServerCommunicator>(communicator_);
    return teacher && teacher->postStarsWithJsonString_infoId(jsonString, infoId);
}

// The result tells whether a non-empty token was at hand, not whether the server took the data.
// The communicator is called in either case. The time is passed as a double, which holds whole
// numbers exactly up to 2^53.
bool StoreRequestCommunicator::syncronizeWordInfo_localCachedInfo(
    std::int64_t lastUpdateTime, const std::string& localCachedInfo) {
    auto student = std::dynamic_pointer_cast<StudentServerCommunicator>(communicator_);
    if (!student) return false;
    // Read before the call, so the result reflects the token as it was when the request was made.
    const auto token = student->getAccessToken();
    const bool sent = token && !token->empty();
    // Without a token the communicator shows its re-login notice and sends nothing.
    student->syncronizeWordInfo_localCachedInfo(
        static_cast<double>(lastUpdateTime),
        base::Bytes(localCachedInfo.begin(), localCachedInfo.end()));
    return sent;
}

void StoreRequestCommunicator::handleReceivedResponseHeaders(net::HttpRequest& request) {
    // A store may leave callbacks unset; calling an empty std::function would throw, so the event
    // is dropped instead. The three handlers below do the same.
    if (callbacks_.onHeaders) callbacks_.onHeaders(request);
}

void StoreRequestCommunicator::handleRequestCompletion(net::HttpRequest& request) {
    if (callbacks_.onCompletion) callbacks_.onCompletion(request);
}

void StoreRequestCommunicator::handleRequestFail(net::HttpRequest& request) {
    if (callbacks_.onFailure) callbacks_.onFailure(request);
}

void StoreRequestCommunicator::handleRequestUnauthorized(net::HttpRequest& request) {
    if (callbacks_.onUnauthorized) callbacks_.onUnauthorized(request);
}
