#pragma once
// VideoComprehensiveTemplate: the explanation page of a passage that comes with a video. The
// passage is revealed on the teacher's taps as on every explanation page; the video sits below it
// in a movie view the teacher can drag about, and fills the screen 0.1 s after the page becomes
// current (not when the course was opened from the history). While the video fills the screen a
// page turn is refused and brings the video back to its small frame instead.
//
// On phones a page with a text (and every video test item) shows the video only in full screen:
// a play button grows the video out of itself into full screen, and leaving full screen shrinks
// the video back into the button, where it waits hidden behind the page.
//
// A backward seek returns the video into the play button only where that button exists; on a
// phone page without it the seek just rewinds: the video must not shrink into a button that is
// not there and vanish for good.

#include <memory>
#include <optional>
#include <string>

#include "src/templates/teacher/ComprehensiveExplanationTemplate.h"

class MoviePlayerView;

class VideoComprehensiveTemplate : public ComprehensiveExplanationTemplate {
  public:
    static constexpr const char* kPlayButtonImage = "video_comprehensive_play_button.png";
    static constexpr const char* kGrayPlayButtonImage = "video_comprehensive_gray_play_button.png";
    static constexpr int kPlayButtonType = 0;
    static constexpr double kFullScreenDelay = 0.1;
    static constexpr double kStretchSeconds = 0.6;
    static constexpr double kMovieGap = 20;

    static std::shared_ptr<VideoComprehensiveTemplate> create(const gfx::Rect& frame,
                                                              const base::Value& record);
    using ComprehensiveExplanationTemplate::ComprehensiveExplanationTemplate;
    ~VideoComprehensiveTemplate() override;
    std::string className() const override { return "VideoComprehensiveTemplate"; }

    // The video is shown only in full screen, behind a play button: phones, for a video test item
    // or a page with a text.
    bool isOnlyShowFullScreen() const;
    // The movie view's size outside the only-full-screen mode, by device.
    static gfx::Size movieSizeForDevice();

    bool hasMedia() const override { return true; }
    void addMedia() override;
    void stopPlayers() override;
    void pausePlayers() override;
    // NO (and the video back to its small frame) while the video of a page with a text or a
    // logic tree fills the screen.
    std::optional<bool> canPageTransition() override;
    void alterLogicTree() override;

    // Action of the play button.
    void playVideoForPhone();
    void handleMoviePlayerDidExitFullscreen();
    void handleMoviePlayerSoughtBackward();
    void setPlayerFullScreen();

    const std::shared_ptr<MoviePlayerView>& moviePlayerView() const { return moviePlayerView_; }
    const std::shared_ptr<ui::View>& maskView() const { return maskView_; }
    gfx::Point originalTextViewCenter() const { return originalTextViewCenter_; }
    const std::shared_ptr<CourseFunctionButton>& playButton() const { return playButton_; }

  protected:
    void setUp() override;
    void initQuestionKey() override;
    void initVariables() override;
    void createCustomView() override;
    void createStepByStepTextView() override;
    void didStepForwarded() override;

  private:
    void createPlayButton();
    void createVideoPlayer();
    // Tablets: the movie view below the text area, left edges aligned; (60, 60) without one.
    void placeMovieBelowTextArea();
    // The text area's top at 60 (scaled), centred across.
    void placeTextArea();
    // The curved stretch of the movie view into (or out of) the play button's centre.
    void stretchMovie(bool into, std::function<void()> completion);

    std::shared_ptr<MoviePlayerView> moviePlayerView_;
    std::shared_ptr<ui::View> maskView_;
    gfx::Point originalTextViewCenter_;
    std::shared_ptr<CourseFunctionButton> playButton_;
};
