#pragma once
// ReleaseCourseDetailViewController: the members of one class on the release screen's navigation
// stack, each with a check button. The members come from the receivers cache when the class was
// loaded before (the same receiver objects); otherwise they are loaded and all chosen, and the
// class row is checked. Choosing or un-choosing a member tells the release screen whether the
// class still counts as chosen (at least one member chosen).

#include <cstdint>
#include <memory>

#include "gfx/Geometry.h"
#include "src/classes/ReleaseCourseCreator.h"
#include "src/classes/ReleaseCourseManager.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class ReleaseCourseDetailDelegate {
  public:
    virtual ~ReleaseCourseDetailDelegate() = default;
    virtual void releaseCourseObjectStateChanged_reciever(
        std::int64_t state, const std::shared_ptr<ReleaseCourseReciever>& reciever) = 0;
};

class ReleaseCourseDetailViewController : public ui::ViewController,
                                          public ui::TableViewDelegate,
                                          public ReleaseCourseDelegate,
                                          public ReleaseCourseCreatorDelegate {
  public:
    static std::shared_ptr<ReleaseCourseDetailViewController> create() {
        return ui::ViewController::make<ReleaseCourseDetailViewController>();
    }
    ~ReleaseCourseDetailViewController() override;
    std::string className() const override { return "ReleaseCourseDetailViewController"; }

    void setCurrentReciever(std::shared_ptr<ReleaseCourseReciever> reciever) {
        currentReciever_ = std::move(reciever);
    }
    const std::shared_ptr<ReleaseCourseReciever>& currentReciever() const {
        return currentReciever_;
    }
    void setPopContentSize(gfx::Size size) { popContentSize_ = size; }
    gfx::Size popContentSize() const { return popContentSize_; }
    void setIsBlackStyle(bool v) { isBlackStyle_ = v; }
    bool isBlackStyle() const { return isBlackStyle_; }
    void setDelegate(std::weak_ptr<ReleaseCourseDetailDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const RecieverList& recieversList() const { return recieversList_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    void popSelf();
    void checkCurrentGroupSelectState();

    void viewDidLoad() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;
    void didGetStudentsListByClassSuccessed(const RecieverList& list) override;
    void didGetStudentsListFailed(const std::string& message) override;
    void cellButtonClickedAt(const ui::IndexPath& indexPath) override;

  private:
    void toggle(std::size_t row);

    std::shared_ptr<ReleaseCourseReciever> currentReciever_;
    gfx::Size popContentSize_;
    bool isBlackStyle_ = false;
    std::weak_ptr<ReleaseCourseDetailDelegate> delegate_;
    RecieverList recieversList_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ReleaseCourseCreator> creator_;
    std::shared_ptr<ReleaseCourseManager> manager_;
};
