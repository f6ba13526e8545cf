#pragma once
// FeedbackViewController: the in-app feedback screen, a conversation between the user and the
// service. The service's greeting stands first; then the user's messages (right) and the service's
// replies (left) as the service keeps them. At the bottom a picture button, a text field and
// "发送": a text is sent with "发送" or the return key, a picture as soon as it is picked from the
// photo library (with the text typed so far). Each answer adds the message and the service's reply.
// An empty text is not sent; a failed send keeps the text and says so.
//
// It is presented modally inside a navigation controller of its own ("关闭" dismisses it);
// present() does that and, where the caller asks, turns the status bar dark and the navigation
// bar white with a black title once it is shown.

#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/ImagePickerController.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

class ServerCommunicator;
namespace ui {
class Button;
class ScrollView;
class View;
}  // namespace ui

class FeedbackViewController : public ui::ViewController,
                               public ServerCommunicatorDelegate,
                               public ui::ImagePickerControllerDelegate,
                               public ui::TextFieldDelegate {
  public:
    static constexpr const char* kTitle = "意见反馈";
    static constexpr const char* kGreeting =
        "您好！欢迎留下您的意见和建议，我们会认真阅读每一条反馈，并在这里回复您。";
    static constexpr const char* kPlaceholder = "请输入您的意见或建议";
    static constexpr const char* kEmptyMessage = "请输入反馈内容";
    static constexpr const char* kSendFailedMessage = "发送失败，请稍后再试";
    static constexpr std::int64_t kListTag = 1;
    static constexpr std::int64_t kSendTag = 2;

    static std::shared_ptr<FeedbackViewController> create() {
        return ui::ViewController::make<FeedbackViewController>();
    }
    // Presents a new feedback screen in its own navigation controller from `presenter`; with
    // `lightBars` the status bar turns dark and the navigation bar white with a black title once
    // it is shown.
    static std::shared_ptr<FeedbackViewController> present(
        const std::shared_ptr<ui::ViewController>& presenter, bool lightBars);

    ~FeedbackViewController() override;
    std::string className() const override { return "FeedbackViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // The conversation as shown (the greeting first): {"role", "content"[, "picture"]}.
    const base::Value& messages() const { return messages_; }
    const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
    // Sends the field's text (nothing when it is empty or a send is on its way).
    void sendText();
    // Sends a picture with the field's text.
    void sendPicture(const gfx::ImagePtr& picture);
    void openPicturePicker();

    // --- ServerCommunicatorDelegate ---
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }
    // --- ImagePickerControllerDelegate ---
    void imagePickerController_didFinishPickingMediaWithInfo(
        ui::ImagePickerController& picker, const ui::ImagePickerMediaInfo& info) override;
    // --- TextFieldDelegate ---
    bool textFieldShouldReturn(ui::TextField& textField) override;

  private:
    void send(const std::string& content, const std::optional<std::string>& picture);
    void appendMessages(const base::Value& list);
    void layoutMessages();
    void layoutBars(double keyboardOverlap);

    base::Value messages_ = base::Value::array();
    std::shared_ptr<ServerCommunicator> listCommunicator_;
    std::shared_ptr<ServerCommunicator> sendCommunicator_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> inputBar_;
    std::shared_ptr<ui::Button> pictureButton_;
    std::shared_ptr<ui::TextField> textField_;
    std::shared_ptr<ui::Button> sendButton_;
    std::string pendingText_;
    bool sending_ = false;
    double keyboardOverlap_ = 0;
    gfx::Size laidOutSize_;
    base::ObserverToken keyboardObserver_;
};
