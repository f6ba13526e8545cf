#pragma once
// SendQuestionViewController: a student asks a teacher about a course page. The screen shows a
// screenshot of the page to mark with a red, yellow or blue pen (undo, clear), and the light input
// bar to type a text or hold to record a voice. Sending hands two messages to the chat client for
// the teacher: the marked screenshot as a picture, then the text or the voice; the screen closes
// at once. The opener hears once per question whether a message failed (YES, at the first
// failure) or all were delivered (NO). Only deliveries of this question's own messages count; a
// failed upload and a server out of reach count as failures. Without a chat session the chat
// client keeps the messages as failed and sends them when the session comes back. A question that
// cannot be handed to the chat client at all (no teacher's chat account, no chat account of the
// student's) is kept: the opener hears YES, the screen stays open with the drawing, the typed
// text back in the bar and a finished recording kept, which goes with the next send.
//
// The course screen makes the screen once and reuses it: each question starts with
// createViewWithImage_chatter_isGroup and setCollectionDataWithFriendId_friendName.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/ChatTypes.h"
#include "src/chat/GrixMessageToolBar.h"
#include "ui/ViewController.h"

class ScribboView;
namespace gfx {
class Image;
using ImagePtr = std::shared_ptr<const Image>;
}  // namespace gfx
namespace ui {
class BarButtonItem;
class Button;
class ImageView;
}  // namespace ui

class SendQuestionViewController : public ui::ViewController,
                                   public GrixMessageToolBarDelegate,
                                   public services::ChatClientDelegate {
  public:
    static constexpr const char* kClearTitle = "清除";

    static std::shared_ptr<SendQuestionViewController> initWithImage(gfx::ImagePtr image);
    ~SendQuestionViewController() override;
    std::string className() const override { return "SendQuestionViewController"; }

    // A new question on this screen: red pen, empty drawing, voice input, the new screenshot.
    // Messages always go to a one-to-one chat.
    void createViewWithImage_chatter_isGroup(gfx::ImagePtr image, const std::string& chatter,
                                             bool isGroup);
    void setCollectionDataWithFriendId_friendName(std::int64_t friendId, std::string friendName);
    void setDidsendMessageWithError(std::function<void(bool failed)> block) {
        didsendMessageWithError_ = std::move(block);
    }

    const std::string& chatToId() const { return chatToId_; }
    const std::vector<std::string>& messageQueue() const { return messageQueue_; }
    bool hasFailed() const { return hasFailed_; }
    const std::shared_ptr<ScribboView>& drawView() const { return drawView_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::View>& imageBackView() const { return imageBackView_; }
    const std::vector<std::shared_ptr<ui::Button>>& drawButtons() const { return drawButtons_; }
    const std::shared_ptr<GrixMessageToolBar>& chatToolBar() const { return chatToolBar_; }
    int titleState() const { return titleState_; }
    // The pen colour of a button tag; a tag other than 1 or 2 is red.
    static gfx::Color penColorForTag(std::int64_t tag);
    // The voice file name: whole seconds, then the random number, unpadded.
    static std::string voiceFileName(std::int32_t seconds, int random);

    void drawButtonClicked(ui::Button& button);
    void gotoPrevStep();
    void clearDrawView();
    void updateTitleViewWithState(int state);
    void sendQuestionImage();
    void didClickedSendButtonWithMessage(const std::string& text);
    void sendAudioMessage(const std::string& path, int duration);
    void hideQuestionBackView();

    // Controller.
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    void touchesBegan(const ui::TouchSet& touches, ui::Event* event) override;

    // Input bar.
    void didChangeFrameToHeight(double height) override;
    void didSendText(const std::string& text) override;
    void didStartRecordingVoiceAction(ui::View&) override;
    void didCancelRecordingVoiceAction(ui::View&) override;
    void didFinishRecoingVoiceAction(ui::View&) override;
    void didDragOutsideAction(ui::View&) override;
    void didDragInsideAction(ui::View&) override;

    // Chat client.
    void didSendMessage(const services::ChatMessage& message,
                        const std::optional<services::ChatError>& error) override;

  private:
    void initUI();
    void createUI();
    void createTitleViewWithButtons();
    void showPenTitle();
    void sendQuestionWithMessageType_contentLength(const std::string& type, std::int64_t length);
    // Whether the question can be handed to the chat client: a teacher's account to send to and a
    // chat session of the student's.
    bool canHandOverQuestion() const;
    // Nothing was handed over: the opener hears YES, the screen stays, `text` returns to the bar.
    void keepUnsentQuestion(const std::string& text);
    // Hands a voice of this question to the chat client (the recording goes once it has a copy).
    void handOverVoice(const std::string& path, int duration);
    void dropKeptVoice();

    struct KeptVoice {
        std::string path;
        int duration = 0;
    };

    gfx::ImagePtr questionImage_;
    std::string chatToId_, friendId_, friendName_;
    std::vector<std::string> messageQueue_;  // ids of this question's messages on their way
    bool hasFailed_ = false;
    std::optional<KeptVoice> keptVoice_;  // recorded while the question could not go
    std::function<void(bool)> didsendMessageWithError_;
    std::shared_ptr<ui::View> imageBackView_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ScribboView> drawView_;
    std::shared_ptr<ui::View> drawTitleView_;
    std::vector<std::shared_ptr<ui::Button>> drawButtons_;
    std::shared_ptr<GrixMessageToolBar> chatToolBar_;
    std::shared_ptr<ui::BarButtonItem> backItem_, prevItem_, clearItem_;
    int titleState_ = 0;
};
