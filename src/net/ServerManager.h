#pragma once
// ServerManager: the fixed list of the service's nine servers (ids 0 to 8, default 1) and every
// base address built from it. The API and login address is always that of server 1; the exam,
// event, host, ping and asset addresses and the chat application key follow the saved server.
//
// The list's structure (ports, path words) is fixed here; host names, display names, asset hosts
// and chat application keys come from the settings:
//   "servers": {"<id>": {"name", "host", "assetUrl"}, ...}  (a list, position = id, also works)
//   "chatAppKeys": {"production", "test", "local"}
// so scripts/run can point server 1 at the local learning service by overriding one entry.

#include <optional>
#include <string>
#include <vector>

#include "src/net/ServerInfo.h"

class ServerManager {
  public:
    static constexpr int kServerCount = 9;
    static constexpr int kDefaultServerId = 1;

    static ServerManager& sharedInstance();
    // Drops the list; the next sharedInstance() builds it from the then current settings.
    static void resetForTesting();

    const std::vector<ServerInfo>& serverList() const { return serverList_; }
    void setServerList(std::vector<ServerInfo> list) { serverList_ = std::move(list); }

    // "http://<[sub.]host>[:port][/apiBaseUrl]" of the entry; nullopt when no entry has the id
    // or the entry has no host.
    std::optional<std::string> getServerAddress(int serverId) const;
    std::string getBaseServerAddress() const;   // server 1, whatever is saved
    std::string getLoginServerAddress() const;  // the same
    std::optional<std::string> getExamBaseServerAddress() const;
    std::optional<std::string> getCreateBookBaseServerAddress() const;
    std::optional<std::string> getEventBaseServerAddress() const;
    std::optional<std::string> getHost() const;      // the saved server's host
    std::optional<std::string> getAssetUrl() const;  // the saved server's asset host
    // The saved server's name; "" when the saved id is outside the list.
    std::string getCurrentServerName() const;
    bool isLocalHost() const;
    // Saves id 1 when no server id was ever saved.
    void checkDefaultServer();
    // The chat application key of a server (production for 1, test for 8, local otherwise).
    std::string chatAppKeyForServer(int serverId) const;
    void initAppKeyForEaseMob();
    void resetAppKeyForEaseMob(int serverId);
    // The key the chat client was last registered with.
    const std::string& registeredChatAppKey() const { return registeredChatAppKey_; }
    // Watches "http://<host>/ping" of the saved server.
    void startCheckReachability();

  private:
    ServerManager();
    const ServerInfo* savedServer() const;
    std::vector<ServerInfo> serverList_;
    std::string localServerHost_;
    std::string registeredChatAppKey_;
};
