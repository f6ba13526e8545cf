/*
 * Asks the server whether the current lesson's exam information has changed, by sending the
 * version tag stored under the lesson's exam id. The communicator is made at the first check and
 * reused by later ones until this object goes. When a change is reported, the handler shows a
 * notice and sets the lesson's stored time to 0, which is how the lesson list later sees it as
 * outdated.
 */
#include "src/storage/TeacherNewInfoChecker.h"

#include "src/Common/state/TeacherGlobal.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "ui/AlertView.h"

std::shared_ptr<TeacherNewInfoChecker> TeacherNewInfoChecker::create() {
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<TeacherNewInfoChecker>(new TeacherNewInfoChecker());
}

TeacherNewInfoChecker::~TeacherNewInfoChecker() {
    if (_serverCommunicatorForBookInfo) _serverCommunicatorForBookInfo->clearEnvironment();
}

void TeacherNewInfoChecker::checkExamInfo() {
    // An earlier check is cancelled before its communicator is prepared again, so a new check
    // replaces the old one.
    if (_serverCommunicatorForBookInfo) {
        _serverCommunicatorForBookInfo->cancelRequest();
    } else {
        _serverCommunicatorForBookInfo =
            StoreRequest::make(StoreRequest::Edition::Teacher, requestCallbacks());
        if (!_serverCommunicatorForBookInfo) return;
    }
    _serverCommunicatorForBookInfo->prepare();
    _serverCommunicatorForBookInfo->setTag(kExamCheckTag);
    const auto etag =
        TeacherStorageWrapper::sharedInstance()->getVersionTagByInfoId(getExamVersionId());
    _serverCommunicatorForBookInfo->getExamInfoByCategoryId_etag(
        TeacherGlobal::sharedInstance().currentCategoryId().value_or(std::string()), etag);
}

void TeacherNewInfoChecker::clear() {
    NewInfoChecker::clear();
    if (_serverCommunicatorForBookInfo) _serverCommunicatorForBookInfo->clearEnvironment();
}

std::optional<std::string> TeacherNewInfoChecker::getExamVersionId() {
    const auto& lesson = TeacherGlobal::sharedInstance().currentCategoryId();
    if (!lesson) return std::nullopt;
    // Lesson "42" gives "42-exam", which keeps the exam's version tag apart from an entry under
    // the plain lesson id.
    return *lesson + "-exam";
}

void TeacherNewInfoChecker::handleExamInfoNeedUpdate() {
    // A one-button message box without a title, as the app's other notices.
    ui::AlertView::create("", kExamInfoNeedUpdateMessage, {}, std::string("OK"))->show();
    const auto& lesson = TeacherGlobal::sharedInstance().currentCategoryId();
    // The lesson is read again here, so the one marked is the lesson current when the answer is
    // handled.
    if (lesson)
        TeacherStorageWrapper::sharedInstance()->saveCategoryLastModified_withCategoryId(0,
                                                                                         *lesson);
}
