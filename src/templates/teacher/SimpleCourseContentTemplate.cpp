/*
 * Builds one of three page layouts, chosen by the record's subtype, and moves its controls into
 * place with an animation. createCustomView() calls the matching builder and then the base class.
 * Each builder creates and sizes its views, works out the centre where each moving view must end,
 * and hands these pairs to flyIn(). Sizes must be final before the centres are computed, because
 * every target depends on the width and height of its view.
 */
#include "src/templates/teacher/SimpleCourseContentTemplate.h"

#include "gfx/Font.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/ControlsPrepareAnimationInfo.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/pages/CourseDataDocument.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace {

constexpr gfx::Color kSimpleMindMapTitleColor = gfx::Color::fromRGB255(109, 109, 109);
constexpr gfx::Color kSimplePlainTitleColor = gfx::Color::fromRGB255(102, 102, 102);
constexpr const char* kSimpleGillSans = "Gill Sans";

// A missing or non-text value becomes an empty string, so the labels can be built from an
// incomplete record.
std::string simpleTextOf(const base::Value& value) {
    return std::string(value.asString().value_or(""));
}

// The left edge of the mind map's title and picture, by device class.
double simpleMindMapLeft() {
    if (DeviceTools::isPad()) return 95;
    if (DeviceTools::is5p5InchPhone()) return 61.465;
    if (DeviceTools::is4p7InchPhone()) return 55.131;
    return 47;
}

// What a phone's mind-map picture box leaves of the page's height, by phone class.
double mindMapRoomBelow() {
    // Each value is twice the left edge that simpleMindMapLeft() gives for the same phone class,
    // for example 2 * 55.131 = 110.262. Change the two together to keep that proportion.
    if (DeviceTools::is5p5InchPhone()) return 122.93;
    if (DeviceTools::is4p7InchPhone()) return 110.262;
    return 94;
}

}  // namespace

std::shared_ptr<SimpleCourseContentTemplate> SimpleCourseContentTemplate::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<SimpleCourseContentTemplate>(frame, record);
}

std::optional<std::string> SimpleCourseContentTemplate::titleImageSubpath(
    const std::string& title) {
    // The title is course text: it may only ever name a file inside "image/".
    if (title.empty() || title.front() == '.') return std::nullopt;
    // The length 3 is passed because a plain C string would end at the NUL and leave it out of the
    // set. "a/b" is refused here, while "Unit 1" passes and gives "image/Unit 1.png".
    if (title.find_first_of(std::string("/\\\0", 3)) != std::string::npos) return std::nullopt;
    // Refuses two dots anywhere, so a harmless name such as "a..b" gets no picture either.
    if (title.find("..") != std::string::npos) return std::nullopt;
    return "image/" + title + ".png";
}

std::int64_t SimpleCourseContentTemplate::subtype() const {
    return CourseDataDocument::subtype(info_);
}

void SimpleCourseContentTemplate::createBackground() {
    if (subtype() == kMindMap) {
        TeacherBaseTemplateView::createBackground(kMindMapBackground);
        return;
    }
    TeacherBaseTemplateView::createBackground();
}

void SimpleCourseContentTemplate::createCustomView() {
    switch (subtype()) {
        case kMindMap:
            createMindMap();
            break;
        case kCommonTitle:
            createCommonTitle();
            break;
        case kCommonSummary:
            createCommonSummary();
            break;
        default:
            break;
    }
    // Runs for every subtype, including those without a builder, and after the page's own views
    // have been made.
    TeacherBaseTemplateView::createCustomView();
}

void SimpleCourseContentTemplate::flyIn(
    const std::vector<std::pair<std::shared_ptr<ui::View>, gfx::Point>>& targets) {
    std::vector<std::shared_ptr<ControlsPrepareAnimationInfo>> controls;
    for (const auto& [view, target] : targets) {
        // Null views are skipped, so the list may name a control that could not be created.
        if (!view) continue;
        auto info = std::make_shared<ControlsPrepareAnimationInfo>();
        info->setView(view);
        info->setTargetPostion(target);
        info->setParentView(sharedAs<ui::View>());
        controls.push_back(info);
    }
    // The controls keep the order of the list, and the swipe direction is read from the shared
    // state at this moment.
    PelinorAnimator::flyInFromHorizontalEdge_swipeDirection(
        controls, TeacherGlobal::sharedInstance().swipeDirection());
}

void SimpleCourseContentTemplate::createMindMap() {
    fontColor_ = kSimpleMindMapTitleColor;
    titleLabel_ = PLEUICreator::createLabel_color_font(
        simpleTextOf(info_.get("title")), fontColor_,
        gfx::Font::systemFont(DeviceTools::scaledValue(36, 18)));
    addSubview(titleLabel_);

    gfx::Size box{900, 560};
    // Phones derive the box from the page: on a 4.7 inch phone with a page of 667 by 375 it is
    // 573.06 by 264.738.
    if (DeviceTools::isPhone())
        box = {bounds().width() - 93.94, bounds().height() - mindMapRoomBelow()};
    const base::Value imageId = info_.get("image");
    // An id that is not a string is passed on as no name. If no picture comes back, the page goes
    // on with its title alone.
    image_ = PLEUICreator::createImageViewFromCachedImagename_inscribedImageSize(
        imageId.isString() ? std::optional<std::string>(imageId.string()) : std::nullopt, box);
    if (image_) {
        if (DeviceTools::isPhone()) {
            // Pictures come at half size on phones; the map still fills its box.
            const gfx::Rect f = image_->frame();
            image_->setFrame({f.x(), f.y(), f.width() * 2, f.height() * 2});
        }
        addSubview(image_);
    }

    const double x0 = simpleMindMapLeft();
    // Targets are centres, so each is a left or top edge plus half the size. On a tablet with
    // uiScale_ 1, a title of 200 by 40 ends at (195, 102), and a 900 by 560 picture at (545, 432),
    // 30 below the title.
    const double top = 82 * uiScale_;
    const gfx::Size title = titleLabel_->frame().size;
    std::vector<std::pair<std::shared_ptr<ui::View>, gfx::Point>> targets = {
        {titleLabel_, {x0 + title.width / 2, top + title.height / 2}}};
    if (image_) {
        // Read after the phone doubling above; the earlier size would put the centre too far up
        // and left.
        const gfx::Size picture = image_->frame().size;
        targets.push_back(
            {image_,
             {x0 + picture.width / 2, top + title.height + 30 * uiScale_ + picture.height / 2}});
    }
    flyIn(targets);
}

void SimpleCourseContentTemplate::createCommonTitle() {
    fontName_ = kSimpleGillSans;
    // Only the presence of the key counts here, not its value.
    if (info_.has("background")) {
        fontColor_ = gfx::Color::white();
    } else {
        fontColor_ = kSimplePlainTitleColor;
        whiteSheet_ = ui::View::create(bounds());
        whiteSheet_->setBackgroundColor(gfx::Color::white());
        // Added before the picture and the title, so it lies beneath them.
        addSubview(whiteSheet_);
    }

    const std::string title = simpleTextOf(info_.get("title"));
    const gfx::Size wrap{bounds().width() - DeviceTools::scaledValue(100),
                         DeviceTools::scaledValue(600, 300)};
    std::optional<std::string> picturePath;
    // picturePath stays empty when the title cannot be a file name or when the lookup finds
    // nothing; both lead to the layout without a picture.
    if (auto subpath = titleImageSubpath(title))
        picturePath = PathTools::getUpdatableResourcePathBySubpath(*subpath);
    if (picturePath)
        titleImageView_ = PLEUICreator::createImageViewFromImagePath_use2X(*picturePath, true);

    gfx::Point target;
    if (titleImageView_) {
        // The scale is set before placement, since the picture's position and then the label's
        // follow from it. An 800 by 400 picture shows at 300 by 150.
        if (DeviceTools::isPhone())
            titleImageView_->setTransform(gfx::AffineTransform::makeScale(0.375, 0.375));
        PositionTools::placeView_atTheTopMiddleOfTheView_offset(
            titleImageView_, sharedAs<ui::View>(),
            static_cast<float>(DeviceTools::scaledValue(175, 90.524)));
        titleLabel_ = PLEUICreator::createLabel_constrainedSize_color_font(
            title, wrap, fontColor_, gfx::Font(kSimpleGillSans, DeviceTools::scaledValue(40, 20)));
        PositionTools::placeView_belowTheView_span_alignmentType(
            titleLabel_, titleImageView_, static_cast<float>(DeviceTools::scaledValue(27, 17.08)),
            PositionTools::AlignCenter);
        // The label already stands in its final place below the picture, so its present centre is
        // where the flight must end.
        target = titleLabel_->center();
    } else {
        // This label is black whichever fontColor_ was chosen above; that colour applies only to
        // the label under a picture.
        titleLabel_ = PLEUICreator::createLabel_constrainedSize_color_font(
            title, wrap, gfx::Color::black(),
            gfx::Font(kSimpleGillSans, DeviceTools::scaledValue(84, 42)));
        addSubview(titleLabel_);
        target = bounds().center();
    }
    // Only the label is listed, so the picture stands in its place from the start and does not
    // fly.
    flyIn({{titleLabel_, target}});
}

void SimpleCourseContentTemplate::createCommonSummary() {
    fontColor_ = gfx::Color::white();
    fontName_ = kSimpleGillSans;
    const double s = uiScale_;
    titleLabel_ = PLEUICreator::createLabel_color_font(simpleTextOf(info_.get("title")), fontColor_,
                                                       gfx::Font(kSimpleGillSans, 64 * s));
    // Keeps the size the label was created with and moves only its origin.
    titleLabel_->setFrame(
        {150 * s, 100 * s, titleLabel_->frame().width(), titleLabel_->frame().height()});
    addSubview(titleLabel_);

    // Starts 20 * s below the title's bottom edge, so a taller title pushes it down: with s = 1
    // and a title 70 high, it begins at y = 190.
    detailTextView_ =
        ui::TextView::create({150 * s, titleLabel_->frame().maxY() + 20 * s, 600 * s, 460 * s});
    detailTextView_->setFont(gfx::Font(kSimpleGillSans, 42 * s));
    detailTextView_->setTextColor(fontColor_);
    detailTextView_->setText(simpleTextOf(info_.get("detail")));
    detailTextView_->setBackgroundColor(gfx::Color::clear());
    detailTextView_->setTextAlignment(gfx::TextAlignment::Left);
    addSubview(detailTextView_);

    // Both views already have their final frames, so their present centres serve as the targets.
    flyIn({{titleLabel_, titleLabel_->center()}, {detailTextView_, detailTextView_->center()}});
}
