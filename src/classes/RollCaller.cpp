/*
 * Draws students at random and shows them on a band laid over the page. A draw moves a record from
 * the pool, allStudent_, to norepeatQueue_, which runs from the oldest call to the newest, while
 * shuffledMemberList_ keeps the whole class. getRandomMemberName closes the old band, attaches the
 * swipes, draws, speaks and calls createFirstCaller to build backView_. The next button leads to
 * createNextCaller, which works only while that band exists. Taps on the close picture, page
 * notifications and a new roll call all end in hideCallView, which lets the cards save their stars
 * before the views go.
 */
#include "src/classes/RollCaller.h"

#include <algorithm>
#include <limits>
#include <random>

#include "base/Random.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/state/SettingInfoManager.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/classes/RollCallerCreator.h"
#include "src/classes/Student.h"
#include "src/net/OnlineConfigParameters.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/View.h"

namespace {

// The app's seeded random source as a standard generator, so that std::shuffle draws from it.
struct AppRandomBits {
    using result_type = std::uint32_t;
    // std::shuffle works out its index ranges from min() and max(), so the two must match the
    // whole span of a 32-bit draw; a narrower claim would skew the order.
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }
    result_type operator()() { return base::Random::shared().next32(); }
};

// Matches by the equality of the whole value, whereas the second-card check in getRandomStudent
// compares ids.
bool contains(const std::vector<base::Value>& list, const base::Value& record) {
    return std::find(list.begin(), list.end(), record) != list.end();
}

// The window of calls within which nobody is called twice. A value that reads as 0 or less would
// leave no window at all: it counts as 1.
std::int64_t notRepeatSpan() {
    const base::Value online = OnlineConfigParameters::get("UmRollcallNotRepeatSpan");
    if (online.isNilOrNull()) return RollCaller::kDefaultNotRepeatSpan;
    // The parameter may come as text or as a number. A number loses its fraction, so 7.9 gives 7,
    // and 0.5 gives 0, which the next step raises to 1.
    const std::int64_t span = online.isString() ? online.longLongValue()
                                                : static_cast<std::int64_t>(online.doubleValue());
    // The lower bound also matters to getRandomStudent, which casts the window to unsigned: a
    // negative value would turn into a huge one there.
    return std::max<std::int64_t>(span, 1);
}

// Maps a cached record to a Student; an avatar that is nil or null leaves the Student's own
// initial value in place.
std::shared_ptr<Student> studentOf(const base::Value& record) {
    auto student = std::make_shared<Student>();
    student->setStudentId(record.get("id").longLongValue());
    // The first key whose value is neither nil nor null supplies the name that is shown and
    // spoken. With none of the three present, the real name is not set at all.
    for (const char* key : {"realname", "nickname", "username"}) {
        const base::Value v = record.get(key);
        if (v.isNilOrNull()) continue;
        student->setRealName(v.stringValue());
        break;
    }
    student->setName(record.get("username").stringValue());
    const base::Value avatar = record.get("figure_url");
    if (!avatar.isNilOrNull()) student->setAvatar(avatar.stringValue());
    return student;
}

// Changes the origin and keeps the size. The null check lets callers pass a view that may not have
// been made.
void moveTo(const std::shared_ptr<ui::View>& view, gfx::Point origin) {
    if (!view) return;
    gfx::Rect frame = view->frame();
    frame.origin = origin;
    view->setFrame(frame);
}

}  // namespace

// Setup takes two steps because weak_from_this() yields nothing inside a constructor:
// registerObservers needs a shared owner to exist first.
std::shared_ptr<RollCaller> RollCaller::create() {
    auto caller = std::make_shared<RollCaller>();
    caller->initClassMemberInfo();
    caller->registerObservers();
    return caller;
}

// The window is read once here and holds for the life of the object, so a later change of the
// online parameter has no effect on it.
RollCaller::RollCaller() : maxLimitCount_(notRepeatSpan()) {}

RollCaller::~RollCaller() {
    // The container can outlive this object, so the recognisers are cut off from their delegate
    // and taken off it here.
    if (swipeLeft_) swipeLeft_->setDelegate({});
    if (swipeRight_) swipeRight_->setDelegate({});
    if (auto container = promptContainer_.lock()) {
        if (swipeLeft_) container->removeGestureRecognizer(swipeLeft_);
        if (swipeRight_) container->removeGestureRecognizer(swipeRight_);
    }
    if (backView_) backView_->removeFromSuperview();
}

double RollCaller::scaled(double tablet) {
    return DeviceTools::scaledValue(tablet);
}

void RollCaller::registerObservers() {
    std::weak_ptr<RollCaller> weak = weak_from_this();
    auto& center = base::NotificationCenter::defaultCenter();
    auto on = [&](const char* name, std::function<void(RollCaller&)> action) {
        // The callbacks capture a weak pointer, so a registration does not keep the roll caller
        // alive, and a notification arriving after its end does nothing.
        observers_.push_back(center.addObserver(name, [weak, action](const base::Notification&) {
            if (auto self = weak.lock()) action(*self);
        }));
    };
    // Only the lists are rebuilt; a band already on show stays up.
    on(notify::kMsgDidSelectedClass, [](RollCaller& self) { self.initClassMemberInfo(); });
    on(notify::kDidPageSwiped, [](RollCaller& self) { self.hideCallView(); });
    on(notify::kMsgshowBookShelfByAnimateReveal, [](RollCaller& self) { self.hideCallView(); });
    on(notify::kDidPageShownInConsoleSize, [](RollCaller& self) {
        if (self.backView_) self.backView_->setAlpha(0);
    });
    on(notify::kDidPageShownInNormalSize, [](RollCaller& self) {
        if (!self.backView_) return;
        // The animation refers to the band weakly, so closing the band during the fade does not
        // prolong its life.
        std::weak_ptr<ui::View> band = self.backView_;
        ui::View::animate(0.5, [band] {
            if (auto b = band.lock()) b->setAlpha(1);
        });
    });
}

std::vector<base::Value> RollCaller::getShuffledArray(std::vector<base::Value> list) {
    std::shuffle(list.begin(), list.end(), AppRandomBits{});
    return list;
}

void RollCaller::initClassMemberInfo() {
    const std::int64_t classId = TeacherGlobal::sharedInstance().currentClassId();
    const base::Value members =
        TeacherCourseInfoPersistenceManager::getCachedStudentListByClassId(classId);
    // A class whose members are not cached yet keeps the lists of the class before.
    if (!members.isArray()) return;
    // Entries that are not dictionaries are dropped, since the draw and studentOf read their
    // fields by key.
    std::vector<base::Value> records;
    for (const base::Value& m : members.items()) {
        if (m.isDictionary()) records.push_back(m);
    }
    shuffledMemberList_ = getShuffledArray(std::move(records));
    allStudent_ = shuffledMemberList_;
    // An empty queue starts a new window, so someone called just before the rebuild can be drawn
    // again at once.
    norepeatQueue_.clear();
    // The reservation only saves reallocations and is capped so that a huge window does not claim
    // memory up front: 16 reserves 16, 5000000 reserves 1024.
    norepeatQueue_.reserve(static_cast<std::size_t>(std::min<std::int64_t>(maxLimitCount_, 1024)));
    // Set only after a cached list was found, so until then each draw tries to build the lists
    // again.
    listsBuilt_ = true;
}

std::shared_ptr<Student> RollCaller::getRandomStudent() {
    // This test comes before the pool is looked at, because the lists of an earlier class may
    // still be filled when no class is current.
    if (TeacherGlobal::sharedInstance().currentClassId() == -1) return nullptr;
    if (!listsBuilt_) initClassMemberInfo();
    // Take 20 members and a window of 16. After 16 draws the pool holds 4 and the queue 16; draw
    // 17 first returns the oldest, making 5 and 15, then picks one, which restores 4 and 16. With
    // 3 members the queue never reaches 16, so the pool runs empty after 3 draws and is refilled
    // from the queue.
    if (allStudent_.empty()) {
        if (norepeatQueue_.empty()) return nullptr;
        // Everyone has been called since the last refill: the whole class comes back, in a new
        // order. The queue keeps them, so they leave the pool again as they are called.
        allStudent_ = norepeatQueue_;
        std::shuffle(allStudent_.begin(), allStudent_.end(), AppRandomBits{});
    } else if (norepeatQueue_.size() >= static_cast<std::uint64_t>(maxLimitCount_)) {
        // Copied before the erase, which would invalidate a reference to the front element. After
        // a refill the pool and the queue overlap, so the check below keeps a student from
        // entering the pool twice.
        const base::Value oldest = norepeatQueue_.front();
        norepeatQueue_.erase(norepeatQueue_.begin());
        if (!contains(allStudent_, oldest)) allStudent_.push_back(oldest);
    }
    if (allStudent_.empty()) return nullptr;
    // The pool is not empty here, so the modulo is defined. A second card can hit the first card's
    // student when a refill has just brought everyone back; the neighbour is taken then, index 1
    // for 0 and i - 1 otherwise, both valid in a pool of two or more.
    std::size_t i = base::Random::shared().next32() % allStudent_.size();
    // The second card never shows the first card's student while someone else can be called.
    if (isSecondCall_ && allStudent_.size() >= 2 &&
        allStudent_[i].get("id").longLongValue() == lastStudentInfo_.get("id").longLongValue())
        i = i == 0 ? 1 : i - 1;
    // A copy, because the removal below shifts the elements and the record is still needed
    // afterwards.
    const base::Value picked = allStudent_[i];
    lastStudentInfo_ = picked;
    // Removes every equal record, so a member listed twice leaves the pool in one draw.
    allStudent_.erase(std::remove(allStudent_.begin(), allStudent_.end(), picked),
                      allStudent_.end());
    // After a refill the student is already queued; skipping the push keeps one entry per record,
    // and the queue's size counts records rather than calls.
    if (!contains(norepeatQueue_, picked)) norepeatQueue_.push_back(picked);
    return studentOf(picked);
}

void RollCaller::speechRealName(const std::string& text) {
    synth_.reset();  // the previous name stops at once
    spokenName_ = text;
    // The handle is kept so that the next name can cut this one off.
    synth_ = PLECommonTools::speakText(text);
}

void RollCaller::getRandomMemberName() {
    // Cleared before the draw, so the rule against repeating the first card's student applies to
    // second cards only.
    isSecondCall_ = false;
    // Must run before rollCallerCreator_ is replaced below, since the old card saves its stars
    // while it is being hidden.
    hideCallView();
    addSwipeGesture();
    const auto student = getRandomStudent();
    if (!student) {
        // With no band on show, the delegate accepts every touch, so swipes left on the container
        // would go on turning pages.
        removeGesture();
        return;
    }
    speechRealName(student->realName());
    rollCallerCreator_ = RollCallerCreator::initWithStudent(student);
    createFirstCaller();
}

void RollCaller::createFirstCaller() {
    auto container = promptContainer();
    if (!container || !rollCallerCreator_) return;
    const double width = container->bounds().width();
    const double height = scaled(kBandHeight);
    // Position 0 puts the band at the top, any other value at the bottom: in a container 768 high,
    // a band of 80 then starts at y 688.
    bandAtBottom_ = SettingInfoManager::sharedInstance().wordDisplayPosition() != 0;
    const double y = bandAtBottom_ ? container->bounds().height() - height : 0;
    backView_ = ui::View::create(gfx::Rect{0, y, width, height});
    // Opaque: what the page shows under the band (a cover's class name and title) would
    // otherwise read through the card's name and stars.
    backView_->setBackgroundColor(gfx::Color::fromWhite(0.3));
    // The cards start outside the band and slide in; without clipping they would be seen crossing
    // the page.
    backView_->setClipsToBounds(true);
    const double ui = DeviceTools::getUIScale();
    const double inset = scaled(20);

    auto picture = [&](const char* name) {
        auto view = ui::ImageView::create(gfx::Image::imageNamed(name));
        const gfx::Rect frame = view->frame();
        view->setFrame({0, 0, frame.width() * ui, frame.height() * ui});
        return view;
    };
    cancelView_ = picture("rollCall-close");
    moveTo(cancelView_, {inset, (height - cancelView_->frame().height()) / 2});
    cancelView_->setUserInteractionEnabled(true);
    tap_ = std::make_shared<ui::TapGestureRecognizer>();
    tap_->addTarget_action(shared_from_this(), &RollCaller::tapView);
    cancelView_->addGestureRecognizer(tap_);
    backView_->addSubview(cancelView_);

    if (shuffledMemberList_.size() > 1) {
        nextImageView_ = picture("rollCaller_next");
        const gfx::Rect f = nextImageView_->frame();
        moveTo(nextImageView_, {width - inset - f.width(), (height - f.height()) / 2});
        backView_->addSubview(nextImageView_);
        // A clear button with the picture's frame lies above it and takes the touches. Its action
        // holds this object weakly, because the object owns the button and a strong capture would
        // form a cycle.
        nextButton_ = ui::Button::create(nextImageView_->frame());
        nextButton_->setBackgroundColor(gfx::Color::clear());
        std::weak_ptr<RollCaller> weakSelf = weak_from_this();
        nextButton_->addAction(
            [weakSelf](ui::Control&) {
                if (auto self = weakSelf.lock()) self->createNextCaller();
            },
            ui::ControlEvent::TouchUpInside);
        backView_->addSubview(nextButton_);
    } else {
        nextImageView_.reset();
        nextButton_.reset();
    }

    const auto& card = rollCallerCreator_->userBackView();
    const double cardWidth = card->frame().width();
    // The card enters from the band's outer edge, from below at the bottom and from above at the
    // top, and the animation ends at y 0.
    const double start = bandAtBottom_ ? scaled(80) : -scaled(80);
    moveTo(card, {(width - cardWidth) / 2, start});
    backView_->addSubview(card);
    container->addSubview(backView_);
    std::weak_ptr<ui::View> weakCard = card;
    ui::View::animate(0.6, [weakCard] {
        if (auto view = weakCard.lock()) moveTo(view, {view->frame().minX(), 0});
    });
}

void RollCaller::createNextCaller() {
    auto container = promptContainer();
    if (!container || !backView_) return;
    // Hiding both next controls limits a band to one second card.
    if (nextImageView_) nextImageView_->setHidden(true);
    if (nextButton_) nextButton_->setHidden(true);
    const double width = backView_->bounds().width();
    const double height = backView_->bounds().height();
    vsImageView_ = ui::ImageView::create(gfx::Image::imageNamed("rollCaller_vs"));
    {
        const double ui = DeviceTools::getUIScale();
        const gfx::Rect f = vsImageView_->frame();
        vsImageView_->setFrame({width - 20 - f.width() * ui, (height - f.height() * ui) / 2,
                                f.width() * ui, f.height() * ui});
    }
    backView_->addSubview(vsImageView_);

    // Must be set before the draw, which reads it to avoid the student on the first card.
    isSecondCall_ = true;
    const auto student = getRandomStudent();
    if (!student) return;
    speechRealName(student->realName());
    // This may be the second card of an earlier band. Its count was zeroed when that band closed,
    // so hiding it again saves nothing twice.
    if (rollCallerCreator2_) rollCallerCreator2_->hideCallView();
    rollCallerCreator2_ = RollCallerCreator::initWithStudent(student);
    const auto& second = rollCallerCreator2_->userBackView();
    // Starts just past the right edge, where clipping hides it until the animation brings it in.
    moveTo(second, {width, (height - second->frame().height()) / 2});
    backView_->addSubview(second);

    std::weak_ptr<ui::View> vs = vsImageView_;
    std::weak_ptr<ui::View> first =
        rollCallerCreator_ ? rollCallerCreator_->userBackView() : nullptr;
    std::weak_ptr<ui::View> weakSecond = second;
    // With unscaled lengths, a container 1024 wide and cards of 360, the first card moves to x 84,
    // the second to 1024 - 84 - 360 = 580, and the picture between them is centred at 512.
    const double gap = scaled(84);
    const double containerWidth = container->bounds().width();
    ui::View::animate(0.6, [vs, first, weakSecond, gap, width, containerWidth] {
        if (auto v = vs.lock()) v->setCenter({width / 2, v->center().y});
        if (auto f = first.lock()) moveTo(f, {gap, f->frame().minY()});
        if (auto s = weakSecond.lock())
            moveTo(s, {containerWidth - gap - s->frame().width(), s->frame().minY()});
    });
}

// Can run with no band on show, since each step tests its pointer. The creators are kept after
// hiding, so code that uses them must check that their card belongs to the current band.
void RollCaller::hideCallView() {
    if (rollCallerCreator_) rollCallerCreator_->hideCallView();
    if (rollCallerCreator2_) rollCallerCreator2_->hideCallView();
    if (tap_ && cancelView_) cancelView_->removeGestureRecognizer(tap_);
    tap_.reset();
    if (backView_) backView_->removeFromSuperview();
    backView_.reset();
    cancelView_.reset();
    nextImageView_.reset();
    nextButton_.reset();
    vsImageView_.reset();
    removeGesture();
}

void RollCaller::addSwipeGesture() {
    auto container = promptContainer();
    if (!container) return;
    // Drops the earlier pair first, so repeated calls do not stack recognisers on the container.
    removeGesture();
    const auto self = shared_from_this();
    auto make = [&](ui::SwipeGestureRecognizerDirection direction) {
        auto swipe = std::make_shared<ui::SwipeGestureRecognizer>();
        swipe->setDirection(direction);
        // The delegate keeps touches on a card away from the swipes; otherwise dragging the star
        // slider sideways could turn the page.
        swipe->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self));
        swipe->addTarget_action(self, &RollCaller::handleSwipe);
        container->addGestureRecognizer(swipe);
        return swipe;
    };
    swipeLeft_ = make(ui::SwipeDirection::Left);
    swipeRight_ = make(ui::SwipeDirection::Right);
}

void RollCaller::removeGesture() {
    if (auto container = promptContainer()) {
        if (swipeLeft_) container->removeGestureRecognizer(swipeLeft_);
        if (swipeRight_) container->removeGestureRecognizer(swipeRight_);
    }
    swipeLeft_.reset();
    swipeRight_.reset();
    // Arms the swipe again for the next band.
    swiped_ = false;
}

void RollCaller::handleSwipe(ui::GestureRecognizer& recognizer) {
    if (swiped_) return;
    // Set before posting, so neither recogniser can turn a second page from the same band.
    swiped_ = true;
    // The post closes the band, which detaches this recogniser: keep it until its action ends.
    const auto keep = recognizer.shared_from_this();
    const auto self = shared_from_this();
    const bool right = static_cast<ui::SwipeGestureRecognizer&>(recognizer).direction() ==
                       ui::SwipeDirection::Right;
    // The closing is done by this object's own observer of the same notification, so hideCallView
    // is not called here. The direction is sent as 1 for right and 0 for left.
    base::NotificationCenter::defaultCenter().post(
        notify::kDidPageSwiped, base::Value(std::static_pointer_cast<base::Object>(self)),
        base::Value::dictionary({{"SwipeDirectionKey", right ? 1 : 0}}));
}

void RollCaller::tapView(ui::GestureRecognizer& recognizer) {
    if (!backView_) return;
    // hideCallView releases tap_, the recogniser whose action is running, so a reference is held
    // until the action returns.
    const auto keep = recognizer.shared_from_this();
    if (canRecieveGesture(recognizer.locationInView(backView_))) hideCallView();
}

bool RollCaller::canRecieveGesture(gfx::Point pointInBand) const {
    for (const auto* creator : {&rollCallerCreator_, &rollCallerCreator2_}) {
        if (!*creator || !(*creator)->userBackView()) continue;
        const auto& card = (*creator)->userBackView();
        // The superview test leaves out a card from an earlier band, whose creator is still held.
        // It also ensures that the frame and the point share the band's coordinates.
        if (card->superview() == backView_ && card->frame().contains(pointInBand)) return false;
    }
    return true;
}

// The swipes sit on the whole container, so a touch may fall outside the band; it then lies on no
// card and is accepted.
bool RollCaller::gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&, ui::Touch& touch) {
    if (!backView_) return true;
    return canRecieveGesture(touch.locationInView(backView_));
}
