#pragma once
// CourseContentTemplate: the teacher's word-card page: one to four word cards from the page's
// "list" or from the compare group the compare container chose ("contrastInfo" under
// "CompareGroupKey"), a title, the sentence and compare buttons of a one-card page, first-time
// help, review numbers, and the page's side of the shared-picture transition between word pages.
// The grammar page derives from it and replaces the build steps marked virtual; the order in which
// this page calls them stays.
//
// The layout has four places (gaps and positions for one to four cards). A record with more than
// four entries shows its first four cards; the other entries stay in the record (and in
// wordExplanationInfoList), they are only not shown.

#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "src/templates/teacher/CourseBaseTemplateView.h"
#include "src/templates/teacher/SingleWordExplanationView.h"

namespace ui {
class Label;
}
class WordExplanationInfo;
class WordExplanationView;

class CourseContentTemplate : public CourseBaseTemplateView,
                              public SingleWordExplanationViewDelegate,
                              public CourseTemplateViewDelegate {
  public:
    static std::shared_ptr<CourseContentTemplate> create(const gfx::Rect& frame,
                                                         const base::Value& record);
    using CourseBaseTemplateView::CourseBaseTemplateView;
    ~CourseContentTemplate() override;
    std::string className() const override { return "CourseContentTemplate"; }

    // --- Page engine hooks ---
    std::optional<std::string> getPageId() override;
    void deletePage() override;
    std::optional<std::vector<std::string>> getImageIdArray() override;
    std::optional<base::Value> getTransitionInfo(const std::vector<std::string>& imageIds) override;
    void prepareTransition(const base::Value& transitionInfo) override;
    void transition(const base::Value& transitionInfo) override;

    std::string getAuditId() override;
    bool hasAdditionalInfo() override;
    base::Value getAddionalInfo() override;

    // --- Compare container and word complex page ---
    void hideWordView(const std::string& imageId);
    void showWordViewAnimation(const std::string& imageId);
    void alterWordInfo();
    void showCompareButton();
    // After the compare button's first appearance: the fold-compare help, once per user.
    void promptFoldFunction(const std::shared_ptr<CourseFunctionButton>& button);
    void gotoCompareView();
    void hideHelpers();

    // SingleWordExplanationViewDelegate
    void didShowSentence(const gfx::Rect& panelRect) override;
    void didHideSentence() override;
    // CourseTemplateViewDelegate (passed on by the compare container)
    void didAdditionalInfoButtonShowed() override;
    void didAdditionalInfoButtonRemoved() override;

    const std::vector<std::shared_ptr<WordExplanationView>>& wordExplanationViewArray() const {
        return wordExplanationViewArray_;
    }
    const std::vector<std::shared_ptr<WordExplanationInfo>>& wordExplanationInfoArray() const {
        return wordExplanationInfoArray_;
    }
    const std::vector<std::string>& imageIdArray() const { return imageIdArray_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<CourseFunctionButton>& alterInfoButton() const {
        return alterInfoButton_;
    }
    const std::shared_ptr<CourseFunctionButton>& gotoCompareButton() const {
        return gotoCompareButton_;
    }
    const std::shared_ptr<ui::View>& clickImageHelpView() const { return clickImageHelpView_; }
    const std::shared_ptr<ui::View>& compareImageHelpView() const { return compareImageHelpView_; }
    const std::shared_ptr<ui::ImageView>& detailWordsHelpImageView() const {
        return detailWordsHelpImageView_;
    }
    double spanXBetweenUnits() const { return spanXBetweenUnits_; }
    gfx::Size autofitSize() const { return autofitSize_; }
    double fontAdjustCoff() const { return fontAdjustCoff_; }
    bool needResetTitle() const { return needResetTitle_; }
    int needAnimationImageCount() const { return needAnimationImageCount_; }

  protected:
    void initVariables() override;
    void createBackground() override {}
    void createCustomView() override;
    void countTeachInfo() override;

    // --- Build steps a subclass may replace ---
    virtual std::shared_ptr<WordExplanationInfo> getWordExplanationInfo(const base::Value& entry,
                                                                        int wordCount);
    virtual void createWordExplanationView(const std::shared_ptr<WordExplanationInfo>& info,
                                           int unitCount);
    virtual void setUnitViewSpanValue();
    virtual void setViewPostionForUnits();
    virtual void setWordExplanationViewImageEffect();
    virtual void createAlterButtonForSingleWordView();
    virtual void addAuditNumber(const std::shared_ptr<WordExplanationView>& card, int number);
    virtual void resetTitleLabel();
    void makeTitleSmall();
    void makeTitleSmall(double scale);
    bool canShowWordsOnTop() const;
    bool canShowRotateWordsHelp() const;
    void createClickImageHelpView();
    void createcompareImageHelpView();
    void setDetailWordsHelpPosition();
    // The card that posted "WordExplanationImageIsDoubleTapped" zooms; the title follows.
    void handleImageDoubleTapped(const base::Notification& notification);
    // The one card of a one-card page, or null.
    std::shared_ptr<SingleWordExplanationView> singleWordView() const;
    bool isComplex() const;

    // The group chosen in "contrastInfo", or nil.
    base::Value compareGroup() const;

    std::vector<std::shared_ptr<WordExplanationView>> wordExplanationViewArray_;
    std::vector<std::shared_ptr<WordExplanationInfo>> wordExplanationInfoArray_;
    std::vector<std::string> imageIdArray_;
    double spanXBetweenUnits_ = 0;
    double spanYFromTopEdgeForFourUnits_ = 0;
    gfx::Size autofitSize_;
    std::vector<double> spanBetweenUnitsArray_;
    double fontAdjustCoff_ = 1.0;
    bool needResetTitle_ = true;
    std::shared_ptr<ui::Label> titleLabel_;
    gfx::Size originalFuctionButtonOffset_;
    base::Value wordExplanationInfoList_;
    std::shared_ptr<CourseFunctionButton> alterInfoButton_;
    std::shared_ptr<CourseFunctionButton> gotoCompareButton_;
    std::string title_;
    gfx::Point titleLabelOriginalPosition_;
    double titleLableMarginX_ = 40;
    int needAnimationImageCount_ = 0;
    std::shared_ptr<ui::View> clickImageHelpView_;
    std::shared_ptr<ui::View> compareImageHelpView_;
    std::shared_ptr<ui::ImageView> detailWordsHelpImageView_;
    base::ObserverToken doubleTapObserver_;
};
