#pragma once
// ChatViewController: talking with one partner over the chat service: the conversation's messages
// as a table with time separators (a separator when a message is more than 60 s from the last
// one), the input bar at the bottom, pull-to-refresh loading 20 earlier messages, and the
// recording title. It listens to the chat client: messages of this partner are added as they
// come, an offline batch reloads the newest page, a sent message shows its delivery state.
//
// Read acknowledgements: a received one-to-one message is acknowledged while the app is active
// and the screen visible; pictures, videos, voice and files only once opened. Returning to the
// screen acknowledges what qualifies and marks the conversation read.
//
// The chat client is used on the main thread only: the pages and rows are built in tasks posted
// to the main run loop, after the call that asked for them.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "base/NotificationCenter.h"
#include "services/ChatDeviceManager.h"
#include "services/ChatTypes.h"
#include "src/chat/GrixMessageToolBar.h"
#include "src/chat/MessageModel.h"
#include "src/chat/ZuvoChatViewCell.h"
#include "ui/ImagePickerController.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

namespace ui {
class GestureRecognizer;
class RefreshControl;
class TapGestureRecognizer;
}  // namespace ui

namespace media {
class AudioPlayer;
}

class ChatViewController : public ui::ViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public services::ChatClientDelegate,
                           public GrixMessageToolBarDelegate,
                           public GrixChatBarMoreViewDelegate,
                           public ui::ImagePickerControllerDelegate,
                           public services::ChatDeviceManagerDelegate,
                           public ChatEventResponder {
  public:
    // A row: a time separator text or a message model.
    using Row = std::variant<std::string, std::shared_ptr<MessageModel>>;
    // The hint when a written message could not be kept for want of room on the device.
    static constexpr const char* kStorageFullHint =
        "存储空间不足，消息暂未保存，有空间后会自动发送";

    static std::shared_ptr<ChatViewController> initWithChatter_isGroup(const std::string& chatter,
                                                                       bool isGroup);
    static std::shared_ptr<ChatViewController> initWithWidth_chatter_isGroup_containerVC(
        double width, const std::string& chatter, bool isGroup,
        std::weak_ptr<ui::ViewController> container);
    ~ChatViewController() override;
    std::string className() const override { return "ChatViewController"; }

    const std::string& chatter() const { return chatter_; }
    int messageType() const { return conversationType_ < 3 ? conversationType_ : 0; }
    void setIsForGuidance(bool on) { isForGuidance_ = on; }
    void setChatterName(std::string name) { chatterName_ = std::move(name); }
    void setDidSendMessage(std::function<void()> block) { didSendMessage_ = std::move(block); }
    void setCollectionNeedsChatFriendId_friendName_previousNewMessage(std::string friendId,
                                                                      std::string friendName,
                                                                      std::uint64_t previous);

    const std::vector<Row>& dataSource() const { return dataSource_; }
    const std::deque<services::ChatMessage>& messages() const { return messages_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<GrixMessageToolBar>& chatToolBar() const { return chatToolBar_; }
    bool isInvisible() const { return isInvisible_; }
    void setIsInvisible(bool invisible);
    bool isTeacherPadVersion() const;

    void clear();
    void loadMoreMessagesFrom_count_append(double fromMs, int count, bool append);
    void addMessage(const std::optional<services::ChatMessage>& message);
    void reloadTableViewDataWithMessage(const services::ChatMessage& message);
    bool shouldAckMessage_read(const services::ChatMessage& message, bool read) const;
    void sendHasReadResponseForMessages(const std::vector<services::ChatMessage>& messages);
    void markMessagesAsRead(const std::vector<services::ChatMessage>& messages);
    bool shouldMarkMessageAsRead() const;
    void scrollViewToBottom(bool animated);
    // The keyboard: half a second after it came up the list's scrolling puts it away again
    // (unless a message was just added, whose own scroll to the bottom must not); it going down
    // ends that. The text view resigns and the table's tap for it goes.
    void inputTextViewResignFirstResponder();
    void setNotBeginEdting();
    bool didBeginEditing() const { return didBeginEditing_; }
    // The progress overlay over the table with the text, hidden after 2 s.
    void showHintInTableViewWithHint(const std::string& hint);
    // Pull to refresh: 20 messages older than the first shown.
    void slimeRefreshStartRefresh();

    // Controller.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // Table.
    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath&) override;

    // Chat client.
    void didReceiveMessage(const services::ChatMessage& message) override;
    void didReceiveOfflineMessages(const std::vector<services::ChatMessage>& messages) override;
    // The attachment files of the listed messages stay in the chat client's cache.
    void collectShownMessageIds(std::set<std::string>& ids) const override;
    void willSendMessage(const services::ChatMessage& message) override;
    void didSendMessage(const services::ChatMessage& message,
                        const std::optional<services::ChatError>& error) override;
    void didReceiveHasReadResponse(const services::ChatMessage& message) override;
    void didMessageAttachmentsStatusChanged(
        const services::ChatMessage& message,
        const std::optional<services::ChatError>& error) override;

    // Input bar.
    void didChangeFrameToHeight(double height) override;
    void inputTextViewWillBeginEditing(JarnMessageTextView& textView) override;
    void inputTextViewDidBeginEditing(JarnMessageTextView& textView) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void didSendText(const std::string& text) override;

    void didStartRecordingVoiceAction(ui::View&) override;
    void didCancelRecordingVoiceAction(ui::View&) override;
    void didFinishRecoingVoiceAction(ui::View&) override;
    void didDragOutsideAction(ui::View&) override;
    void didDragInsideAction(ui::View&) override;

    // Sending. A picture goes as a JPEG of quality 0.6 with a thumbnail the screen makes; a
    // video only with a file; a voice as the recorder's AMR file.
    // Without a chat session the client keeps every kind as failed, to go when the session comes
    // back. False (and a hint) when the chat client did not take it (no account to keep it for).
    bool sendTextMessage(const std::string& text);
    void sendImageMessage(const gfx::ImagePtr& image);
    void sendAudioMessage(const std::string& path, int duration);
    bool sendVideoMessage(const std::string& mp4Path);
    // The recording title: 0 none, 1 recording, 2 finger outside, 3 failed, 4 too short. On the
    // teacher's tablet it shows in a strip above the list (the navigation bar keeps its title);
    // elsewhere it takes the place of the navigation title.
    void updateTitleViewWithState(int state);
    int titleState() const { return titleState_; }
    // The teacher tablet's recording strip while a recording title shows.
    void createChattView();
    const std::shared_ptr<ui::View>& chattView() const { return chattView_; }
    // The recorder was interrupted (the recording is cancelled): the held record button lets go,
    // the conversation is marked read, a playing voice stops and the recording title goes.
    void didInterruptionRecordAudio() override;
    const std::optional<std::string>& commonSource() const { return commonSource_; }
    // The picker the more panel presented last.
    const std::shared_ptr<ui::ImagePickerController>& imagePicker() const { return imagePicker_; }

    // More panel and picker.
    void moreViewPhotoAction(GrixChatBarMoreView&) override;
    void moreViewTakePicAction(GrixChatBarMoreView&) override;
    void moreViewVideoAction(GrixChatBarMoreView&) override;
    void imagePickerController_didFinishPickingMediaWithInfo(
        ui::ImagePickerController& picker, const ui::ImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;

    // Cell events.
    void routerEventWithName_userInfo(const ChatEvent& event) override;

    // Touching messages: links open, voice plays (one at a time; a second tap stops it),
    // pictures open in the image browser and videos in the movie player once their files are
    // here (fetched first when not), a place opens the map. Opening a received voice, picture or
    // video acknowledges it as read.
    void chatTextCellUrlPressed(const std::string& url);
    void chatAudioCellBubblePressed(const std::shared_ptr<MessageModel>& model);
    void chatImageCellBubblePressed(const std::shared_ptr<MessageModel>& model);
    void chatVideoCellPressed(const std::shared_ptr<MessageModel>& model);
    void chatLocationCellBubblePressed(const std::shared_ptr<MessageModel>& model);
    void playVideoWithVideoPath(const std::string& path);
    // Starts fetching the thumbnail (pictures, videos) or the file (voice, files) of a loaded
    // message unless it is here or on its way.
    void downloadMessageAttachments(const services::ChatMessage& message);
    void stopAudioPlaying();
    bool isPlayingAudio() const { return isPlayingAudio_; }
    // Ends the voice that plays (its player reports the end of the file).
    void audioPlayerDidFinishPlaying();

    // Long press: copy (texts) and delete (every kind).
    void handleLongPress(ui::GestureRecognizer& recognizer);
    void showMenuViewController_andIndexPath_messageType(
        const std::shared_ptr<ui::View>& showInView, std::size_t row, std::int64_t messageType);
    void copyMenuAction();
    void deleteMenuAction();
    const std::optional<std::size_t>& longPressIndexPath() const { return longPressIndexPath_; }

    // A hint over the table; `autoRemove` hides it with an animation.
    void showHintInTableViewWithHint_autoRemove(const std::string& hint, bool autoRemove);
    void hideHud();

  private:
    std::vector<Row> formatMessages(const std::vector<services::ChatMessage>& messages);
    std::vector<Row> formatMessage(const services::ChatMessage& message,
                                   MessageModelManager::AvatarCache& avatars);
    void onQueue(std::function<void(ChatViewController&)> work);
    // Makes, measures and draws off screen a text row of each side and a time row, so that the
    // bubble font, the bubble and avatar pictures and the first text drawing are ready when the
    // screen opens instead of stalling the frame that shows the first message.
    void prepareRowDrawing();
    // Rows of the messages added since the last flush join the table together: one insertion
    // and one scroll for up to a task's share of them (a burst costs a row each, not a reload
    // of the whole list each).
    void flushAddedMessages();
    void postFlush();
    void keyBoardHidden();
    void setInputTextViewEditing();
    void setCannotHideKeyboard();
    void setCanHideKeyboard();
    // The teacher phone's back arrow: pops the screen.
    void popSelf();
    // The guidance "完成": dismisses the presented friends list with this screen.
    void closeChatViewForGuidance();
    void recordSend(const std::string& type, std::optional<std::int64_t> length,
                    std::optional<std::string> source);
    void presentPicker(ui::ImagePickerSourceType source,
                       ui::ImagePickerMediaType mediaType = ui::ImagePickerMediaType::Image);
    std::string writeTemporaryJpeg(const gfx::Image& image, const std::string& name) const;

    std::string chatter_;
    int conversationType_ = 0;
    double viewWidth_ = 0;
    std::weak_ptr<ui::ViewController> containerVC_;
    // A deque: a conversation that grows by thousands never moves the messages it holds.
    std::deque<services::ChatMessage> messages_;
    std::vector<Row> dataSource_;
    std::deque<services::ChatMessage> addedMessages_;  // added, rows not yet in dataSource_
    std::vector<services::ChatMessage> addedToAck_, addedToMark_;  // received with them
    bool flushPosted_ = false;
    bool waitingForFrame_ = false;  // rows held until the next frame
    double chatTagDate_ = 0;        // seconds; 0: unset
    bool isInvisible_ = false;
    bool isScrollToBottom_ = false;
    bool isForGuidance_ = false;
    std::string chatterName_, friendId_, friendName_;
    std::uint64_t previousNewMessage_ = 0;
    std::function<void()> didSendMessage_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::RefreshControl> slimeView_;
    std::shared_ptr<GrixMessageToolBar> chatToolBar_;
    std::optional<std::string> commonSource_;
    int titleState_ = 0;
    std::shared_ptr<ui::View> chattView_;
    std::shared_ptr<ui::ImagePickerController> imagePicker_;
    std::optional<std::size_t> longPressIndexPath_;
    bool isPlayingAudio_ = false;
    std::shared_ptr<media::AudioPlayer> audioPlayer_;
    std::shared_ptr<MessageModel> playingModel_;
    bool didBeginEditing_ = false;  // the keyboard has been up for half a second
    bool sendMessage_ = false;      // a message was added in the last half second
    std::uint64_t editingTask_ = 0, canHideTask_ = 0;  // the pending delayed calls, 0: none
    void setFlag(bool ChatViewController::*flag, std::uint64_t ChatViewController::*task,
                 bool value, bool later);
    std::shared_ptr<ui::GestureRecognizer> tableTap_;
    base::ObserverToken keyboardShowObserver_, keyboardHideObserver_;
};
