#pragma once
// The student pages that only announce what follows: the title page of a lesson section (or the
// word-learning title the run inserts itself), the cover of a group of exam questions and the
// cover of a listening group. They hold no answers; the student reads them and swipes on. Title
// pages take both swipes, the two covers only the forward one.

#include <memory>
#include <string>

#include "src/templates/student/StudentBaseTemplateView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class StudentTitlePageView : public StudentBaseTemplateView {
  public:
    static std::shared_ptr<StudentTitlePageView> create(const gfx::Rect& frame,
                                                        const base::Value& info);
    using StudentBaseTemplateView::StudentBaseTemplateView;
    std::string className() const override { return "StudentTitlePageView"; }

    bool isForWordLearning() const { return info_.has("StudentTitleViewType"); }
    void whenPageTransitionFinished() override;

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& titleView() const { return titleView_; }
    const std::shared_ptr<ui::ImageView>& explanationView() const { return explanationView_; }

  protected:
    void createCustomView() override;

  private:
    void createCommonContent();
    void createWordLearningTitle();

    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> titleView_;
    std::shared_ptr<ui::ImageView> explanationView_;
};

class StudentExamQuestionGroupCoverTemplate : public StudentBaseTemplateView {
  public:
    static constexpr const char* kCountFormat = "共%@道题";
    static std::shared_ptr<StudentExamQuestionGroupCoverTemplate> create(const gfx::Rect& frame,
                                                                         const base::Value& info);
    using StudentBaseTemplateView::StudentBaseTemplateView;
    std::string className() const override { return "StudentExamQuestionGroupCoverTemplate"; }
    const std::shared_ptr<ui::View>& container() const { return container_; }

  protected:
    void createCustomView() override;

  private:
    std::shared_ptr<ui::View> container_;
};

class ListeningGroupCoverView : public StudentBaseTemplateView {
  public:
    struct Metrics {
        double titleSize, titleTop, summarySize, gap;
    };
    static Metrics metrics();
    static std::shared_ptr<ListeningGroupCoverView> create(const gfx::Rect& frame,
                                                           const base::Value& info);
    using StudentBaseTemplateView::StudentBaseTemplateView;
    std::string className() const override { return "ListeningGroupCoverView"; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& summaryLabel() const { return summaryLabel_; }

  protected:
    void createCustomView() override;

  private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> summaryLabel_;
};
