#pragma once
// StudentSelectImageByListenArticleTemplate: the listening page on which the student hears a
// short article and taps the matching picture(s). The pictures open only once the audio has
// begun, and while they are open the player cannot be touched. The pictures close when the
// student has chosen as many as the page has right pictures (one, on most pages); the choice is
// scored (30 points, 30 coins in course and exam runs; 30 wrong points when a wrong picture was
// chosen) and recorded once as an exam answer. After it a "Text" button shows the article, whose
// reading time is measured; the page moves on only on the next arrow or swipe, handing the run
// its exam statistic record: one listening question, the article's level and words read, and how
// long the student listened (the player's position, or the clip's end, less the clip's start).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "src/templates/student/ExamTemplateWithStatisticView.h"

namespace ui {
class ScrollView;
class TextView;
}  // namespace ui
class PelinorAudioPlayer;
class ReadChecker;
class SelectImageByListenArticleTemplateHelper;

class StudentSelectImageByListenArticleTemplate : public ExamTemplateWithStatisticView {
  public:
    static constexpr std::int64_t kPagePoints = 30;

    struct Sizes {
        double playerWidth, playerX, playerY, gridX, gridY, gridWidth, pictureWidth, pictureHeight,
            rowGap, textButtonX, textButtonY;
    };
    // The text switch's fade on phones.
    static constexpr double kTextFadeSeconds = 0.5;
    static constexpr double kDurationMessageSeconds = 2;
    static Sizes sizes(double pageWidth);

    static std::shared_ptr<StudentSelectImageByListenArticleTemplate> create(
        const gfx::Rect& frame, const base::Value& info);
    using ExamTemplateWithStatisticView::ExamTemplateWithStatisticView;
    ~StudentSelectImageByListenArticleTemplate() override;
    std::string className() const override { return "StudentSelectImageByListenArticleTemplate"; }

    double getCounterLength() const override { return 0; }
    double getScore() const override { return kPagePoints; }
    std::int64_t getAnswerContentType() const override { return 0; }
    void answer(AnswerItemButton& control) override;
    void declareGetWrongAnswer() override;
    void declareGetAllRightAnswer() override;
    void calculateTotalRightScore() override { calculateTotalRightScore(kPagePoints); }
    void calculateTotalWrongScore() override { calculateTotalWrongScore(kPagePoints); }
    using StudentBaseTestTemplateView::calculateTotalRightScore;
    using StudentBaseTestTemplateView::calculateTotalWrongScore;
    void gotoNextPage() override;
    void alterArticleAndQuestions() override;
    std::optional<std::string> getText() override;
    void fillStatisticData() override;

    void setAnswerCanChoose();
    void setAnswerCannotChoose();
    // Seconds listened: the player's position (the clip's end when it stands at the clip's start,
    // never played or rewound after a play to the end) less the clip's start.
    double listenedDuration() const;

    const std::shared_ptr<PelinorAudioPlayer>& audioPlayer() const { return audioPlayer_; }
    const std::shared_ptr<SelectImageByListenArticleTemplateHelper>& createHelper() const {
        return createHelper_;
    }
    const std::shared_ptr<ui::TextView>& fullTextView() const { return fullTextView_; }
    const std::shared_ptr<ui::TextView>& questionTextView() const { return questionTextView_; }
    const std::shared_ptr<ui::ScrollView>& displayScrollView() const { return displayScrollView_; }
    const std::shared_ptr<ReadChecker>& readChecker() const { return readChecker_; }
    bool finishAnswer() const { return finishAnswer_; }
    bool isSubmittedScore() const { return isSubmittedScore_; }
    bool isShowText() const { return isShowText_; }
    bool everShowText() const { return everShowText_; }
    bool willShowText() const { return willShowText_; }
    std::size_t chosenCount() const { return chosen_; }

  protected:
    void createCustomView() override;

  private:
    void createAudioPlayer();
    void createScrollView();
    void createQuestionTextView();
    void createAriticleTextView();
    void createReadChecker();
    void showTextButton();
    void placeTextButton();

    std::shared_ptr<SelectImageByListenArticleTemplateHelper> createHelper_;
    std::shared_ptr<PelinorAudioPlayer> audioPlayer_;
    std::shared_ptr<ui::ScrollView> displayScrollView_;
    std::shared_ptr<ui::TextView> questionTextView_;
    std::shared_ptr<ui::TextView> fullTextView_;
    std::shared_ptr<ui::View> scrollTextBackView_;
    std::shared_ptr<ReadChecker> readChecker_;
    bool finishAnswer_ = false;
    bool isSubmittedScore_ = false;
    bool isShowText_ = false;
    bool everShowText_ = false;
    bool willShowText_ = false;
    bool completed_ = false;
    std::size_t chosen_ = 0;
    bool choseWrong_ = false;
};
