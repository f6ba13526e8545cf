#pragma once
// OralLearningDetailTemplate: the middle page of a speaking task (content page subtypes 107 and
// 110) on the light notebook. Its keyword ("keyword") stands at the top; each tap on the page adds
// the next model sentence of "simpleSentence" to a text the teacher can mark (main clause,
// linking words, extra information). With a "video" the keyword is larger and the paused video
// stands top-right as a framed snapshot; without one the keyword is smaller and the sentences
// start closer below it.

#include <memory>
#include <string>

#include "gfx/Font.h"
#include "src/pages/StepByStepShowTextView.h"
#include "src/templates/teacher/CourseBaseTemplateView.h"

class FramedSnapshotImageView;
class MoviePlayerView;
class StepByStepShowTextView;
class TeacherTextMarkView;

class OralLearningDetailTemplate : public CourseBaseTemplateView,
                                   public StepByStepShowTextViewDelegate {
  public:
    static constexpr const char* kBackgroundImage = "lightNotebookBk.jpg";
    static constexpr const char* kSnapshotImage = "whiteBlockBk.png";
    static constexpr double kLeft = 60;
    static constexpr double kKeywordTop = 120;
    // The video comes this long after the page is made.
    static constexpr double kVideoDelay = 0.2;
    static constexpr gfx::Size kVideoSize{200, 150};
    // The snapshot's frame reaches this far beyond the video on every side.
    static constexpr double kSnapshotMargin = 20;

    static std::shared_ptr<OralLearningDetailTemplate> create(const gfx::Rect& frame,
                                                              const base::Value& record);
    using CourseBaseTemplateView::CourseBaseTemplateView;
    ~OralLearningDetailTemplate() override;
    std::string className() const override { return "OralLearningDetailTemplate"; }

    bool hasVideo() const;
    void addVideo();

    // StepByStepShowTextViewDelegate: the text grows and stays below the keyword.
    void didStepForwarded() override;

    const std::shared_ptr<ui::Label>& keywordLabel() const { return keywordLabel_; }
    double baseOffset() const { return baseOffset_; }
    const gfx::Font& textFont() const { return textFont_; }
    const std::shared_ptr<StepByStepShowTextView>& stepByStepShowTextView() const {
        return stepByStepShowTextView_;
    }
    const std::shared_ptr<TeacherTextMarkView>& textMarkView() const { return textMarkView_; }
    const std::shared_ptr<MoviePlayerView>& moviePlayer() const { return moviePlayer_; }
    const std::shared_ptr<FramedSnapshotImageView>& snapshotView() const { return snapshotView_; }

  protected:
    void createBackground() override;
    void createCustomView() override;

  private:
    std::shared_ptr<ui::Label> keywordLabel_;
    double baseOffset_ = 0;
    gfx::Font textFont_{"Georgia", 36};
    gfx::Color defaultTextColor_ = gfx::Color::fromRGB255(103, 103, 103);
    std::shared_ptr<StepByStepShowTextView> stepByStepShowTextView_;
    std::shared_ptr<TeacherTextMarkView> textMarkView_;
    std::shared_ptr<MoviePlayerView> moviePlayer_;
    std::shared_ptr<FramedSnapshotImageView> snapshotView_;
};
