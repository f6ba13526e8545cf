#pragma once
// CourseTitleView: the first page of a lesson: the lesson's name, its book and the kind of pages
// that follow, over the mascot. It tells the app that a new lesson begins ("MsgDidEnterNewCourse")
// once, when it is first placed on the screen, so the course screen starts a fresh record of the
// words taught.

#include <memory>
#include <string>

#include "ui/View.h"

class CourseTitleView : public ui::View {
  public:
    static std::shared_ptr<CourseTitleView> create(const gfx::Rect& frame);
    std::string className() const override { return "CourseTitleView"; }

    void didMoveToSuperview() override;

    using ui::View::View;

  protected:
    void setUp() override;

  private:
    bool announced_ = false;
};
