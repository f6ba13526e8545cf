/*
 * Builds one student's card and turns touches on its three stars into a count that is stored when
 * the card goes away. The slider lies over the stars, so drags and taps both arrive through it and
 * end in showStars and starCount_. hideCallView slides the card out and, for a positive count,
 * passes it to the user's star store and to the class totals. Both saves read starCount_, so it is
 * zeroed only after them, and hiding the card again adds nothing.
 */
#include "src/classes/RollCallerCreator.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/state/PLECommonTools_User.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "src/classes/Student.h"
#include "src/rewards/StudentStarInfo.h"
#include "src/rewards/UserStarsManager.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Slider.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

namespace {

constexpr const char* kStar = "rollCall_star";
constexpr const char* kRedStar = "rollCall_star_red";

gfx::ImagePtr picture(const char* name) {
    return gfx::Image::imageNamed(name);
}

// A picture's size on this device: pictures follow the device's UI scale.
gfx::Size scaledSize(const gfx::ImagePtr& image, double fallback) {
    // A picture that cannot be loaded still yields a square of the fallback size, so the stars
    // keep a frame that can be touched.
    const double ui = DeviceTools::getUIScale();
    if (!image) return {fallback * ui, fallback * ui};
    return {image->size().width * ui, image->size().height * ui};
}

}  // namespace

// The card is built after make_shared because the slider's handlers take weak_from_this(), which
// would be empty in the constructor. A null student gives a card with an empty name and avatar.
std::shared_ptr<RollCallerCreator> RollCallerCreator::initWithStudent(
    std::shared_ptr<Student> student) {
    auto creator = std::make_shared<RollCallerCreator>(std::move(student));
    const std::string avatar = creator->student_ ? creator->student_->avatar() : std::string();
    const std::string name = creator->student_ ? creator->student_->realName() : std::string();
    creator->createCallerWithCallerAvatar_realName(avatar, name);
    return creator;
}

RollCallerCreator::RollCallerCreator(std::shared_ptr<Student> student)
    : student_(std::move(student)) {}

// At a scale of 1 the card is 360 wide: the avatar takes 0 to 60, the name 80 to 222 and the star
// panel the last 138, from 222 to 360. Changing one width means checking the others.
void RollCallerCreator::createCallerWithCallerAvatar_realName(const std::string& avatar,
                                                              const std::string& realName) {
    const double ui = DeviceTools::getUIScale();
    const double width = DeviceTools::scaledValue(360);
    const double height = DeviceTools::scaledValue(80);
    userBackView_ = ui::View::create({0, 0, width, height});
    userBackView_->setBackgroundColor(gfx::Color::clear());

    const double side = DeviceTools::scaledValue(60);
    auto avatarView = ui::ImageView::create(gfx::Rect{0, (height - side) / 2, side, side});
    avatarView->setContentMode(ui::ContentMode::ScaleAspectFill);
    avatarView->setClipsToBounds(true);
    // Half of the side of 60, which together with the clipping makes the avatar round.
    avatarView->layerRef().setCornerRadius(DeviceTools::scaledValue(30));
    // Stays null when no path to the default figure is found.
    gfx::ImagePtr placeholder;
    if (const auto path = PathTools::getUpdatableResourcePathBySubpath("figure/default.png"))
        placeholder = gfx::Image::fromFile(*path);
    // An empty avatar address is passed on as it is, without going through the address conversion.
    UIImageView_WebCache::setImageWithURL_placeholderImage(
        avatarView,
        avatar.empty() ? avatar : PLECommonTools::getMagicAvatarUrlStringByUrlString(avatar),
        placeholder);
    userBackView_->addSubview(avatarView);

    const double nameWidth = 142 * ui;
    const double nameHeight = 35 * ui;
    nameLabel_ = ui::Label::create(gfx::Rect{side + DeviceTools::scaledValue(20),
                                             (height - nameHeight) / 2, nameWidth, nameHeight});
    nameLabel_->setText(realName);
    nameLabel_->setTextColor(gfx::Color::white());
    nameLabel_->setFont(gfx::Font::systemFont(32 * ui));
    nameLabel_->setTextAlignment(gfx::TextAlignment::Left);
    nameLabel_->setAdjustsFontSizeToFitWidth(true);
    userBackView_->addSubview(nameLabel_);

    const double panelWidth = DeviceTools::scaledValue(138);
    starPanel_ = ui::View::create({width - panelWidth, 0, panelWidth, height});
    starPanel_->setTag(kStarPanelTag);
    starPanel_->setUserInteractionEnabled(true);
    const gfx::ImagePtr star = picture(kStar);
    const gfx::Size starSize = scaledSize(star, 36);
    const double spacing = DeviceTools::scaledValue(14);
    for (int k = 0; k < 3; ++k) {
        // With stars 36 wide and a spacing of 14, the three start at 0, 50 and 100, and the last
        // ends at 136, inside the panel of 138.
        auto starView = ui::ImageView::create(gfx::Rect{k * (starSize.width + spacing),
                                                        (height - starSize.height) / 2,
                                                        starSize.width, starSize.height});
        starView->setImage(star);
        starView->setTag(k + 1);
        starPanel_->addSubview(starView);
        starArray_.push_back(starView);
    }
    const double sliderHeight = 30 * ui;
    // Starts at the panel's left edge and has its full width, so a position along the slider can
    // be compared directly with the star frames in sliderValueChanged.
    slider_ = ui::Slider::create({0, (height - sliderHeight) / 2, panelWidth, sliderHeight});
    // Reports changes during the drag, so the stars follow the finger instead of changing only at
    // its end.
    slider_->setContinuous(true);
    slider_->setThumbImage_forState(picture("rollCall_thumb"), ui::ControlState::Normal);
    const gfx::ImagePtr track = picture("rollCall_track");
    slider_->setMinimumTrackImage_forState(track, ui::ControlState::Normal);
    slider_->setMaximumTrackImage_forState(track, ui::ControlState::Normal);
    // The creator owns the slider, so a strong capture in its handlers would keep both alive for
    // good.
    std::weak_ptr<RollCallerCreator> weakSelf = weak_from_this();
    slider_->addAction(
        [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock()) self->sliderValueChanged();
        },
        ui::ControlEvent::ValueChanged);
    // The tap is attached to the slider because that covers the stars; its point is converted to
    // the panel's coordinates, in which the star frames are given.
    slider_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer& tap) {
            auto self = weakSelf.lock();
            if (self) self->tapStar(tap.locationInView(self->starPanel_));
        }));
    starPanel_->addSubview(slider_);
    userBackView_->addSubview(starPanel_);
}

// Changes the pictures only: the first count stars turn red and the others grey. The callers store
// the count themselves.
void RollCallerCreator::showStars(std::int64_t count) {
    const gfx::ImagePtr red = picture(kRedStar);
    const gfx::ImagePtr grey = picture(kStar);
    for (std::size_t i = 0; i < starArray_.size(); ++i)
        starArray_[i]->setImage(static_cast<std::int64_t>(i) < count ? red : grey);
}

// A tap on star k gives k stars, and a tap that hits no star, such as in a gap, clears them to 0.
// The slider follows to just short of each third: about 0.23, 0.57 and 0.9 for one, two and three.
void RollCallerCreator::tapStar(gfx::Point pointInPanel) {
    std::int64_t count = 0;
    for (std::size_t i = 0; i < starArray_.size(); ++i)
        if (starArray_[i]->frame().contains(pointInPanel)) count = static_cast<std::int64_t>(i) + 1;
    showStars(count);
    if (slider_) slider_->setValue(static_cast<double>(count) / 3.0 - 0.1);
    starCount_ = count;
}

void RollCallerCreator::sliderValueChanged() {
    if (!slider_) return;
    const double x = slider_->value() * slider_->frame().width();
    std::int64_t count = 0;
    for (std::size_t i = 0; i < starArray_.size(); ++i) {
        // A star counts once the position passes a point 5 short of its right edge. With stars of
        // 36 spaced by 14 the limits are 31, 81 and 131, so a value of 0.6 on a width of 138 gives
        // 82.8 and two stars.
        if (x > starArray_[i]->frame().maxX() - 5) count = static_cast<std::int64_t>(i) + 1;
    }
    showStars(count);
    starCount_ = count;
}

void RollCallerCreator::hideCallView() {
    if (userBackView_) {
        std::weak_ptr<ui::View> card = userBackView_;
        // The card is 80 high, so at -87 it lies wholly above its parent's top edge.
        const double top = -DeviceTools::scaledValue(87);
        ui::View::animate(0.6, [card, top] {
            if (auto view = card.lock()) {
                gfx::Rect frame = view->frame();
                frame.origin.y = top;
                view->setFrame(frame);
            }
        });
    }
    // Both saves need a student, and a count of 0 writes nothing and posts no notification.
    if (starCount_ > 0 && student_) {
        saveStarsWithStudent(*student_);
        saveStars();
    }
    starCount_ = 0;
}

void RollCallerCreator::saveStarsWithStudent(const Student& student) {
    // Passes the stars given on this card, not a running total, with the student's id as text.
    UserStarsManager::sharedInstance()->saveStars_studentsId(
        starCount_, base::Value(std::to_string(student.studentId())));
}

void RollCallerCreator::saveStars() {
    auto& global = TeacherGlobal::sharedInstance();
    // Starts from an empty list when no class totals have been set yet.
    base::Value stars =
        global.classStarsInfo().isArray() ? global.classStarsInfo().copy() : base::Value::array();
    bool found = false;
    for (const base::Value& entry : stars.items()) {
        auto info = entry.objectAs<StudentStarInfo>();
        if (!info || !info->student() || info->student()->studentId() != student_->studentId())
            continue;
        // Adds to the student's earlier total, matched by id: 2 stars from before and 3 now make
        // 5. The first match ends the search.
        info->setStarCount(info->starCount() + starCount_);
        found = true;
        break;
    }
    if (!found && starCount_ > 0)
        stars.append(base::Value(std::static_pointer_cast<base::Object>(
            std::make_shared<StudentStarInfo>(student_, starCount_))));
    // Stored before the post, so an observer that reads the class totals on the notification finds
    // the new ones.
    global.setClassStarsInfo(stars);
    base::NotificationCenter::defaultCenter().post(notify::kMsgDidSaveStars);
}
