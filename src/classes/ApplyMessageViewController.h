#pragma once
// ApplyMessageViewController: the pending applications to join the teacher as cards, three to a
// row in a scroll area. It loads the applications when its view loads ("未能成功获取到申请信息"
// when that fails, "暂时没有收到申请" for an empty list) and shows the pending ones of other
// users. An answered card leaves ("MsgApplyMessageDone") and the cards after it close the gap.
// When the screen has gone, updateStudents runs so that its opener can reload its students.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "ui/ViewController.h"

namespace ui {
class ScrollView;
}
class ApplyMessageView;
class RelationshipInfoManager;

class ApplyMessageViewController : public ui::ViewController {
  public:
    static constexpr double kMoveSeconds = 0.5;

    static std::shared_ptr<ApplyMessageViewController> create() {
        return ui::ViewController::make<ApplyMessageViewController>();
    }
    ~ApplyMessageViewController() override;
    std::string className() const override { return "ApplyMessageViewController"; }
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    void setUpdateStudents(std::function<void()> block) { updateStudents_ = std::move(block); }

    void handleGetRelationship(const base::Value& records);
    void createApplyMessageViews();
    void setMessageViewPosition(ApplyMessageView& card);
    void handleApplyMessageDone(const base::Notification& notification);
    // Where the card of that index stands in the scroll area, three to a row.
    static gfx::Point messageViewCenter(std::int64_t index, gfx::Size cardSize);

    const std::vector<std::shared_ptr<ApplyMessageView>>& messageViews() const {
        return messageViews_;
    }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }

  private:
    std::function<void()> updateStudents_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::vector<std::shared_ptr<ApplyMessageView>> messageViews_;
    std::shared_ptr<RelationshipInfoManager> relationshipManager_;
    base::ObserverToken doneObserver_;
};
