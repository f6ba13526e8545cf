// Class editing on the class-management screen: creating a class from the add row, and renaming,
// deleting and re-covering a class from its card. A name passes the class-name rule (no blank at
// either end, no emoji, at most 10 with a Chinese character counting 1 and a Latin letter 0.5, not
// empty) and the duplicate rule (no entry of the column, "新申请" included, has exactly that name)
// before anything is sent.

#include "gfx/Image.h"
#include "net/HttpRequest.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/account/UserAvatarManager.h"
#include "src/classes/ManageClassCell.h"
#include "src/classes/ManageClassViewController.h"
#include "src/classes/StudentContainerView.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace {

// Notices that carry no name leave the object at its default, an empty value.
void postEditingNotice(const char* name, base::Value object = {}) {
    base::NotificationCenter::defaultCenter().post(name, std::move(object));
}

// ManageClassInfo keeps its id as text, while currentClassId_, currentDeleteClassId_ and the
// service calls use integers. Comparisons between the two go through here, so "42" matches 42.
std::int64_t editedClassId(const std::string& classId) {
    return base::Value(classId).longLongValue();
}

}  // namespace

// Both callbacks hold the screen weakly, so an alert answered after the screen has gone does
// nothing.
void ManageClassViewController::addNewClass() {
    std::weak_ptr<ManageClassViewController> weak = sharedAs<ManageClassViewController>();
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismissWithTextField_onCancel(
            "新建班级", "", std::string("取消"), {"创建"},
            [weak](long, const std::shared_ptr<ui::TextField>& field) {
                // A missing text field is read as an empty name, which the name check then
                // refuses.
                if (auto self = weak.lock())
                    self->actionsAfterAddClassName(field ? field->text() : std::string());
            },
            [weak] {
                if (auto self = weak.lock()) self->selectFirstCellAfterCancelOrFail();
            });
}

// The -1 is a filler: only the rename branch reads the id.
void ManageClassViewController::actionsAfterAddClassName(const std::string& name) {
    actionsAfterEditClassName_isAddNew_classId(name, true, -1);
}

void ManageClassViewController::actionsAfterEditClassName_classId(const std::string& name,
                                                                  std::int64_t classId) {
    actionsAfterEditClassName_isAddNew_classId(name, false, classId);
}

// The class being renamed is compared too, so its own unchanged name counts as a duplicate. The
// callers that rename therefore compare the typed text with the old name first and skip the call
// when nothing changed.
bool ManageClassViewController::hasSameNameClass(const std::string& name) const {
    return std::any_of(classArray_.begin(), classArray_.end(),
                       [&](const ManageClassInfo& info) { return info.className == name; });
}

void ManageClassViewController::selectFirstCellAfterCancelOrFail() {
    if (!classArray_.empty()) selectRow(0);
}

// Common path of creating and renaming. A refused name sends nothing: the flag is cleared, the
// stored names are drawn again and the first row is selected. An accepted name only starts the
// request; classArray_ changes when the answer reaches handleCompletionAddClass or
// handleCompletionEditClass.
void ManageClassViewController::actionsAfterEditClassName_isAddNew_classId(const std::string& name,
                                                                           bool isAddNew,
                                                                           std::int64_t classId) {
    // The check returns true for a name that is refused, so this branch is the rejection. The two
    // flags allow special characters and forbid an empty name.
    if (PLECommonTools::
            checkUserInputStringIsVaild_stringLimitLength_isAllowSpecialCharacters_canEmpty_name(
                name, kClassNameLimit, true, false, std::string("班级名"))) {
        isEditingClassName_ = false;
        reloadDataAfterClassesNameChange();
        selectFirstCellAfterCancelOrFail();
        return;
    }
    if (hasSameNameClass(name)) {
        isEditingClassName_ = false;
        std::weak_ptr<ManageClassViewController> weak = sharedAs<ManageClassViewController>();
        // While typing, textViewDidChange has been sending the unsaved text to the student area.
        // Closing the alert sends the name held from before the edit, or an empty value when no
        // rename has set one.
        UIAlertView_Blocks::
            showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
                "提示", "班级名字不能重复", std::string("OK"), {},
                [weak](long) {
                    if (auto self = weak.lock())
                        postEditingNotice(StudentContainerView::kEditingClassNameMessage,
                                          self->currentEditClassName_
                                              ? base::Value(*self->currentEditClassName_)
                                              : base::Value());
                },
                [weak] {
                    if (auto self = weak.lock())
                        postEditingNotice(StudentContainerView::kEditingClassNameMessage,
                                          self->currentEditClassName_
                                              ? base::Value(*self->currentEditClassName_)
                                              : base::Value());
                });
        reloadDataAfterClassesNameChange();
        selectFirstCellAfterCancelOrFail();
        return;
    }
    // The communicator is replaced first, so the tag must be set afterwards, on the new one, and
    // before the send. It marks the request as a creation or a rename.
    initServerCommunicator();
    startLoadingAnimation();
    if (isAddNew) {
        serverCommunicator_->setTag(kTagAddClass);
        serverCommunicator_->addClass(name);
    } else {
        serverCommunicator_->setTag(kTagEditClass);
        serverCommunicator_->renameClass_byName(classId, name);
    }
    if (classTableView_) classTableView_->reloadData();
}

// Enters the new class in both the cached list and the column, so neither needs a fresh list load.
void ManageClassViewController::handleCompletionAddClass(const base::Value& reply) {
    // A creation answered without a class record adds nothing: the next list load shows it.
    if (!reply.isDictionary() || !reply.get("id").isNumber()) {
        if (classTableView_) classTableView_->reloadData();
        selectFirstCellAfterCancelOrFail();
        return;
    }
    base::Value cached = TeacherCourseInfoPersistenceManager::getCachedClassList();
    if (!cached.isArray()) cached = base::Value::array();
    cached.append(reply);
    TeacherCourseInfoPersistenceManager::saveClassList(cached);
    // The new class goes in front of "新申请", which keeps that entry last as removeClass expects.
    // With A, B, "新申请", a new class C lands in row 2 and "新申请" moves to row 3. Without a default
    // entry the search ends at the end and C is appended.
    const auto at = std::find_if(classArray_.begin(), classArray_.end(),
                                 [](const ManageClassInfo& info) { return info.isDefaultClass; });
    classArray_.insert(at, ManageClassInfo::fromRecord(reply));
    currentSelectedIndex_ += 1;
    if (classTableView_) classTableView_->reloadData();
    selectRow(0);
}

// Starts renaming on a card: dims the student area, selects the row, remembers the class's id and
// name, then hands over to the card. handleKeyboardDidHide undoes the dimming and the edit lock
// when the keyboard has gone.
void ManageClassViewController::editButtonClicked(std::int64_t row) {
    if (classArray_.empty()) return;
    if (isViewLoaded()) {
        // The cover is made once and used again for later edits.
        if (!editCoverView_) {
            editCoverView_ = ui::View::create();
            editCoverView_->setBackgroundColor(gfx::Color::fromWhite(0, 0.2));
        }
        if (auto window = ui::Application::sharedApplication().keyWindow()) {
            // The cover takes what the class column leaves free. With a view and window 1024 wide
            // it is 1024 - 300 = 724 wide and starts at x = 300. It lies in the window, so it
            // spans the full height and not just this view's.
            const double width = view()->bounds().width() - kClassColumnWidth;
            const gfx::Rect wb = window->bounds();
            editCoverView_->setFrame(gfx::Rect{wb.width() - width, 0, width, wb.height()});
            window->addSubview(editCoverView_);
        }
    }
    if (row >= 0 && static_cast<std::size_t>(row) < classArray_.size()) {
        const auto r = static_cast<std::size_t>(row);
        selectRow(r);
        // Kept until a rename is answered: the id is what the rename is sent for, the name is what
        // typed text is compared with and what the alerts restore.
        currentEditClassId_ = editedClassId(classArray_[r].classId);
        currentEditClassName_ = classArray_[r].className;
        // Sent before this card opens its title; sent after, it would make the card just opened
        // give up the keyboard as well.
        postEditingNotice(ManageClassCell::kResignMessage);
        if (classTableView_) {
            classTableView_->scrollToRowAtIndexPath_atScrollPosition_animated(
                ui::IndexPath{0, r}, ui::TableViewScrollPosition::Top, true);
            if (auto cell = std::dynamic_pointer_cast<ManageClassCell>(
                    classTableView_->cellForRowAtIndexPath(ui::IndexPath{0, r}))) {
                std::weak_ptr<ManageClassCell> weakCell = cell;
                // The one member holds one observer, so a new edit replaces the previous card's.
                // The card is captured weakly, so waiting for the keyboard does not keep it alive.
                cardKeyboardObserver_ = base::NotificationCenter::defaultCenter().addObserver(
                    ui::KeyboardWillHideNotification, [weakCell](const base::Notification&) {
                        if (auto c = weakCell.lock()) c->handleKeyboardWillHide();
                    });
                cell->editButtonClicked();
            }
        }
    }
    // Holds until kCanEditMessage is posted, when the keyboard has hidden or a rename or deletion
    // is answered.
    postEditingNotice(ManageClassCell::kCannotEditMessage);
}

// Passes on each change so the student area follows the typing; nothing is stored or sent to the
// service.
void ManageClassViewController::textViewDidChange(ui::TextView& textView) {
    postEditingNotice(StudentContainerView::kEditingClassNameMessage, base::Value(textView.text()));
}

// The return key works as "done": a newline never enters the title. Pasted text containing a
// newline is refused whole, and what is submitted is the title as it stood before that change.
bool ManageClassViewController::textView_shouldChangeTextInRange_replacementText(
    ui::TextView& textView, base::Range, const std::string& text) {
    if (text.find('\n') == std::string::npos) return true;
    const std::string typed = textView.text();
    if (typed != currentEditClassName_.value_or("")) {
        // Set before the keyboard is dismissed, so that handleKeyboardDidHide does not redraw the
        // titles while the rename is on its way. A refused name or the answer clears it.
        isEditingClassName_ = true;
        actionsAfterEditClassName_classId(typed, currentEditClassId_);
    }
    textView.resignFirstResponder();
    return false;
}

void ManageClassViewController::doneButtonClicked() {
    std::shared_ptr<ManageClassCell> cell;
    if (classTableView_ && currentSelectedIndex_ >= 0)
        cell = std::dynamic_pointer_cast<ManageClassCell>(classTableView_->cellForRowAtIndexPath(
            ui::IndexPath{0, static_cast<std::size_t>(currentSelectedIndex_)}));
    // Read before the keyboard leaves: its hiding redraws the titles from the stored names.
    const std::string typed = cell ? cell->titleTextView()->text() : std::string();
    postEditingNotice(ManageClassCell::kResignMessage);
    // With no card for the selected row there is no typed text to compare, so nothing is sent,
    // though the keyboard has already been told to leave.
    if (!cell) return;
    cell->doneButtonClicked();
    // editButtonClicked selected the row being edited, so currentClassName_ is that class's stored
    // name. An unchanged title sends no request.
    if (typed != currentClassName_) actionsAfterEditClassName_classId(typed, currentEditClassId_);
}

void ManageClassViewController::handleKeyboardDidHide() {
    postEditingNotice(ManageClassCell::kCanEditMessage);
    if (editCoverView_) editCoverView_->removeFromSuperview();
    cardKeyboardObserver_ = {};
    // An edit that ended without a rename gets its stored titles back here; during a rename the
    // answer does the redraw.
    if (!isEditingClassName_) reloadDataAfterClassesNameChange();
}

// Ends the edit whatever the answer holds, then puts the returned record in the cached list. An
// answer without a numeric id leaves the cache untouched.
void ManageClassViewController::handleCompletionEditClass(const base::Value& reply) {
    isEditingClassName_ = false;
    postEditingNotice(ManageClassCell::kCanEditMessage);
    actionsAfterEditClassNameSuccessed(reply);
    if (!reply.isDictionary() || !reply.get("id").isNumber()) return;
    const std::int64_t editedId = reply.get("id").longLongValue();
    base::Value cached = TeacherCourseInfoPersistenceManager::getCachedClassList();
    if (!cached.isArray()) return;
    base::Value updated = base::Value::array();
    bool replaced = false;
    for (const base::Value& record : cached.items()) {
        // The first record with this id is replaced in its old place, so the order of the cached
        // list stays. If none matches, nothing is saved.
        if (!replaced && record.get("id").longLongValue() == editedId) {
            updated.append(reply);
            replaced = true;
        } else {
            updated.append(record);
        }
    }
    if (replaced) TeacherCourseInfoPersistenceManager::saveClassList(updated);
}

// The edit state is cleared even when the record is unusable; the titles then fall back to the
// names in classArray_.
void ManageClassViewController::actionsAfterEditClassNameSuccessed(const base::Value& record) {
    currentEditClassId_ = -1;
    currentEditClassName_.reset();
    if (record.isDictionary() && record.get("id").isNumber()) {
        const std::string id = record.get("id").stringValue();
        for (ManageClassInfo& info : classArray_) {
            if (info.classId != id) continue;
            info.className = record.get("name").stringValue();
            // The element's distance from the start of the array is its row: the third entry gives
            // 2. Only a rename of the selected row changes currentClassName_.
            if (static_cast<std::int64_t>(&info - classArray_.data()) == currentSelectedIndex_)
                currentClassName_ = info.className;
            break;
        }
    }
    reloadDataAfterClassesNameChange();
}

// Redraws the cards from classArray_, then sends the current class's card title to the student
// area, so both show the same name and unsaved typing disappears. If that row has no card at the
// moment, nothing is sent.
void ManageClassViewController::reloadDataAfterClassesNameChange() {
    if (!classTableView_) return;
    classTableView_->reloadData();
    for (std::size_t row = 0; row < classArray_.size(); ++row) {
        if (editedClassId(classArray_[row].classId) != currentClassId_) continue;
        if (auto cell = std::dynamic_pointer_cast<ManageClassCell>(
                classTableView_->cellForRowAtIndexPath(ui::IndexPath{0, row})))
            postEditingNotice(StudentContainerView::kEditingClassNameMessage,
                              base::Value(cell->titleTextView()->text()));
        break;
    }
}

void ManageClassViewController::removeClass(std::int64_t buttonTag) {
    // The button's tag is 200 plus its row, so 203 means row 3. With five entries, tags 200 to 203
    // pass the check below and 204, the last entry, does not.
    const std::int64_t row = buttonTag - 200;
    // Only the rows before the last entry: "新申请" is never deleted.
    if (row < 0 || row + 1 >= static_cast<std::int64_t>(classArray_.size())) return;
    const ManageClassInfo& info = classArray_[static_cast<std::size_t>(row)];
    // The id is remembered rather than the row, since rows may shift before the alert or the
    // service answers.
    currentDeleteClassId_ = editedClassId(info.classId);
    std::weak_ptr<ManageClassViewController> weak = sharedAs<ManageClassViewController>();
    // Takes 1 for confirm and 0 for cancel. Either way the student area gets the name held for the
    // current edit, or an empty value.
    auto answered = [weak](long button) {
        auto self = weak.lock();
        if (!self) return;
        if (button == 1) self->actionsAfterConfirmRemoveClass();
        postEditingNotice(StudentContainerView::kEditingClassNameMessage,
                          self->currentEditClassName_ ? base::Value(*self->currentEditClassName_)
                                                      : base::Value());
    };
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
            "删除班级不会删掉班里的学生。确定删除班级“" + info.className + "”吗？", "",
            std::string("取消"), {"确定"}, [answered](long) { answered(1); },
            [answered] { answered(0); });
    if (classTableView_) {
        if (auto cell =
                std::dynamic_pointer_cast<ManageClassCell>(classTableView_->cellForRowAtIndexPath(
                    ui::IndexPath{0, static_cast<std::size_t>(row)})))
            cell->titleTextView()->resignFirstResponder();
    }
}

// Relies on currentDeleteClassId_ from removeClass. Cards stay locked against editing until the
// deletion is answered.
void ManageClassViewController::actionsAfterConfirmRemoveClass() {
    initServerCommunicator();
    startLoadingAnimation();
    postEditingNotice(ManageClassCell::kCannotEditMessage);
    serverCommunicator_->setTag(kTagDeleteClass);
    serverCommunicator_->deleteClass(currentDeleteClassId_);
}

// Removes the class from the column and from the cached list. Both searches use
// currentDeleteClassId_, so it is reset only after them.
void ManageClassViewController::handleCompletionDeleteClass() {
    postEditingNotice(ManageClassCell::kCanEditMessage);
    const auto it = std::find_if(classArray_.begin(), classArray_.end(), [&](const auto& info) {
        // The default entry is skipped whatever its id, so it can't be erased here.
        return !info.isDefaultClass && editedClassId(info.classId) == currentDeleteClassId_;
    });
    if (it != classArray_.end()) classArray_.erase(it);
    if (classTableView_) classTableView_->reloadData();
    base::Value cached = TeacherCourseInfoPersistenceManager::getCachedClassList();
    if (cached.isArray()) {
        base::Value kept = base::Value::array();
        bool removed = false;
        for (const base::Value& record : cached.items()) {
            if (!removed && record.get("id").longLongValue() == currentDeleteClassId_) {
                removed = true;
            } else {
                kept.append(record);
            }
        }
        // The cache is rewritten only if a record was dropped.
        if (removed) TeacherCourseInfoPersistenceManager::saveClassList(kept);
    }
    currentDeleteClassId_ = -1;
    selectFirstCellAfterCancelOrFail();
    // The deleted class's students are now in no class: "新申请" counts and caches them again.
    // When it is the first row, its own load above has done so.
    if (!classArray_.empty() && !classArray_.front().isDefaultClass) reloadNoClassStudents();
}

void ManageClassViewController::changeClassCoverImageButtonClicked() {
    postEditingNotice(ManageClassCell::kResignMessage);
    // Held in a member so the manager lives on while a picture is chosen and uploaded; the result
    // comes back through imageDidUploadToAliYun.
    userAvatarManager_ = UserAvatarManager::initWithLoadingView_targetViewController_type(
        ui::Application::sharedApplication().keyWindow(), sharedAs<ManageClassViewController>(), 3);
    // A 16:9 picture.
    userAvatarManager_->setCustomImageSize(gfx::Size{640, 360});
    userAvatarManager_->setDelegate(
        std::static_pointer_cast<UserAvatarManagerDelegate>(sharedAs<ManageClassViewController>()));
    userAvatarManager_->showCustomActionSheetAlert();
}

// Ignores an upload result without a preview address. This request uses the communicator already
// there instead of replacing it, hence the check that one exists.
void ManageClassViewController::imageDidUploadToAliYun(const base::Value& info) {
    if (!info.isDictionary() || !info.get("preview").isString() || !serverCommunicator_) return;
    const std::string address = info.get("preview").stringValue();
    // The picture shows once the service has confirmed the new cover (tag 6).
    pendingCover_ = std::make_pair(currentClassId_, address);
    pendingCoverData_ = info.get("imageData");
    serverCommunicator_->setTag(kTagChangeCover);
    serverCommunicator_->rebackgroundImageClass_byBackGroundImage_byName(currentClassId_, address,
                                                                         currentClassName_);
}
