/*
 * Supplies the common frame of a lesson page: background, scroll view, page turning by swipe or
 * arrow, page notes, a remark editor, text annotations, a review sign and an exam-item select box.
 * setUp runs the steps in a fixed order, and the record in info_ supplies the page id, texts,
 * notes and exam type. Buttons and notifications reach the page through weak pointers, so their
 * closures do not keep it alive. The page does not turn or delete itself; it posts notifications,
 * and keeps remarks and selections in shared stores.
 */
#include "src/templates/teacher/TeacherBaseTemplateView.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/SettingInfoManager.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/UIView_Export.h"
#include "src/Common/widgets/UIView_WithGesture.h"
#include "src/exam/data/ExamItemInfoManager.h"
#include "src/pages/AuditViewController.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/PLETeacherArticleAnnotationTextView.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextView.h"
#include "ui/Touch.h"

namespace {

// Function-button kinds the base itself adds.
constexpr int kAnnotationButtonType = 2;
constexpr int kAdditionalInfoButtonType = 9;

// Folds an unset name and an empty one into nullopt, so callers test a single condition before
// they touch the remark store.
std::optional<std::string> currentUsername() {
    const auto& name = CommonGlobal::sharedInstance().currentUsername();
    if (!name || name->empty()) return std::nullopt;
    return name;
}

// Lets the remark mask's tap through only outside the remark box.
class OutsideViewTouchFilter : public ui::GestureRecognizerDelegate {
  public:
    // The box is held weakly, so the filter does not keep the view of a closed editor alive.
    explicit OutsideViewTouchFilter(std::weak_ptr<ui::View> inside) : inside_(std::move(inside)) {}
    bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&, ui::Touch& touch) override {
        auto inside = inside_.lock();
        // The touch is converted to the box's own coordinates and therefore compared with its
        // bounds, not its frame. If the box is gone, any touch is let through.
        return !inside || !inside->bounds().contains(touch.locationInView(inside));
    }

  private:
    std::weak_ptr<ui::View> inside_;
};

}  // namespace

std::shared_ptr<TeacherBaseTemplateView> TeacherBaseTemplateView::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<TeacherBaseTemplateView>(frame, record);
}

// The observers are registered under this pointer, so they have to go with the page; otherwise the
// centre would keep entries for an object that no longer exists.
TeacherBaseTemplateView::~TeacherBaseTemplateView() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void TeacherBaseTemplateView::setUp() {
    ui::View::setUp();
    setUserInteractionEnabled(true);
    if (!annotationTools_) annotationTools_ = std::make_shared<PLArticleTextViewAnnotation>();
    canSlide_ = true;
    needShowAudit_ = false;
    keyboardChanged_ = false;
    keyboardShowed_ = false;
    notifyLabelColor_ = gfx::Color::black();
    uiScale_ = DeviceTools::getUIScale();

    // The manager gets its container before createCustomView runs, because that step may add the
    // page-information button through it.
    courseFunctionButtonManager_ = std::make_shared<CourseFunctionButtonManager>();
    courseFunctionButtonManager_->setContainer(sharedAs<ui::View>());

    initVariables();
    // The background goes in first, so it lies behind whatever the later steps add to the page.
    createBackground();
    createBackScrollView();
    addCommonObservers();
    createCustomView();
    addGesture();
    if (SettingInfoManager::sharedInstance().showDirectionButton()) createFlipButton();
    countTeachInfo();
    prepareAudit();
    // getExamItemId comes before the box, since createSelectBox looks up examItemId_ to find out
    // whether the item is selected or repeated.
    if (TeacherGlobal::sharedInstance().isSelectingExamItem()) {
        getExamItemId();
        createSelectBox();
    }
}

// ---- Set-up steps ----

void TeacherBaseTemplateView::createBackground() {
    createBackground(PLECommonTools::getImageNameByImageTypeAndDeviceBasedOnPad_imageType(
        "testbackground1", "jpg"));
}

void TeacherBaseTemplateView::createBackground(const std::string& imageName) {
    backgroundView_ =
        PLEUICreator::createImageViewFromImagename_use2X_useIphone6Image(imageName, false, false);
    backgroundView_->setUserInteractionEnabled(true);
    backgroundView_->setFrame(frame());
    addSubview(backgroundView_);
}

void TeacherBaseTemplateView::createBackScrollView() {
    backScrollView_ = ui::ScrollView::make<ui::ScrollView>(frame());
    backScrollView_->setContentSize(frame().size);
    backScrollView_->setIndicatorStyle(ui::ScrollViewIndicatorStyle::White);
    backScrollView_->setClipsToBounds(true);
    backScrollView_->setScrollEnabled(true);
    backScrollView_->setBounces(false);
    backScrollView_->setUserInteractionEnabled(true);
    PositionTools::placeView_atTheCenterOfTheView(backScrollView_, sharedAs<ui::View>());
}

// Each stored closure locks a weak pointer first, so the centre neither owns the page nor calls a
// destroyed one. The helper "on" takes handlers without an argument, "onNote" those that receive
// the notification. The key is this, which removeCommonObserver and the destructor use to
// unsubscribe.
void TeacherBaseTemplateView::addCommonObservers() {
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<TeacherBaseTemplateView> weak = sharedAs<TeacherBaseTemplateView>();
    auto on = [&](const char* name, void (TeacherBaseTemplateView::*handler)()) {
        center.addObserver(this, name, [weak, handler](const base::Notification&) {
            if (auto self = weak.lock()) ((*self).*handler)();
        });
    };
    auto onNote = [&](const char* name,
                      void (TeacherBaseTemplateView::*handler)(const base::Notification&)) {
        center.addObserver(this, name, [weak, handler](const base::Notification& n) {
            if (auto self = weak.lock()) ((*self).*handler)(n);
        });
    };
    on(notify::kRefreshAuditStatus, &TeacherBaseTemplateView::getSignFromServer);
    on(notify::kMsgAddRemark, &TeacherBaseTemplateView::addRemark);
    on(notify::kMsgDeletePage, &TeacherBaseTemplateView::deletePage);
    onNote(ui::KeyboardWillShowNotification, &TeacherBaseTemplateView::keyboardWillShow);
    onNote(ui::KeyboardWillChangeFrameNotification, &TeacherBaseTemplateView::keyboardWillChange);
    onNote(ui::KeyboardWillHideNotification, &TeacherBaseTemplateView::keyboardWillHide);
    on(notify::kMsgSelectedRuleChanged, &TeacherBaseTemplateView::handleSelectedRuleChanged);
    on(notify::kDidGetNewExamData, &TeacherBaseTemplateView::didReceiveNewExamData);
    // The course screen's two-finger double tap starts the review; as with "MsgAddRemark" only
    // the page on screen is alive between turns, so only that page answers.
    on(notify::kMsgBeginAudit, &TeacherBaseTemplateView::beginAudit);
}

// Drops this page's handlers for one name; its other subscriptions stay.
void TeacherBaseTemplateView::removeCommonObserver(const std::string& name) {
    base::NotificationCenter::defaultCenter().removeObserver(this, name);
}

// An override that wants the page-information button has to call this or
// createAdditionalInfoButton itself.
void TeacherBaseTemplateView::createCustomView() {
    createAdditionalInfoButton();
    if (!annotationTools_) annotationTools_ = std::make_shared<PLArticleTextViewAnnotation>();
}

// One recognizer is made for each direction, and the flag captured in its closure tells
// handleSwipe which of the two fired.
void TeacherBaseTemplateView::addGesture() {
    std::weak_ptr<TeacherBaseTemplateView> weakSelf = sharedAs<TeacherBaseTemplateView>();
    for (const bool rightward : {false, true}) {
        auto recognizer = std::make_shared<ui::SwipeGestureRecognizer>(
            [weakSelf, rightward](ui::GestureRecognizer&) {
                if (auto self = weakSelf.lock()) self->handleSwipe(rightward);
            });
        recognizer->setDirection(rightward ? ui::SwipeDirection::Right : ui::SwipeDirection::Left);
        addGestureRecognizer(recognizer);
    }
}

void TeacherBaseTemplateView::createFlipButton() {
    std::weak_ptr<TeacherBaseTemplateView> weak = sharedAs<TeacherBaseTemplateView>();
    const double w = bounds().width();
    const double h = bounds().height();
    auto flip = [weak](int tag) {
        return [weak, tag](ui::Control&) {
            if (auto self = weak.lock()) self->handleFlip(tag);
        };
    };
    // Left (previous page, tag 1) then right (next page, tag 0); each strip goes below its arrow.
    for (const int tag : {1, 0}) {
        const bool left = tag == 1;
        auto arrow = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
            left ? "arrow_left" : "arrow_right", "", flip(tag), DeviceTools::isPhone());
        arrow->setTag(tag);
        const double aw = arrow->bounds().width();
        arrow->setCenter({left ? aw / 2 : w - aw / 2, h / 2});

        // The pale strip is as wide as the arrow and carries the same action, which makes the
        // touch area much taller than the arrow. On a page 768 points high it reaches from 0 to
        // 614.4, so the arrow, centred at 384, lies on it.
        auto strip = ui::Button::create(gfx::Rect(0, 0, aw, h * 0.8));
        strip->setTag(tag);
        strip->setBackgroundColor(gfx::Color::lightGray());
        strip->setAlpha(0.2);
        strip->addAction(flip(tag), ui::ControlEvent::TouchUpInside);
        if (left) {
            PositionTools::placeView_atTheLeftTopOfTheView_offset(strip, sharedAs<ui::View>(),
                                                                  {0, 0});
        } else {
            PositionTools::placeView_atTheRightTopOfTheView_offset(strip, sharedAs<ui::View>(),
                                                                   {0, 0});
        }
        addSubview(arrow);
    }
}

void TeacherBaseTemplateView::createSelectBox() {
    // The state is read from the manager, so a page that is built again shows the choice made
    // before.
    checked_ = isItemSelected();
    std::weak_ptr<TeacherBaseTemplateView> weak = sharedAs<TeacherBaseTemplateView>();
    selectButton_ = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
        getQuestionButtonImageByChecked(checked_), "",
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->questionSelectStateChanged();
        },
        true);
    PositionTools::placeView_atTheRightBottomOfTheView_offset(
        selectButton_, sharedAs<ui::View>(),
        {DeviceTools::scaledValue(20, 6), DeviceTools::scaledValue(20, 20)});
    checkExamItemRepeat();
}

// ---- Page engine hooks ----

void TeacherBaseTemplateView::whenPageTransitionFinished() {
    // Remarks are stored under the page id, so a page without one switches adding them off. The
    // flag is shared between pages and is therefore set anew when a transition ends.
    TeacherGlobal::sharedInstance().setCanAddRemark(getPageId().has_value());
}

// A missing checksum and an empty one both give nullopt, so the code for remarks and page notes
// needs one test to know that the page cannot be identified.
std::optional<std::string> TeacherBaseTemplateView::getPageId() {
    auto checksum = info_.get("checksum").asString();
    if (!checksum || checksum->empty()) return std::nullopt;
    return std::string(*checksum);
}

void TeacherBaseTemplateView::deletePage() {
    // The picture is written before the notification goes out, because the notification carries
    // the flag that says whether there is one.
    bool captured = false;
    const auto folder = PathTools::getUserSavedRemovedPagesPath();
    // getDeletedImagePathByPageId is also what the removed-pages screen reads the picture by, so
    // writer and reader agree; an id that cannot name a file gives no path and no picture.
    const std::string path =
        TeacherGlobal::sharedInstance().getDeletedImagePathByPageId(getPageId());
    // The path is tested first, so no folder is created when there is no file to write.
    if (!path.empty() && PathTools::createFolderIfFileNotExists(folder)) {
        captured = UIView_Export::writeToFileAtPath_scale(*this, path, 0.25f);
    }
    // Without a picture the engine must not ask the next page of the word to picture itself.
    notifyPageDeleted(captured);
}

// ---- Record helpers ----

bool TeacherBaseTemplateView::hasValidTextInfoByKey(const std::string& key) const {
    if (!info_.has(key)) return false;
    const base::Value value = info_.get(key);
    // An array is valid when it has an entry, a string when it is not empty. A value for which
    // asString gives nothing is valid by its presence alone.
    if (value.isArray()) return value.count() > 0;
    const auto text = value.asString();
    return !text || !text->empty();
}

// The presence of the key decides, not its content: a record with an empty new_tree gets that one
// and not tree.
base::Value TeacherBaseTemplateView::getLogicTree(const base::Value& record) {
    return record.has("new_tree") ? record.get("new_tree") : record.get("tree");
}

// The keys stand in order of preference, with each "new_" key ahead of its plain counterpart and
// the example texts last.
std::string TeacherBaseTemplateView::getSourceTextWithInfo(const base::Value& record) {
    return PLECommonTools::getValueFromDictionary_byPriorityKeyList(
        record, {"new_text", "text", "new_tree", "tree", "new_example_text", "example_text"});
}

// An empty result means there is nothing to review; beginAudit and showAudit stop on it.
std::string TeacherBaseTemplateView::getAuditId() {
    return info_.get("audit").stringValue();
}

base::Value TeacherBaseTemplateView::getAddionalInfo() {
    return info_.get("popup");
}

// ---- Page information and remark ----

bool TeacherBaseTemplateView::hasAdditionalInfo() {
    // Without a page id even a filled popup list does not count as page information.
    if (!getPageId()) return false;
    // Asking the question also refreshes pageRemark_, which additionalInfoNotes and addRemark read
    // later. After a remark is stored or deleted this has to run again, or they work with the old
    // text.
    pageRemark_ = getPageRemark();
    const base::Value popup = getAddionalInfo();
    if (popup.isArray() && popup.count() > 0) return true;
    return pageRemark_.has_value();
}

// Brings the button in line with the present notes and may be called repeatedly. It adds the
// button when notes have appeared, removes it when they are gone and does nothing when the state
// already fits, so the delegate hears of real changes and not of repeated calls.
void TeacherBaseTemplateView::createAdditionalInfoButton() {
    const bool has = hasAdditionalInfo();
    if (has && !additionalInfoButton_) {
        std::weak_ptr<TeacherBaseTemplateView> weak = sharedAs<TeacherBaseTemplateView>();
        auto button =
            PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
                getAdditionalInfoButtonImageName(), "",
                [weak](ui::Control&) {
                    if (auto self = weak.lock()) self->showAdditionalInfo();
                },
                true);
        additionalInfoButton_ = CourseFunctionButton::create(button);
        additionalInfoButton_->setType(kAdditionalInfoButtonType);
        courseFunctionButtonManager_->addButton(additionalInfoButton_);
        if (auto d = delegate_.lock()) d->didAdditionalInfoButtonShowed();
    } else if (!has && additionalInfoButton_) {
        removeAdditionalInfoButton();
        if (auto d = delegate_.lock()) d->didAdditionalInfoButtonRemoved();
    }
}

void TeacherBaseTemplateView::removeAdditionalInfoButton() {
    // The manager is told first, while the pointer still names the button to remove.
    courseFunctionButtonManager_->removeButton(additionalInfoButton_);
    additionalInfoButton_.reset();
}

// The user's own remark comes first, then the popup entries in record order: remark R and popup
// [A, B] give [R, A, B]. The remark is the one last read by hasAdditionalInfo, not a fresh look
// into the store.
base::Value TeacherBaseTemplateView::additionalInfoNotes() const {
    base::Value notes = base::Value::array();
    if (pageRemark_) notes.append(*pageRemark_);
    const base::Value popup = info_.get("popup");
    if (popup.isArray()) {
        for (const base::Value& entry : popup.items()) notes.append(entry);
    }
    return notes;
}

void TeacherBaseTemplateView::showAdditionalInfo() {
    std::weak_ptr<PopupViewDelegate> delegate = sharedAs<TeacherBaseTemplateView>();
    auto popup = PopupView::create(additionalInfoNotes(), frame(), delegate);
    addSubview(popup);
}

// Needs both a page id and a signed-in name, since the store is keyed by the pair. An empty stored
// remark counts as none, so it does not bring up the page-information button.
std::optional<std::string> TeacherBaseTemplateView::getPageRemark() {
    const auto pageId = getPageId();
    const auto username = currentUsername();
    if (!pageId || !username) return std::nullopt;
    auto remark = TeacherStorageWrapper::sharedInstance()->getPageRemarkWithUsername_pageId(
        *username, *pageId);
    if (remark && remark->empty()) return std::nullopt;
    return remark;
}

// Builds the editor as three nested layers: a mask over the screen, the box at its centre and the
// text view inside the box. The text starts from pageRemark_. Nothing is stored here;
// closeRemarkEditor saves when the mask is tapped.
void TeacherBaseTemplateView::addRemark() {
    if (remarkMask_) return;  // one editor at a time
    remarkMask_ = ui::View::create(DeviceTools::getDeviceViewHorizontalFrame());
    remarkMask_->setBackgroundColor(gfx::Color::black().withAlpha(0.4));
    remarkMask_->setUserInteractionEnabled(true);
    remarkMask_->setExclusiveTouch(true);
    addSubview(remarkMask_);

    remarkBk_ = PLEUICreator::createImageViewFromImagename_use2X("popupDialogBoxBk1.png",
                                                                 DeviceTools::isPhone());
    remarkBk_->setUserInteractionEnabled(true);
    if (!remarkBk_->image()) {
        // Without the box picture the editor would have no size; a plain white box keeps the
        // remark editable.
        remarkBk_->setFrame(
            gfx::Rect(0, 0, DeviceTools::scaledValue(640), DeviceTools::scaledValue(320)));
        remarkBk_->setBackgroundColor(gfx::Color::white());
        remarkBk_->layer()->setCornerRadius(DeviceTools::scaledValue(12));
    }
    PositionTools::placeView_atTheCenterOfTheView(remarkBk_, remarkMask_);

    // The size is read after the fallback above may have set it. At scale 1 a box of 640 x 320
    // gives a text view of 580 x 300 at (50, 10). The max calls keep a very small box from giving
    // negative sizes.
    const gfx::Size box = remarkBk_->bounds().size;
    remarkTextView_ =
        ui::TextView::create(gfx::Rect(DeviceTools::scaledValue(50), DeviceTools::scaledValue(10),
                                       std::max(0.0, box.width - DeviceTools::scaledValue(60)),
                                       std::max(0.0, box.height - DeviceTools::scaledValue(20))));
    remarkTextView_->setBackgroundColor(gfx::Color::clear());
    remarkTextView_->setFont(gfx::Font::systemFont(DeviceTools::scaledValue(36)));
    remarkTextView_->setTextColor(gfx::Color::black());
    remarkTextView_->setText(pageRemark_.value_or(std::string()));
    remarkBk_->addSubview(remarkTextView_);

    std::weak_ptr<TeacherBaseTemplateView> weak = sharedAs<TeacherBaseTemplateView>();
    auto tap = UIView_WithGesture::whenTapped(remarkMask_, [weak] {
        if (auto self = weak.lock()) self->closeRemarkEditor();
    });
    // The page owns the filter while the editor is open, and closeRemarkEditor drops it together
    // with the views.
    remarkTapFilter_ = std::make_shared<OutsideViewTouchFilter>(remarkBk_);
    if (tap) tap->setDelegate(remarkTapFilter_);
    // Comes last because the keyboard handlers ignore notifications until text view, box and mask
    // all exist.
    remarkTextView_->becomeFirstResponder();
}

// Saves and closes in one step. An emptied text deletes the stored remark instead of storing an
// empty one. Without a page id or a user name the text is dropped, yet the editor still closes. A
// call with no editor open does nothing.
void TeacherBaseTemplateView::closeRemarkEditor() {
    if (!remarkTextView_) return;
    const std::string text = remarkTextView_->text();
    const auto pageId = getPageId();
    const auto username = currentUsername();
    if (pageId && username) {
        auto store = TeacherStorageWrapper::sharedInstance();
        if (!text.empty()) {
            store->addPageRemarkWithUsername_pageId_remark(*username, *pageId, text);
        } else {
            store->deletePageRemarkWithUsername_pageId(*username, *pageId);
        }
    }
    remarkTextView_->resignFirstResponder();
    remarkTextView_->removeFromSuperview();
    remarkBk_->removeFromSuperview();
    remarkMask_->removeFromSuperview();
    // A null mask lets addRemark open the editor again, and a null text view makes the keyboard
    // handlers ignore notifications that arrive late.
    remarkTextView_.reset();
    remarkBk_.reset();
    remarkMask_.reset();
    remarkTapFilter_.reset();
    keyboardShowed_ = false;
    keyboardChanged_ = false;
    // Runs after the store has changed, because it reads the remark again and adds or removes the
    // button to match.
    createAdditionalInfoButton();
}

void TeacherBaseTemplateView::keyboardWillShow(const base::Notification& n) {
    if (!remarkTextView_ || !remarkBk_ || !remarkMask_) return;
    const gfx::Rect keyboard = ui::Keyboard::frameBegin(n);
    // Before iOS 8 the keyboard frame was not turned with the interface, so in landscape the
    // keyboard's height is found in its width.
    const double value = PLECommonTools::isAfterIOS8() ? keyboard.height() : keyboard.width();
    const double boxTop = remarkBk_->frame().y();
    // While keyboardChanged_ is false, the text view gets the room between the top of the box and
    // the top of the keyboard, less 20. With a mask 768 high, the box at 200 and a keyboard of 350
    // that is 768 - 200 - 350 - 20 = 198. Where no room is left the height becomes 0, not
    // negative.
    const double height = keyboardChanged_ ? value - boxTop - 20
                                           : remarkMask_->bounds().height() - boxTop - value - 20;
    gfx::Rect frame = remarkTextView_->frame();
    frame.size.height = std::max(0.0, height);
    remarkTextView_->setFrame(frame);
    keyboardChanged_ = false;
    keyboardShowed_ = true;
}

void TeacherBaseTemplateView::keyboardWillChange(const base::Notification&) {
    if (!remarkTextView_) return;
    // A frame change counts when the keyboard is already up. keyboardShowed_ is set in
    // keyboardWillShow, so a change reported before that is not noted.
    if (keyboardShowed_) keyboardChanged_ = true;
}

void TeacherBaseTemplateView::keyboardWillHide(const base::Notification&) {
    if (!remarkTextView_ || !remarkBk_) return;
    keyboardShowed_ = false;
    keyboardChanged_ = false;
    // Gives the text view nearly the whole height of the box again, undoing what keyboardWillShow
    // took away.
    gfx::Rect frame = remarkTextView_->frame();
    frame.size.height = std::max(0.0, remarkBk_->bounds().height() - 20);
    remarkTextView_->setFrame(frame);
}

// ---- Swipes and arrows ----

void TeacherBaseTemplateView::handleSwipe(bool rightward) {
    // canSlide_ holds back finger swipes. A swipe to the right becomes 1, the previous page, the
    // same value as the left arrow's tag.
    if (canSlide_) doSwipeAction(rightward ? 1 : 0);
}

// Skips the canSlide_ test, so the arrows still work on a page that has swiping switched off; the
// shared canSwipe test in doSwipeAction applies to both.
void TeacherBaseTemplateView::handleFlip(int tag) {
    doSwipeAction(tag);
}

// Posts the request to turn the page, with the page itself as the object and the direction in the
// user info: 1 for previous, 0 for next. While canSwipe is false the request is dropped, not kept
// for later.
void TeacherBaseTemplateView::doSwipeAction(std::int64_t direction) {
    if (!TeacherGlobal::sharedInstance().canSwipe()) return;
    base::NotificationCenter::defaultCenter().post(
        notify::kDidPageSwiped,
        base::Value(std::static_pointer_cast<base::Object>(shared_from_this())),
        base::Value::dictionary(
            {{"SwipeDirectionKey", direction}, {"TestViewManagerTypeKey", testViewManagerType_}}));
}

void TeacherBaseTemplateView::notifyPageDeleted(bool captured) {
    base::Value userInfo = base::Value::dictionary({{"CaptureScreenKey", captured}});
    // The word is added when the record yields one, so a receiver must allow for BigImageWordKey
    // being absent.
    if (auto word = TeacherGlobal::sharedInstance().getKeyword(info_)) {
        userInfo.set("BigImageWordKey", *word);
    }
    base::NotificationCenter::defaultCenter().post(notify::kDidPageDeleted, base::Value(),
                                                   userInfo);
}

// ---- Alter button, footnotes, help overlay ----

void TeacherBaseTemplateView::createAlterButton() {
    createAlterButton("sentenceButton.png", {0, 0});
}

// Picture and touch area are separate views: on a tablet a clear button of 102 points lies over a
// picture of 38, which makes it easier to hit, while elsewhere both measure 31.598. The offset
// moves them inward from the bottom right corner. On a 1024 x 768 page, a 102-point button with
// offset (0, 0) has its centre at (1024 - 51, 768 - 51) = (973, 717).
void TeacherBaseTemplateView::createAlterButton(const std::string& imageName, gfx::Point offset) {
    const bool pad = DeviceTools::isPad();
    const double imageSide = pad ? 38 : 31.598;
    const double buttonSide = pad ? 102 : 31.598;
    imageViewOnAlterButton_ = PLEUICreator::createImageViewFromImagename(imageName);
    imageViewOnAlterButton_->setFrame(gfx::Rect(0, 0, imageSide, imageSide));

    std::weak_ptr<TeacherBaseTemplateView> weak = sharedAs<TeacherBaseTemplateView>();
    auto button = ui::Button::create(gfx::Rect(0, 0, buttonSide, buttonSide));
    button->setBackgroundColor(gfx::Color::clear());
    button->setTitle_forState(std::string(), ui::ControlState::Normal);
    button->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->alter();
        },
        ui::ControlEvent::TouchUpInside);
    alterButton_ = CourseFunctionButton::create(button);
    alterButton_->setExclusiveTouch(true);
    const gfx::Size size = alterButton_->bounds().size;
    alterButton_->setCenter({bounds().width() - size.width / 2 - offset.x,
                             bounds().height() - size.height / 2 - offset.y});
    imageViewOnAlterButton_->setCenter(alterButton_->center());
    // The button is added after the picture, so it lies on top and receives the taps.
    addSubview(imageViewOnAlterButton_);
    addSubview(alterButton_);
}

// Does nothing when the button exists or when the article text matches no annotation. The tools
// get the record together with the button, so they are filled by the time a tap can open the
// panel.
void TeacherBaseTemplateView::createAnnotationButton() {
    if (annotationButton_) return;
    const std::string text =
        PLArticleTextViewAnnotation::getFinalArticleText(getSourceTextWithInfo(info_));
    if (!PLArticleTextViewAnnotation::isMatchedAnnotationFromString(text, std::nullopt)) return;
    std::weak_ptr<TeacherBaseTemplateView> weak = sharedAs<TeacherBaseTemplateView>();
    auto button = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
        PLECommonTools::getImageNameByDeviceBasedOnPad("yellow_cirle_annotation"), "",
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->showAnnotationTextView();
        },
        DeviceTools::isPad());
    annotationButton_ = CourseFunctionButton::create(button);
    annotationButton_->setType(kAnnotationButtonType);
    courseFunctionButtonManager_->addButton(annotationButton_);
    annotationTools_->setInfoDict(info_);
}

// The annotation button is switched off while the panel is open and comes back when the closing
// animation ends. The dark background is placed before the panel, so it lies behind it, and a tap
// beside the panel closes both.
void TeacherBaseTemplateView::showAnnotationTextView() {
    if (annotationTextView_) return;
    if (annotationButton_) annotationButton_->setUserInteractionEnabled(false);
    std::weak_ptr<TeacherBaseTemplateView> weak = sharedAs<TeacherBaseTemplateView>();
    annotationBgButton_ = ui::Button::create(frame());
    annotationBgButton_->setBackgroundColor(gfx::Color::black());
    annotationBgButton_->setAlpha(0.45);
    annotationBgButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->clearAnnotationTextView();
        },
        ui::ControlEvent::TouchUpInside);
    PositionTools::placeView_atTheCenterOfTheView(annotationBgButton_, sharedAs<ui::View>());

    annotationTextView_ = PLETeacherArticleAnnotationTextView::create();
    annotationTextView_->showArticleAnnotationTextWithTool(annotationTools_);
    PositionTools::placeView_atTheCenterOfTheView(annotationTextView_, sharedAs<ui::View>());
    annotationTextView_->setTransform(gfx::AffineTransform::makeScale(0.8, 0.8));
    // The closure holds its own pointer, so the panel outlives a reset of the member while it
    // grows from 80% to full size.
    auto panel = annotationTextView_;
    ui::View::animate(0.2, [panel] { panel->setTransform(gfx::AffineTransform::identity()); });
}

// The members are cleared when the animation ends, not when it starts. Until then
// showAnnotationTextView returns early, so no second panel opens during the 0.25 seconds.
void TeacherBaseTemplateView::clearAnnotationTextView() {
    if (!annotationTextView_) return;
    auto panel = annotationTextView_;
    auto background = annotationBgButton_;
    std::weak_ptr<TeacherBaseTemplateView> weak = sharedAs<TeacherBaseTemplateView>();
    ui::View::animate(
        0.25,
        [panel, background] {
            panel->setTransform(gfx::AffineTransform::makeScale(0.01, 0.01));
            if (background) background->setAlpha(0);
        },
        [weak, panel, background](bool) {
            // The closure owns panel and background, so both are taken down even if the page
            // itself has gone in the meantime.
            panel->removeFromSuperview();
            if (background) background->removeFromSuperview();
            auto self = weak.lock();
            if (!self) return;
            // The members are cleared if they still name this panel. Should the completion run
            // again after a new panel has opened, the new one is left alone.
            if (self->annotationTextView_ == panel) {
                self->annotationTextView_.reset();
                self->annotationBgButton_.reset();
            }
            if (self->annotationButton_) self->annotationButton_->setUserInteractionEnabled(true);
        });
}

void TeacherBaseTemplateView::showNewVersionHelpViewAtPoint(gfx::Point point,
                                                            const std::string& helpImageName) {
    // The overlay is made at the first call and reused until it is hidden, so several calls can
    // put several pictures on it, and one tap removes them all.
    if (!helpBackview_) {
        helpBackview_ = ui::View::create(frame());
        helpBackview_->setBackgroundColor(gfx::Color::clear());
        std::weak_ptr<TeacherBaseTemplateView> weak = sharedAs<TeacherBaseTemplateView>();
        UIView_WithGesture::whenTapped(helpBackview_, [weak] {
            if (auto self = weak.lock()) self->hideNewVersionHelpView();
        });
    }
    auto picture = PLEUICreator::createImageViewFromImagename_use2X(helpImageName, true);
    // The picture keeps its own size; the given point becomes its top left corner.
    gfx::Rect pictureFrame = picture->frame();
    pictureFrame.origin = point;
    picture->setFrame(pictureFrame);
    helpBackview_->addSubview(picture);
    PositionTools::placeView_atTheCenterOfTheView(helpBackview_, sharedAs<ui::View>());
    bringSubviewToFront(helpBackview_);
}

void TeacherBaseTemplateView::hideNewVersionHelpView() {
    if (!helpBackview_) return;
    helpBackview_->removeFromSuperview();
    // Dropping the overlay makes the next call start with an empty one instead of showing the old
    // pictures again.
    helpBackview_.reset();
}

// ---- Review sign ----

void TeacherBaseTemplateView::beginAudit() {
    if (getAuditId().empty()) return;
    // A sign on the page means the review information has already arrived, so the review opens at
    // once. Otherwise needShowAudit_ carries the wish across the server request until showSign
    // acts on it.
    if (signLabel_) {
        showAudit();
        return;
    }
    needShowAudit_ = true;
    getSignFromServer();
}

void TeacherBaseTemplateView::showAudit() {
    TeacherGlobal::sharedInstance().setIsAuditMode(true);
    const std::string auditId = getAuditId();
    // The same controller serves the sign request and the review screen; whichever is needed first
    // creates it, and the other reuses it.
    if (!auditViewController_) auditViewController_ = AuditViewController::create(auditId);
    if (auditId.empty()) return;
    base::NotificationCenter::defaultCenter().post(
        notify::kShowAudit, base::Value(),
        base::Value::dictionary(
            {{"AuditIdKey", auditId},
             {"AuditViewControllerKey",
              base::Value(std::static_pointer_cast<base::Object>(auditViewController_))}}));
}

void TeacherBaseTemplateView::getSignFromServer() {
    if (!auditViewController_) auditViewController_ = AuditViewController::create(getAuditId());
    std::weak_ptr<TeacherBaseTemplateView> weak = sharedAs<TeacherBaseTemplateView>();
    // The callback is set before the request goes out, so an immediate answer finds it in place.
    // It holds the page weakly because the page owns the controller, and a strong pointer would
    // make a cycle that keeps both alive.
    auditViewController_->setDidAuditInfoGotten([weak](int state, int count, bool untreated) {
        if (auto self = weak.lock()) self->showSign(state, count, untreated);
    });
    auditViewController_->getInfoFromServer(sharedAs<ui::View>());
}

// The order of the tests matters: the codes 1002, 1001 and 1000 are taken first, so they are not
// compared with n as counts. With n = 3, s = -1 gives ×, 2 gives □ → ○, 3 gives ○, 4 gives ○ → √
// (or □ → √ with untreated entries), 6 gives √, and 0 or 7 fall through to the final □.
std::string TeacherBaseTemplateView::signText(int s, int n, bool hasUntreated) {
    if (s == 1002) return "☆ → √";
    if (s == 1001) return "☆";
    if (s == 1000) return "○ → ☆";
    if (s < 0) return "×";
    if (0 < s && s < n) return "□ → ○";
    if (s == n && s != 0) return "○";
    // Has to stand before the 2 * n test, since 0 == 2 * 0 would otherwise show √ for a page with
    // no reviews.
    if (s == 0 && n == 0) return "□";
    if (n < s && s < 2 * n) return hasUntreated ? "□ → √" : "○ → √";
    if (s == 2 * n) return "√";
    return "□";
}

void TeacherBaseTemplateView::showSign(int state, int auditCount, bool hasUntreated) {
    // A new answer replaces the old sign, so repeated refreshes do not pile up labels.
    if (signLabel_) signLabel_->removeFromSuperview();
    signLabel_ = ui::Label::create();
    signLabel_->setText(signText(state, auditCount, hasUntreated));
    signLabel_->setTextColor(gfx::Color::lightGray());
    signLabel_->setFont(gfx::Font::systemFont(200));
    signLabel_->setShadowColor(gfx::Color::black());
    signLabel_->setShadowOffset({2, 2});
    signLabel_->setBackgroundColor(gfx::Color::clear());
    signLabel_->sizeToFit();
    PositionTools::placeView_atTheCenterOfTheView(signLabel_, sharedAs<ui::View>());
    // beginAudit sets this flag, so an ordinary status refresh updates the sign without opening
    // the review. It is cleared after use to keep the next refresh from opening the review again.
    if (needShowAudit_) {
        showAudit();
        needShowAudit_ = false;
    }
}

// ---- Exam-item selection box ----

bool TeacherBaseTemplateView::canShowNewExamDataAlertView() const {
    // A page without an examtype gets no message about new exam data, and neither does a group
    // cover.
    return info_.has("examtype") && info_.get("examtype").stringValue() != "exam_group_cover";
}

// The lookup uses examItemId_ and the current category; with no category set, an empty string is
// passed in its place.
bool TeacherBaseTemplateView::isItemSelected() {
    return ExamItemInfoManager::sharedInstance().isItemSelectedByItemId(
        examItemId_, TeacherGlobal::sharedInstance().currentCategoryId().value_or(std::string()));
}

bool TeacherBaseTemplateView::isItemRepeated() {
    return ExamItemInfoManager::sharedInstance().isItemRepeated(
        examItemId_, TeacherGlobal::sharedInstance().currentCategoryId().value_or(std::string()));
}

std::string TeacherBaseTemplateView::getQuestionButtonImageByChecked(bool checked) const {
    if (checked) return "question_selected.png";
    const std::string type = info_.get("examtype").stringValue();
    if (type == "jumbled_sentence" || type == "reading_comprehension") {
        return "question_select_white.png";
    }
    return "question_select_black.png";
}

void TeacherBaseTemplateView::questionSelectStateChanged() {
    // The flag is flipped first; the manager, the picture and the listeners are then brought in
    // line with it.
    checked_ = !checked_;
    handleSelectBoxCheckAction(checked_);
}

void TeacherBaseTemplateView::checkExamItemRepeat() {
    if (!isItemRepeated()) return;
    if (repeatedNoticeLabel_) return;  // already shown; it stays until the page is rebuilt
    repeatedNoticeLabel_ = PLEUICreator::createLabel_color_font(
        "本题在同版其他测验中已出过", notifyLabelColor_,
        gfx::Font::systemFont(DeviceTools::scaledValue(16, 16)));
    PositionTools::placeView_atTheRightTopOfTheView_offset(
        repeatedNoticeLabel_, sharedAs<ui::View>(),
        {DeviceTools::scaledValue(20, 20), DeviceTools::scaledValue(20, 20)});
}

void TeacherBaseTemplateView::handleSelectBoxCheckAction(bool checked) {
    auto& manager = ExamItemInfoManager::sharedInstance();
    if (checked) {
        // The repeat test runs before the item is added, so it judges the manager's state without
        // this new choice.
        checkExamItemRepeat();
        manager.addItemByItemId(examItemId_);
    } else {
        manager.deleteItemByItemId(examItemId_);
    }
    // Runs after the manager has changed, so a listener that looks up the selection when notified
    // finds the new state.
    updateSelectStateAfterCheck(checked);
}

void TeacherBaseTemplateView::updateSelectStateAfterCheck(bool checked) {
    // The picture is changed when there is a box, but the notification goes out in either case, so
    // callers must decide beforehand whether this page should report at all.
    if (selectButton_) {
        selectButton_->setBackgroundImage_forState(
            PLEUICreator::createImage(getQuestionButtonImageByChecked(checked)),
            ui::ControlState::Normal);
    }
    base::NotificationCenter::defaultCenter().post(notify::kMsgQuestionSelectStateChanged,
                                                   base::Value(checked));
}

void TeacherBaseTemplateView::handleSelectedRuleChanged() {
    // Only pages made while items are picked have a box to refresh; the others stay silent so a
    // rule change is not counted as a selection change of a page that cannot be selected.
    if (!selectButton_) return;
    // The rule may have changed what counts as selected, so the state is read again from the
    // manager and the old checked_ is not trusted.
    checked_ = isItemSelected();
    updateSelectStateAfterCheck(checked_);
}

void TeacherBaseTemplateView::didReceiveNewExamData() {
    if (!canShowNewExamDataAlertView()) return;
    AutoRemoveMessageView::show_withContainerView_completion("成功获取到最新考试统计数据", nullptr,
                                                             {});
}
