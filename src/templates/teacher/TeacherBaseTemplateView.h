#pragma once
// TeacherBaseTemplateView: the base of every page the teacher's course screen shows. It keeps the
// page record, builds the furniture every page shares (background, full-page scroll view, the
// corner row of function buttons, optional page-turn arrows) and gives every page the same
// behaviours: swipes that turn the page, the teacher's remark, the notes window, deletion with a
// saved picture, the review sign, the exam-item selection box and the footnote panel.
//
// Set-up runs from setUp() in a fixed order of overridable steps (initVariables, createBackground,
// createBackScrollView, addCommonObservers, createCustomView, addGesture, then createFlipButton
// when the direction-button setting is on, countTeachInfo, prepareAudit, and while exam items are
// being picked getExamItemId and createSelectBox). The page creator sets the engine type only
// after set-up, so every step sees type 0. A subclass overrides a step and calls the base's step
// where it wants the base's part.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/Color.h"
#include "src/pages/TeacherPageHooks.h"
#include "src/templates/teacher/PopupView.h"
#include "ui/View.h"

namespace base {
struct Notification;
}
namespace ui {
class Button;
class GestureRecognizerDelegate;
class ImageView;
class Label;
class ScrollView;
class TextView;
class SwipeGestureRecognizer;
}  // namespace ui
class AuditViewController;
class CourseFunctionButton;
class CourseFunctionButtonManager;
class PLArticleTextViewAnnotation;
class PLETeacherArticleAnnotationTextView;

// Told when the page-information button of a template appears or goes (the compare container and
// the grammar page lay their own buttons round it). Both optional: the defaults do nothing.
class CourseTemplateViewDelegate {
  public:
    virtual ~CourseTemplateViewDelegate() = default;
    virtual void didAdditionalInfoButtonShowed() {}
    virtual void didAdditionalInfoButtonRemoved() {}
};

class TeacherBaseTemplateView : public ui::View, public TeacherPageHooks, public PopupViewDelegate {
  public:
    static std::shared_ptr<TeacherBaseTemplateView> create(const gfx::Rect& frame,
                                                           const base::Value& record);
    std::string className() const override { return "TeacherBaseTemplateView"; }
    ~TeacherBaseTemplateView() override;

    const base::Value& info() const { return info_; }
    bool canBecomeFirstResponder() const override { return true; }

    // --- Page engine hooks ---
    std::optional<bool> canPageTransition() override { return true; }
    void whenPageTransitionFinished() override;
    std::optional<std::string> getPageId() override;
    bool respondsToDeletePage() const override { return true; }
    void deletePage() override;
    void setTestViewManagerType(int type) override { testViewManagerType_ = type; }
    std::int64_t testViewManagerType() const { return testViewManagerType_; }

    // --- Record helpers ---
    bool hasValidTextInfoByKey(const std::string& key) const;
    static base::Value getLogicTree(const base::Value& record);
    static std::string getSourceTextWithInfo(const base::Value& record);
    virtual std::string getAuditId();
    virtual base::Value getAddionalInfo();

    // --- Page information and remark ---
    virtual bool hasAdditionalInfo();
    virtual std::string getAdditionalInfoButtonImageName() { return "additionalInfoButton.png"; }
    // Shows or removes the page-information button as the page has information or not; pages
    // without that button refuse here.
    virtual void createAdditionalInfoButton();
    void removeAdditionalInfoButton();
    void showAdditionalInfo();
    // The notes the notes window lists: the remark first, then the record's "popup" entries.
    base::Value additionalInfoNotes() const;
    std::optional<std::string> getPageRemark();
    // Opens the remark editor ("MsgAddRemark"); pages where remarks are not allowed refuse.
    virtual void addRemark();
    // Saves (or with empty text deletes) the remark being edited and closes the editor.
    void closeRemarkEditor();
    const std::optional<std::string>& pageRemark() const { return pageRemark_; }
    const std::shared_ptr<CourseFunctionButton>& additionalInfoButton() const {
        return additionalInfoButton_;
    }
    const std::shared_ptr<ui::TextView>& remarkTextView() const { return remarkTextView_; }
    const std::shared_ptr<ui::View>& remarkMask() const { return remarkMask_; }
    const std::shared_ptr<ui::ImageView>& remarkBk() const { return remarkBk_; }
    void setDelegate(std::weak_ptr<CourseTemplateViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // --- Swipes and arrows ---
    // Posts "DidPageSwiped" (0 next page, 1 previous page) when swiping is on.
    virtual void doSwipeAction(std::int64_t direction);
    void notifyPageDeleted(bool captured);
    bool canSlide() const { return canSlide_; }

    // --- Alter button, footnotes, help overlay ---
    void createAlterButton();
    void createAlterButton(const std::string& imageName, gfx::Point offset);
    virtual void alter() {}
    void createAnnotationButton();
    void showAnnotationTextView();
    void clearAnnotationTextView();
    void showNewVersionHelpViewAtPoint(gfx::Point point, const std::string& helpImageName);
    void hideNewVersionHelpView();

    // --- Review sign ---
    void beginAudit();
    void showAudit();
    void getSignFromServer();
    void showSign(int state, int auditCount, bool hasUntreated);
    // The sign text for a review state, a record count and whether a record is untreated.
    static std::string signText(int state, int auditCount, bool hasUntreated);
    const std::shared_ptr<ui::Label>& signLabel() const { return signLabel_; }
    const std::shared_ptr<AuditViewController>& auditViewController() const {
        return auditViewController_;
    }

    // --- Exam-item selection box ---
    // Pages that carry exam questions of their own widen it.
    virtual bool canShowNewExamDataAlertView() const;
    virtual bool isItemSelected();
    // Whether the item is already chosen for another course of the same catalog.
    virtual bool isItemRepeated();
    std::string getQuestionButtonImageByChecked(bool checked) const;
    void questionSelectStateChanged();
    bool checked() const { return checked_; }
    const std::string& examItemId() const { return examItemId_; }
    const std::shared_ptr<ui::Button>& selectButton() const { return selectButton_; }
    const std::shared_ptr<ui::Label>& repeatedNoticeLabel() const { return repeatedNoticeLabel_; }

    // PopupViewDelegate: swipes are off while a popup window shows.
    void didPopupViewShow() override { canSlide_ = false; }
    void didPopupViewDismiss() override { canSlide_ = true; }

    const std::shared_ptr<CourseFunctionButtonManager>& courseFunctionButtonManager() const {
        return courseFunctionButtonManager_;
    }
    const std::shared_ptr<PLArticleTextViewAnnotation>& annotationTools() const {
        return annotationTools_;
    }
    const std::shared_ptr<ui::ImageView>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::ScrollView>& backScrollView() const { return backScrollView_; }
    const std::shared_ptr<CourseFunctionButton>& alterButton() const { return alterButton_; }
    const std::shared_ptr<CourseFunctionButton>& annotationButton() const {
        return annotationButton_;
    }
    const std::shared_ptr<PLETeacherArticleAnnotationTextView>& annotationTextView() const {
        return annotationTextView_;
    }
    const std::shared_ptr<ui::View>& helpBackview() const { return helpBackview_; }
    double uiScale() const { return uiScale_; }

    // Public for make_shared only; use create().
    TeacherBaseTemplateView(const gfx::Rect& frame, base::Value record)
        : ui::View(frame), info_(std::move(record)) {}

  protected:
    // Runs the set-up steps in their fixed order.
    void setUp() override;

    // --- Overridable set-up steps ---
    virtual void initVariables() {}
    virtual void createBackground();
    void createBackground(const std::string& imageName);
    virtual void createBackScrollView();
    virtual void addCommonObservers();
    virtual void createCustomView();
    virtual void addGesture();
    virtual void createFlipButton();
    virtual void countTeachInfo() {}
    virtual void prepareAudit() {}
    virtual void getExamItemId() {}
    virtual void createSelectBox();

    void handleSwipe(bool rightward);
    void handleFlip(int tag);
    void checkExamItemRepeat();
    void handleSelectBoxCheckAction(bool checked);
    void updateSelectStateAfterCheck(bool checked);
    void handleSelectedRuleChanged();
    void didReceiveNewExamData();
    void keyboardWillShow(const base::Notification& n);
    void keyboardWillChange(const base::Notification& n);
    void keyboardWillHide(const base::Notification& n);
    // Stops observing one of the common notifications (folded word pages drop some).
    void removeCommonObserver(const std::string& name);

    base::Value info_;
    std::int64_t testViewManagerType_ = 0;
    std::weak_ptr<CourseTemplateViewDelegate> delegate_;
    std::shared_ptr<PLArticleTextViewAnnotation> annotationTools_;
    std::shared_ptr<CourseFunctionButton> additionalInfoButton_;
    std::optional<std::string> pageRemark_;
    std::shared_ptr<ui::View> remarkMask_;
    std::shared_ptr<ui::ImageView> remarkBk_;
    std::shared_ptr<ui::TextView> remarkTextView_;
    std::shared_ptr<CourseFunctionButtonManager> courseFunctionButtonManager_;
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::shared_ptr<ui::ScrollView> backScrollView_;
    std::shared_ptr<CourseFunctionButton> alterButton_;
    std::shared_ptr<ui::ImageView> imageViewOnAlterButton_;
    std::shared_ptr<CourseFunctionButton> annotationButton_;
    std::shared_ptr<PLETeacherArticleAnnotationTextView> annotationTextView_;
    std::shared_ptr<ui::Button> annotationBgButton_;
    std::string fontName_;
    float fontSize_ = 0;
    gfx::Color fontColor_;
    double uiScale_ = 1.0;
    gfx::Color notifyLabelColor_;
    std::string examItemId_;
    std::shared_ptr<ui::View> helpBackview_;
    bool canSlide_ = true;
    bool checked_ = false;
    std::shared_ptr<ui::Button> selectButton_;
    std::shared_ptr<AuditViewController> auditViewController_;
    std::shared_ptr<ui::Label> signLabel_;
    bool needShowAudit_ = false;
    bool keyboardShowed_ = false;
    bool keyboardChanged_ = false;
    // How far the page-information button column is moved up by a sliding sentence panel.
    double additionalInfoButtonAdjustCoffY_ = 0;
    std::shared_ptr<ui::Label> repeatedNoticeLabel_;
    // Keeps taps inside the remark box for editing; only a tap on the dimmed mask saves.
    std::shared_ptr<ui::GestureRecognizerDelegate> remarkTapFilter_;
};
