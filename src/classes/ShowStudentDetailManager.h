#pragma once
// ShowStudentDetailManager: the one student card of the teacher's side: a dimmed cover over the
// window with a card showing the student's avatar and name and two buttons, "查看成绩" (the
// student's statistics) and "消息" (chat). A tap on the cover, or either button, closes the card,
// and every closing tells the delegate (didShowStudentDetailInfo): the course cover restarts its
// refresh then. "查看成绩" opens the student's statistics screen and "消息" the teacher's message
// centre with the student's conversation open (both through the ScreenNavigator).

#include <functional>
#include <memory>
#include <string>

#include "src/Common/widgets/ScreenNavigator.h"

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui
class Student;

class ShowStudentDetailManagerDelegate {
  public:
    virtual ~ShowStudentDetailManagerDelegate() = default;
    virtual void didShowStudentDetailInfo() {}
};

class ShowStudentDetailManager {
  public:
    static constexpr const char* kScoreTitle = "查看成绩";
    static constexpr const char* kChatTitle = "消息";

    static ShowStudentDetailManager& sharedInstance();
    static void resetForTesting();

    void showSelectView(const std::shared_ptr<Student>& student);
    void showSelectView_isFromCover(const std::shared_ptr<Student>& student, bool fromCover);
    void showSelectView_isFromCover_ifFromList(const std::shared_ptr<Student>& student,
                                               bool fromCover, bool fromList);
    // The statistics of a whole class (its id as text), without a card.
    void showClassScore(const std::string& classId);
    // Closes the card, then opens the statistics: of the class (isClass) or of the shown student.
    void showScore_isClass(const std::string& classId, bool isClass);
    void showStudnetScore();
    void gotoChat();
    // Closes the card (a tap on the cover does the same).
    void hideCoveView();
    void didShowDetail();

    // The statistics screens and the message centre stand above the class screens: they open
    // through the ScreenNavigator.
    using StatisticsRequest = ScreenNavigator::StatisticsRequest;
    using ChatRequest = ScreenNavigator::ChatRequest;

    std::shared_ptr<ShowStudentDetailManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ShowStudentDetailManagerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::shared_ptr<Student>& studentInfo() const { return studentInfo_; }
    bool fromCover() const { return fromCover_; }
    bool fromList() const { return fromList_; }
    // The dimmed cover while the card shows; nullptr otherwise.
    const std::shared_ptr<ui::View>& coverView() const { return coverView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::ImageView>& backImageView() const { return backImageView_; }
    const std::shared_ptr<ui::Button>& showScoreButton() const { return showScoreButton_; }
    const std::shared_ptr<ui::Button>& showChatButton() const { return showChatButton_; }

  private:
    // The card's picture follows the pressed button.
    void followHighlightedButton();

    std::shared_ptr<Student> studentInfo_;
    bool fromCover_ = false;
    bool fromList_ = false;
    std::shared_ptr<ui::View> coverView_;
    std::shared_ptr<ui::ImageView> backImageView_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Button> showScoreButton_;
    std::shared_ptr<ui::Button> showChatButton_;
    std::weak_ptr<ShowStudentDetailManagerDelegate> delegate_;
};
