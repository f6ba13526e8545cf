#pragma once
// SendGoldenCoinsManager: tells the service that the student has logged in for the first time
// ("/user/first_login") and celebrates the gift of gold coins with a full-screen scene: a dark
// veil, the title "梦想启动基金", a row with a coin and the amount, an open coin box with a
// blinking light and the sound of falling coins. The coin total of the reply replaces the local
// one. The scene fades in over 0.8 seconds, the light blinks, and 4 seconds after the fade-in
// the scene goes and the completion runs. A failed request runs the completion at once.
//
// The navigation bar the scene hides is shown again when the scene goes (the screen would
// otherwise stay without its bar).

#include <functional>
#include <memory>
#include <string>

#include "src/net/ServerCommunicatorDelegate.h"

namespace ui {
class Label;
class ImageView;
class View;
class ViewController;
}  // namespace ui
class StudentServerCommunicator;

class SendGoldenCoinsManager : public ServerCommunicatorDelegate,
                               public std::enable_shared_from_this<SendGoldenCoinsManager> {
  public:
    ~SendGoldenCoinsManager() override;

    void getGoldenCountOnView_withCallBack(const std::shared_ptr<ui::ViewController>& controller,
                                           std::function<void()> didFinish);
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    void playCoinsAnimationOnView_withCount(const std::shared_ptr<ui::ViewController>& controller,
                                            const std::string& count);
    void sendGoldenCoinsDidFinished();

    const std::shared_ptr<ui::View>& displayView() const { return displayView_; }
    // The copy of the home screen's mask picture under the veil (none without a student home).
    const std::shared_ptr<ui::ImageView>& loginImageView() const { return loginImageView_; }
    const std::string& coinCountString() const { return coinCountString_; }
    const std::shared_ptr<ui::View>& coinView() const { return coinView_; }
    const std::shared_ptr<ui::ImageView>& coinBox() const { return coinBox_; }
    const std::shared_ptr<ui::ImageView>& lightImageView() const { return lightImageView_; }

  private:
    void showAnimationOnView(const std::shared_ptr<ui::ViewController>& controller);

    std::shared_ptr<StudentServerCommunicator> serverCommunicator_;
    std::weak_ptr<ui::ViewController> displayViewController_;
    std::shared_ptr<ui::View> displayView_;
    std::shared_ptr<ui::ImageView> loginImageView_;
    std::shared_ptr<ui::View> maskView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::View> coinView_;
    std::shared_ptr<ui::ImageView> coinBox_;
    std::shared_ptr<ui::ImageView> lightImageView_;
    std::string coinCountString_;
    std::function<void()> didFinishAllAnimaiton_;
    bool hidNavigationBar_ = false;
};
