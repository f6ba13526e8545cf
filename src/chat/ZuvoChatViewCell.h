#pragma once
// The rows of the chat screen's message table. A message row (ZuvoChatViewCell) shows the
// sender's round avatar on the sender's side, in group chats the name under a received avatar,
// and a bubble by the message kind: text (with tappable web links), voice (length, unplayed dot,
// playing animation), picture, video and place. The user's own messages carry a delivery spinner
// or a retry button beside the bubble. A time row (ZuvoChatTimeCell) shows a time separator.
//
// Taps become named chat events that travel up the responder chain (view, superview, ...,
// controller) to the first ChatEventResponder, the chat screen.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Range.h"
#include "ui/TableViewCell.h"

class MessageModel;
namespace gfx {
class Font;
}
namespace ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class Responder;
class TableView;
}  // namespace ui

// --- Events -----------------------------------------------------------------------------------

namespace chatevent {
inline constexpr const char* kHeadImageTap = "headImageTapEvent";
inline constexpr const char* kResendButtonTap = "resendButtonTapEvent";
inline constexpr const char* kTextURLTap = "textURLTapEvent";
inline constexpr const char* kAudioBubbleTap = "audioBubbleTapEvent";
inline constexpr const char* kImageBubbleTap = "imageBubbleTapEvent";
inline constexpr const char* kVideoBubbleTap = "videoBubbleTapEvent";
inline constexpr const char* kLocationBubbleTap = "locationBubbleTapEvent";
}  // namespace chatevent

struct ChatEvent {
    std::string name;
    std::shared_ptr<MessageModel> message;
    std::string url;                                // textURLTapEvent
    std::shared_ptr<ui::TableViewCell> resendCell;  // resendButtonTapEvent
};

class ChatEventResponder {
  public:
    virtual ~ChatEventResponder() = default;
    virtual void routerEventWithName_userInfo(const ChatEvent& event) = 0;
};

// Hands the event to the first ChatEventResponder above `from`; false when none takes it.
bool routeChatEvent(const ui::Responder& from, const ChatEvent& event);

// --- Device metrics ---------------------------------------------------------------------------

struct ChatCellMetrics {
    double avatar;      // H
    double sideMargin;  // M
    double bubbleGap;   // G
    double bubbleTop;   // T
    double maxTextWidth;
    double textFontSize;
    double timeFontSize;
    double voiceTimeFontSize;
    double dotDiameter;
    static ChatCellMetrics current();
};

// --- Bubbles ----------------------------------------------------------------------------------

class ChatBubbleView : public ui::View {
  public:
    const std::shared_ptr<MessageModel>& model() const { return model_; }
    // Picks the sender's or receiver's stretched background.
    virtual void setModel(std::shared_ptr<MessageModel> model);
    const std::shared_ptr<ui::ImageView>& backImageView() const { return backImageView_; }
    virtual void bubbleViewPressed(gfx::Point pointInBubble);
    // Sends the event with the model up the chain.
    void routeEvent(const char* name, std::string url = {});

  protected:
    void setUp() override;
    void layoutSubviews() override;
    std::shared_ptr<MessageModel> model_;
    std::shared_ptr<ui::ImageView> backImageView_;
};

class ZuvoChatTextBubbleView : public ChatBubbleView {
  public:
    std::string className() const override { return "ZuvoChatTextBubbleView"; }
    static gfx::Font textLabelFont();
    static double lineSpacing() { return 2; }
    static double heightForBubbleWithObject(const MessageModel& model);
    // The web links of a text (ranges in UTF-16 units) and their addresses.
    struct Link {
        base::Range range;
        std::string url;
    };
    static std::vector<Link> detectLinks(const std::string& text);

    void setModel(std::shared_ptr<MessageModel> model) override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void bubbleViewPressed(gfx::Point pointInBubble) override;
    // The caret position at a point in the label's own coordinates; nullopt off the text.
    std::optional<std::size_t> characterIndexAtPoint(gfx::Point pointInLabel) const;
    static bool isIndex_inRange(std::size_t index, base::Range range);
    void highlightLinksWithIndex(std::optional<std::size_t> index);
    const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }
    const std::vector<Link>& links() const { return links_; }

  protected:
    void setUp() override;
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Label> textLabel_;
    std::vector<Link> links_;
};

class ZuvoChatAudioBubbleView : public ChatBubbleView {
  public:
    std::string className() const override { return "ZuvoChatAudioBubbleView"; }
    static double heightForBubbleWithObject(const MessageModel&) { return 32; }
    void setModel(std::shared_ptr<MessageModel> model) override;
    gfx::Size sizeThatFits(gfx::Size) const override { return {71, 36}; }
    void bubbleViewPressed(gfx::Point) override;
    void startAudioAnimation();
    void stopAudioAnimation();
    const std::shared_ptr<ui::ImageView>& animationImageView() const { return animationView_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::View>& unplayedDot() const { return dot_; }

  protected:
    void setUp() override;
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::ImageView> animationView_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::View> dot_;
};

// Picture, video (a picture with a play mark) and place bubbles: the thumbnail fitted into a
// 120-point square (at least 40), or a 150 × 100 card with the place's address.
class ChatImageBubbleView : public ChatBubbleView {
  public:
    std::string className() const override { return "ChatImageBubbleView"; }
    static gfx::Size bubbleSize(const MessageModel& model);
    static double heightForBubbleWithObject(const MessageModel& model);
    void setModel(std::shared_ptr<MessageModel> model) override;
    gfx::Size sizeThatFits(gfx::Size) const override;
    void bubbleViewPressed(gfx::Point) override;
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

  protected:
    void setUp() override;
    void layoutSubviews() override;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> markLabel_;  // the video's play mark
};

class ChatLocationBubbleView : public ChatBubbleView {
  public:
    std::string className() const override { return "ChatLocationBubbleView"; }
    static double heightForBubbleWithObject(const MessageModel&) { return 100; }
    void setModel(std::shared_ptr<MessageModel> model) override;
    gfx::Size sizeThatFits(gfx::Size) const override { return {150, 100}; }
    void bubbleViewPressed(gfx::Point) override;

  protected:
    void setUp() override;
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Label> addressLabel_;
};

// --- Cells ------------------------------------------------------------------------------------

class ZuvoChatViewBaseCell : public ui::TableViewCell {
  public:
    explicit ZuvoChatViewBaseCell(std::string reuseIdentifier)
        : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}
    std::string className() const override { return "ZuvoChatViewBaseCell"; }
    static std::string cellIdentifierForMessageModel(const MessageModel& model);

    const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ChatBubbleView>& bubbleView() const { return bubbleView_; }
    const std::shared_ptr<MessageModel>& messageModel() const { return messageModel_; }
    virtual void setMessageModel(std::shared_ptr<MessageModel> model);
    void headImagePressed();

  protected:
    virtual void setupSubviewsForMessageModel(const MessageModel& model);
    void layoutSubviews() override;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ChatBubbleView> bubbleView_;
    std::shared_ptr<MessageModel> messageModel_;
    bool ownSide_ = false;
    bool avatarCutRound_ = false;  // the avatar's picture is cut round already (no clip)
};

class ZuvoChatViewCell : public ZuvoChatViewBaseCell {
  public:
    using ZuvoChatViewBaseCell::ZuvoChatViewBaseCell;
    static std::shared_ptr<ZuvoChatViewCell> initWithMessageModel_reuseIdentifier(
        const MessageModel& model, std::string reuseIdentifier);
    std::string className() const override { return "ZuvoChatViewCell"; }
    bool canBecomeFirstResponder() const override { return true; }

    static std::shared_ptr<ChatBubbleView> bubbleViewForMessageModel(const MessageModel& model);
    static double bubbleViewHeightForMessageModel(const MessageModel& model);
    static double tableView_heightForRowAtIndexPath_withObject(const MessageModel& model);

    void setMessageModel(std::shared_ptr<MessageModel> model) override;
    void retryButtonPressed();
    const std::shared_ptr<ui::View>& activityView() const { return activityView_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activity() const { return activity_; }
    const std::shared_ptr<ui::Button>& retryButton() const { return retryButton_; }

  protected:
    void setupSubviewsForMessageModel(const MessageModel& model) override;
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::View> activityView_;
    std::shared_ptr<ui::ActivityIndicatorView> activity_;
    std::shared_ptr<ui::Button> retryButton_;
};

class ZuvoChatTimeCell : public ui::TableViewCell {
  public:
    static std::shared_ptr<ZuvoChatTimeCell> initWithStyle_reuseIdentifier(
        std::string reuseIdentifier);
    using ui::TableViewCell::TableViewCell;
    std::string className() const override { return "ZuvoChatTimeCell"; }

  protected:
    void setUp() override;
    // The time's label as wide as its text, centred (its drawing then is no wider than that).
    void layoutSubviews() override;
};
