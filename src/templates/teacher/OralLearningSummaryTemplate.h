#pragma once
// OralLearningSummaryTemplate: the closing page of a speaking task (content page subtypes 108 and
// 111) on the light notebook: the first model sentence of "simpleSentence" in a text the teacher
// can enlarge with a pinch anywhere on the page (but not edit), and below it, with a "video", the
// paused video as a framed snapshot (beside it on a page too short for it below).

#include <memory>
#include <string>

#include "src/templates/teacher/CourseBaseTemplateView.h"
#include "ui/TextView.h"

class FramedSnapshotImageView;
class MoviePlayerView;
class PLEZoomableUITextView;

class OralLearningSummaryTemplate : public CourseBaseTemplateView, public ui::TextViewDelegate {
  public:
    static constexpr const char* kBackgroundImage = "lightNotebookBk.jpg";
    static constexpr const char* kSnapshotImage = "whiteBlockBk.png";
    static constexpr int kSentenceTag = 1000;
    static constexpr gfx::Point kSentenceOrigin{50, 100};
    static constexpr gfx::Size kVideoSize{300, 250};
    static constexpr double kVideoLeft = 70;
    static constexpr double kVideoGap = 20;
    static constexpr double kSnapshotMargin = 20;
    // A page too short for the film under the sentence (a phone held sideways) shows the film
    // as the detail page does, at its size at the page's right (its right edge 60 from the
    // page's, its top at 120), and narrows the sentence to its left.
    static constexpr gfx::Size kSideVideoSize{200, 150};
    static constexpr double kSideVideoRight = 60;
    static constexpr double kSideVideoTop = 120;

    static std::shared_ptr<OralLearningSummaryTemplate> create(const gfx::Rect& frame,
                                                               const base::Value& record);
    using CourseBaseTemplateView::CourseBaseTemplateView;
    ~OralLearningSummaryTemplate() override;
    std::string className() const override { return "OralLearningSummaryTemplate"; }

    bool hasVideo() const;
    // The sentence's height limit: 300 with a video, 600 without.
    double sentenceHeightLimit() const { return hasVideo() ? 300 : 600; }
    void addSentence();
    void addVideo();
    // Narrows the sentence to end at x `right`, refitting its height within the page.
    void fitSentenceLeftOf(double right);

    // The sentence is for showing and zooming only.
    bool textViewShouldBeginEditing(ui::TextView& textView) override;

    const std::shared_ptr<PLEZoomableUITextView>& sentenceView() const { return sentenceView_; }
    const std::shared_ptr<MoviePlayerView>& moviePlayer() const { return moviePlayer_; }
    const std::shared_ptr<FramedSnapshotImageView>& snapshotView() const { return snapshotView_; }

  protected:
    void createBackground() override;
    void createCustomView() override;

  private:
    std::shared_ptr<PLEZoomableUITextView> sentenceView_;
    std::shared_ptr<MoviePlayerView> moviePlayer_;
    std::shared_ptr<FramedSnapshotImageView> snapshotView_;
};
