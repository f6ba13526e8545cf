#pragma once
// VideoComprehensiveTestTemplate: the listening test whose material is a video (page type 9,
// "group_test_item_video"). The video fills the screen once the page has turned and then sits in
// a small frame under the navigation bar. The sub-questions are built once the page is on screen
// and stay hidden until the student taps "Question". After submission a "Text" button shows the
// listening text under the video and a "Question" button leads back to the sub-questions. Every
// complete play counts (up to 5) towards the watched duration; the page records one behaviour
// event "student_template_learning_video_quiz" when it is left. A page whose video file is
// missing counts as watched at once and records no event.

#include <cstdint>
#include <memory>
#include <string>

#include "src/templates/student/ListenComprehensiveTestTemplate.h"

class FullScreenMoviePlayerHelper;
class MoviePlayerView;

class VideoComprehensiveTestTemplate : public ListenComprehensiveTestTemplate {
  public:
    static constexpr const char* kQuestionTitle = "Question";
    static constexpr const char* kTextTitle = "Text";

    struct Sizes {
        double pagerHeight, widthOffset, heightOffset, pagerWidthLess;
    };
    static Sizes sizes();

    static std::shared_ptr<VideoComprehensiveTestTemplate> create(const gfx::Rect& frame,
                                                                  const base::Value& info);
    using ListenComprehensiveTestTemplate::ListenComprehensiveTestTemplate;
    ~VideoComprehensiveTestTemplate() override;
    std::string className() const override { return "VideoComprehensiveTestTemplate"; }

    double getScrollViewOffset() const override { return sizes().pagerWidthLess; }
    void initVariables() override;
    // Builds nothing while the page is being made: the pager comes once the page is on screen.
    void createPageWithScrollView() override;
    void whenPageTransitionFinished() override;

    void playVideo();
    bool canShowVideo() const;
    void whenMoviePlayFinished();
    void showViews();
    double getOffsetWhenNoExplanationImageView() const override;
    void showArticleViewOption() override;
    void showListeningText();
    void showQuestion();
    gfx::Color getTextViewTextColor() const override;
    void handleDidShowTips() { isExpandTips_ = true; }
    void setAudioDurationStatisticInfo() override;
    // Seconds watched: every complete play of the clip plus the current play's position.
    double watchedDuration() const;
    void didRecordBegin() override;
    void didRecordFinish() override;
    void clear() override;
    // The behaviour event recorded when the page is left (built now).
    base::Value behaviourEventData() const;

    const std::shared_ptr<MoviePlayerView>& moviePlayer() const { return moviePlayer_; }
    const std::shared_ptr<FullScreenMoviePlayerHelper>& fullScreenMoviePlayerHelper() const {
        return fullScreenMoviePlayerHelper_;
    }
    const std::shared_ptr<ui::Button>& showViewsButton() const { return showViewsButton_; }
    const std::shared_ptr<ui::Button>& videoTextButton() const { return videoTextButton_; }
    const std::shared_ptr<ui::Button>& videoQuestionButton() const { return videoQuestionButton_; }
    double textButtonOffsetY() const { return textButtonOffsetY_; }
    std::int64_t exitTimes() const { return exitTimes_; }
    bool isExpandTips() const { return isExpandTips_; }
    // The small frame the video sits in under the navigation bar (empty without a video).
    gfx::Rect smallVideoFrame() const;

  protected:
    void createCustomView() override;

  private:
    void createShowViewsButton();
    void createShowTextButton();
    void createShowQuestionButton();
    void stopObserving();

    std::shared_ptr<MoviePlayerView> moviePlayer_;
    std::shared_ptr<FullScreenMoviePlayerHelper> fullScreenMoviePlayerHelper_;
    std::shared_ptr<ui::Button> showViewsButton_;
    std::shared_ptr<ui::Button> videoTextButton_;
    std::shared_ptr<ui::Button> videoQuestionButton_;
    double textButtonOffsetY_ = 0;
    double videoEnterTime_ = 0;
    std::int64_t exitTimes_ = 0;
    bool isExpandTips_ = false;
    bool pagerAllowed_ = false;
};
