/*
 * Shows alerts and routes the button that closed one to the callback its caller supplied. The
 * public functions all end in the private show, after makeBlocks has packed the callbacks into one
 * delegate object. That object hangs on the alert as its user info, and the closing step reads it
 * back from there, so no callback state is shared between alerts. Buttons and field settings are
 * in place before the alert is put on screen.
 */
#include "src/Common/tools/UIAlertView_Blocks.h"

#include "ui/AlertView.h"
#include "ui/TextField.h"

namespace UIAlertView_Blocks {

namespace {

// The blocks of one alert. It is the alert's delegate and lives as long as the alert (kept in
// the alert's user info as an object).
class BlockAlertDelegate : public ui::AlertViewDelegate, public base::Object {
  public:
    // Each of the three may be empty; the closing step tests a callback before it calls it.
    CancelBlock cancel;
    DismissBlock dismiss;
    TextFieldDismissBlock textFieldDismiss;

    // The namespace has to be spelled out: the plain name would find this member first, not the
    // free function that picks the callback.
    void alertView_didDismissWithButtonIndex(ui::AlertView& alert, long buttonIndex) override {
        UIAlertView_Blocks::alertView_didDismissWithButtonIndex(alert, buttonIndex);
    }
};

// Common path of all the alerts. The field settings count only when withField is true, and a
// nullopt among them leaves the field as it was created.
std::shared_ptr<ui::AlertView> show(const std::string& title, const std::string& message,
                                    const OptText& cancelTitle, const Titles& otherTitles,
                                    std::shared_ptr<BlockAlertDelegate> blocks, bool withField,
                                    const OptText& defaultText, const OptText& placeHolder,
                                    std::optional<std::int64_t> keyboardType) {
    auto alert = ui::AlertView::create(title, message, blocks, cancelTitle, {});
    // Array order decides the button indices, and so the numbers that the callbacks receive.
    for (const auto& t : otherTitles) alert->addButtonWithTitle(t);
    // The closing step finds the callbacks only through the user info; with something else stored
    // there it would return without running one.
    alert->setUserInfo(base::Value(std::static_pointer_cast<base::Object>(blocks)));
    if (withField) {
        alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
        if (auto field = alert->textFieldAtIndex(0)) {
            if (defaultText) field->setText(*defaultText);
            // The number is cast without a range check, so callers must pass a value of
            // ui::KeyboardType.
            if (keyboardType) field->setKeyboardType(static_cast<ui::KeyboardType>(*keyboardType));
            if (placeHolder) field->setPlaceholder(*placeHolder);
        }
    }
    alert->show();
    return alert;
}

// Callers fill either dismiss or field, not both: the closing step tries dismiss first and would
// never reach the field callback.
std::shared_ptr<BlockAlertDelegate> makeBlocks(CancelBlock cancel, DismissBlock dismiss,
                                               TextFieldDismissBlock field) {
    auto blocks = std::make_shared<BlockAlertDelegate>();
    blocks->cancel = std::move(cancel);
    blocks->dismiss = std::move(dismiss);
    blocks->textFieldDismiss = std::move(field);
    return blocks;
}

}  // namespace

// Message comes first here but title comes first in show. Both are strings, so the compiler would
// not notice a swap. "OK" is the cancel button, which is why the completion goes into the cancel
// slot.
std::shared_ptr<ui::AlertView> showMsgBox_title_completion(const std::string& message,
                                                           const std::string& title,
                                                           CancelBlock completion) {
    return show(title, message, std::string("OK"), {}, makeBlocks(std::move(completion), {}, {}),
                false, {}, {}, {});
}

std::shared_ptr<ui::AlertView>
showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
    const std::string& title, const std::string& message, const OptText& cancelButtonTitle,
    const Titles& otherButtonTitles, DismissBlock onDismiss, CancelBlock onCancel) {
    return show(title, message, cancelButtonTitle, otherButtonTitles,
                makeBlocks(std::move(onCancel), std::move(onDismiss), {}), false, {}, {}, {});
}

// The dismiss slot stays empty so that the closing step reaches the callback that takes the text
// field.
std::shared_ptr<ui::AlertView>
showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismissWithTextField_onCancel(
    const std::string& title, const std::string& message, const OptText& cancelButtonTitle,
    const Titles& otherButtonTitles, TextFieldDismissBlock onDismiss, CancelBlock onCancel) {
    return show(title, message, cancelButtonTitle, otherButtonTitles,
                makeBlocks(std::move(onCancel), {}, std::move(onDismiss)), true, {}, {}, {});
}

std::shared_ptr<ui::AlertView>
showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_defaultText_onDismissWithTextField_onCancel(
    const std::string& title, const std::string& message, const OptText& cancelButtonTitle,
    const Titles& otherButtonTitles, const OptText& defaultText, TextFieldDismissBlock onDismiss,
    CancelBlock onCancel) {
    // Default text and placeholder are neighbouring arguments of the same type; the default text
    // has to come first or it would show up as the placeholder.
    return show(title, message, cancelButtonTitle, otherButtonTitles,
                makeBlocks(std::move(onCancel), {}, std::move(onDismiss)), true, defaultText, {},
                {});
}

std::shared_ptr<ui::AlertView>
showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_placeHolder_onDismissWithTextField_onCancel(
    const std::string& title, const std::string& message, const OptText& cancelButtonTitle,
    const Titles& otherButtonTitles, const OptText& placeHolder, TextFieldDismissBlock onDismiss,
    CancelBlock onCancel) {
    // Delegates with a fixed keyboard type, so the placeholder variants share one path.
    return showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_placeHolder_keyboardType_onDismissWithTextField_onCancel(
        title, message, cancelButtonTitle, otherButtonTitles, placeHolder, 1, std::move(onDismiss),
        std::move(onCancel));
}

std::shared_ptr<ui::AlertView>
showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_placeHolder_keyboardType_onDismissWithTextField_onCancel(
    const std::string& title, const std::string& message, const OptText& cancelButtonTitle,
    const Titles& otherButtonTitles, const OptText& placeHolder, std::int64_t keyboardType,
    TextFieldDismissBlock onDismiss, CancelBlock onCancel) {
    return show(title, message, cancelButtonTitle, otherButtonTitles,
                makeBlocks(std::move(onCancel), {}, std::move(onDismiss)), true, {}, placeHolder,
                keyboardType);
}

// Runs at most one callback per closing. With cancel at index 0 and further buttons "A" and "B",
// pressing "B" gives index 2, and the callback receives 1.
void alertView_didDismissWithButtonIndex(ui::AlertView& alert, long buttonIndex) {
    auto blocks = alert.userInfo().objectAs<BlockAlertDelegate>();
    if (!blocks) return;
    // Cancel is tested first, and an empty cancel callback ends the matter here: a cancel press is
    // not passed on to the other callbacks.
    if (buttonIndex == alert.cancelButtonIndex()) {
        if (blocks->cancel) blocks->cancel();
    } else if (blocks->dismiss) {
        blocks->dismiss(buttonIndex - 1);
    } else if (blocks->textFieldDismiss) {
        // Hands over the field itself, so the callback can read what was typed after the alert has
        // closed.
        blocks->textFieldDismiss(buttonIndex - 1, alert.textFieldAtIndex(0));
    }
}

}  // namespace UIAlertView_Blocks
