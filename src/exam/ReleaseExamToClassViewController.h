#pragma once
// ReleaseExamToClassViewController: releases the current lesson's exam. It lists the classes the
// exam server offers for the lesson (all chosen at first; "(发布过)" marks a class that has the
// lesson's exam already), an optional e-mail address the exam is also sent to (remembered per
// user), and whether items of one type are shuffled. "发布" sends the whole selection ordered by
// type to the chosen classes, then the mail; the outcome is announced as "MsgReleasedExam" with
// "IsReleasedExamSucceedKey". The selection itself is never changed here.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class TeacherServerCommunicator;
class TrainingClass;
namespace ui {
class Switch;
class TextField;
class View;
}  // namespace ui

class ReleaseExamToClassViewController : public ui::ViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public ServerCommunicatorDelegate {
  public:
    static constexpr const char* kIsReleasedExamSucceedKey = "IsReleasedExamSucceedKey";
    enum Tag : std::int64_t { kClassListTag = 0, kReleaseTag = 1, kMailTag = 2 };

    static std::shared_ptr<ReleaseExamToClassViewController> create() {
        return ui::ViewController::make<ReleaseExamToClassViewController>();
    }
    static std::shared_ptr<ReleaseExamToClassViewController> initWithHudView(
        std::shared_ptr<ui::View> hudView);
    ~ReleaseExamToClassViewController() override;
    std::string className() const override { return "ReleaseExamToClassViewController"; }

    void viewDidLoad() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override {
        return ui::OrientationMask::Landscape;
    }

    void releaseExam();
    void goBack();
    // "<user>-MailAddress".
    static std::string mailAddressKey();

    const std::vector<std::shared_ptr<TrainingClass>>& trainingClassInfoArray() const {
        return trainingClassInfoArray_;
    }
    const std::vector<std::int64_t>& selectedClassArray() const { return selectedClassArray_; }
    bool isShuffle() const { return isShuffle_; }
    void setIsShuffle(bool on) { isShuffle_ = on; }
    bool isReleasing() const { return isReleasing_; }
    // While the keyboard is up the table's content reaches below it by this much, so the mail row
    // can be scrolled above the keyboard; 0 when it is down.
    double keyboardOverlap() const { return keyboardOverlap_; }
    const std::shared_ptr<ui::TextField>& mailTextField() const { return mailTextField_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    // Requests
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    // Table
    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::optional<std::string> tableView_titleForHeaderInSection(ui::TableView&,
                                                                 std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

  private:
    void prepareCommunicator();
    void releaseExamByEmail();
    void announceReleaseOK();
    void postReleased(bool succeeded);
    void saveMailAddress();
    void keyboardDidShow(const base::Notification& note);
    void keyboardWillHide();
    std::string mailText() const;

    std::weak_ptr<ui::View> hudView_;
    std::shared_ptr<TeacherServerCommunicator> communicator_;
    std::vector<std::shared_ptr<TrainingClass>> trainingClassInfoArray_;
    std::vector<std::int64_t> selectedClassArray_;
    bool isShuffle_ = true;
    bool isReleasing_ = false;
    bool hasClassList_ = false;
    std::string typedMail_;
    std::shared_ptr<ui::TextField> mailTextField_;
    std::shared_ptr<ui::Switch> shuffleSwitch_;
    std::shared_ptr<ui::TableView> tableView_;
    base::ObserverToken keyboardObserver_;
    base::ObserverToken keyboardShowObserver_;
    double keyboardOverlap_ = 0;
};
