#pragma once
// AvatarManager: keeps a copy of the current user's avatar picture ("avatar.jpg" in the user's
// folder, the file the avatar upload also writes) and serves it from there; only when the copy is
// missing is the address downloaded. A download does not write the copy: a caller that wants one
// calls saveAvatarToLocal.
//
// The access token goes along ("access_token" in the query) only when the address is on one of
// the service's own hosts (a server of the server list or its asset host); a picture elsewhere is
// fetched without it, so the token never leaves the service.
//
// Held by its owner through a shared pointer; main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "gfx/Image.h"
#include "src/net/ServerCommunicatorDelegate.h"

class ServerCommunicator;

class AvatarManager : public ServerCommunicatorDelegate,
                      public std::enable_shared_from_this<AvatarManager> {
  public:
    static std::shared_ptr<AvatarManager> create();
    ~AvatarManager() override;
    AvatarManager(const AvatarManager&) = delete;
    AvatarManager& operator=(const AvatarManager&) = delete;

    // The local copy's path; nullopt while no user folder exists.
    static std::optional<std::string> getAvatarCachePath();
    // Writes the picture bytes to the local copy (making missing folders); false when it failed.
    bool saveAvatarToLocal(const base::Bytes& data);
    // The local copy at once when there is one (nothing is sent, whatever the address); otherwise
    // a download whose picture (nullptr when the bytes are no picture) goes to completion, or
    // whose failure runs fail.
    void getAvatarFromUrl_completion_fail(const std::string& url,
                                          std::function<void(gfx::ImagePtr)> completion,
                                          std::function<void()> fail);
    // Whether the address is on one of the service's hosts, the only ones that get the token.
    static bool isServiceHostUrl(const std::string& url);

    const std::function<void(gfx::ImagePtr)>& avatarDownloadFinished() const {
        return avatarDownloadFinished_;
    }
    void setAvatarDownloadFinished(std::function<void(gfx::ImagePtr)> block) {
        avatarDownloadFinished_ = std::move(block);
    }
    const std::function<void()>& avatarDownloadFailed() const { return avatarDownloadFailed_; }
    void setAvatarDownloadFailed(std::function<void()> block) {
        avatarDownloadFailed_ = std::move(block);
    }
    const std::shared_ptr<ServerCommunicator>& serverCommunicator() const { return communicator_; }

    // ServerCommunicatorDelegate
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    void handleRequestUnauthorized(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    AvatarManager() = default;
    void reportFailure();

    std::shared_ptr<ServerCommunicator> communicator_;
    std::function<void(gfx::ImagePtr)> avatarDownloadFinished_;
    std::function<void()> avatarDownloadFailed_;
};
