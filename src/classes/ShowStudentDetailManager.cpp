/*
 * Builds the student card over the current window and leads from it to the statistics or the chat.
 * The avatar view and the two buttons are made once and reused, while the background and the name
 * label are new for each card and the cover lives until the card closes. Showing a card stores the
 * student and where it was opened from; the button actions read these after closing, so closing
 * must leave them in place. Both ways out close the card first, which tells the delegate, and then
 * ask the ScreenNavigator for the next screen.
 */
#include "src/classes/ShowStudentDetailManager.h"

#include "base/TestReset.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/state/PLECommonTools_User.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "src/classes/Student.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

namespace {

// Holding the instance in a resettable pointer, rather than as a plain static object, lets
// resetForTesting destroy it and sharedInstance build a fresh one.
std::unique_ptr<ShowStudentDetailManager>& studentDetailInstance() {
    static std::unique_ptr<ShowStudentDetailManager> instance;
    return instance;
}

}  // namespace

ShowStudentDetailManager& ShowStudentDetailManager::sharedInstance() {
    // As a function-local static this registers the reset once, on the first call, however often
    // the instance is recreated later.
    static const base::TestResetRegistration registration(
        "ShowStudentDetailManager", base::ResetLayer::App, [] { resetForTesting(); });
    auto& instance = studentDetailInstance();
    if (!instance) instance = std::make_unique<ShowStudentDetailManager>();
    return *instance;
}

// The cover is taken out of its window first, since dropping the instance alone would leave the
// window still showing it. The delegate is not told.
void ShowStudentDetailManager::resetForTesting() {
    auto& instance = studentDetailInstance();
    if (instance && instance->coverView_) instance->coverView_->removeFromSuperview();
    instance.reset();
}

void ShowStudentDetailManager::showSelectView(const std::shared_ptr<Student>& student) {
    showSelectView_isFromCover_ifFromList(student, false, false);
}

void ShowStudentDetailManager::showSelectView_isFromCover(const std::shared_ptr<Student>& student,
                                                          bool fromCover) {
    showSelectView_isFromCover_ifFromList(student, fromCover, false);
}

// The other two variants end here with false for the flags they lack. A null student changes
// nothing, not even the stored flags.
void ShowStudentDetailManager::showSelectView_isFromCover_ifFromList(
    const std::shared_ptr<Student>& student, bool fromCover, bool fromList) {
    if (!student) return;
    fromCover_ = fromCover;
    fromList_ = fromList;
    studentInfo_ = student;

    backImageView_ =
        PLEUICreator::createImageViewFromImagename_use2X("manage-class-alert-background", true);
    // The buttons are placed on this picture, so it has to accept touches for them to be tapped.
    backImageView_->setUserInteractionEnabled(true);
    const double cardWidth = backImageView_->bounds().width();

    if (!imageView_) {
        imageView_ = ui::ImageView::create(gfx::Rect{0, 0, 76, 76});
        imageView_->setClipsToBounds(true);
        // Half of the 76-point side, which together with the clipping turns the square into a
        // circle.
        imageView_->layerRef().setCornerRadius(38);
    }
    std::shared_ptr<const gfx::Image> placeholder;
    // Without a path for the default picture the placeholder stays null and the avatar is
    // requested all the same.
    if (const auto path =
            PathTools::getUpdatableResourcePathBySubpath(std::string("figure/default.png")))
        placeholder = gfx::Image::fromFile(*path);
    UIImageView_WebCache::setImageWithURL_placeholderImage(
        imageView_, PLECommonTools::getMagicAvatarUrlStringByUrlString(student->avatar()),
        placeholder);
    // The avatar has to be in place before the name, whose position is taken from it.
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(imageView_, backImageView_, 16);

    nameLabel_ = ui::Label::create();
    nameLabel_->setText(student->realName());
    nameLabel_->setTextColor(gfx::Color::fromWhite(0.2));
    nameLabel_->setFont(
        gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), 17));
    nameLabel_->setTextAlignment(gfx::TextAlignment::Center);
    nameLabel_->sizeToFit();
    PositionTools::placeView_belowTheView_span(nameLabel_, imageView_, 10);

    // The two buttons are made together, so testing one is enough. Their width is half of the
    // first card's picture and is kept for later cards: a picture 300 wide gives two buttons of
    // 150.
    if (!showScoreButton_) {
        auto make = [&](const char* title, void (ShowStudentDetailManager::*action)()) {
            auto button = ui::Button::create({0, 0, cardWidth / 2, 45});
            button->setTitle_forState(title, ui::ControlState::Normal);
            button->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
            button->titleLabel()->setFont(gfx::Font("Heiti SC", 17));
            // The instance is looked up at the time of the tap, not captured, so a button that
            // outlives a reset does not call into a destroyed manager.
            button->addAction([action](ui::Control&) { (sharedInstance().*action)(); },
                              ui::ControlEvent::TouchUpInside);
            // Runs after the button has taken its new highlight.
            button->addAction([](ui::Control&) { sharedInstance().followHighlightedButton(); },
                              ui::ControlEvent::AllTouchEvents);
            return button;
        };
        showScoreButton_ = make(kScoreTitle, &ShowStudentDetailManager::showStudnetScore);
        showChatButton_ = make(kChatTitle, &ShowStudentDetailManager::gotoChat);
    }
    PositionTools::placeView_atTheLeftBottomOfTheView_offset(showScoreButton_, backImageView_,
                                                             {0, 0});
    PositionTools::placeView_atTheRightBottomOfTheView_offset(showChatButton_, backImageView_,
                                                              {0, 0});

    // The application's key window stands in when TeacherGlobal has none. With neither, the method
    // stops here: student and flags are stored but no cover is made.
    std::shared_ptr<ui::Window> window = TeacherGlobal::sharedInstance().currentWindow();
    if (!window) window = ui::Application::sharedApplication().keyWindow();
    if (!window) return;
    // Closing resets coverView_, so the next card gets a new cover sized to its window. A cover
    // still showing is reused, which also avoids adding a second tap recognizer.
    if (!coverView_) {
        coverView_ = ui::View::create(window->bounds());
        coverView_->setBackgroundColor(gfx::Color::fromWhite(0, 0.6));
        auto tap = std::make_shared<ui::TapGestureRecognizer>(
            [](ui::GestureRecognizer&) { sharedInstance().hideCoveView(); });
        coverView_->addGestureRecognizer(tap);
        PositionTools::placeView_atTheCenterOfTheView(coverView_, window);
    }
    PositionTools::placeView_atTheCenterOfTheView(backImageView_, coverView_);
}

// The score button is tested first, so its picture wins if both are highlighted. With neither
// highlighted the plain background comes back, which is how a released button is undone.
void ShowStudentDetailManager::followHighlightedButton() {
    if (!backImageView_) return;
    const char* picture = "manage-class-alert-background.png";
    if (showScoreButton_ && showScoreButton_->isHighlighted()) {
        picture = "manage-class-alert-score.png";
    } else if (showChatButton_ && showChatButton_->isHighlighted()) {
        picture = "manage-class-alert-chat.png";
    }
    backImageView_->setImage(PLEUICreator::createImage(picture));
}

void ShowStudentDetailManager::showClassScore(const std::string& classId) {
    showScore_isClass(classId, true);
}

// Closing comes first, so the delegate hears of it even when no student is stored and no screen
// opens. For a student the classId argument is ignored and the student's own class is used.
void ShowStudentDetailManager::showScore_isClass(const std::string& classId, bool isClass) {
    hideCoveView();
    StatisticsRequest request;
    // The request carries the opposite of the stored flag: a card opened from the cover gives
    // false.
    request.fromManageClass = !fromCover_;
    if (isClass) {
        request.type = 0;
        request.classId = classId;
    } else {
        if (!studentInfo_) return;
        request.type = 1;
        request.student = studentInfo_;
        request.classId = std::to_string(studentInfo_->classId());
    }
    if (auto* navigator = ScreenNavigator::current()) navigator->openStatistics(request);
}

void ShowStudentDetailManager::showStudnetScore() {
    showScore_isClass(std::string(), false);
}

void ShowStudentDetailManager::gotoChat() {
    hideCoveView();
    // The student survives the closing above, because hideCoveView drops the cover and leaves
    // studentInfo_ alone.
    if (!studentInfo_) return;
    if (auto* navigator = ScreenNavigator::current())
        navigator->openStudentChat(
            ChatRequest{std::to_string(studentInfo_->studentId()), fromCover_, fromList_});
}

// The delegate is told before the cover goes, so coverView() is still set during its call. It is
// told even when no card shows, as when showClassScore is used by itself.
void ShowStudentDetailManager::hideCoveView() {
    didShowDetail();
    if (coverView_) coverView_->removeFromSuperview();
    coverView_.reset();
}

void ShowStudentDetailManager::didShowDetail() {
    // Locking gives a strong reference that keeps the delegate alive through the call; a delegate
    // that has gone is skipped.
    if (auto d = delegate()) d->didShowStudentDetailInfo();
}
