/*
 * Holds the fixed server list and turns its entries into addresses, and points the chat service
 * and the reachability watch at a server. The constructor fills the list once, joining ports and
 * path words set in code with names and hosts from the settings. The saved id lives in
 * CommonInfoPersistenceManager and savedServer() looks it up on each call, so a switch shows in
 * the host, exam, event and asset lookups without rebuilding anything. Those lookups give nullopt
 * when the saved id matches no entry.
 */
#include "src/net/ServerManager.h"

#include <memory>
#include <mutex>

#include "base/Settings.h"
#include "base/TestReset.h"
#include "services/ChatClient.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/tools/ServiceKeys.h"
#include "src/net/ReachabilityManager.h"

namespace {
std::mutex serverManagerMutex;
std::unique_ptr<ServerManager> serverManagerInstance;

std::string portSuffix(int port) {
    return port > 0 ? ":" + std::to_string(port) : std::string();
}

// "http://host[:port]/word", "http://host:port" or the bare host, as the exam and event
// addresses are formed.
std::string baseWithPathWord(const ServerInfo& info, const std::string& word, int port) {
    if (!word.empty()) return "http://" + info.host + portSuffix(port) + "/" + word;
    if (port > 0) return "http://" + info.host + portSuffix(port);
    return info.host;
}
}  // namespace

ServerManager& ServerManager::sharedInstance() {
    std::lock_guard lock(serverManagerMutex);
    if (!serverManagerInstance) {
        serverManagerInstance.reset(new ServerManager());
        // Runs with the mutex held, as the constructor does. Neither may call sharedInstance(),
        // because std::mutex is not recursive and the thread would block on itself.
        serverManagerInstance->checkDefaultServer();
    }
    return *serverManagerInstance;
}

// Destroys the instance, so references taken earlier end with it and have to be fetched again.
void ServerManager::resetForTesting() {
    std::lock_guard lock(serverManagerMutex);
    serverManagerInstance.reset();
}
static const base::TestResetRegistration serverManagerReset("ServerManager", base::ResetLayer::App,
                                                            [] {
                                                                ServerManager::resetForTesting();
                                                            });

ServerManager::ServerManager() {
    for (int id = 0; id < kServerCount; ++id) {
        ServerInfo info;
        info.serverId = id;
        info.examBaseUrl = "pebase";
        // Ids outside 0 and 2 to 7 keep the defaults: no ports, no API path word and "event" as
        // the event word.
        if (id == 0) {
            info.apiBaseUrl = "pub";
            info.eventBaseUrl = "pub/event";
        } else if (id >= 2 && id <= 7) {
            // The developers' computers serve everything on one port.
            info.port = 3200;
            info.examBaseUrlPort = 3200;
            info.eventBaseUrlPort = 3200;
        }
        const base::Value entry = CommonInfoPersistenceManager::serverSettings(id);
        info.name = entry.get("name").stringValue();
        info.host = entry.get("host").stringValue();
        info.assetUrl = entry.get("assetUrl").stringValue();
        info.secondaryDomainName = entry.get("secondaryDomainName").stringValue();
        serverList_.push_back(std::move(info));
    }
    // Entry 0 supplies the host that isLocalHost() compares with. front() needs at least one
    // entry, so kServerCount must not be 0.
    localServerHost_ = serverList_.front().host;
}

// The result points into serverList_ and is null when no entry has the saved id; callers test it
// before use.
const ServerInfo* ServerManager::savedServer() const {
    const int id = CommonInfoPersistenceManager::getServerId();
    for (const ServerInfo& info : serverList_) {
        if (info.serverId == id) return &info;
    }
    return nullptr;
}

std::optional<std::string> ServerManager::getServerAddress(int serverId) const {
    for (const ServerInfo& info : serverList_) {
        if (info.serverId != serverId) continue;
        if (info.host.empty()) return std::nullopt;
        std::string host = info.secondaryDomainName.empty()
                               ? info.host
                               : info.secondaryDomainName + "." + info.host;
        return "http://" + host + portSuffix(info.port) +
               (info.apiBaseUrl.empty() ? "" : "/" + info.apiBaseUrl);
    }
    return std::nullopt;
}

std::string ServerManager::getBaseServerAddress() const {
    return getServerAddress(kDefaultServerId).value_or(std::string());
}

std::string ServerManager::getLoginServerAddress() const {
    return getBaseServerAddress();
}

std::optional<std::string> ServerManager::getExamBaseServerAddress() const {
    const ServerInfo* info = savedServer();
    if (!info || info->host.empty()) return std::nullopt;
    return baseWithPathWord(*info, info->examBaseUrl, info->examBaseUrlPort);
}

std::optional<std::string> ServerManager::getCreateBookBaseServerAddress() const {
    return getExamBaseServerAddress();
}

std::optional<std::string> ServerManager::getEventBaseServerAddress() const {
    const ServerInfo* info = savedServer();
    if (!info || info->host.empty()) return std::nullopt;
    return baseWithPathWord(*info, info->eventBaseUrl, info->eventBaseUrlPort);
}

std::optional<std::string> ServerManager::getHost() const {
    const ServerInfo* info = savedServer();
    if (!info || info->host.empty()) return std::nullopt;
    return info->host;
}

std::optional<std::string> ServerManager::getAssetUrl() const {
    const ServerInfo* info = savedServer();
    if (!info || info->assetUrl.empty()) return std::nullopt;
    return info->assetUrl;
}

std::string ServerManager::getCurrentServerName() const {
    // The saved id comes from user defaults: look it up instead of indexing with it.
    const ServerInfo* info = savedServer();
    return info ? info->name : std::string();
}

bool ServerManager::isLocalHost() const {
    const auto host = getHost();
    // Hosts are compared as text, so another entry with the same host counts as local too.
    return host && !localServerHost_.empty() && *host == localServerHost_;
}

void ServerManager::checkDefaultServer() {
    // Writes only when nothing is saved yet, so an earlier choice is kept.
    if (!CommonInfoPersistenceManager::hasSavedServerId())
        CommonInfoPersistenceManager::setServerId(kDefaultServerId);
}

std::string ServerManager::chatAppKeyForServer(int serverId) const {
    // Server 1 takes the "production" key and 8 the "test" key; every other id, 0 included, takes
    // "local".
    const char* which = serverId == 1 ? "production" : serverId == 8 ? "test" : "local";
    return base::Settings::get("chatAppKeys").get(which).stringValue();
}

void ServerManager::initAppKeyForEaseMob() {
    resetAppKeyForEaseMob(CommonInfoPersistenceManager::getServerId());
}

void ServerManager::resetAppKeyForEaseMob(int serverId) {
    registeredChatAppKey_ = chatAppKeyForServer(serverId);
    services::ChatClient::sharedInstance().registerSDKWithAppKey_apnsCertName(
        registeredChatAppKey_, ServiceKeys::chatPushCertName());
}

void ServerManager::startCheckReachability() {
    const auto host = getHost();
    // Without a host this call starts no watch.
    if (!host) return;
    ReachabilityManager::startReachabilityWithHost("http://" + *host + "/ping");
}
