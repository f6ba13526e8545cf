#pragma once
// GrixMessageToolBar: the input bar under the chat screen and the question screen: a growing
// text input (JarnMessageTextView), a switch between typing and a hold-to-talk record button,
// and, in the chat style, a "more" button opening GrixChatBarMoreView (photo, camera, video).
// It follows the keyboard, grows with the typed text (up to 100 points of input) and with the
// panel under it, and tells its delegate every height change, every text to send and every step
// of a voice recording. Styles: chat (more button), guidance (no more or send button, fixed
// input width, starts recording), light (a "发送" button, grey input; starts recording).
//
// ChatRecordView: the hold-to-talk indicator the bar hands to its delegate, told of each touch.

#include <memory>
#include <optional>
#include <string>

#include "base/NotificationCenter.h"
#include "ui/TextView.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class JarnMessageTextView : public ui::TextView {
  public:
    using ui::TextView::TextView;
    std::string className() const override { return "JarnMessageTextView"; }
    const std::string& placeHolder() const { return placeHolder_; }
    // An equal text is ignored; a text longer than a line (109 characters on a tablet, 33
    // otherwise) is cut to 8 fewer, trimmed and followed by "...".
    void setPlaceHolder(const std::string& text);
    void setPlaceHolderTextColor(const gfx::Color& color);
    const gfx::Color& placeHolderTextColor() const { return placeHolderColor_; }
    // Whether the placeholder is drawn now (no text and a placeholder set).
    bool showsPlaceHolder() const;

  protected:
    void setUp() override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

  private:
    std::string placeHolder_;
    gfx::Color placeHolderColor_ = gfx::Color::lightGray();
    base::ObserverToken textObserver_;
};

class ChatRecordView : public ui::View {
  public:
    using ui::View::View;
    enum class State { Idle, Recording, Outside };
    std::string className() const override { return "ChatRecordView"; }
    State state() const { return state_; }
    void recordButtonTouchDown();
    void recordButtonTouchUpInside();
    void recordButtonTouchUpOutside();
    void recordButtonDragInside();
    void recordButtonDragOutside();
    const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }

  protected:
    void setUp() override;

  private:
    void show(State state);
    State state_ = State::Idle;
    std::shared_ptr<ui::ImageView> micView_;
    std::shared_ptr<ui::Label> textLabel_;
};

class GrixChatBarMoreView;
class GrixChatBarMoreViewDelegate {
  public:
    virtual ~GrixChatBarMoreViewDelegate() = default;
    virtual void moreViewPhotoAction(GrixChatBarMoreView&) {}
    virtual void moreViewTakePicAction(GrixChatBarMoreView&) {}
    virtual void moreViewVideoAction(GrixChatBarMoreView&) {}
    virtual void moreViewLocationAction(GrixChatBarMoreView&) {}
    virtual void moreViewAudioCallAction(GrixChatBarMoreView&) {}
};

class GrixChatBarMoreView : public ui::View {
  public:
    // The kind does not change the panel.
    static std::shared_ptr<GrixChatBarMoreView> initWithFrame_typw(const gfx::Rect& frame,
                                                                   int kind);
    using ui::View::View;
    std::string className() const override { return "GrixChatBarMoreView"; }
    void setDelegate(std::weak_ptr<GrixChatBarMoreViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<ui::Button>& photoButton() const { return photoButton_; }
    const std::shared_ptr<ui::Button>& takePicButton() const { return takePicButton_; }
    const std::shared_ptr<ui::Button>& videoButton() const { return videoButton_; }

  protected:
    void setUp() override;

  private:
    std::shared_ptr<ui::Button> addButton(const char* image, const char* title, int index);
    std::weak_ptr<GrixChatBarMoreViewDelegate> delegate_;
    std::shared_ptr<ui::Button> photoButton_, takePicButton_, videoButton_;
};

class GrixMessageToolBar;
class GrixMessageToolBarDelegate {
  public:
    virtual ~GrixMessageToolBarDelegate() = default;
    virtual void didChangeFrameToHeight(double height) = 0;
    virtual void inputTextViewWillBeginEditing(JarnMessageTextView&) {}
    virtual void inputTextViewDidBeginEditing(JarnMessageTextView&) {}
    virtual void didSendText(const std::string&) {}
    virtual void didStyleChangeToRecord(bool) {}
    virtual void didStartRecordingVoiceAction(ui::View&) {}
    virtual void didCancelRecordingVoiceAction(ui::View&) {}
    virtual void didFinishRecoingVoiceAction(ui::View&) {}
    virtual void didDragOutsideAction(ui::View&) {}
    virtual void didDragInsideAction(ui::View&) {}
};

class GrixMessageToolBar : public ui::View, public ui::TextViewDelegate {
  public:
    struct Metrics {
        double V, I, P, B, recordTitle, R, corner, moreHeight;
        gfx::Size sendSize;
        double sendTitle, sendRight, guidanceInputWidth, inputText;
    };
    static Metrics metrics(bool isForChat);
    static double defaultHeight();

    static std::shared_ptr<GrixMessageToolBar> initWithFrame_isForChat_isForGuidance(
        const gfx::Rect& frame, bool isForChat, bool isForGuidance);
    static std::shared_ptr<GrixMessageToolBar> initWithFrame(const gfx::Rect& frame) {
        return initWithFrame_isForChat_isForGuidance(frame, true, false);
    }
    using ui::View::View;
    ~GrixMessageToolBar() override;
    std::string className() const override { return "GrixMessageToolBar"; }

    // Sets the frame, raising a height below the default height to it.
    void setBarFrame(const gfx::Rect& frame);
    void setDelegate(std::weak_ptr<GrixMessageToolBarDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    void setMoreView(std::shared_ptr<ui::View> view) { moreView_ = std::move(view); }
    const std::shared_ptr<ui::View>& moreView() const { return moreView_; }
    void setRecordView(std::shared_ptr<ui::View> view) { recordView_ = std::move(view); }
    const std::shared_ptr<ui::View>& recordView() const { return recordView_; }
    const std::shared_ptr<JarnMessageTextView>& inputTextView() const { return inputTextView_; }
    const std::shared_ptr<ui::Button>& recordButton() const { return recordButton_; }
    const std::shared_ptr<ui::Button>& styleChangeButton() const { return styleChangeButton_; }
    const std::shared_ptr<ui::Button>& moreButton() const { return moreButton_; }
    const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }
    const std::shared_ptr<ui::View>& toolbarView() const { return toolbarView_; }
    const std::shared_ptr<ui::View>& activityButtomView() const { return activityButtomView_; }
    bool isForChat() const { return isForChat_; }
    bool isForGuidance() const { return isForGuidance_; }
    double maxTextInputViewHeight() const { return maxTextInputViewHeight_; }
    void setMaxTextInputViewHeight(double height) {
        maxTextInputViewHeight_ = std::min(height, 100.0);
    }

    // Ends editing as any view does, then deselects the more button and removes the view under
    // the strip.
    bool endBarEditing(bool force);
    void resetInputTypeToRecord();
    void cancelTouchRecord();
    void buttonAction(ui::Button& button);
    void sendButtonAction();

    // Text input.
    bool textViewShouldBeginEditing(ui::TextView&) override;
    void textViewDidBeginEditing(ui::TextView&) override;
    void textViewDidEndEditing(ui::TextView&) override;
    bool textView_shouldChangeTextInRange_replacementText(ui::TextView&, base::Range,
                                                          const std::string& text) override;
    void textViewDidChange(ui::TextView&) override;

  protected:
    void willMoveToSuperview(ui::View* newSuperview) override;

  private:
    void configure();
    void setupSubviews();
    void willShowBottomView(const std::shared_ptr<ui::View>& view);
    void willShowBottomHeight(double height);
    void willShowInputTextViewToHeight(double height);
    double inputContentHeight() const;
    void keyboardWillChangeFrame(const base::Notification& note);
    void recordTouchDown();
    void recordTouchUpInside();
    void recordTouchUpOutside();
    void recordDragOutside();
    void recordDragInside();
    ChatRecordView* indicator() const;

    bool isForChat_ = true;
    bool isForGuidance_ = false;
    std::string recordImage_, keyboardImage_, recordBg_, recordSelectedBg_;
    double styleChangeButtonWidth_ = 0, morebuttonWidth_ = 0;
    double previousTextViewContentHeight_ = 0;
    double maxTextInputViewHeight_ = 100;
    bool isShowButtomView_ = false;
    std::weak_ptr<GrixMessageToolBarDelegate> delegate_;
    std::shared_ptr<ui::View> moreView_, recordView_, activityButtomView_;
    std::shared_ptr<ui::View> toolbarView_, toolbarLineView_, toolbarBottomLineView_;
    std::shared_ptr<JarnMessageTextView> inputTextView_;
    std::shared_ptr<ui::Button> recordButton_, styleChangeButton_, moreButton_, sendButton_;
    base::ObserverToken keyboardObserver_;
};
