#pragma once
// ComprehensiveCoverTemplate: the title page in front of a group of listening items: the group's
// title in large type just above the middle of a white page and its summary below it, wrapped to
// the page width less a margin.

#include <memory>
#include <string>

#include "src/templates/teacher/TeacherBaseTemplateView.h"

namespace ui {
class Label;
}

class ComprehensiveCoverTemplate : public TeacherBaseTemplateView {
  public:
    static std::shared_ptr<ComprehensiveCoverTemplate> create(const gfx::Rect& frame,
                                                              const base::Value& record);
    std::string className() const override { return "ComprehensiveCoverTemplate"; }

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    // Null when the record has no summary.
    const std::shared_ptr<ui::Label>& summaryLabel() const { return summaryLabel_; }

    ComprehensiveCoverTemplate(const gfx::Rect& frame, base::Value record)
        : TeacherBaseTemplateView(frame, std::move(record)) {}

  protected:
    void createBackground() override;
    void createCustomView() override;
    void createListeningCover();

  private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> summaryLabel_;
};
