#pragma once
// PracticeBookViewController: the full-screen screen on which a teacher makes a practice book, in
// two steps. Step one: a ring of cover pictures ("cover/custom_N.jpg" of the updatable
// resources) with a title field over the cover in front; "确定" checks the title and hands
// {"cover_title", "cover_index"} and the carousel to didOKCall, and the caller makes the book on
// the server. Step two (showCategoryView, after the caller heard the book was made, or at once
// for a practice added to an existing book): the chosen cover as a still picture with the title
// on it and a field for the first practice's name; "创建" checks the name, closes the screen and
// hands {"practice_title", "bookId"} and the overlay view to didFinishCall.
//
// Both texts follow the practice-book name rule (no blanks at the ends, no emoji, at most 14
// characters counting Latin letters as halves, not empty); a refused text leaves the screen as
// it was, after an alert. On a tablet the screen follows the keyboard (the ring goes full screen
// while it is down). Main thread; make it with create().

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "src/Common/widgets/Carousel.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

namespace ui {
class Button;
class ImageView;
class TextField;
class View;
}  // namespace ui

class PracticeBookViewController : public ui::ViewController,
                                   public CarouselDataSource,
                                   public CarouselDelegate,
                                   public ui::TextViewDelegate {
  public:
    using CancelCall = std::function<void()>;
    using InfoCall =
        std::function<void(const base::Value& info, const std::shared_ptr<ui::View>& view)>;

    static constexpr std::size_t kMinimumCoverCount = 26;
    static constexpr std::int64_t kNameLimit = 14;
    static constexpr const char* kNameField = "练习册名";
    static constexpr const char* kTitlePlaceholder = " 请输入书名 ";
    static constexpr const char* kLessonPlaceholder = "请输入练习名";
    static constexpr const char* kCoverPattern = "cover/custom_%ld.jpg";

    PracticeBookViewController();
    static std::shared_ptr<PracticeBookViewController> create() {
        return ui::ViewController::make<PracticeBookViewController>();
    }
    ~PracticeBookViewController() override;
    std::string className() const override { return "PracticeBookViewController"; }

    // --- Callbacks (set before the screen shows) ---
    const CancelCall& didCancelCall() const { return didCancelCall_; }
    void setDidCancelCall(CancelCall c) { didCancelCall_ = std::move(c); }
    const InfoCall& didOKCall() const { return didOKCall_; }
    void setDidOKCall(InfoCall c) { didOKCall_ = std::move(c); }
    const CancelCall& didbackCall() const { return didbackCall_; }
    void setDidbackCall(CancelCall c) { didbackCall_ = std::move(c); }
    const InfoCall& didFinishCall() const { return didFinishCall_; }
    void setDidFinishCall(InfoCall c) { didFinishCall_ = std::move(c); }

    // --- The book ---
    const std::string& currentBookId() const { return currentBookId_; }
    void setCurrentBookId(std::string id) { currentBookId_ = std::move(id); }
    const std::optional<std::string>& currentBookTitle() const { return currentBookTitle_; }
    void setCurrentBookTitle(std::optional<std::string> t) { currentBookTitle_ = std::move(t); }
    // The cover's resource sub-path of an existing book (step two only).
    const std::optional<std::string>& cover() const { return cover_; }
    void setCover(std::optional<std::string> cover) { cover_ = std::move(cover); }

    // --- Views ---
    // The cover numbers offered, 1 to the count.
    const std::vector<std::int64_t>& items() const { return items_; }
    const std::shared_ptr<Carousel>& carousel() const { return carousel_; }
    const std::shared_ptr<ui::TextView>& titleTextView() const { return titleTextView_; }
    const std::shared_ptr<ui::TextField>& lessonTextField() const { return lessonTextField_; }
    const std::shared_ptr<ui::Button>& leftButton() const { return leftButton_; }
    const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }
    // The still cover of step two, and the title shown on it.
    const std::shared_ptr<ui::ImageView>& coverImageView() const { return coverImageView_; }
    const std::shared_ptr<ui::TextView>& coverTitleView() const { return coverTitleView_; }

    // --- Layout state ---
    bool showSmall() const { return showSmall_; }
    double imageSpace() const { return imageSpace_; }
    double currTextHeight() const { return currTextHeight_; }
    double textViewWidth() const { return textViewWidth_; }
    bool isNextStep() const { return isNextStep_; }
    bool isEditing() const { return isEditing_; }
    bool keyboardRealHide() const { return keyboardRealHide_; }
    bool titleViewRealHide() const { return titleViewRealHide_; }
    bool isRealNext() const { return isRealNext_; }
    bool isFullScreenWhenNext() const { return isFullScreenWhenNext_; }

    // The number of covers to offer: the resource list's "cover/custom_" entries, at least 26.
    static std::size_t coverCount();
    // "cover/custom_N.jpg".
    static std::string coverSubPath(std::int64_t number);
    // The step-one result for the current title and carousel item.
    base::Value stepOneInfo() const;

    // --- Button actions ---
    void nextStep();
    void finishCreate();
    void cancelBtnClicked();
    void backHome();
    // Step two.
    void showCategoryView();
    void AddNewCategory() { showCategoryView(); }
    // The book request ended (both make the right-hand button usable again).
    void addNewBookFailed();
    void addNewBookSuccessed();

    // --- ViewController ---
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // --- Carousel ---
    std::size_t numberOfItemsInCarousel(Carousel& carousel) override;
    std::shared_ptr<ui::View> carousel_viewForItemAtIndex_reusingView(
        Carousel& carousel, std::size_t index,
        const std::shared_ptr<ui::View>& reusingView) override;
    void carouselWillBeginDragging(Carousel& carousel) override;
    void carouselCurrentItemIndexDidChange(Carousel& carousel) override;
    void carouselDidEndScrollingAnimation(Carousel& carousel) override;
    double carousel_valueForOption_withDefault(Carousel& carousel, CarouselOption option,
                                               double value) override;

    // --- Title text view ---
    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;
    bool textView_shouldChangeTextInRange_replacementText(ui::TextView& textView, base::Range range,
                                                          const std::string& text) override;
    void textViewDidChange(ui::TextView& textView) override;

  private:
    void makeButtons();
    void makeCarousel();
    void makeTitleTextView();
    void placeTitleTextView();
    void showTitleTextView(bool takeKeyboard);
    void keyboardWillShow();
    void keyboardWillHide();
    void moveStepTwoControls(bool keyboardShown);
    void setCarouselFullScreen(bool fullScreen);
    gfx::Size coverItemSize() const;
    std::shared_ptr<ui::View> overlayView() const;
    void dismissSelf(bool animated);
    void startObservingKeyboard();
    void stopObservingKeyboard();

    CancelCall didCancelCall_;
    InfoCall didOKCall_;
    CancelCall didbackCall_;
    InfoCall didFinishCall_;
    std::string currentBookId_;
    std::optional<std::string> currentBookTitle_;
    std::optional<std::string> cover_;
    std::vector<std::int64_t> items_;

    std::shared_ptr<Carousel> carousel_;
    std::shared_ptr<ui::TextView> titleTextView_;
    std::shared_ptr<ui::TextField> lessonTextField_;
    std::shared_ptr<ui::View> lessonLine_;
    std::shared_ptr<ui::Button> leftButton_;
    std::shared_ptr<ui::Button> rightButton_;
    std::shared_ptr<ui::ImageView> coverImageView_;
    std::shared_ptr<ui::TextView> coverTitleView_;

    bool showSmall_ = true;
    double imageSpace_ = 0.9;
    double currTextHeight_ = 50;
    double textViewWidth_ = 190;
    bool isNextStep_ = false;
    bool isEditing_ = false;
    bool keyboardRealHide_ = false;
    bool titleViewRealHide_ = false;
    bool isRealNext_ = false;
    bool isFullScreenWhenNext_ = false;

    base::ObserverToken keyboardShowObserver_;
    base::ObserverToken keyboardHideObserver_;
};
