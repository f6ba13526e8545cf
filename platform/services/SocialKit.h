#pragma once
// services::SocialKit: the social login and sharing kit (WeChat, QQ, Weibo): its app key, the
// share handlers with their app ids and secrets, URL callbacks from the other apps, the hook for
// an activated application, the installed-app tests, a movie-frame picture and the social login.
// None of those apps exists on Linux: no URL is handled, and the login
// and the installed-app test answer from a script: tests set it (setLoginScript,
// setWXAppInstalled, setQQInstalled, setShareScript), headless and demo runs write it into the
// settings ("socialKit": {"wechatInstalled": true, "qqInstalled": true, "shareCode": 200, "logins":
// {"qzone": {"code": 200, "account": {"usid": ...}}}}). Without a script a login is refused, as a
// user who cancels the platform's authorisation.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {
class Image;
}
namespace media {
class MoviePlayerController;
}
namespace ui {
class ViewController;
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
    // The login's response codes: success, and the refusal a cancelled authorisation gives.
    static constexpr int kResponseSuccess = 200;
    static constexpr int kResponseCancel = 5010;
    // What a share hand-off answers where the platform's app cannot be reached: "not available".
    static constexpr int kResponseNotAvailable = 5030;
    using LoginCompletion = std::function<void(int responseCode)>;

    static SocialKit& sharedInstance();
    static void resetForTesting();

    static bool isAvailable() { return false; }
    void openLog(bool on);
    void setSupportedInterfaceOrientations(unsigned mask);
    unsigned supportedInterfaceOrientations() const { return orientations_; }
    void setAppKey(const std::string& appKey);
    bool hasAppKey() const { return !appKey_.empty(); }
    const std::string& appKey() const { return appKey_; }
    void setWXAppId_appSecret_url(const std::string& appId, const std::string& appSecret,
                                  const std::string& url);
    void setQQWithAppId_appKey_url(const std::string& appId, const std::string& appKey,
                                   const std::string& url);
    void setSupportWebView(bool on);
    bool handleOpenURL(const std::string& url);
    void applicationDidBecomeActive();
    bool isWXAppInstalled() const;
    bool isQQInstalled() const;

    // --- Social login ----------------------------------------------------------------------------
    // The screen the kit's own screens are shown over, held weakly.
    void setUIDelegate(const std::shared_ptr<ui::ViewController>& screen) { uiDelegate_ = screen; }
    std::shared_ptr<ui::ViewController> uiDelegate() const { return uiDelegate_.lock(); }
    // Logs in at a platform ("qzone", "wxsession"). The completion runs later on the main run
    // loop with the response code; on kResponseSuccess the platform's account is stored first.
    // Without a script for the platform there is no app to log in with on this system: the kit
    // says so in an alert, as the platform's authorisation screen would, and answers
    // kResponseNotAvailable.
    void loginWithPlatform_presentingController_completion(
        const std::string& platformName, const std::shared_ptr<ui::ViewController>& presenting,
        LoginCompletion completion);
    // The stored account of the platform's last successful login, if any.
    std::optional<SocialAccount> accountForPlatform(const std::string& platformName) const;

    // --- Sharing
    // ---------------------------------------------------------------------------------- The share
    // sheet's targets, as the kit names them.
    static constexpr const char* kWechatTimeline = "wxtimeline";
    static constexpr const char* kWechatSession = "wxsession";
    static constexpr const char* kQzone = "qzone";
    static constexpr const char* kQQ = "qq";
    // One share handed to a platform's app: its title and the address friends open.
    struct ShareHandOff {
        std::string platform;
        std::string title;
        std::string url;
    };
    // Hands a share to the platform's app and answers its response code: the scripted code when
    // a test set one, else kResponseNotAvailable (no such app on this system).
    int handOffShare(const ShareHandOff& share);
    const std::vector<ShareHandOff>& shareHandOffs() const { return shareHandOffs_; }

    // --- The script standing in for the platforms' apps ------------------------------------------
    // The next logins at the platform answer `responseCode` and, on success, store `account`
    // (its platformName is set to the platform's).
    void setLoginScript(const std::string& platformName, int responseCode,
                        std::optional<SocialAccount> account = std::nullopt);
    void setWXAppInstalled(bool installed) { wxInstalled_ = installed; }
    void setQQInstalled(bool installed) { qqInstalled_ = installed; }
    // The code the next share hand-offs answer (none: kResponseNotAvailable).
    void setShareScript(std::optional<int> responseCode) { shareScript_ = responseCode; }
    // The platforms logins were asked for, in order.
    const std::vector<std::string>& loginRequests() const { return loginRequests_; }
    // The picture a movie player shows now; nullptr for no player or before its first frame.
    std::shared_ptr<const gfx::Image> screenshotOfMoviePlayer(
        const std::shared_ptr<media::MoviePlayerController>& player) const;

  private:
    struct LoginScript {
        int responseCode = kResponseCancel;
        std::optional<SocialAccount> account;
    };
    unsigned orientations_ = 0;
    std::optional<bool> wxInstalled_;  // unset: as the settings say
    std::optional<bool> qqInstalled_;
    std::optional<int> shareScript_;
    std::vector<ShareHandOff> shareHandOffs_;
    std::weak_ptr<ui::ViewController> uiDelegate_;
    std::map<std::string, LoginScript> scripts_;
    std::map<std::string, SocialAccount> accounts_;
    std::vector<std::string> loginRequests_;
    std::string appKey_;
    std::string wxSecret_;
    std::string qqKey_;
};

}  // namespace services
