/*
 * Brings the local copy of the updatable files up to the server's version through a chain of
 * requests: the version text, then the file list, then the files. handleVersion() and handleList()
 * each start the next link, and tags tell the answers apart: negative ones belong to the single
 * client, 0 to 7 to the download workers. sortEntry() fills two queues, the foreground one drained
 * by dispatch() over the workers, the background one file by file through the single client. A
 * completed file leads back into the driver of its queue, and the version is recorded only while
 * both queues are empty.
 */
#include "src/net/ResourceUpdateManager.h"

#include <algorithm>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Sandbox.h"
#include "base/Strings.h"
#include "base/TestReset.h"
#include "net/HttpRequest.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/net/NetworkTools.h"
#include "src/net/ResourceList.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/ServerManager.h"
#include "src/storage/CommonStorageWrapper.h"
#include "ui/Application.h"

namespace {
std::shared_ptr<ResourceUpdateManager>& resourceUpdateManagerInstance() {
    // Never destroyed at exit: its requests must not outlive the engine.
    static auto* manager = new std::shared_ptr<ResourceUpdateManager>();
    return *manager;
}
std::string bodyText(const std::vector<std::uint8_t>& body) {
    return std::string(body.begin(), body.end());
}
std::string fileOf(const base::Value& entry) {
    return ResourceList::fileOf(entry);
}
}  // namespace

std::shared_ptr<ResourceUpdateManager> ResourceUpdateManager::sharedInstance() {
    // Created on first use, and again after resetForTesting(). It must live in a shared_ptr,
    // because weak_from_this() and shared_from_this() below depend on one.
    if (!resourceUpdateManagerInstance())
        resourceUpdateManagerInstance() = std::make_shared<ResourceUpdateManager>();
    return resourceUpdateManagerInstance();
}

void ResourceUpdateManager::resetForTesting() {
    resourceUpdateManagerInstance().reset();
}
static const base::TestResetRegistration resourceUpdateManagerReset(
    "ResourceUpdateManager", base::ResetLayer::App,
    [] { ResourceUpdateManager::resetForTesting(); });

bool ResourceUpdateManager::isSafeSubPath(const std::string& subPath) {
    return ResourceList::isSafeSubPath(subPath);
}

// A client gets the manager only as a weak pointer, so the two do not keep each other alive. No
// view is passed, since the manager puts up the overlay itself and eight workers must not each
// show or hide one.
std::shared_ptr<ServerCommunicator> ResourceUpdateManager::makeClient() {
    auto client = std::make_shared<ServerCommunicator>();
    client->prepare_loadingInView(weak_from_this(), nullptr);
    return client;
}

// A test user gets background checks against a local host only; for other users a reachable server
// is enough as well.
bool ResourceUpdateManager::canUpdateOnBackground() const {
    auto& global = CommonGlobal::sharedInstance();
    const bool local = ServerManager::sharedInstance().isLocalHost();
    if (global.isTestUser()) return local;
    return global.canReachServer() || local;
}

void ResourceUpdateManager::checkUpdateOnBackground() {
    if (!canUpdateOnBackground()) return;
    // Drops the block of an earlier caller, who would otherwise be told of the end of a check it
    // did not start.
    didUpdateResourceFinished_ = nullptr;
    getResourceVersionInfo(nullptr);
}

void ResourceUpdateManager::checkUpdate(std::shared_ptr<ui::View> view) {
    if (CommonGlobal::sharedInstance().canReachServer() ||
        ServerManager::sharedInstance().isLocalHost()) {
        getResourceVersionInfo(std::move(view));
    } else {
        // Without a server the finish block still runs, so whoever waits for the update can go on.
        finish();
    }
}

void ResourceUpdateManager::getResourceVersionInfo(std::shared_ptr<ui::View> view) {
    // One client is reused for version, list, ping and background files, so its tag has to say
    // which of them an answer belongs to.
    if (!serverCommunicator_) serverCommunicator_ = makeClient();
    hudContainer_ = view;
    serverCommunicator_->setTag(kVersionTag);
    // Clears additional info left by a background file, which would send the version's answer to
    // handleRequestCompletion_additionalInfo(). The tag is not touched by preparing, so it may be
    // set before.
    serverCommunicator_->prepare_loadingInView(weak_from_this(), nullptr);
    serverCommunicator_->getResourceVersionInfo();
}

// --- Answers of the single client
// -------------------------------------------------------------------

void ResourceUpdateManager::handleRequestCompletion(net::HttpRequest& request) {
    // Keeps the manager alive to the end of the call, even if the finish block releases the last
    // reference held elsewhere.
    auto keep = shared_from_this();
    if (request.tag() == kVersionTag) {
        handleVersion(request.responseString());
    } else if (request.tag() == kListTag) {
        handleList(request.responseData());
    } else if (request.tag() == kPingTag) {
        startForegroundDownload();
    }
}

void ResourceUpdateManager::handleRequestFail(net::HttpRequest& request) {
    auto keep = shared_from_this();
    if (request.tag() == kVersionTag || request.tag() == kListTag) {
        finish();
    } else if (request.tag() == kPingTag) {
        // The covers stay in the foreground list for the next try.
        PLECommonTools::showMsgBox(kCoverDownloadFailedMessage);
        finish();
    }
}

void ResourceUpdateManager::handleRequestUnauthorized(net::HttpRequest& request) {
    // The asset server asks for no token; a 401 there ends the step like any failure.
    if (request.tag() >= 0) {
        // Tags from 0 up are workers: the failure path frees the worker for the next file. A
        // background file's 401 matches neither branch and merely ends the chain.
        handleRequestFail_additionalInfo(request, base::Value());
    } else if (request.tag() != kBackgroundTag) {
        handleRequestFail(request);
    }
}

std::optional<std::string> ResourceUpdateManager::localVersion() const {
    const std::string downloaded = PathTools::getUpdatableResourcePath() + "/version";
    // The version file of the last completed download wins over the one shipped in the bundle.
    // With neither readable the result is nullopt, and handleVersion() goes on to fetch the list.
    if (auto text = base::FileManager::readText(downloaded)) return text;
    const std::string shipped =
        base::Bundle::main().pathForResource("res.version", "", "updatable");
    if (!shipped.empty()) return base::FileManager::readText(shipped);
    return std::nullopt;
}

void ResourceUpdateManager::handleVersion(const std::string& version) {
    versionString_ = version;
    const auto local = localVersion();
    // Plain text equality with no notion of newer or older: a local "7" against a server's "6"
    // fetches the list just as "8" would.
    if (local && *local == versionString_) return finish();
    serverCommunicator_->setTag(kListTag);
    serverCommunicator_->getResourceDetailVersionInfo();
}

void ResourceUpdateManager::handleList(const std::vector<std::uint8_t>& body) {
    if (body.empty()) return finish();
    // The rules must be in place before sortEntry() runs below, since they decide the queue. If
    // the file cannot be read, those of an earlier run stay.
    if (const auto excludes =
            PathTools::getUpdatableResourcePathBySubpath(std::string("excludes.txt"))) {
        if (auto text = base::FileManager::readText(*excludes))
            excludes_ = ResourceList::parseExcludes(*text);
    }
    // A list that does not parse must not replace the good one already saved.
    const base::Value parsed = ResourceList::parse(bodyText(body));
    if (parsed.isNil()) return finish();
    // Stored as received and before any file is fetched; getResourceInfoList() reads a stored list
    // when covers are asked for later.
    PLECommonTools::saveData_toFile(base::Bytes(body.begin(), body.end()),
                                    PathTools::getUpdatableResourcePath() + "/res.json");
    versionInfo_ = parsed;
    for (const base::Value& entry : ResourceList::downloadableEntries(versionInfo_)) {
        if (isNeedDownloadByFileInfo(entry)) sortEntry(entry);
    }
    // Foreground and background use different clients and run side by side. With nothing to fetch
    // in the foreground this call goes straight through to finish(), so the finish block does not
    // wait for the background files.
    startForegroundDownload();
    continueBackgroundChain();
}

bool ResourceUpdateManager::isNeedDownloadByFileInfo(const base::Value& entry) {
    const std::string file = fileOf(entry);
    const std::string md5 = entry.get("md5").stringValue();
    // If the storage judges this name and md5 to be due for an update, only a bundled file with
    // the same md5 spares the download. Otherwise the file is fetched only when its sandbox copy
    // is gone.
    if (CommonStorageWrapper::sharedInstance().canUpdateJudgeByResourceFileName_verifyCode(file,
                                                                                           md5)) {
        return !checkIfResourceFileEmbeded(entry);
    }
    return !checkIfResourceFileExist(entry);
}

bool ResourceUpdateManager::isExcludesDownloadResource(const std::string& subPath) const {
    return ResourceList::isExcluded(excludes_, subPath);
}

const base::Value& ResourceUpdateManager::embeddedResInfo() {
    // Read once and kept, a failed read included: the optional then holds a nil value and the
    // bundle is not asked again.
    if (!embeddedResInfo_) {
        const std::string path = base::Bundle::main().pathForResource("res.json", "", "updatable");
        const auto text = path.empty() ? std::nullopt : base::FileManager::readText(path);
        embeddedResInfo_ = text ? base::Json::parse(*text).value : base::Value();
    }
    return *embeddedResInfo_;
}

bool ResourceUpdateManager::checkIfResourceFileEmbeded(const base::Value& entry) {
    const std::string file = fileOf(entry);
    const std::string md5 = entry.get("md5").stringValue();
    const base::Value shippedFiles = embeddedResInfo().get("files");
    for (const base::Value& shipped : shippedFiles.items()) {
        // Name and md5 must both match, and the file must really be in the bundle. A shipped
        // "a.json" with md5 "x" does not stand in for a listed "a.json" with md5 "y".
        if (fileOf(shipped) == file && shipped.get("md5").stringValue() == md5) {
            return getBundleResourceSubPath(file).has_value();
        }
    }
    return false;
}

bool ResourceUpdateManager::checkIfResourceFileExist(const base::Value& entry) const {
    const auto path = PathTools::getSandBoxUpdatableResourcePathBySubpath(fileOf(entry));
    return path && base::FileManager::exists(*path);
}

std::optional<std::string> ResourceUpdateManager::getBundleResourceSubPath(
    const std::string& subPath) {
    if (!isSafeSubPath(subPath)) return std::nullopt;
    const std::string path = base::Bundle::main().path() + "/updatable/" + subPath;
    if (!base::FileManager::exists(path)) return std::nullopt;
    return path;
}

base::Value ResourceUpdateManager::getResourceMapInfo() const {
    const auto path = PathTools::getUpdatableResourcePathBySubpath(std::string("res.json"));
    if (!path) return {};
    const auto text = base::FileManager::readText(*path);
    return text ? base::Json::parse(*text).value : base::Value();
}

base::Value ResourceUpdateManager::getResourceInfoList() const {
    return getResourceMapInfo().get("files");
}

void ResourceUpdateManager::sortEntry(const base::Value& entry) {
    const std::string file = fileOf(entry);
    // With "cover/" and "pic/" excluded, "cfg.json" goes to the foreground, "pic/a.png" to the
    // background and "cover/b.png" into neither queue; that one waits for
    // downloadCoverResourceByPathArray_hud(). Searching with rfind from position 0 makes the test
    // a prefix check.
    if (!isExcludesDownloadResource(file)) {
        resourceForUpdate_.push_back(entry);
    } else if (file.rfind("cover/", 0) != 0) {
        backgroundDownload_.push_back(entry);
    }
}

// --- Foreground download
// ------------------------------------------------------------------------------

void ResourceUpdateManager::startForegroundDownload() {
    totalDownloadedFileCount_ = 0;
    if (!resourceForUpdate_.empty()) {
        if (const auto view = hudContainer_.lock()) {
            ProgressWrapper::sharedProgressWrapper()->addloadingAnimation(view);
            overlayShown_ = true;
        }
        // Taken now, because dispatch() shrinks the queue as it hands out files.
        totalNeedDownloadFileCount_ = static_cast<std::int64_t>(resourceForUpdate_.size());
        ui::Application::sharedApplication().setIdleTimerDisabled(true);
        // Clearing cancels what old workers still fetch and drops their callbacks; a late answer
        // tagged 0 to 7 would otherwise pass for one of the new workers'.
        for (auto& worker : workers_) worker->clearEnvironment();
        workers_.clear();
        for (int i = 0; i < kWorkerCount; ++i) {
            auto worker = makeClient();
            // The tag is also the worker's index in workers_ and its key in fileInfoIndex_; the
            // answer handlers rely on all three being equal.
            worker->setTag(i);
            workers_.push_back(std::move(worker));
        }
        fileInfoIndex_.clear();
        setProgressText("资源更新中(1/" + std::to_string(totalNeedDownloadFileCount_) + ")");
    }
    // Called for an empty queue too, because dispatch() also takes the closing steps.
    dispatch();
}

void ResourceUpdateManager::dispatch() {
    if (!resourceForUpdate_.empty()) {
        // Gives each idle worker one file. With 20 files the first round starts eight and leaves
        // 12; later answers call back here to occupy the freed worker again.
        for (auto& worker : workers_) {
            if (resourceForUpdate_.empty()) break;
            if (!worker->isIdle()) continue;
            const base::Value entry = resourceForUpdate_.front();
            resourceForUpdate_.pop_front();
            fileInfoIndex_[worker->tag()] = entry;
            // Prepared anew for each file, as a 401 may have cleared the worker's delegate. The
            // additional info has to follow, since preparing erases it, and it is what routes the
            // answer to the handlers that take one.
            worker->prepare_loadingInView(weak_from_this(), nullptr);
            worker->setAdditionalInfo(base::Value(fileOf(entry)));
            worker->getResourceFile(fileOf(entry));
        }
        // Even if the queue has just run empty, its last files are still under way; a later answer
        // reaches the closing steps.
        return;
    }
    for (auto& worker : workers_) {
        if (!worker->isIdle()) return;
    }
    for (auto& worker : workers_) worker->clearEnvironment();
    workers_.clear();
    ui::Application::sharedApplication().setIdleTimerDisabled(false);
    // Recorded before finish(), so that the finish block already finds the new version on disk
    // when the update is complete.
    recordVersionIfComplete();
    finish();
}

bool ResourceUpdateManager::saveFile(const std::string& subPath,
                                     const std::vector<std::uint8_t>& body) {
    const auto path = PathTools::getSandBoxUpdatableResourcePathBySubpath(subPath);
    if (!path || !isSafeSubPath(subPath)) return false;
    return PLECommonTools::saveData_toFile(base::Bytes(body.begin(), body.end()), *path);
}

void ResourceUpdateManager::handleRequestCompletion_additionalInfo(net::HttpRequest& request,
                                                                   const base::Value& info) {
    auto keep = shared_from_this();
    if (request.tag() == kBackgroundTag) {
        saveFile(info.stringValue(), request.responseData());
        return continueBackgroundChain();
    }
    const base::Value entry = fileInfoIndex_[request.tag()];
    const std::string md5 = entry.get("md5").stringValue();
    // The list's md5 is the file's version mark, not a digest of the bytes served (a server may
    // compress or restamp a file, or write the mark in capitals): the body is kept as received.
    if (saveFile(fileOf(entry), request.responseData())) {
        // Stored only after the file itself, or a failed save would look up to date at the next
        // check. The md5 comes first here but second in the query of isNeedDownloadByFileInfo();
        // both are strings, so the compiler would not notice a swap.
        CommonStorageWrapper::sharedInstance().saveNewVerifyCode_forResourceFileName(md5,
                                                                                     fileOf(entry));
    } else {
        hasResourceFileDownloadFailed_ = true;
    }
    ++totalDownloadedFileCount_;
    // The text names the file in progress, hence the plus one. With three files it goes from 1/3
    // over 2/3 to 3/3; after the third answer 3 < 3 is false, so it never shows 4/3.
    if (totalDownloadedFileCount_ < totalNeedDownloadFileCount_) {
        setProgressText("资源更新中(" + std::to_string(totalDownloadedFileCount_ + 1) + "/" +
                        std::to_string(totalNeedDownloadFileCount_) + ")");
    }
    // Must precede dispatch(), which gives files only to idle workers and closes the run only when
    // all are idle.
    if (request.tag() >= 0 && static_cast<std::size_t>(request.tag()) < workers_.size()) {
        workers_[request.tag()]->setIsIdle(true);
    }
    dispatch();
}

void ResourceUpdateManager::handleRequestFail_additionalInfo(net::HttpRequest& request,
                                                             const base::Value&) {
    auto keep = shared_from_this();
    if (request.tag() == kBackgroundTag) return;  // the chain stops; the rest waits for next time
    // The file is not queued again in this run. The flag blocks the version record, so the next
    // check can still see a difference and list the file again.
    hasResourceFileDownloadFailed_ = true;
    if (request.tag() >= 0 && static_cast<std::size_t>(request.tag()) < workers_.size()) {
        // Preparing marks the worker idle through resetVariables(); without it dispatch() would
        // never see the pool at rest and the run would not close.
        workers_[request.tag()]->prepare_loadingInView(weak_from_this(), nullptr);
    }
    dispatch();
}

// --- Background chain, version record, finish
// --------------------------------------------------------

void ResourceUpdateManager::continueBackgroundChain() {
    if (!NetworkTools::isNetConnected()) return;
    if (!backgroundDownload_.empty()) {
        const base::Value entry = backgroundDownload_.front();
        backgroundDownload_.pop_front();
        // One file per call, as a completed one leads back here for the next. Preparing comes
        // first because it erases the additional info set below.
        serverCommunicator_->prepare_loadingInView(weak_from_this(), nullptr);
        serverCommunicator_->setTag(kBackgroundTag);
        serverCommunicator_->setAdditionalInfo(base::Value(fileOf(entry)));
        serverCommunicator_->getResourceFile(fileOf(entry));
        return;
    }
    recordVersionIfComplete();
}

void ResourceUpdateManager::recordVersionIfComplete() {
    // Asked after the foreground run and after the background chain; a failed download or an entry
    // left in either queue refuses the record.
    if (hasResourceFileDownloadFailed_ || !resourceForUpdate_.empty() ||
        !backgroundDownload_.empty())
        return;
    // A cover download without a version check in this run knows no version to record.
    if (versionString_.empty()) return;
    // Empty queues say nothing of files still being fetched, so the workers are asked too.
    for (auto& worker : workers_) {
        if (!worker->isIdle()) return;
    }
    PLECommonTools::saveData_toFile(base::Bytes(versionString_.begin(), versionString_.end()),
                                    PathTools::getUpdatableResourcePath() + "/version");
}

void ResourceUpdateManager::setProgressText(const std::string& text) {
    // Kept even when no overlay is up, so that progressText() also answers for a check without a
    // view.
    progressText_ = text;
    if (overlayShown_) ProgressWrapper::sharedProgressWrapper()->setTitle(text);
}

void ResourceUpdateManager::finish() {
    progressText_.clear();
    // The overlay is shared: a check in the background, which showed none, leaves it to its owner.
    if ((overlayShown_ || !hudContainer_.expired()) && ProgressWrapper::exists()) {
        ProgressWrapper::sharedProgressWrapper()->hide();
    }
    overlayShown_ = false;
    if (didUpdateResourceFinished_) {
        // A copy is called, because the block may set a new one through
        // setDidUpdateResourceFinished(), which would destroy the function while it runs.
        auto block = didUpdateResourceFinished_;  // the block stays set for later finishes
        block();
    }
}

// --- Covers on demand
// -----------------------------------------------------------------------------

bool ResourceUpdateManager::isCoverNeedDownloadByCoverPathArray_fileInfo(
    const std::vector<std::string>& coverPaths, const base::Value& entry) {
    const std::string file = fileOf(entry);
    if (file.rfind("cover/", 0) != 0 || !isSafeSubPath(file) || !entry.get("md5").isString())
        return false;
    if (std::find(coverPaths.begin(), coverPaths.end(), file) == coverPaths.end()) return false;
    return isNeedDownloadByFileInfo(entry);
}

void ResourceUpdateManager::downloadCoverResourceByPathArray_hud(
    const std::vector<std::string>& coverPaths, std::shared_ptr<ui::View> view) {
    auto keep = shared_from_this();
    const base::Value files = getResourceInfoList();
    for (const base::Value& entry : files.items()) {
        if (!isCoverNeedDownloadByCoverPathArray_fileInfo(coverPaths, entry)) continue;
        // Covers left over from a failed try are queued once, not once per request.
        const std::string file = fileOf(entry);
        const bool queued = std::any_of(resourceForUpdate_.begin(), resourceForUpdate_.end(),
                                        [&](const base::Value& e) { return fileOf(e) == file; });
        if (!queued) resourceForUpdate_.push_back(entry);
    }
    // Leftovers of a failed try count here too, even if none of the covers asked for now is due.
    if (resourceForUpdate_.empty()) return finish();
    // The covers' progress shows in the view that asked for them.
    hudContainer_ = view;
    if (view) {
        ProgressWrapper::sharedProgressWrapper()->addloadingAnimation_andTitle(
            view, std::string("资源更新中..."));
        overlayShown_ = true;
    }
    if (!serverCommunicator_) serverCommunicator_ = makeClient();
    serverCommunicator_->prepare_loadingInView(weak_from_this(), nullptr);
    serverCommunicator_->setTag(kPingTag);
    serverCommunicator_->pingWithTimeout(5);
}
