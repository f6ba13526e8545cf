/*
 * Lays out a course's cover and starts or skips that course. viewDidLoad creates the course getter
 * and calls initUI, which reads courseInfo_ while it builds the views, so the course has to be set
 * before the view loads: a later setCourseInfo changes what startToStudy opens but not what the
 * cover shows. The name, difficulty and type are placed downwards from the top, the two picture
 * buttons upwards from the bottom. getTypeImageNameByType finds the type's picture through a list
 * file and falls back to a built-in name.
 */
#include "src/library/CourseHomeViewController.h"

#include <algorithm>
#include <cstdlib>

#include "base/Json.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/library/RecommendCourseManager.h"
#include "src/library/StudentCourseGetter.h"
#include "src/library/StudentCourseInfo.h"
#include "src/storage/UserCommonStorageManager.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"

namespace {

const char* const kHeiti = "Heiti SC";

// Bundle and updatable pictures are drawn at half their pixel size (on small phones too): the
// picture at twice its scale, so that a button draws it at that size as well.
gfx::ImagePtr halfScaled(const gfx::ImagePtr& image) {
    // Doubling the scale halves the size in points and leaves the pixels alone: a picture 200
    // pixels wide at scale 1 is 200 points wide, and 100 at scale 2.
    return image ? image->withScale(image->scale() * 2) : nullptr;
}

// Does no halving itself: it expects a picture that has been through halfScaled, and gives a
// default size for a null one.
gfx::Size halfSize(const gfx::ImagePtr& image) {
    return image ? image->size() : gfx::Size();
}

std::shared_ptr<ui::ImageView> halfSizeImageView(const std::string& name) {
    auto image = halfScaled(gfx::Image::imageNamed(name));
    auto view = ui::ImageView::create(image);
    const gfx::Size s = halfSize(image);
    view->setFrame({0, 0, s.width, s.height});
    return view;
}

double byPhoneHeight(double pad, double phone, double phone3p5) {
    // The tablet is tested first, so the short-screen value is considered on phones only.
    if (DeviceTools::isPad()) return pad;
    return DeviceTools::is3p5InchPhone() ? phone3p5 : phone;
}

}  // namespace

CourseHomeViewController::~CourseHomeViewController() = default;

ui::InterfaceOrientationMask CourseHomeViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

void CourseHomeViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    courseGetter_ =
        StudentCourseGetter::initWithLoadingViewController(sharedAs<ui::ViewController>());
    initUI();
}

void CourseHomeViewController::initUI() {
    auto root = view();
    const bool pad = DeviceTools::isPad();
    const gfx::Rect bounds = root->bounds();
    root->setBackgroundColor(gfx::Color::fromRGB255(59, 47, 122));
    // The buttons belong to this controller and keep their actions, so a strong pointer in an
    // action would keep the controller alive in a cycle. Each action locks the weak one when it is
    // tapped.
    std::weak_ptr<CourseHomeViewController> weak = sharedAs<CourseHomeViewController>();
    const StudentCourseInfo empty;
    // Without a course the cover is laid out from a default one, so the code below needs no null
    // tests. Both possible targets of the reference last until the layout is done.
    const StudentCourseInfo& course = courseInfo_ ? *courseInfo_ : empty;

    auto background = halfSizeImageView(
        PLECommonTools::getImagesNameByDeviceBasedOnPad_handleIPhone4_handleTeacherVersion(
            "course_cover_background", false, false));
    root->addSubview(background);
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(background, root, 0);

    // The name: laid out in its box at the large size, then shrunk to fit the box.
    const gfx::Size box{bounds.width() - (pad ? 96 : 57), pad ? 150.0 : 94.0};
    nameLabel_ = ui::Label::create({0, 0, box.width, box.height});
    nameLabel_->setNumberOfLines(0);
    nameLabel_->setTextAlignment(gfx::TextAlignment::Center);
    nameLabel_->setTextColor(gfx::Color::white());
    nameLabel_->setFont(gfx::Font::systemFont(pad ? 76 : 36));
    nameLabel_->setText(course.title);
    const gfx::Size fitting = nameLabel_->sizeThatFits({box.width, 0});
    nameLabel_->setFrame({0, 0, box.width, fitting.height});
    PLECommonTools::resetLabelFont_fontName_fontSize_constrainedToSize(nameLabel_, "Helvetica",
                                                                       pad ? 76 : 36, box);
    root->addSubview(nameLabel_);
    // The order of placement matters from here on: the difficulty row is placed below the name and
    // the type label below the difficulty row, so each reference view must already have its final
    // frame.
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(nameLabel_, root,
                                                            byPhoneHeight(150, 76, 60));

    // Difficulty: "难度" and five white stars, the full ones clipped to difficulty / 5.
    const gfx::Size rowSize = pad ? gfx::Size{195, 28} : gfx::Size{135, 20};
    difficultyView_ = ui::View::create({0, 0, rowSize.width, rowSize.height});
    difficultyView_->setBackgroundColor(gfx::Color::clear());
    auto difficultyLabel = ui::Label::create();
    difficultyLabel->setText("难度");
    difficultyLabel->setTextColor(gfx::Color::white());
    difficultyLabel->setFont(gfx::Font(kHeiti, pad ? 21 : 16));
    difficultyLabel->sizeToFit();
    difficultyView_->addSubview(difficultyLabel);
    PositionTools::placeView_atTheLeftMiddleOfTheView_offset(difficultyLabel, difficultyView_, 0);
    auto emptyStars =
        halfSizeImageView(PLECommonTools::getImageNameByDeviceBasedOnPad("difficulty_white_empty"));
    difficultyView_->addSubview(emptyStars);
    PositionTools::placeView_toTheRightOfTheView_span(emptyStars, difficultyLabel, 10);
    // atof gives 0 for text that does not start with a number, such as an empty string, and the
    // clamp holds other numbers in range: "7" counts as 5 and "-1" as 0.
    const double difficulty = std::clamp(std::atof(course.difficulty.c_str()), 0.0, 5.0);
    // Read only after the empty stars have been placed, because the clipping view copies their
    // position as well as their size.
    const gfx::Rect stars = emptyStars->frame();
    // A difficulty of 3.5 over a row 135 wide gives 3.5 / 5 * 135 = 94.5, which cuts the fourth
    // star.
    fullStarsView_ =
        ui::View::create({stars.x(), stars.y(), difficulty / 5 * stars.width(), stars.height()});
    fullStarsView_->setClipsToBounds(true);
    fullStarsView_->setBackgroundColor(gfx::Color::clear());
    auto fullStars =
        halfSizeImageView(PLECommonTools::getImageNameByDeviceBasedOnPad("difficulty_white_full"));
    fullStarsView_->addSubview(fullStars);
    difficultyView_->addSubview(fullStarsView_);
    root->addSubview(difficultyView_);
    PositionTools::placeView_belowTheView_span(difficultyView_, nameLabel_, pad ? 30 : 13);

    typeLabel_ = ui::Label::create();
    typeLabel_->setText("课程类型  " + course.type);
    typeLabel_->setTextColor(gfx::Color::white());
    typeLabel_->setFont(gfx::Font(kHeiti, pad ? 21 : 16));
    typeLabel_->sizeToFit();
    root->addSubview(typeLabel_);
    PositionTools::placeView_belowTheView_span(typeLabel_, difficultyView_, 3);

    // The type's picture and the start button both open the course.
    auto pictureButton = [&](const std::string& name, double up) {
        // A picture that cannot be loaded gives null here; the button is still created and placed,
        // with a default size and no image.
        auto image = halfScaled(gfx::Image::imageNamed(name));
        const gfx::Size s = halfSize(image);
        auto button = ui::Button::create({0, 0, s.width, s.height});
        if (image) button->setImage_forState(image, ui::ControlState::Normal);
        // This action outlives initUI, so it copies the weak pointer. The enclosing lambda may
        // capture by reference because it is called only within initUI.
        button->addAction(
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->startToStudy();
            },
            ui::ControlEvent::TouchUpInside);
        root->addSubview(button);
        PositionTools::placeView_atTheBottomMiddleOfTheView_offset(button, root, up);
        return button;
    };
    typeButton_ = pictureButton(getTypeImageNameByType(course.type), byPhoneHeight(376, 234, 165));
    // The button shows a picture and has no title, so this label gives it a name for assistive
    // features such as a screen reader.
    typeButton_->setAccessibilityLabel(course.type);
    startButton_ = pictureButton(getStartButtonImageName(), byPhoneHeight(172, 122, 105));
    startButton_->setAccessibilityLabel("开始学习");

    skipButton_ = ui::Button::create({0, 0, 60, 30});
    skipButton_->setTitle_forState(std::string(kSkipTitle), ui::ControlState::Normal);
    skipButton_->setTitleColor_forState(gfx::Color::fromRGB255(204, 115, 225),
                                        ui::ControlState::Normal);
    skipButton_->titleLabel()->setFont(gfx::Font(kHeiti, 18));
    skipButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->skipCourse();
        },
        ui::ControlEvent::TouchUpInside);
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(skipButton_));
}

// Starts from the default name, lets the list replace it, forms the device's variant and checks
// that this picture loads. The list is read from disk at each call, so an updated list takes
// effect the next time a cover is built.
std::string CourseHomeViewController::getTypeImageNameByType(const std::string& type) {
    std::string name = kDefaultTypeImage;
    if (auto path = PathTools::getUpdatableResourcePathBySubpath(std::string(kTypeImageList))) {
        const base::JsonResult list = base::Json::readFile(*path);
        for (const base::Value& record : list.value.items()) {
            if (!record.isDictionary()) continue;
            // The listed type is converted before it is compared, while the argument is compared
            // as it stands, so callers pass the type in its converted form.
            if (RecommendCourseManager::getValuedStringByOriginal(record.get("type")) != type)
                continue;
            const std::string named = record.get("name").stringValue();
            // The first record of the type ends the search, even when its name is empty; the
            // default name then stays.
            if (!named.empty()) name = named;
            break;
        }
    }
    // The list may name its pictures with their ".png"; the device's variant is formed from the
    // bare name.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
        name.resize(name.size() - 4);
    // A listed "abc.png" has become "abc" by now, while a name that is only ".png" is too short
    // for the cut and stays whole.
    std::string picture = PLECommonTools::getImageNameByDeviceBasedOnPad(name);
    // A newer list may name a picture this app does not carry yet.
    if (!gfx::Image::imageNamed(picture))
        picture = PLECommonTools::getImageNameByDeviceBasedOnPad(kDefaultTypeImage);
    // The fallback is not looked up again; pictureButton copes with a name that yields no picture.
    return picture;
}

std::string CourseHomeViewController::getStartButtonImageName() {
    return PLECommonTools::getImageNameByDeviceBasedOnPad("study_cover_start_button");
}

void CourseHomeViewController::startToStudy() {
    // Comes before the check below, so a tap on start resets the skip count even if there is no
    // course to open.
    UserCommonStorageManager::sharedInstance().saveStudentSkipCourseCount(0);
    // The getter is null until viewDidLoad has run, and the course is null until one is set.
    if (!courseGetter_ || !courseInfo_) return;
    courseGetter_->startToStudy(
        RecommendCourseManager::getDictionaryForCheckUpdateFromInfo(*courseInfo_));
}

void CourseHomeViewController::skipCourse() {
    RecommendCourseManager::sharedInstance().skipRecommendCourse();
}
