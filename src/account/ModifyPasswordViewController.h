#pragma once
// ModifyPasswordViewController: the form on which a logged-in user changes the password. Three
// secure fields in a grouped table (the current password; the new one and the new one again),
// checked in a fixed order before anything is sent; the answer and every refusal show as passing
// messages in the form's view.
//
// Callers push it onto their navigation stack (the settings and account pages), or present it
// as the root of a navigation controller of its own (a login that asks for a new password): it
// then leaves by dismissing itself and runs finishedModifyPassword afterwards.
//
// The passwords go to the server exactly as typed and are never logged.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Color.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

class ServerCommunicator;

class ModifyPasswordViewController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ui::TextFieldDelegate,
                                     public ServerCommunicatorDelegate {
  public:
    static constexpr const char* kCellIdentifier = "ModifyPasswordCell";
    // Both new-password fields take at most this many UTF-16 units.
    static constexpr std::size_t kMaxPasswordLength = 32;
    static constexpr std::size_t kMinPasswordLength = 6;

    explicit ModifyPasswordViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    static std::shared_ptr<ModifyPasswordViewController> initWithStyle(ui::TableViewStyle style) {
        return ui::ViewController::make<ModifyPasswordViewController>(style);
    }
    ~ModifyPasswordViewController() override;
    std::string className() const override { return "ModifyPasswordViewController"; }

    // --- Properties ------------------------------------------------------------------------------
    // Runs once the form, shown as the root of its own navigation controller, has been dismissed.
    const std::function<void()>& finishedModifyPassword() const { return finishedModifyPassword_; }
    void setFinishedModifyPassword(std::function<void()> block) {
        finishedModifyPassword_ = std::move(block);
    }
    // The bar-button titles' colour; unset: white in the teacher edition, black in the student's.
    const std::optional<gfx::Color>& buttonColor() const { return buttonColor_; }
    void setButtonColor(std::optional<gfx::Color> color) { buttonColor_ = std::move(color); }
    const std::shared_ptr<ui::TextField>& oldPasswordTextField() const { return oldField_; }
    const std::shared_ptr<ui::TextField>& newPasswordTextField() const { return newField_; }
    const std::shared_ptr<ui::TextField>& repeatNewPasswordTextField() const {
        return repeatField_;
    }
    const std::shared_ptr<ServerCommunicator>& serverCommunicator() const { return communicator_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    // --- Actions
    // ----------------------------------------------------------------------------------- Checks
    // the three texts and, when they pass, sends the change.
    void done(ui::BarButtonItem* sender = nullptr);
    void popSelf();
    // Dismisses the form, then runs finishedModifyPassword.
    void clickBack();
    void actionsAfterModifiedSuccessed();

    // The first check the three texts fail, as the message the form shows; nullopt when they all
    // pass.
    static std::optional<std::string> validationMessage(const std::string& current,
                                                        const std::string& fresh,
                                                        const std::string& repeated);

    // --- View life and table -------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }

    std::size_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    bool textFieldShouldReturn(ui::TextField& textField) override;
    bool textField_shouldChangeCharactersInRange_replacementString(
        ui::TextField& textField, base::Range range, const std::string& string) override;

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    bool isRootOfNavigation() const;
    gfx::Color effectiveButtonColor() const;
    std::shared_ptr<ui::TextField> makeField(const std::string& placeholder, bool limited);
    void showMessage(const std::string& text, std::function<void()> completion = {});

    ui::TableViewStyle style_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::TextField> oldField_;
    std::shared_ptr<ui::TextField> newField_;
    std::shared_ptr<ui::TextField> repeatField_;
    std::shared_ptr<ServerCommunicator> communicator_;
    std::function<void()> finishedModifyPassword_;
    std::optional<gfx::Color> buttonColor_;
};
