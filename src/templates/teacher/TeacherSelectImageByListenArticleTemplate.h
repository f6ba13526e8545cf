#pragma once
// TeacherSelectImageByListenArticleTemplate: the listening picture page ("group_test_item_picture"
// of the listening pages). On a plain white page: the listening sound in an audio player (clipped
// to the record's "start" and "end"), the question item's pictures three to a row in a scrolling
// grid, the question under them, the article under that (hidden until the article button shows
// it, with its footnotes as buttons) and the class chart of the question at the bottom right,
// whose tap shows the student answer table over the dimmed page.
//
// The page's right answers are those of the last question item; the chart belongs to the first
// item's question ("id"). After each answer the chart shows the choices per picture.

#include <memory>
#include <string>

#include "src/templates/teacher/TeacherTestBaseTemplateView.h"

namespace ui {
class ScrollView;
class TextView;
}  // namespace ui
class CourseFunctionButton;
class PelinorAudioPlayer;
class SelectImageByListenArticleTemplateHelper;

class TeacherSelectImageByListenArticleTemplate : public TeacherTestBaseTemplateView {
  public:
    // Sizes that depend on the device class (tablet values from the tablet's table, phones by
    // their screen).
    struct Layout {
        double scrollViewWidth;
        double scrollViewLeft;
        double scrollViewTop;
        double audioPlayerHeight;
        gfx::Point audioPlayerOffset;
        gfx::Size pictureSize;
        double linePlace;  // between picture rows, below the grid and below the question
        double articleHeight;
    };
    static Layout layoutForDevice();
    // The chart: its size on every device and its offsets from the page's bottom-right corner.
    static constexpr double kChartWidth = 90;
    static constexpr double kChartHeight = 60;
    static constexpr double kChartOffsetRight = 90;
    static constexpr double kChartOffsetBottom = 25;
    // Between the chart and the function buttons to its left.
    static constexpr double kChartGap = 15;
    static constexpr int kArticleButtonType = 4;
    static constexpr std::int64_t kMaxVisiblePictures = 6;

    static std::shared_ptr<TeacherSelectImageByListenArticleTemplate> create(
        const gfx::Rect& frame, const base::Value& record);
    using TeacherTestBaseTemplateView::TeacherTestBaseTemplateView;
    ~TeacherSelectImageByListenArticleTemplate() override;
    std::string className() const override { return "TeacherSelectImageByListenArticleTemplate"; }

    std::string getAdditionalInfoButtonImageName() override;
    // Replaces the exercise base's chart: made also while exam items are being picked, for the
    // first question item, over the dimmed page.
    void showExamStatistic() override;
    // Shows or hides the article (action of the article button).
    void showArticle();
    // The per-option bars after each answer.
    void customRespondToResult(bool right) override;

    bool isShowArticle() const { return isShowArticle_; }
    const Layout& layout() const { return layout_; }
    const std::shared_ptr<SelectImageByListenArticleTemplateHelper>& helper() const {
        return helper_;
    }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::TextView>& questionTextView() const { return questionTextView_; }
    const std::shared_ptr<ui::TextView>& articleTextView() const { return articleTextView_; }
    const std::shared_ptr<CourseFunctionButton>& articleButton() const { return articleButton_; }
    const std::shared_ptr<PelinorAudioPlayer>& audioPlayer() const { return audioPlayer_; }

  protected:
    void initVariables() override;
    void createBackground() override;
    void createCustomView() override;
    void createAudioPlayer();
    void createScrollView();
    void createQuestionTextView();
    void createAriticleTextView();
    void createArticleButton();

  private:
    Layout layout_{};
    std::shared_ptr<SelectImageByListenArticleTemplateHelper> helper_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::TextView> questionTextView_;
    std::shared_ptr<ui::TextView> articleTextView_;
    std::shared_ptr<CourseFunctionButton> articleButton_;
    std::shared_ptr<PelinorAudioPlayer> audioPlayer_;
    bool isShowArticle_ = false;
};
