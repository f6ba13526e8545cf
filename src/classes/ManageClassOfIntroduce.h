#pragma once
// ManageClassOfIntroduce: the four-page guide on how students become members of a class: tell
// them the teacher's account, they find the teacher and apply, the teacher accepts them and drags
// them into classes. The pages are pictures with the teacher's own account name and avatar laid
// in; a "下一步" picture button turns the page, the last page closes with "我知道了". Only when the
// first-visit key "_manageClassFirst" is no longer new does the first page offer "取消".

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/ScrollView.h"
#include "ui/View.h"

namespace ui {
class Button;
class Label;
class PageControl;
}  // namespace ui

class ManageClassOfIntroduce : public ui::View, public ui::ScrollViewDelegate {
  public:
    static constexpr const char* kFirstTimeKey = "_manageClassFirst";
    static constexpr int kPageCount = 4;
    static constexpr double kTurnSeconds = 0.6;

    static std::shared_ptr<ManageClassOfIntroduce> create(const gfx::Rect& frame) {
        return make<ManageClassOfIntroduce>(frame);
    }
    explicit ManageClassOfIntroduce(const gfx::Rect& frame) : ui::View(frame) {}
    std::string className() const override { return "ManageClassOfIntroduce"; }

    void goNext();
    void voerGuide();
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    const std::optional<std::string>& teacherAccount() const { return teacherAccount_; }
    const std::optional<std::string>& avatarUrl() const { return avatarUrl_; }
    const std::shared_ptr<ui::ScrollView>& introScrollView() const { return introScrollView_; }
    const std::vector<std::shared_ptr<ui::View>>& stepViewArray() const { return stepViewArray_; }
    const std::shared_ptr<ui::PageControl>& introPageControl() const { return introPageControl_; }
    const std::shared_ptr<ui::Button>& nextButt() const { return nextButt_; }
    const std::shared_ptr<ui::Label>& indexLable() const { return indexLable_; }
    const std::shared_ptr<ui::Label>& introLable() const { return introLable_; }
    // The "取消" button of the first page (nullptr on the very first showing).
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }

  protected:
    void setUp() override;

  private:
    std::shared_ptr<ui::View> newStep();
    void createStep1();
    void createStep2();
    void createStep3();
    void createStep4();

    std::optional<std::string> teacherAccount_;
    std::optional<std::string> avatarUrl_;
    std::shared_ptr<ui::ScrollView> introScrollView_;
    std::vector<std::shared_ptr<ui::View>> stepViewArray_;
    std::shared_ptr<ui::PageControl> introPageControl_;
    std::shared_ptr<ui::Button> nextButt_;
    std::shared_ptr<ui::Label> indexLable_;
    std::shared_ptr<ui::Label> introLable_;
    std::shared_ptr<ui::Button> cancelButton_;
};
