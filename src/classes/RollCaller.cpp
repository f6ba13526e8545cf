#include "src/classes/RollCaller.h"

#include <algorithm>

#include "base/Random.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "src/Common/state/SettingInfoManager.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace rollcaller {

void shuffle(std::vector<base::Value>& list) {
    auto& random = base::Random::shared();
    for (std::size_t i = list.size(); i > 1; --i) {
        const std::size_t j = random.uniform(static_cast<std::uint32_t>(i));
        std::swap(list[i - 1], list[j]);
    }
}

bool contains(const std::vector<base::Value>& list, const base::Value& record) {
    return std::find(list.begin(), list.end(), record) != list.end();
}

}  // namespace rollcaller

std::shared_ptr<RollCaller> RollCaller::create() {
    auto caller = std::make_shared<RollCaller>();
    caller->initClassMemberInfo();
    caller->registerObservers();
    return caller;
}

RollCaller::RollCaller() = default;

RollCaller::~RollCaller() {
    if (backView_) backView_->removeFromSuperview();
}

void RollCaller::registerObservers() {
    std::weak_ptr<RollCaller> weak = weak_from_this();
    auto& center = base::NotificationCenter::defaultCenter();
    auto on = [&](const char* name, std::function<void(RollCaller&)> action) {
        observers_.push_back(center.addObserver(name, [weak, action](const base::Notification&) {
            if (auto self = weak.lock()) action(*self);
        }));
    };
    on(notify::kMsgDidSelectedClass, [](RollCaller& self) { self.initClassMemberInfo(); });
    on(notify::kDidPageSwiped, [](RollCaller& self) { self.hideCallView(); });
    on(notify::kMsgshowBookShelfByAnimateReveal, [](RollCaller& self) { self.hideCallView(); });
    on(notify::kDidPageShownInConsoleSize, [](RollCaller& self) {
        if (self.backView_) self.backView_->setAlpha(0);
    });
    on(notify::kDidPageShownInNormalSize, [](RollCaller& self) {
        if (!self.backView_) return;
        std::weak_ptr<ui::View> band = self.backView_;
        ui::View::animate(0.5, [band] {
            if (auto b = band.lock()) b->setAlpha(1);
        });
    });
}

void RollCaller::initClassMemberInfo() {
    const std::int32_t classId = TeacherGlobal::sharedInstance().currentClassId();
    const base::Value members =
        TeacherCourseInfoPersistenceManager::getCachedStudentListByClassId(classId);
    // A class whose members are not cached yet keeps the lists of the class before.
    if (!members.isArray()) return;
    shuffledMemberList_.clear();
    for (const base::Value& m : members.items()) {
        if (m.isDictionary()) shuffledMemberList_.push_back(m);
    }
    rollcaller::shuffle(shuffledMemberList_);
    allStudent_ = shuffledMemberList_;
    norepeatQueue_.clear();
    listsBuilt_ = true;
}

std::optional<base::Value> RollCaller::getRandomStudent() {
    if (TeacherGlobal::sharedInstance().currentClassId() == -1) return std::nullopt;
    if (!listsBuilt_) initClassMemberInfo();
    if (allStudent_.empty()) {
        if (norepeatQueue_.empty()) return std::nullopt;
        // The whole class has been called: everyone may be called again, in a new order.
        allStudent_ = norepeatQueue_;
        rollcaller::shuffle(allStudent_);
    } else if (norepeatQueue_.size() >= kNoRepeatSpan) {
        const base::Value oldest = norepeatQueue_.front();
        norepeatQueue_.erase(norepeatQueue_.begin());
        if (!rollcaller::contains(allStudent_, oldest)) allStudent_.push_back(oldest);
    }
    if (allStudent_.empty()) return std::nullopt;
    const std::size_t i =
        base::Random::shared().uniform(static_cast<std::uint32_t>(allStudent_.size()));
    const base::Value picked = allStudent_[i];
    allStudent_.erase(std::remove(allStudent_.begin(), allStudent_.end(), picked),
                      allStudent_.end());
    // After a refill the called ones are in the pool and the queue at once; keep one entry.
    norepeatQueue_.erase(std::remove(norepeatQueue_.begin(), norepeatQueue_.end(), picked),
                         norepeatQueue_.end());
    norepeatQueue_.push_back(picked);
    return picked;
}

std::string RollCaller::realNameOf(const base::Value& member) {
    for (const char* key : {"realname", "nickname", "username"}) {
        const base::Value v = member.get(key);
        if (!v.isNilOrNull()) return v.stringValue();
    }
    return {};
}

void RollCaller::getRandomMemberName() {
    hideCallView();
    const auto student = getRandomStudent();
    if (!student) return;
    spokenName_ = realNameOf(*student);
    synth_.reset();
    synth_ = PLECommonTools::speakText(spokenName_);
    createFirstCaller(spokenName_);
}

void RollCaller::createFirstCaller(const std::string& name) {
    auto container = promptContainer();
    if (!container) return;
    const double width = container->bounds().width();
    const bool atBottom = SettingInfoManager::sharedInstance().wordDisplayPosition() != 0;
    const double y = atBottom ? container->bounds().height() - kBandHeight : 0;
    backView_ = ui::View::create(gfx::Rect{0, y, width, kBandHeight});
    backView_->setBackgroundColor(gfx::Color{0, 0, 0, 0.45});
    auto label = ui::Label::create(gfx::Rect{0, 0, width, kBandHeight});
    label->setText(name);
    label->setTextColor(gfx::Color::white());
    label->setFont(gfx::Font::systemFont(32));
    label->setTextAlignment(gfx::TextAlignment::Center);
    backView_->addSubview(label);
    container->addSubview(backView_);
}

void RollCaller::hideCallView() {
    if (!backView_) return;
    backView_->removeFromSuperview();
    backView_.reset();
}
