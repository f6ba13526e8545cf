#pragma once
// services::SocialKit: the social login and sharing kit (WeChat, QQ, Weibo): its app key, the
// share handlers with their app ids and secrets, URL callbacks from the other apps, the hook for
// an activated application, the installed-app tests and a movie-frame picture. None of those
// apps exists on Linux: nothing is installed, no URL is handled, no movie frame is taken.

#include <memory>
#include <optional>
#include <string>

namespace gfx {
class Image;
}

namespace services {

// The kit's record of a user logged in at a social platform.
struct SocialAccount {
    std::string platformName;  // "qzone" (QQ) or "wxsession" (WeChat)
    std::optional<std::string> userName;
    std::optional<std::string> usid;  // the user id at the platform
    std::optional<std::string> iconURL;
    std::optional<std::string> accessToken;
    std::optional<std::string> profileURL;
    bool isFirstOauth = false;
    std::optional<std::string> openId;
    std::optional<double> expirationDate;  // seconds since 1970
    std::optional<std::string> refreshToken;
    std::optional<std::string> unionId;
};

class SocialKit {
  public:
    static SocialKit& sharedInstance();
    static void resetForTesting();

    static bool isAvailable() { return false; }
    void openLog(bool on);
    void setSupportedInterfaceOrientations(unsigned mask);
    unsigned supportedInterfaceOrientations() const { return orientations_; }
    void setAppKey(const std::string& appKey);
    bool hasAppKey() const { return !appKey_.empty(); }
    void setWXAppId_appSecret_url(const std::string& appId, const std::string& appSecret,
                                  const std::string& url);
    void setQQWithAppId_appKey_url(const std::string& appId, const std::string& appKey,
                                   const std::string& url);
    void setSupportWebView(bool on);
    bool handleOpenURL(const std::string& url);
    void applicationDidBecomeActive();
    bool isWXAppInstalled() const { return false; }
    bool isQQInstalled() const { return false; }
    // The current frame of a playing movie; none here.
    std::shared_ptr<const gfx::Image> screenshotOfMoviePlayer() const { return nullptr; }

  private:
    unsigned orientations_ = 0;
    std::string appKey_;
    std::string wxSecret_;
    std::string qqKey_;
};

}  // namespace services
