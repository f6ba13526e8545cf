/*
 * Answers a request for the user's picture from a file in the user's folder or, when that is
 * missing, through the edition's communicator, whose outcome comes back through the handleRequest
 * methods. The manager holds one pair of blocks, so a later download's blocks replace those of an
 * earlier one. It must live in a shared pointer, as the handlers call shared_from_this.
 */
#include "src/account/AvatarManager.h"

#include <algorithm>
#include <vector>

#include "base/FileManager.h"
#include "net/HttpRequest.h"
#include "net/URL.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/account/EditionCommunicator.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/ServerManager.h"

namespace {
std::optional<std::string> hostOf(const std::string& address) {
    const std::string withScheme =
        address.find("://") == std::string::npos ? "http://" + address : address;
    auto url = net::URL::parse(withScheme);
    if (!url || url->host().empty()) return std::nullopt;
    return url->host();
}
}  // namespace

std::shared_ptr<AvatarManager> AvatarManager::create() {
    auto manager = std::shared_ptr<AvatarManager>(new AvatarManager());
    manager->communicator_ = makeEditionServerCommunicator();
    manager->communicator_->prepare_loadingInView(manager, nullptr);
    return manager;
}

AvatarManager::~AvatarManager() {
    if (communicator_) communicator_->clearEnvironment();
}

std::optional<std::string> AvatarManager::getAvatarCachePath() {
    const auto folder = PathTools::getUserStorageInfoPath();
    // An empty folder would otherwise put the file at "/avatar.jpg", in the root.
    if (!folder || folder->empty()) return std::nullopt;
    return *folder + "/avatar.jpg";
}

bool AvatarManager::saveAvatarToLocal(const base::Bytes& data) {
    const auto path = getAvatarCachePath();
    return path && PLECommonTools::saveData_toFile(data, *path);
}

// The address is parsed as it stands, so one without a scheme answers false. Its whole host must
// equal a listed one; a subdomain of a listed host does not match.
bool AvatarManager::isServiceHostUrl(const std::string& url) {
    auto parsed = net::URL::parse(url);
    if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https")) return false;
    const std::string& host = parsed->host();
    if (host.empty()) return false;
    const auto& servers = ServerManager::sharedInstance();
    std::vector<std::string> hosts;
    for (int id = 0; id < ServerManager::kServerCount; ++id) {
        if (auto address = servers.getServerAddress(id))
            if (auto h = hostOf(*address)) hosts.push_back(*h);
    }
    for (const auto& address : {servers.getHost(), servers.getAssetUrl()}) {
        if (address && !address->empty())
            if (auto h = hostOf(*address)) hosts.push_back(*h);
    }
    return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
}

void AvatarManager::getAvatarFromUrl_completion_fail(const std::string& url,
                                                     std::function<void(gfx::ImagePtr)> completion,
                                                     std::function<void()> fail) {
    // With a local copy, completion runs before this method returns, fail is dropped and the
    // stored blocks stay as they were.
    if (const auto path = getAvatarCachePath(); path && base::FileManager::exists(*path)) {
        if (completion) completion(gfx::Image::fromFile(*path));
        return;
    }
    avatarDownloadFinished_ = std::move(completion);
    avatarDownloadFailed_ = std::move(fail);
    communicator_->prepare_loadingInView(weak_from_this(), nullptr);
    communicator_->requestAsynchronous_needAccessToken(url, isServiceHostUrl(url));
}

void AvatarManager::handleRequestCompletion(net::HttpRequest& request) {
    // The block may drop the owner's last pointer to this manager; self keeps it alive until the
    // block returns.
    const auto self = shared_from_this();
    const auto& bytes = request.responseData();
    // An empty answer skips decoding and still ends in completion, with nullptr, not in the
    // failure block.
    gfx::ImagePtr image = bytes.empty() ? nullptr : gfx::Image::fromData(bytes);
    if (avatarDownloadFinished_) avatarDownloadFinished_(image);
}

void AvatarManager::handleRequestFail(net::HttpRequest&) {
    reportFailure();
}

void AvatarManager::handleRequestUnauthorized(net::HttpRequest&) {
    reportFailure();
}

void AvatarManager::reportFailure() {
    const auto self = shared_from_this();
    if (avatarDownloadFailed_) avatarDownloadFailed_();
}
