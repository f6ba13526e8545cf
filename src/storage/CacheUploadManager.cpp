/*
 * Stores unsent JSON records in an archive file and uploads them one after another. A run takes a
 * snapshot of the file and walks it from the end; each reply handler calls back into sendNext(),
 * so there is no loop waiting for answers. The file is read afresh for every change, so records
 * saved during a run are kept there but wait for the next run. A run that is cancelled ends
 * without telling the delegate.
 */
#include "src/storage/CacheUploadManager.h"

#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "src/Common/tools/StringTools.h"

using base::Value;

std::shared_ptr<CacheUploadManager> CacheUploadManager::initWithPath_type(std::string path,
                                                                          std::int32_t type) {
    return std::shared_ptr<CacheUploadManager>(new CacheUploadManager(std::move(path), type));
}

CacheUploadManager::CacheUploadManager(std::string path, std::int32_t type)
    : _path(std::move(path)), _type(type) {}

CacheUploadManager::~CacheUploadManager() {
    if (_tServer) _tServer->clearEnvironment();
    if (_sServer) _sServer->clearEnvironment();
}

Value CacheUploadManager::getAllWaitUploadRecorder() {
    // Nil stands for no path, no readable file or an archive whose root is not an array; callers
    // turn it into an empty list before use.
    if (_path.empty()) return {};
    const Value list = base::KeyedArchive::unarchiveObjectWithFile(_path);
    return list.isArray() ? list : Value();
}

bool CacheUploadManager::writeList(const Value& list) {
    if (_path.empty()) return false;
    return base::KeyedArchive::archiveRootObject_toFile(list, _path);  // atomic, makes folders
}

bool CacheUploadManager::saveJsonString(const std::optional<std::string>& jsonString) {
    if (!jsonString) return false;
    Value list = getAllWaitUploadRecorder();
    if (!list.isArray()) list = Value::array();  // an unreadable file is replaced
    list.append(Value::dictionary({{"infoId", StringTools::uuid()}, {"json", *jsonString}}));
    return writeList(list);
}

void CacheUploadManager::deleteUploadSuccessedInfoById(const std::string& infoId) {
    Value list = getAllWaitUploadRecorder();
    if (!list.isArray()) list = Value::array();
    // Matches by id rather than by the run's index, because the file may have changed since the
    // snapshot was taken. Only the first match goes, and the order of the rest is kept.
    for (std::size_t i = 0; i < list.count(); ++i) {
        const Value item = list.at(i);
        if (item.isDictionary() && item.get("infoId").isString() &&
            item.get("infoId").string() == infoId) {
            list.removeAt(i);
            break;
        }
    }
    writeList(list);
}

void CacheUploadManager::uploadAllCachedInfo() {
    // Ends a run still under way first, since both runs would share the index and the current
    // record id.
    cancelAllRequest();
    _cacheArray = getAllWaitUploadRecorder();
    if (!_cacheArray.isArray()) _cacheArray = Value::array();
    // Starts at the newest record: three records give index 2. An empty list gives -1, so
    // sendNext() goes straight to finishRun() and the delegate is told before this call returns.
    _currentInfoIndex = static_cast<std::int64_t>(_cacheArray.count()) - 1;
    running_ = true;
    sendNext();
}

void CacheUploadManager::cancelAllRequest() {
    if (_tServer) _tServer->cancelRequest();
    if (_sServer) _sServer->cancelRequest();
    running_ = false;
}

void CacheUploadManager::sendNext() {
    while (_currentInfoIndex >= 0 &&
           _currentInfoIndex < static_cast<std::int64_t>(_cacheArray.count())) {
        const Value item = _cacheArray.at(static_cast<std::size_t>(_currentInfoIndex));
        // Moved on before sending, so the reply handler's call to sendNext() takes the next older
        // record whether this one succeeded or failed.
        --_currentInfoIndex;
        if (!item.isDictionary()) continue;  // a stray element of a damaged list is skipped
        // Kept as a member because the success handler needs it to know which record to delete.
        _currentInfoId = item.get("infoId").stringValue();
        const std::string json = item.get("json").stringValue();
        bool sent = false;
        if (_type == 2) {
            // Made at first use and kept for later records. It cannot be made in the constructor,
            // where weak_from_this() is still empty.
            if (!_sServer)
                _sServer = StoreRequest::make(StoreRequest::Edition::Student, requestCallbacks());
            sent = _sServer && _sServer->postUserBehavior_infoId(json, _currentInfoId);
        } else {
            if (!_tServer)
                _tServer = StoreRequest::make(StoreRequest::Edition::Teacher, requestCallbacks());
            sent = _tServer &&
                   (_type == 0
                        ? _tServer->postLessonWordsInfoWithJsonString_infoId(json, _currentInfoId)
                        : _tServer->postStarsWithJsonString_infoId(json, _currentInfoId));
        }
        if (!sent) {
            // Without an access token (or a server client) nothing can go up: end the run, keep
            // every record.
            _currentInfoIndex = -1;
            break;
        }
        // One request is now on its way; the run goes on from its reply handler.
        return;
    }
    finishRun();
}

StoreRequest::Callbacks CacheUploadManager::requestCallbacks() {
    // The manager owns the requests, so callbacks holding it strongly could keep it alive through
    // its own members. A reply that comes after it has gone is dropped.
    std::weak_ptr<CacheUploadManager> weak = weak_from_this();
    StoreRequest::Callbacks callbacks;
    callbacks.onCompletion = [weak](net::HttpRequest& r) {
        if (auto self = weak.lock()) self->handleRequestCompletion(r);
    };
    callbacks.onFailure = [weak](net::HttpRequest& r) {
        if (auto self = weak.lock()) self->handleRequestFail(r);
    };
    callbacks.onUnauthorized = [weak](net::HttpRequest& r) {
        if (auto self = weak.lock()) self->handleRequestUnauthorized(r);
    };
    return callbacks;
}

void CacheUploadManager::finishRun() {
    // Cleared before the delegate is called, so a delegate that asks sees the run as over and may
    // start another.
    running_ = false;
    if (auto d = delegate()) d->didAllCachedDataUploaded();
}

void CacheUploadManager::handleRequestCompletion(net::HttpRequest&) {
    // The record leaves the file before the next one is sent, so an interruption later in the run
    // does not send it again.
    deleteUploadSuccessedInfoById(_currentInfoId);
    sendNext();
}

void CacheUploadManager::handleRequestFail(net::HttpRequest&) {
    sendNext();  // the failed record stays in the file for a later run
}

void CacheUploadManager::handleRequestUnauthorized(net::HttpRequest&) {
    // The login is no longer valid: the other records would be refused as well.
    _currentInfoIndex = -1;
    finishRun();
}
