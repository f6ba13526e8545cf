#pragma once
// AudioComprehensiveTestTemplate: the listening test whose material is a recording (page type 9,
// "group_test_item_audio"). The player sits at the top, an optional picture under it and the
// sub-questions in a vertical list under those. The sub-questions open only once the audio has
// begun, and while the student answers the player cannot be touched, so the recording is heard
// through once before submission. After submission the player is free again and a "Text" button
// switches between the sub-questions and the listening text in the same place. A page with a
// single sub-question submits itself on the first choice. The listened duration counts every
// complete play (up to 5) plus the position of the current one, less the clip's start.

#include <cstdint>
#include <memory>
#include <string>

#include "src/templates/student/ListenComprehensiveTestTemplate.h"

class PelinorAudioPlayer;

class AudioComprehensiveTestTemplate : public ListenComprehensiveTestTemplate {
  public:
    struct Sizes {
        double pagerHeight, widthOffset, boxWidthLess, boxHeight, pictureScale, audioPadding,
            listPadding, reservedAboveText, playerTop;
    };
    static Sizes sizes();

    static std::shared_ptr<AudioComprehensiveTestTemplate> create(const gfx::Rect& frame,
                                                                  const base::Value& info);
    using ListenComprehensiveTestTemplate::ListenComprehensiveTestTemplate;
    ~AudioComprehensiveTestTemplate() override;
    std::string className() const override { return "AudioComprehensiveTestTemplate"; }

    void initVariables() override;
    void showListeningQuestions() override;
    void didQuestionAnswered_everDoWronged(std::int32_t index, bool everDoWronged) override;
    void declareGetAllRightAnswer() override;
    void actionAfterAnswerWhenVerticalScroll() override;
    double getOffsetWhenNoExplanationImageView() const override;
    void showArticleViewOption() override;
    void alterArticleAndQuestions() override;
    void resetArticleButtonPosition();
    void handleShowNextSentence(const std::string& sentence) override;
    // Moves the sentence reader's "Next" from the shared area into the page, where it stays put.
    void convertNextSentenceButtonToSelf();
    void setAudioDurationStatisticInfo() override;
    // Seconds listened: the current position plus every complete play, less the clip's start.
    double listenedDuration() const;
    void didRecordBegin() override;
    void didRecordFinish() override;
    void clear() override;

    void handleBeginPlayAudio();
    void handleAudioDidFinished();

    const std::shared_ptr<PelinorAudioPlayer>& audioPlayer() const { return audioPlayer_; }
    const std::shared_ptr<ui::View>& transitionView() const { return transitionView_; }

  protected:
    void createCustomView() override;

  private:
    void createAudioPlayer();
    void createAudioComprehensiveTest();
    bool allAnswered() const;

    std::shared_ptr<PelinorAudioPlayer> audioPlayer_;
    std::shared_ptr<ui::View> transitionView_;
    double explanationAudioSpadding_ = 20;
    double scrollViewAboveViewPadding_ = 20;
};
