#pragma once
// DictationTemplate: the student test page on which the student sees a picture, hears a word or
// phrase and types it. The right answer is the record's "word" with every "…" written as "..."
// and the white space at both ends trimmed (a record's own "right" takes its place). The return
// key submits the typed text, trimmed, to the inherited judging: any number of tries, a wrong
// answer keeps the text for correcting and restarts the 40-second countdown. A finished page
// counts 30 points, right or wrong, and 30 coins when right at the first try in a course run.
//
// The field and the picture sit in a container that moves up out of the keyboard's way; a bar
// with the replay button rides just above the keyboard. Spoken dictation is refused: switching
// the keyboard to it puts the keyboard down. On release the page records its behaviour event.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/AudioDelegates.h"
#include "src/Common/tools/PageType.h"
#include "src/templates/student/StudentBaseTestTemplateView.h"
#include "ui/TextField.h"

namespace ui {
class ImageView;
}
namespace base {
struct Notification;
}
class PLEAudioManager;

class DictationTemplate : public StudentBaseTestTemplateView,
                          public media::AudioPlayerDelegate,
                          public ui::TextFieldDelegate {
  public:
    static constexpr double kDictationCounterLength = 40;
    static constexpr std::int64_t kDictationScore = 30;
    static constexpr std::int64_t kStatisticPageType = pageTypeNumber(PageType::Dictation);
    static constexpr const char* kPlaceholder = "typing the word";
    static constexpr const char* kVoiceButtonImage = "dictation_voice_button";
    static constexpr const char* kDictationInputMode = "dictation";
    static constexpr double kToolViewSeconds = 0.45;
    static constexpr double kContainerSeconds = 0.5;

    // Device measures: the box the picture is fitted into, the input background, the underline
    // and the input font.
    struct Layout {
        gfx::Size pictureBox;
        gfx::Size input;
        double inputHeightWithKeyboard;
        double underlineWidth;
        double fontSize;
    };
    static Layout layout();

    // The right answer a "word" gives: "…" as "...", trimmed at both ends.
    static std::string rightAnswerFromWord(const std::string& word);

    static std::shared_ptr<DictationTemplate> create(const gfx::Rect& frame,
                                                     const base::Value& info);
    using StudentBaseTestTemplateView::StudentBaseTestTemplateView;
    ~DictationTemplate() override;
    std::string className() const override { return "DictationTemplate"; }

    double getCounterLength() const override { return kDictationCounterLength; }
    void whenPageTransitionFinished() override;
    void calculateTotalRightScore() override;
    void calculateTotalWrongScore() override;
    using StudentBaseTestTemplateView::calculateTotalRightScore;
    using StudentBaseTestTemplateView::calculateTotalWrongScore;
    void performStatistic() override;
    bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                              ui::Touch& touch) override;

    bool textFieldShouldReturn(ui::TextField& textField) override;
    void audioPlayerDidFinishPlaying_successfully(media::AudioPlayer& player,
                                                  bool successfully) override;

    void playSound();
    void playVoice();
    void whenImageTapped();
    void textInputModeChanged();
    void handleDoWrongTipViewDidHide();

    // ---- State ----
    const std::shared_ptr<ui::View>& contentContainer() const { return contentContainer_; }
    gfx::Point originalCenter() const { return originalCenter_; }
    const std::shared_ptr<ui::View>& questionImage() const { return questionImage_; }
    const std::shared_ptr<ui::View>& inputBk() const { return inputBk_; }
    const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
    const std::shared_ptr<ui::View>& toolView() const { return toolView_; }
    const std::shared_ptr<ui::Button>& voiceBtn() const { return voiceBtn_; }
    const std::vector<std::string>& inputAnswerArray() const { return inputAnswerArray_; }
    std::int64_t audioPlayTimes() const { return audioPlayTimes_; }
    std::int64_t acquiredGold() const { return acquiredGold_; }
    std::int64_t exitTimes() const { return exitTimes_; }
    // The behaviour event the page records on release (built now, without the visit count).
    base::Value behaviourEventData() const;

  protected:
    void createCustomView() override;

  private:
    void createQuestionImage();
    void createInput();
    void createToolView();
    void addObservers();
    void keyboardWillShow(const base::Notification& n);
    void keyboardWasShown(const base::Notification& n);
    void keyboardWillBeHidden(const base::Notification& n);
    void placeImageAboveInput();
    void recordBehaviourEvent();

    std::shared_ptr<ui::View> contentContainer_;
    gfx::Point originalCenter_;
    std::shared_ptr<ui::View> questionImage_;
    gfx::Size questionImageSize_;
    std::shared_ptr<ui::View> inputBk_;
    std::shared_ptr<ui::View> underline_;
    std::shared_ptr<ui::TextField> textField_;
    double spanBetweenImageAndInput_ = 0;
    std::shared_ptr<ui::View> toolView_;
    std::shared_ptr<ui::Button> voiceBtn_;
    std::shared_ptr<PLEAudioManager> audioManager_;
    std::vector<std::string> inputAnswerArray_;
    std::int64_t audioPlayTimes_ = 0;
    std::int64_t acquiredGold_ = 0;
    std::int64_t exitTimes_ = 0;
};
