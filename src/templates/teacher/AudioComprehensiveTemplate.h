#pragma once
// AudioComprehensiveTemplate: the explanation page of a listening passage. Instead of revealing
// the passage sentence by sentence it shows an audio player across the top and, below it, an
// area in which the passage flows around the page's picture. The passage stays hidden until the
// teacher asks for it; the question list beside the picture replaces it, and it replaces the
// list: each of the two buttons disables itself and enables the other. The picture first fills
// the area and moves to its small place in the corner when the passage or the questions open;
// a tap on it then shows it enlarged.
//
// The player, the area and the picture are made when the page becomes current; the question
// list on its first showing. Stopping the players drops only the player.

#include <memory>
#include <string>

#include "src/templates/teacher/ComprehensiveExplanationTemplate.h"

namespace ui {
class ImageView;
class ScrollView;
}  // namespace ui
class PelinorAudioPlayer;
class UITextViewWithImageManager;

class AudioComprehensiveTemplate : public ComprehensiveExplanationTemplate {
  public:
    static constexpr double kFadeSeconds = 0.4;

    // Sizes that depend on the device class.
    struct Layout {
        double leftSideMinX;
        double imageTextWidth;
        gfx::Size smallImageSize;
        double rightSideMinX;
        double rightSideHeight;
        double smallImageMinY;
    };
    static Layout layoutForDevice();

    static std::shared_ptr<AudioComprehensiveTemplate> create(const gfx::Rect& frame,
                                                              const base::Value& record);
    using ComprehensiveExplanationTemplate::ComprehensiveExplanationTemplate;
    ~AudioComprehensiveTemplate() override;
    std::string className() const override { return "AudioComprehensiveTemplate"; }

    // The record's "image" is present and not null.
    bool hasImage() const;
    // "list" is a non-empty array whose first entry has a question.
    bool hasQuestion() const;
    // The page has a logic tree to turn to.
    bool needTransition() const { return hasLogicTree(); }

    bool hasMedia() const override { return true; }
    void addMedia() override;
    void stopPlayers() override;
    void pausePlayers() override;
    // Action of the text button: the passage in, the question list out.
    void showFullTextView() override;
    // Action of the question button: the question list in, the passage out.
    void showQuestions() override;
    // Action of a tap on the small picture.
    void showBigImage();

    const Layout& layout() const { return layout_; }
    const std::shared_ptr<PelinorAudioPlayer>& audioPlayer() const { return audioPlayer_; }
    const std::shared_ptr<UITextViewWithImageManager>& textImageManager() const {
        return textImageManager_;
    }
    const std::shared_ptr<ui::View>& textImageView() const { return textImageView_; }
    const std::shared_ptr<ui::ImageView>& explanationImageView() const {
        return explanationImageView_;
    }
    gfx::Size realImageSize() const { return realImageSize_; }
    const std::shared_ptr<ui::ScrollView>& questionScrollView() const {
        return questionScrollView_;
    }
    bool isTransitionFromQuestion() const { return isTransitionFromQuestion_; }

  protected:
    void initQuestionKey() override;
    void initVariables() override;
    // This page has no sentence-by-sentence text.
    void createStepByStepTextView() override {}
    void setControlsStatusWhenShowFullTextView() override;
    void handleWhenDisplayingPrimaryView() override;
    void handleWhenDisplayingSecondaryView() override;

  private:
    void createAudioPlayer();
    void createPassageArea();
    void createTextImageView();
    void initTextMixer();
    void initTextWithImage();
    // Only a picture: fitted below the player, nothing else.
    void showImageOnly();
    void moveImageToSmallPlace();
    void addSubjects();
    // Where the area's content goes: the logic tree's front face, else the page.
    std::shared_ptr<ui::View> contentHolder();

    Layout layout_{};
    std::shared_ptr<PelinorAudioPlayer> audioPlayer_;
    std::shared_ptr<UITextViewWithImageManager> textImageManager_;
    std::shared_ptr<ui::View> textImageView_;
    std::shared_ptr<ui::ImageView> explanationImageView_;
    std::shared_ptr<ui::ImageView> onlyImageView_;
    gfx::Size realImageSize_;
    std::shared_ptr<ui::ScrollView> questionScrollView_;
    bool isTransitionFromQuestion_ = false;
    bool imageTapAdded_ = false;
    bool openedWithoutSound_ = false;
};
