#pragma once
// CourseHomeViewController: the cover of one recommended course: its name on the course-cover
// background, its difficulty as a share of five white stars, its type, the type's picture and a
// start button (both open the course), and "跳过" in the bar, which skips to the study line's next
// course. The type's picture is named by the updatable list "tag/detail/course_type_image.json"
// ([{"type": course type, "name": picture name}]); a type the list does not name, a missing or
// damaged list, and a picture this app does not carry all show the vocabulary picture. Portrait.

#include <cstdint>
#include <memory>
#include <string>

#include "ui/ViewController.h"

class StudentCourseGetter;
class StudentCourseInfo;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class CourseHomeViewController : public ui::ViewController {
  public:
    static constexpr const char* kSkipTitle = "跳过";
    static constexpr const char* kTypeImageList = "tag/detail/course_type_image.json";
    static constexpr const char* kDefaultTypeImage = "recommend_course_cihui";

    static std::shared_ptr<CourseHomeViewController> create() {
        return ui::ViewController::make<CourseHomeViewController>();
    }
    ~CourseHomeViewController() override;
    std::string className() const override { return "CourseHomeViewController"; }
    void viewDidLoad() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    void setCourseInfo(std::shared_ptr<StudentCourseInfo> info) { courseInfo_ = std::move(info); }
    const std::shared_ptr<StudentCourseInfo>& courseInfo() const { return courseInfo_; }
    void setCourseOffset(std::int64_t offset) { courseOffset_ = offset; }
    std::int64_t courseOffset() const { return courseOffset_; }

    void initUI();
    // The device-specific bundle picture for a course type (see above).
    static std::string getTypeImageNameByType(const std::string& type);
    static std::string getStartButtonImageName();
    void startToStudy();
    void skipCourse();

    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& typeLabel() const { return typeLabel_; }
    const std::shared_ptr<ui::View>& difficultyView() const { return difficultyView_; }
    const std::shared_ptr<ui::View>& fullStarsView() const { return fullStarsView_; }
    const std::shared_ptr<ui::Button>& typeButton() const { return typeButton_; }
    const std::shared_ptr<ui::Button>& startButton() const { return startButton_; }
    const std::shared_ptr<ui::Button>& skipButton() const { return skipButton_; }

  private:
    std::shared_ptr<StudentCourseInfo> courseInfo_;
    std::int64_t courseOffset_ = 0;
    std::shared_ptr<StudentCourseGetter> courseGetter_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> typeLabel_;
    std::shared_ptr<ui::View> difficultyView_;
    std::shared_ptr<ui::View> fullStarsView_;
    std::shared_ptr<ui::Button> typeButton_;
    std::shared_ptr<ui::Button> startButton_;
    std::shared_ptr<ui::Button> skipButton_;
};
