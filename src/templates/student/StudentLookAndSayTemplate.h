#pragma once
// StudentLookAndSayTemplate: the student page of a picture and, below it, the requirement that
// tells the student what to say about it. Nothing is recorded, judged or scored here; the student
// looks, speaks and swipes on in either direction at once. A requirement longer than the space
// below the picture scrolls inside its text view; a record without one shows an empty text area.

#include <memory>

#include "src/templates/student/StudentBaseTemplateView.h"

namespace ui {
class ImageView;
class TextView;
}  // namespace ui

class StudentLookAndSayTemplate : public StudentBaseTemplateView {
  public:
    struct Layout {
        double pictureWidth, pictureHeight, left, top, gap, fontSize;
    };
    static Layout layout();

    static std::shared_ptr<StudentLookAndSayTemplate> create(const gfx::Rect& frame,
                                                             const base::Value& info);
    using StudentBaseTemplateView::StudentBaseTemplateView;
    std::string className() const override { return "StudentLookAndSayTemplate"; }

    const std::shared_ptr<ui::View>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::TextView>& textView() const { return textView_; }

  protected:
    void createCustomView() override;

  private:
    void createImageView();
    void createTextView();

    std::shared_ptr<ui::View> imageView_;
    std::shared_ptr<ui::TextView> textView_;
};
