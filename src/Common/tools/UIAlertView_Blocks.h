#pragma once
// UIAlertView_Blocks: alerts whose answer arrives in blocks instead of a delegate: a title, a
// message, a cancel button, further buttons in order, optionally one text field. Confirmations,
// error notices and small text inputs of every screen go through it.
//
// Button indices handed to the blocks: with a cancel button (index 0) the further buttons arrive
// as 0, 1, 2, ... in array order; without one the first further button arrives as -1.
//
// Each alert keeps its own blocks: a second alert shown while the first is open never changes
// what the first one runs.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class AlertView;
class TextField;
}  // namespace ui

namespace UIAlertView_Blocks {

using CancelBlock = std::function<void()>;
using DismissBlock = std::function<void(long buttonIndex)>;
using TextFieldDismissBlock =
    std::function<void(long buttonIndex, const std::shared_ptr<ui::TextField>& textField)>;
using Titles = std::vector<std::string>;
using OptText = std::optional<std::string>;

// Title and message with the single button "OK"; the block runs after "OK" closed the alert.
std::shared_ptr<ui::AlertView> showMsgBox_title_completion(const std::string& message,
                                                           const std::string& title,
                                                           CancelBlock completion);

std::shared_ptr<ui::AlertView>
showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
    const std::string& title, const std::string& message, const OptText& cancelButtonTitle,
    const Titles& otherButtonTitles, DismissBlock onDismiss, CancelBlock onCancel);

std::shared_ptr<ui::AlertView>
showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismissWithTextField_onCancel(
    const std::string& title, const std::string& message, const OptText& cancelButtonTitle,
    const Titles& otherButtonTitles, TextFieldDismissBlock onDismiss, CancelBlock onCancel);

std::shared_ptr<ui::AlertView>
showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_defaultText_onDismissWithTextField_onCancel(
    const std::string& title, const std::string& message, const OptText& cancelButtonTitle,
    const Titles& otherButtonTitles, const OptText& defaultText, TextFieldDismissBlock onDismiss,
    CancelBlock onCancel);

// The field's keyboard is ASCII-capable (type 1).
std::shared_ptr<ui::AlertView>
showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_placeHolder_onDismissWithTextField_onCancel(
    const std::string& title, const std::string& message, const OptText& cancelButtonTitle,
    const Titles& otherButtonTitles, const OptText& placeHolder, TextFieldDismissBlock onDismiss,
    CancelBlock onCancel);

std::shared_ptr<ui::AlertView>
showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_placeHolder_keyboardType_onDismissWithTextField_onCancel(
    const std::string& title, const std::string& message, const OptText& cancelButtonTitle,
    const Titles& otherButtonTitles, const OptText& placeHolder, std::int64_t keyboardType,
    TextFieldDismissBlock onDismiss, CancelBlock onCancel);

// The delegate step that runs the blocks of `alert` for the pressed button (the alerts call it
// when they close).
void alertView_didDismissWithButtonIndex(ui::AlertView& alert, long buttonIndex);

}  // namespace UIAlertView_Blocks
