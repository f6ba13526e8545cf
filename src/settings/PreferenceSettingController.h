#pragma once
// PreferenceSettingController: the preference wizard, one question per page. A horizontal pager
// of PreferenceSettingInfoView pages over a background picture that follows the current page,
// and a confirm button on the last page. The teacher and student wizards make the pages, restore
// the stored answers and send them; this class fixes the order of the set-up steps, the paging
// rule (the user pages through the answered pages and onto the first unanswered one, never past
// it), the textbook page that depends on the grade, and the check before sending.
//
// Set-up order once the view has loaded: initVariables, getPreferenceViewArray,
// handleViewSelectMethods, getData (the subclasses restore their answers there), initAllViews.
// Nothing is stored until a subclass's save succeeds.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

class PreferenceSettingInfoView;
namespace ui {
class Button;
class ImageView;
struct IndexPath;
}  // namespace ui

class PreferenceSettingController : public ui::ViewController, public ui::ScrollViewDelegate {
  public:
    static constexpr const char* kBookEditionFile = "preference/book_edition.json";
    static constexpr const char* kRelationBookFile = "preference/relation_book_v2.json";

    ~PreferenceSettingController() override;
    std::string className() const override { return "PreferenceSettingController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

    // ---- Set by the opener before the view loads ----
    // Covers the whole screen and hides the navigation bar.
    void setFullScreenFlag(bool on) { fullScreenFlag_ = on; }
    bool fullScreenFlag() const { return fullScreenFlag_; }
    void setTableShortFlag(bool on) { tableShortFlag_ = on; }
    bool tableShortFlag() const { return tableShortFlag_; }
    // Opened from the settings: the button reads "确 定" instead of "开 始".
    void setCanBack(bool on) { canBack_ = on; }
    bool canBack() const { return canBack_; }
    // Reported with the saved event.
    void setIsFirstSetPreference(bool on) { isFirstSetPreference_ = on; }
    bool isFirstSetPreference() const { return isFirstSetPreference_; }

    // ---- Pages and parts ----
    const std::vector<std::shared_ptr<PreferenceSettingInfoView>>& preferenceViewArray() const {
        return preferenceViewArray_;
    }
    const std::shared_ptr<PreferenceSettingInfoView>& gradeView() const { return gradeView_; }
    const std::shared_ptr<PreferenceSettingInfoView>& bookView() const { return bookView_; }
    const std::shared_ptr<PreferenceSettingInfoView>& levelView() const { return levelView_; }
    const std::shared_ptr<PreferenceSettingInfoView>& difficultyView() const {
        return difficultyView_;
    }
    const std::shared_ptr<PreferenceSettingInfoView>& goalView() const { return goalView_; }
    const base::Value& materialsDict() const { return materialsDict_; }
    const base::Value& bookEditionArray() const { return bookEditionArray_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::ImageView>& backImageView() const { return backImageView_; }
    const std::shared_ptr<ui::Button>& completBtn() const { return completBtn_; }
    double pageWidth() const { return pageWidth_; }
    double tableViewH() const { return tableViewH_; }
    double buttonX() const { return buttonX_; }
    double buttonY() const { return buttonY_; }

    // ---- Operations ----
    // The parsed JSON of an updatable resource ("preference/book_edition.json"); nil when the
    // file is missing or damaged.
    static base::Value readJSONFileByName(const std::string& subPath);
    // Lets the pager reach the answered pages and the first unanswered one after `page`.
    void updateScrollViewContentView(const std::shared_ptr<PreferenceSettingInfoView>& page);
    // True when every visible page is answered; else shows the first unanswered page, shakes it
    // and answers false.
    bool checkCanUploadAndShowUnselectedView();
    void BookViewPresent();
    void BookViewDismiss();
    void dealGradeTableSelected(const ui::IndexPath& indexPath);
    void dealMaterialTableSelected(const ui::IndexPath& indexPath);
    // Shows the navigation bar again and leaves the wizard.
    void goBack();
    // The edition's cached course lists follow a new preference.
    void clearCachedBookShelfInfo();
    void recordCommonPreferenceSettingSuccess();
    // The page whose background the pager shows at its current offset (the next one when the
    // page there is hidden); nullptr outside the pages.
    std::shared_ptr<PreferenceSettingInfoView> pageAtCurrentOffset() const;

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

  protected:
    virtual void initVariables();
    virtual void getPreferenceViewArray() {}
    virtual void handleViewSelectMethods();
    virtual void getData() {}
    virtual void readLocalPreference() {}
    virtual void initAllViews();
    virtual void completeBtnTouched() {}
    // A page of the wizard's size with its flags set.
    std::shared_ptr<PreferenceSettingInfoView> makePage(const std::string& title,
                                                        const std::string& imageNumber);
    // Scrolls one view width further (animated).
    void scrollForward();
    // The "value" of the first entry of `list` whose "text" equals `text`, or the other way round.
    static std::optional<std::string> valueForText(const base::Value& list,
                                                   const std::optional<std::string>& text);
    static std::optional<std::string> textForValue(const base::Value& list,
                                                   const std::optional<std::string>& value);
    std::shared_ptr<ui::ViewController> selfAsController() {
        return sharedAs<ui::ViewController>();
    }

    std::vector<std::shared_ptr<PreferenceSettingInfoView>> preferenceViewArray_;
    std::shared_ptr<PreferenceSettingInfoView> gradeView_;
    std::shared_ptr<PreferenceSettingInfoView> bookView_;
    std::shared_ptr<PreferenceSettingInfoView> levelView_;
    std::shared_ptr<PreferenceSettingInfoView> difficultyView_;
    std::shared_ptr<PreferenceSettingInfoView> goalView_;
    base::Value materialsDict_;
    base::Value bookEditionArray_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::ImageView> backImageView_;
    std::shared_ptr<ui::Button> completBtn_;
    double pageWidth_ = 0;
    double tableViewH_ = 0;
    double buttonX_ = 0;
    double buttonY_ = 0;
    double buttonWidth_ = 0;
    double buttonHeight_ = 0;
    double buttonFont_ = 0;
    bool fullScreenFlag_ = false;
    bool tableShortFlag_ = false;
    bool canBack_ = false;
    bool isFirstSetPreference_ = false;
    bool built_ = false;
};
