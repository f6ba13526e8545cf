/*
 * Shows one compare group of a record at a time and animates the change to another. Set-up works
 * out the group keys, writes the first into the container's record, builds an inner page from a
 * copy of that record, then adds the segmented control if there is a choice to make. Picking a
 * segment writes the new key, builds the next page beside the current one and runs one of two
 * animations, chosen by whether the pages share pictures. Both animations end in the same step,
 * which makes the next page current and gives touches back. The remaining hooks forward to the
 * current page and tolerate there being none.
 */
#include "src/templates/teacher/CompareContainerView.h"

#include <algorithm>
#include <utility>

#include "base/NotificationCenter.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/templates/teacher/CourseContentTemplate.h"
#include "src/templates/teacher/GrammarTemplate.h"
#include "src/templates/teacher/WordExplanationView.h"
#include "ui/SegmentedControl.h"

using base::Value;

namespace {

constexpr const char* kOwnListKey = "list";
// Either way of switching spends this time on the old page and then the fade-in time on the new
// one, so touches stay off for about 0.6 seconds.
constexpr double kSwitchDuration = 0.5;
constexpr double kFadeInDuration = 0.1;
constexpr double kControlMoveDuration = 0.2;

// a on tablets, b on phones.
double byDevice(double a, double b) {
    return DeviceTools::isPad() ? a : b;
}

// Anything that is not a dictionary counts as containing nothing.
bool contains(const Value& ids, const std::string& id) {
    return ids.isDictionary() && ids.has(id);
}

}  // namespace

std::shared_ptr<CompareContainerView> CompareContainerView::create(const gfx::Rect& frame,
                                                                   const Value& record,
                                                                   std::int32_t pageIndex) {
    return ui::View::make<CompareContainerView>(frame, record, pageIndex);
}

// The record is copied because switching groups writes a key into it, and that write must not
// reach the caller's value. A record that is not a dictionary becomes an empty one, so later reads
// and writes always have a dictionary to work on.
CompareContainerView::CompareContainerView(const gfx::Rect& frame, const Value& record,
                                           std::int32_t pageIndex)
    : ui::View(frame),
      info_(record.isDictionary() ? record.copy() : Value::dictionary()),
      pageIndex_(pageIndex) {}

CompareContainerView::~CompareContainerView() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

std::vector<std::string> CompareContainerView::groupKeysForRecord(const Value& record) {
    // The record's own list wins even when compare groups are present beside it.
    if (record.has(kOwnListKey)) return {kOwnListKey};
    const Value groups = record.get("contrastInfo");
    if (!groups.isDictionary()) return {};
    // Each group takes its first position in the display order; groups the order does not name
    // stay hidden. A stray name in the order (one with no group) must not push real groups out,
    // so groups are sorted by position rather than dropped into slots sized by the group count.
    const Value order = record.get("contrastInfoKey");
    // Pairs of position and key, so that the plain pair sort below gives the display order. With
    // groups a, b and c and the order c, a, x, a, the pairs are (1, a) and (0, c): b is not named,
    // x has no group, and the second a is never reached. The result is c, a.
    std::vector<std::pair<std::size_t, std::string>> placed;
    for (const std::string& key : groups.keys()) {
        const auto& names = order.items();
        for (std::size_t i = 0; i < names.size(); ++i) {
            auto name = names[i].asString();
            if (name && *name == key) {
                placed.emplace_back(i, key);
                break;
            }
        }
    }
    std::sort(placed.begin(), placed.end());
    std::vector<std::string> keys;
    for (auto& [position, key] : placed) {
        // A group stored under an empty name is dropped, since it would give the switch a segment
        // without a title.
        if (!key.empty()) keys.push_back(std::move(key));
    }
    return keys;
}

void CompareContainerView::setUp() {
    ui::View::setUp();
    setExclusiveTouch(true);
    // The keys must be known before the first page is built: they decide the group it shows,
    // whether it gets this container as its delegate and whether a switch is made.
    initGroupKeys();
    currentViewIndex_ = 0;
    lastViewIndex_ = 0;
    // Written before the page is created, because the page receives a copy of the record and would
    // not see a later change.
    if (!groupKeyArray_.empty()) info_.set("CompareGroupKey", groupKeyArray_.front());
    currentView_ = createTemplateView();
    // The first page already exists here, so the control is added after it and can be placed to
    // suit that page's information button.
    if (info_.has("contrastInfo") && !groupKeyArray_.empty()) createOptButtons();
    base::NotificationCenter::defaultCenter().addObserver(
        sharedAs<CompareContainerView>(), notify::kWordExplanationImageIsDoubleTapped,
        &CompareContainerView::handleExplanationImageIsDoubleTapped);
}

void CompareContainerView::initGroupKeys() {
    groupKeyArray_ = groupKeysForRecord(info_);
}

// The first key is enough to tell the two cases apart, because a record with its own list yields
// that one key and nothing else.
bool CompareContainerView::hasCompareGroups() const {
    return !groupKeyArray_.empty() && groupKeyArray_.front() != kOwnListKey;
}

std::shared_ptr<CourseContentTemplate> CompareContainerView::makeInnerPage(std::int64_t subtype,
                                                                           const gfx::Rect& frame,
                                                                           const Value& record) {
    // Only the grammar page is told its place in the page list. Any other subtype yields null,
    // which createTemplateView passes on and the forwarding hooks check for.
    switch (subtype) {
        case 103:
        case 104:
            return GrammarTemplate::create(frame, record, pageIndex_);
        case 100:
            return CourseContentTemplate::create(frame, record);
        default:
            return nullptr;
    }
}

// Used for the first page and for the next page of a switch. It adds the page to the container but
// leaves currentView_ and nextView_ to the caller, so during a switch both pages are subviews at
// once.
std::shared_ptr<CourseContentTemplate> CompareContainerView::createTemplateView() {
    // Each page gets its own copy: records are shared values, and the group key written for the
    // next page must not change what the page on screen reads about itself. The page takes the
    // container's own size, not its frame: a container scaled down on the course screen's
    // console would otherwise build a smaller page inside itself.
    auto page = makeInnerPage(info_.get("subtype").intValue(),
                              gfx::Rect(0, 0, bounds().width(), bounds().height()), info_.copy());
    if (!page) return nullptr;
    addSubview(page);
    const gfx::Rect b = bounds();
    page->setCenter({b.width() / 2, b.height() / 2});
    // With a delegate set, the page reports its information button here and the switch can make
    // room for it. A record with no group keys has no switch to move.
    if (!groupKeyArray_.empty()) page->setDelegate(sharedAs<CompareContainerView>());
    // Does nothing for the very first page, whose control does not exist yet; createOptButtons
    // places it afterwards. During a switch this call moves the control to suit the page just
    // built.
    setOptButtonPosition(page);
    base::NotificationCenter::defaultCenter().post(notify::kDidAContentTemplateCreated);
    return page;
}

void CompareContainerView::createOptButtons() {
    // One group leaves nothing to choose. The control then stays null, which is why its other
    // users test for it first.
    if (groupKeyArray_.size() < 2) return;
    auto control = ui::SegmentedControl::createWithItems(groupKeyArray_);
    // The width grows with the number of groups: three groups give 240 by 30 on a tablet and 180
    // by 20 on a phone.
    control->setFrame(
        {0, 0, static_cast<double>(groupKeyArray_.size()) * byDevice(80, 60), byDevice(30, 20)});
    control->setTintColor(gfx::Color::white());
    const gfx::Font font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"),
                         byDevice(15, 11));
    gfx::TextAttributes normal;
    normal.font = font;
    normal.foregroundColor = gfx::Color::white();
    control->setTitleTextAttributes_forState(normal, ui::ControlState::Normal);
    gfx::TextAttributes selected;
    selected.font = font;
    selected.foregroundColor = gfx::Color::gray();
    control->setTitleTextAttributes_forState(selected, ui::ControlState::Selected);
    control->addTarget_action_forControlEvents(sharedAs<CompareContainerView>(),
                                               &CompareContainerView::chooseCatalog,
                                               ui::ControlEvent::ValueChanged);
    // Agrees with the zero indexes from setUp, so even if this reached chooseCatalog it would be
    // taken as no change.
    control->setSelectedSegmentIndex(0);
    optSegmentedControl_ = control;
    setOptButtonPosition(currentView_);
}

void CompareContainerView::placeOptButton(const std::shared_ptr<CourseContentTemplate>& page) {
    if (!optSegmentedControl_) return;
    // The control stands left of the page-information button when the page has one.
    const double dx = page && page->hasAdditionalInfo() ? 80 : 20;
    // The offset is measured from the container and not from the inner page, so the control keeps
    // its corner while pages shrink and grow.
    PositionTools::placeView_atTheRightBottomOfTheView_offset(
        optSegmentedControl_, sharedAs<ui::View>(), gfx::Size{dx, 20});
}

void CompareContainerView::setOptButtonPosition(
    const std::shared_ptr<CourseContentTemplate>& page) {
    if (!optSegmentedControl_) return;
    ui::View::animate(kControlMoveDuration, [this, page] { placeOptButton(page); });
}

void CompareContainerView::chooseCatalog(ui::SegmentedControl& sender) {
    currentViewIndex_ = sender.selectedSegmentIndex();
    // Choosing the group already shown must stop here, before touches are turned off, because
    // nothing later would turn them on again.
    if (currentViewIndex_ == lastViewIndex_) return;
    // Stays off until actionAfterViewTransition. Each path below has to end there, or the
    // container would remain deaf to touches.
    setUserInteractionEnabled(false);
    lastViewIndex_ = currentViewIndex_;
    // An index outside the keys, such as a negative one for no selection, leaves the group key as
    // it was.
    if (currentViewIndex_ >= 0 &&
        static_cast<std::size_t>(currentViewIndex_) < groupKeyArray_.size()) {
        info_.set("CompareGroupKey", groupKeyArray_[static_cast<std::size_t>(currentViewIndex_)]);
    }
    nextView_ = createTemplateView();
    if (!nextView_ || !currentView_) {
        // Nothing to animate between: show what there is.
        actionAfterViewTransition();
        return;
    }
    // The old page lists its pictures and the new page answers with the transition data for them.
    // No list and no answer both become empty values, which lead to the shrinking switch.
    const std::vector<std::string> ids =
        currentView_->getImageIdArray().value_or(std::vector<std::string>{});
    const Value shared = nextView_->getTransitionInfo(ids).value_or(Value::dictionary());
    if (shared.isDictionary() && !shared.empty()) {
        switchWithSharedPictures(shared);
    } else {
        switchByShrinking();
    }
}

// The old page moves its shared pictures while the new page waits invisibly on top. The new page
// then fades in over the result, its remaining pictures animate in, and the old page is hidden and
// removed.
void CompareContainerView::switchWithSharedPictures(const Value& transitionInfo) {
    auto current = currentView_;
    auto next = nextView_;
    current->setUserInteractionEnabled(false);
    current->prepareTransition(transitionInfo);
    next->setAlpha(0);
    // Pictures of the new page without a counterpart in the transition data. If it shows 1, 2 and
    // 3 and the data holds 2, then 1 and 3 are hidden now and brought in after the fade.
    std::vector<std::string> flyingIn;
    for (const std::string& id : next->getImageIdArray().value_or(std::vector<std::string>{})) {
        if (!contains(transitionInfo, id)) flyingIn.push_back(id);
    }
    for (const std::string& id : flyingIn) next->hideWordView(id);
    // The animation steps hold both pages strongly so they last to the end, but the container
    // weakly, so a running switch does not keep a closed container alive.
    std::weak_ptr<CompareContainerView> weakSelf = sharedAs<CompareContainerView>();
    ui::View::animate(
        kSwitchDuration, [current, transitionInfo] { current->transition(transitionInfo); },
        [weakSelf, current, next, flyingIn](bool) {
            ui::View::animate(
                kFadeInDuration, [next] { next->setAlpha(1); },
                [weakSelf, current, next, flyingIn](bool) {
                    for (const std::string& id : flyingIn) next->showWordViewAnimation(id);
                    current->setAlpha(0);
                    if (auto self = weakSelf.lock()) self->actionAfterViewTransition();
                });
        });
}

void CompareContainerView::switchByShrinking() {
    auto current = currentView_;
    auto next = nextView_;
    next->setAlpha(0);
    // The new page starts at a hundredth of the old page's scale, the size to which the old page
    // is about to shrink.
    next->setTransform(current->transform().scaled(0.01, 0.01));
    if (next->additionalInfoButton()) {
        next->removeAdditionalInfoButton();
        didAdditionalInfoButtonRemoved();
    }
    current->removeAdditionalInfoButton();
    std::weak_ptr<CompareContainerView> weakSelf = sharedAs<CompareContainerView>();
    ui::View::animate(
        kSwitchDuration,
        [current] { current->setTransform(current->transform().scaled(0.01, 0.01)); },
        [weakSelf, current, next](bool) {
            // The old page leaves the view tree here but is still held by the steps below, which
            // read its transform once more.
            current->removeFromSuperview();
            ui::View::animate(
                kFadeInDuration,
                [current, next] {
                    next->setAlpha(1);
                    // The old page now stands at a hundredth of its scale, so multiplying by 100
                    // restores the scale it had before the switch: 1 became 0.01, and 0.01 times
                    // 100 is 1 again.
                    next->setTransform(current->transform().scaled(100, 100));
                },
                [weakSelf, next](bool) {
                    // Made once the page is back at full size, so the button takes no part in the
                    // growing.
                    next->createAdditionalInfoButton();
                    if (auto self = weakSelf.lock()) self->actionAfterViewTransition();
                });
        });
}

// The common end of a switch, also reached when there was nothing to animate. Without a next page
// the current one is kept; with one, the old page is removed, which after shrinking has already
// happened.
void CompareContainerView::actionAfterViewTransition() {
    if (nextView_) {
        if (currentView_) currentView_->removeFromSuperview();
        currentView_ = std::move(nextView_);
    }
    nextView_ = nullptr;
    // The new page was added after the control and so lies over it. A control that transition()
    // has taken off the container is left alone.
    if (optSegmentedControl_ && optSegmentedControl_->superview()) {
        bringSubviewToFront(optSegmentedControl_);
    }
    setUserInteractionEnabled(true);
}

std::optional<std::vector<std::string>> CompareContainerView::getImageIdArray() {
    if (!currentView_) return std::nullopt;
    return currentView_->getImageIdArray();
}

std::optional<Value> CompareContainerView::getTransitionInfo(const std::vector<std::string>& ids) {
    if (!currentView_) return std::nullopt;
    return currentView_->getTransitionInfo(ids);
}

void CompareContainerView::prepareTransition(const Value& transitionInfo) {
    if (currentView_) currentView_->prepareTransition(transitionInfo);
}

void CompareContainerView::transition(const Value& transitionInfo) {
    // The control belongs to the container, so the inner page's own transition would not take it
    // away.
    if (optSegmentedControl_) optSegmentedControl_->removeFromSuperview();
    if (currentView_) currentView_->transition(transitionInfo);
}

std::optional<std::string> CompareContainerView::getPageId() {
    if (!currentView_) return std::nullopt;
    return currentView_->getPageId();
}

void CompareContainerView::deletePage() {
    if (currentView_) currentView_->deletePage();
}

void CompareContainerView::checkIsShowHelp() {
    if (currentView_) currentView_->checkIsShowHelp();
}

void CompareContainerView::whenPageTransitionFinished() {
    // Read through the inner page, so a container without one turns remarks off as well.
    TeacherGlobal::sharedInstance().setCanAddRemark(getPageId().has_value());
}

// For a record with its own list, the container is the page's delegate but has no switch to move,
// so the call is handed back to the page itself.
void CompareContainerView::didAdditionalInfoButtonShowed() {
    if (!hasCompareGroups()) {
        if (currentView_) currentView_->didAdditionalInfoButtonShowed();
        return;
    }
    setOptButtonPosition(currentView_);
}

void CompareContainerView::didAdditionalInfoButtonRemoved() {
    if (!hasCompareGroups()) {
        if (currentView_) currentView_->didAdditionalInfoButtonRemoved();
        return;
    }
    setOptButtonPosition(currentView_);
}

void CompareContainerView::handleExplanationImageIsDoubleTapped(const base::Notification& n) {
    if (!optSegmentedControl_) return;
    auto card = n.userInfo.get("WordExplanationObjectKey").objectAs<WordExplanationView>();
    if (card && card->sizeMode() == 1) {
        auto control = optSegmentedControl_;
        const double height = bounds().height();
        ui::View::animate(kControlMoveDuration, [control, height] {
            const gfx::Point c = control->center();
            // Puts the control's top edge on the container's bottom edge. With a height of 768 and
            // a control 30 high the centre goes to 783, so the control spans 768 to 798.
            control->setCenter({c.x, height + control->frame().height() / 2});
        });
        return;
    }
    // Also reached when the notification carries no card, which leaves the control in its normal
    // place.
    setOptButtonPosition(currentView_);
}
