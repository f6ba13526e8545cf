/*
 * Watches a view controller's view for taps and drags and turns them into callbacks or page
 * actions. Notifications start and stop the watching: one builds four recognisers and attaches
 * them to the target's view, another detaches them from the view they were put on. Before a
 * recogniser gets a touch, its delegate asks the manager, which decides from the touched view's
 * type, class name and parents. Taps end in the callbacks that were set, and double taps reported
 * by notification join the same path. A fast vertical drag either posts the book shelf
 * notification or opens the drawing panel.
 */
#include "src/pages/PageContainerGestureManager.h"

#include <cmath>
#include <string_view>

#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/HelperImageView.h"
#include "src/pages/MarkPanelManager.h"
#include "ui/Button.h"
#include "ui/CollectionViewCell.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextView.h"
#include "ui/Touch.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace pagegestures {

// Page views that live in the template folders above this one are told by class name.
bool named(const std::shared_ptr<ui::View>& view, std::string_view name) {
    // The match is on the exact class name, so a subclass reporting another name does not count. A
    // null view matches nothing.
    return view && view->className() == name;
}

// Unlike the name test, this also accepts subclasses of T, and a null view gives false.
template <class T>
bool is(const std::shared_ptr<ui::View>& view) {
    return dynamic_cast<T*>(view.get()) != nullptr;
}

// A table cell's content view: what taps inside table rows land on.
bool isCellContentView(const std::shared_ptr<ui::View>& view) {
    if (!view) return false;
    if (view->className() == "UITableViewCellContentView") return true;
    // The second test finds a content view by its role: its superview is a table cell that names
    // it as its content view.
    auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(view->superview());
    return cell && cell->contentView() == view;
}

// Passes null through, so calls can be nested to reach a grandparent without checking each step.
std::shared_ptr<ui::View> parentOf(const std::shared_ptr<ui::View>& view) {
    return view ? view->superview() : nullptr;
}

// The recognisers' delegate; it only forwards to the manager's rules.
class TouchRules : public ui::GestureRecognizerDelegate {
  public:
    // The owner is held weakly because the manager keeps this object in touchRules_; a strong
    // pointer back would keep both alive for good.
    explicit TouchRules(std::weak_ptr<PageContainerGestureManager> owner)
        : owner_(std::move(owner)) {}
    bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                              ui::Touch& touch) override {
        auto owner = owner_.lock();
        // Once the manager is gone no rule applies, and the recogniser gets the touch.
        return !owner || owner->shouldReceiveTouchOnView(recognizer, touch.view());
    }
    bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(
        ui::GestureRecognizer& recognizer, ui::GestureRecognizer& other) override {
        auto owner = owner_.lock();
        return !owner || owner->shouldRecognizeSimultaneously(recognizer, other);
    }

  private:
    std::weak_ptr<PageContainerGestureManager> owner_;
};

}  // namespace pagegestures

// Registration is a separate step because weak_from_this() is still empty inside the constructor.
// A manager made without this function would not react to the notifications.
std::shared_ptr<PageContainerGestureManager> PageContainerGestureManager::create(
    const std::shared_ptr<ui::ViewController>& target) {
    auto manager = std::make_shared<PageContainerGestureManager>(target);
    manager->registerObservers();
    return manager;
}

PageContainerGestureManager::PageContainerGestureManager(
    const std::shared_ptr<ui::ViewController>& target)
    : targetViewController_(target), drawingPanelContainer_(target) {}

PageContainerGestureManager::~PageContainerGestureManager() {
    removeGestures();
    // The recognisers are shared and can outlive the manager, for instance through getDoubleTap,
    // so they are cut off from its rules here.
    for (const auto& g : {singleTap_, doubleFingerTap_, doubleTap_}) {
        if (g) g->setDelegate({});
    }
    if (pan_) pan_->setDelegate({});
}

void PageContainerGestureManager::registerObservers() {
    std::weak_ptr<PageContainerGestureManager> weak = weak_from_this();
    auto& center = base::NotificationCenter::defaultCenter();
    auto on = [&](const char* name, void (PageContainerGestureManager::*action)()) {
        // The callback holds only a weak pointer, so observing does not keep the manager alive,
        // and a notification that finds it gone does nothing.
        observers_.push_back(center.addObserver(name, [weak, action](const base::Notification&) {
            if (auto self = weak.lock()) ((*self).*action)();
        }));
    };
    on(notify::kMsgBeginToManagePageView, &PageContainerGestureManager::addGestures);
    on(notify::kMsgEndManagePageView, &PageContainerGestureManager::removeGestures);
    on(notify::kMsgNeedDoubleTappedPageView, &PageContainerGestureManager::handleDoubleTapped);
    on(notify::kMsgTextViewWithDictionaryDoubleTapped,
       &PageContainerGestureManager::handleDoubleTapped);
    on(notify::kMsgLongSentenceUnitViewDoubleTapped,
       &PageContainerGestureManager::handleDoubleTapped);
}

void PageContainerGestureManager::addGestures() {
    // Detaching the previous set first keeps a repeated begin notification from stacking
    // recognisers, which would report one tap twice.
    removeGestures();
    auto target = targetViewController_.lock();
    if (!target) return;
    auto view = target->view();
    if (!view) return;
    auto self = shared_from_this();
    if (!touchRules_) touchRules_ = std::make_shared<pagegestures::TouchRules>(self);

    singleTap_ = std::make_shared<ui::TapGestureRecognizer>();
    singleTap_->addTarget_action(self, &PageContainerGestureManager::handleSingleTap);
    singleTap_->setDelegate(touchRules_);

    doubleFingerTap_ = std::make_shared<ui::TapGestureRecognizer>();
    doubleFingerTap_->setNumberOfTouchesRequired(2);
    doubleFingerTap_->addTarget_action<PageContainerGestureManager, ui::GestureRecognizer>(
        self, &PageContainerGestureManager::handleDoubleFingerSingleTap);
    doubleFingerTap_->setDelegate(touchRules_);

    // The double tap also goes through the touch rules, so a double tap in a text view or on a
    // slider stays the page's own; it never recognises together with another recogniser.
    doubleTap_ = std::make_shared<ui::TapGestureRecognizer>();
    doubleTap_->setNumberOfTapsRequired(2);
    doubleTap_->addTarget_action(self, &PageContainerGestureManager::handleDoubleTapped);
    doubleTap_->setDelegate(touchRules_);

    pan_ = std::make_shared<ui::PanGestureRecognizer>();
    pan_->setMaximumNumberOfTouches(1);
    pan_->addTarget_action<PageContainerGestureManager, ui::PanGestureRecognizer>(
        self, &PageContainerGestureManager::handlePan);
    pan_->setDelegate(touchRules_);

    view->addGestureRecognizer(singleTap_);
    view->addGestureRecognizer(doubleFingerTap_);
    view->addGestureRecognizer(doubleTap_);
    view->addGestureRecognizer(pan_);
    // Remembered so that removal works on the view that really holds the recognisers, even if the
    // controller has another view by then.
    gestureView_ = view;
}

void PageContainerGestureManager::removeGestures() {
    auto view = gestureView_.lock();
    // Forgetting the view makes a second call harmless. The recogniser members keep their objects
    // until the next addGestures replaces them.
    gestureView_.reset();
    if (!view) return;
    if (singleTap_) view->removeGestureRecognizer(singleTap_);
    if (doubleFingerTap_) view->removeGestureRecognizer(doubleFingerTap_);
    if (doubleTap_) view->removeGestureRecognizer(doubleTap_);
    if (pan_) view->removeGestureRecognizer(pan_);
}

// Null until addGestures has first run. Each later run makes a new recogniser, so a pointer kept
// from before goes stale.
std::shared_ptr<ui::TapGestureRecognizer> PageContainerGestureManager::getDoubleTap() const {
    return doubleTap_;
}

void PageContainerGestureManager::handleSingleTap() {
    if (didSingleTapped_) didSingleTapped_();
}

void PageContainerGestureManager::handleDoubleTapped() {
    if (didDoubleTapped_) didDoubleTapped_();
}

void PageContainerGestureManager::handleDoubleFingerSingleTap(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizerState::Ended) return;
    if (didDoubleFingerSingleTapped_) didDoubleFingerSingleTapped_();
}

void PageContainerGestureManager::handlePan(ui::PanGestureRecognizer& pan) {
    // The drag is judged once, at its end, by its whole translation and its final velocity.
    if (pan.state() != ui::GestureRecognizerState::Ended) return;
    auto view = pan.view();
    handlePanEnded(pan.translationInView(view), pan.velocityInView(view));
}

void PageContainerGestureManager::handlePanEnded(gfx::Point translation, gfx::Point velocity) {
    // Only vertical-dominant flings count; a diagonal one is a page's own drag.
    if (std::fabs(translation.x) > std::fabs(translation.y)) return;
    const float speed = std::fabs(static_cast<float>(velocity.y));
    // Negative y is up. A drag of (10, -80) is upward, while one that ends at its starting height
    // counts as downward.
    const bool upward = translation.y < 0;
    float threshold = upward ? kUpwardFlingSpeed : kDownwardFlingSpeed;
    if (CommonGlobal::sharedInstance().isTestUser()) threshold = kTestUserFlingSpeed;
    // The speed must exceed the threshold; one exactly equal to it does nothing. For a test user
    // one threshold replaces both directions' values.
    if (speed <= threshold) return;
    if (upward) {
        base::NotificationCenter::defaultCenter().post(notify::kMsgshowBookShelfByAnimateReveal);
        return;
    }
    // Selecting exam items uses the downward fling's space for its own lists.
    if (TeacherGlobal::sharedInstance().isSelectingExamItem()) return;
    showDrawingPanel();
}

void PageContainerGestureManager::showDrawingPanel() {
    if (!DeviceTools::isPad() && !PLECommonTools::isAfterIOS8()) return;
    // The panel manager is made on first use and kept for later flings.
    if (!markPanelManager_)
        markPanelManager_ =
            MarkPanelManager::initWithTargetContainer(drawingPanelContainer_.lock());
    markPanelManager_->showDrawingPanel();
}

bool PageContainerGestureManager::isAllowScrollViewGesture(const std::shared_ptr<ui::View>& view) {
    auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(view);
    if (!scroll) return true;
    // Only height counts: content 1200 high in a frame of 700 needs its own drags, so the answer
    // is false, while content that fits, or a view that does not scroll, gives true.
    return scroll->contentSize().height <= scroll->frame().height();
}

bool PageContainerGestureManager::shouldReceiveTouchOnView(
    const ui::GestureRecognizer& recognizer, const std::shared_ptr<ui::View>& view) const {
    using namespace pagegestures;
    if (!view) return true;
    // Recognisers are told apart by address, so the rules follow the set made by the latest
    // addGestures.
    const bool isTap = &recognizer == singleTap_.get() || &recognizer == doubleFingerTap_.get();
    if (isTap) {
        return !(is<ui::Button>(view) || is<ui::Label>(view) || is<ui::Slider>(view) ||
                 named(view, "TeacherTextMarkView") || isCellContentView(view));
    }
    const bool isPan = &recognizer == pan_.get();
    const bool isDoubleTap = &recognizer == doubleTap_.get();
    // A recogniser that is not one of the manager's four is not restricted.
    if (!isPan && !isDoubleTap) return true;
    if (is<HelperImageView>(view) || isCellContentView(view)) return false;

    const auto parent = parentOf(view);
    if (isPan) {
        if (is<ui::ScrollView>(view)) {
            // Reading and listening exams put their answer lists in scroll views whose own
            // drags must win.
            const bool inExam = named(parentOf(parent), "ReadingComprehensiveExamTemplate") ||
                                named(parent, "AudioComprehensiveTemplate");
            // These views refuse the drag even when their content fits, before the height test
            // below is reached.
            if (inExam && (named(parent, "TeacherSimpleSelectTextAnswerTemplate") ||
                           named(view, "PLEZoomableUITextView") || is<AnswerItemButton>(view)))
                return false;
            // Both levels must have nothing to scroll, since a short scroll view may sit inside a
            // long one.
            return isAllowScrollViewGesture(view) && isAllowScrollViewGesture(parent);
        }
        if (is<ui::Button>(view)) return false;
        // Inside a collection cell the view that may scroll is the cell's own parent, so the test
        // moves one level up.
        if (is<ui::CollectionViewCell>(parent)) return isAllowScrollViewGesture(parentOf(parent));
        return isAllowScrollViewGesture(parent);
    }
    // Buttons and labels are not listed, so a double tap on them still counts, unlike a single
    // tap.
    return !(is<ui::TextView>(view) || named(view, "TeacherTextMarkView") ||
             named(view, "PLEUIScrollViewWithPageControl") || is<ui::Slider>(view) ||
             is<ui::TableView>(view));
}

bool PageContainerGestureManager::shouldRecognizeSimultaneously(
    const ui::GestureRecognizer& recognizer, const ui::GestureRecognizer& other) const {
    // The double tap takes the touch rules but recognises alone: a double tap that a page's own
    // recogniser takes (a word card's picture enlarging) is not also the screen's double tap.
    if (&recognizer == doubleTap_.get()) return false;
    // The single tap and the drag may run beside other recognisers. The two-finger tap does so
    // only when the other one sits on the view named below.
    if (&recognizer != doubleFingerTap_.get()) return true;
    return pagegestures::named(other.view(), "PLTextViewWithDictionaryView");
}
