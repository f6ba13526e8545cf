#pragma once
// StudentAskHelpView: the bar at the bottom of a student page. On the left the ask-for-evaluation
// button ("求点评"), which opens the friend picker so that the student can send the last recording
// or answer to a teacher; on the right the next-page button. The bar is made transparent with
// both buttons hidden; a template shows the bar and each button when it applies.
//
// The friend picker lives with the chat screens, above the page templates: it comes from the
// ScreenNavigator. Without one the button still counts the press and tells the page.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "ui/View.h"

namespace ui {
class Button;
class ViewController;
}  // namespace ui

class StudentAskHelpView : public ui::View {
  public:
    static constexpr const char* kGuidanceTitle = "求点评";
    enum GuidanceType : std::int64_t { Pronunciation = 0, ReadingAloud = 1, Answer = 2 };

    // The bar's height by device class (50 on tablets, 38 on phones).
    static double barHeight();

    // Keeps the frame's origin; the width is the screen's, the height the bar's.
    static std::shared_ptr<StudentAskHelpView> create(const gfx::Rect& frame);
    explicit StudentAskHelpView(const gfx::Rect& frame);
    ~StudentAskHelpView() override;
    std::string className() const override { return "StudentAskHelpView"; }

    void assignGuidanceButtonType(std::int64_t type);
    std::int64_t type() const { return type_; }
    void showGuidanceButton();
    void hideGuidanceButton();
    void showNextPageButton();

    void guidanceButtonClicked();
    void nextPageButtonClicked();
    void handleDidSelectFriend(const std::string& chatAccount);

    void setDidSelectSendFriendForGuidance(
        std::function<void(const std::string& chatAccount, std::int64_t type)> block) {
        didSelectSendFriendForGuidance_ = std::move(block);
    }
    void setDidClickedGuidanceButton(std::function<void()> block) {
        didClickedGuidanceButton_ = std::move(block);
    }
    void setDidClickedNextButtonAndDoActionsBySelf(std::function<void()> block) {
        didClickedNextButtonAndDoActionsBySelf_ = std::move(block);
    }
    void setDidClickedNextButtonAndDoActionsAuto(std::function<void()> block) {
        didClickedNextButtonAndDoActionsAuto_ = std::move(block);
    }

    const gfx::Rect& buttonFrame() const { return buttonFrame_; }
    const gfx::Font& buttonFont() const { return buttonFont_; }
    const std::shared_ptr<ui::Button>& guidanceButton() const { return guidanceButton_; }
    const std::shared_ptr<ui::Button>& nextPageButton() const { return nextPageButton_; }
    const std::shared_ptr<ui::ViewController>& friendListVC() const { return friendListVC_; }

  protected:
    void setUp() override;

  private:
    void initVariables();
    void createLeftContents();
    void createRightContents();
    void createFriendListVC();

    gfx::Rect buttonFrame_;
    gfx::Font buttonFont_;
    std::int64_t type_ = Pronunciation;
    std::shared_ptr<ui::Button> guidanceButton_;
    std::shared_ptr<ui::Button> nextPageButton_;
    std::shared_ptr<ui::ViewController> friendListVC_;
    std::function<void(const std::string&, std::int64_t)> didSelectSendFriendForGuidance_;
    std::function<void()> didClickedGuidanceButton_;
    std::function<void()> didClickedNextButtonAndDoActionsBySelf_;
    std::function<void()> didClickedNextButtonAndDoActionsAuto_;
};
