#pragma once
// RollCallerCreator: one student card of the roll call, 360 by 80 on a tablet (smaller on phones):
// the round avatar, the name and a panel of three stars with a slider over them. A tap on a star
// gives that many stars (a tap beside the stars gives none); sliding lights the stars the thumb has
// passed. The stars count only when the card goes away (hideCallView): they are stored for upload
// (UserStarsManager), added to the presentation's stars (TeacherGlobal's classStarsInfo, one entry
// per student) and "MsgDidSaveStars" is posted. A card closed with no stars saves nothing; a card
// closed twice saves once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {
class ImageView;
class Label;
class Slider;
class View;
}  // namespace ui
class Student;

class RollCallerCreator : public std::enable_shared_from_this<RollCallerCreator> {
  public:
    static constexpr int kStarPanelTag = 2000;

    static std::shared_ptr<RollCallerCreator> initWithStudent(std::shared_ptr<Student> student);
    explicit RollCallerCreator(std::shared_ptr<Student> student);

    void createCallerWithCallerAvatar_realName(const std::string& avatar,
                                               const std::string& realName);
    // A tap at a point of the star panel.
    void tapStar(gfx::Point pointInPanel);
    void sliderValueChanged();
    void hideCallView();
    void saveStarsWithStudent(const Student& student);
    void saveStars();

    const std::shared_ptr<Student>& student() const { return student_; }
    std::int64_t starCount() const { return starCount_; }
    const std::shared_ptr<ui::View>& userBackView() const { return userBackView_; }
    void setUserBackView(std::shared_ptr<ui::View> view) { userBackView_ = std::move(view); }
    const std::vector<std::shared_ptr<ui::ImageView>>& starArray() const { return starArray_; }
    const std::shared_ptr<ui::Slider>& slider() const { return slider_; }
    const std::shared_ptr<ui::View>& starPanel() const { return starPanel_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }

  private:
    void showStars(std::int64_t count);

    std::shared_ptr<Student> student_;
    std::vector<std::shared_ptr<ui::ImageView>> starArray_;
    std::int64_t starCount_ = 0;
    std::shared_ptr<ui::View> userBackView_;
    std::shared_ptr<ui::View> starPanel_;
    std::shared_ptr<ui::Slider> slider_;
    std::shared_ptr<ui::Label> nameLabel_;
};
