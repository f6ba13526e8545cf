#pragma once
// StatisticsPersonalViewController: one student's scores of one lesson, in the right pane of the
// statistics screen: the lesson name, the student's avatar and name, the average ("平均分：N")
// and up to eight item scores as large numbers in a grid of four by two. A lesson without scores
// shows one of two pictures instead. The reply's name and avatar update the shared student.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/ViewController.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class Student;
class TeacherServerCommunicator;

class StatisticsPersonalViewController : public ui::ViewController,
                                         public ServerCommunicatorDelegate {
  public:
    static constexpr const char* kAverageName = "平均分";

    static std::shared_ptr<StatisticsPersonalViewController> create() {
        return ui::ViewController::make<StatisticsPersonalViewController>();
    }
    ~StatisticsPersonalViewController() override;
    std::string className() const override { return "StatisticsPersonalViewController"; }
    void viewDidLoad() override;

    void setCourseId(std::string id) { courseId_ = std::move(id); }
    void setCourseName(std::string name) { courseName_ = std::move(name); }
    void setStudentInfo(std::shared_ptr<Student> s) { studentInfo_ = std::move(s); }

    std::optional<std::string> getScoreByItemName(const std::string& name) const;
    // The origin of grid item `i` (0-7).
    static gfx::Point gridOrigin(std::size_t i);

    const std::vector<std::string>& itemNames() const { return itemNames_; }
    const std::vector<std::shared_ptr<ui::View>>& scoreViews() const { return scoreViews_; }
    const std::shared_ptr<ui::Label>& averageLabel() const { return averageLabel_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& helpImageView() const { return helpImageView_; }

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    void getDatas();
    void createHeadImageView();
    void createTitleView();
    void createScoreView();
    std::shared_ptr<ui::View> createSingleScoreViewWithScore_titleName(const std::string& score,
                                                                       const std::string& name);
    void showHelpImageView();

    std::string courseId_;
    std::string courseName_;
    std::shared_ptr<Student> studentInfo_;
    std::vector<std::string> itemNames_;
    base::Value scores_ = base::Value::dictionary();
    std::shared_ptr<ui::ImageView> avatarView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> averageLabel_;
    std::shared_ptr<ui::ImageView> helpImageView_;
    std::vector<std::shared_ptr<ui::View>> scoreViews_;
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
};
